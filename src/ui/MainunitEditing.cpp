// Editing the selection and the settings: every handler changes the project through the
// model's operations, shows the project again and runs the budget in refresh mode.

#include "ui/Mainunit.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/UiScale.h"
#include "model/Messages.h"
#include "ui/SelectionRowView.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

namespace toko {
namespace {

constexpr int WheelStep = 4;

bool hasParameters(const SelectedDevice &row)
{
    return catalogueDevice(row.catalogueIndex).paramKind != DeviceParamKind::None;
}

bool isDigitsOnly(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

int TForm1::selectedCatalogueIndex() const
{
    const QList<QListWidgetItem *> selected = ListPribor->selectedItems();
    return selected.isEmpty() ? -1 : ListPribor->row(selected.first());
}

void TForm1::warnIfRefused(const QString &text)
{
    if (!text.isEmpty())
        m_messages.show(notice(text, MessageIcon::Warning));
}

void TForm1::SwAddClick()
{
    const AddOutcome outcome = addDevice(m_ws.project, selectedCatalogueIndex(), 1);
    showSelection();
    switch (outcome.result) {
    case AddResult::Added:
        scrollSelectionToEnd();
        // As if the new row's "..." were clicked: a device with parameters asks for them now.
        DopParClick(outcome.row);
        break;
    case AddResult::Merged:
        break;
    case AddResult::Refused:
        warnIfRefused(refusalMessage(outcome.reason));
        break;
    }
    CalculateBudget(false);
}

void TForm1::SwCopyClick()
{
    const int row = firstFocusedRow(m_ws.project);
    if (row < 0)
        return;
    const CopyOutcome outcome = copyRow(m_ws.project, row);
    if (outcome.copied) {
        showSelection();
        scrollSelectionToEnd();
    } else {
        warnIfRefused(refusalMessage(outcome.reason));
    }
    CalculateBudget(false);
}

void TForm1::SwDelClick()
{
    const int row = firstFocusedRow(m_ws.project);
    if (row < 0)
        return;
    removeRow(m_ws.project, row);
    // The row that moved up into the place takes over the focus; its view, which keeps its
    // place, already holds it.
    if (row < m_ws.project.rowCount())
        m_ws.project.selection.rows[static_cast<std::size_t>(row)].focused = true;
    showSelection();
    CalculateBudget(false);
}

void TForm1::ToolButton2Click()
{
    if (m_ws.project.rowCount() == 0)
        return;
    const Message question{ProgramTitle, QStringLiteral("Очистить список выбраных приборов?"), MessageIcon::Question,
        MessageButtons::YesNo, false};
    if (m_messages.show(question) != MessageAnswer::Yes)
        return;
    clearSelection(m_ws.project);
    showSelection();
    ClearResults();
}

void TForm1::Chk12_24Enter(int voltage)
{
    Project &project = m_ws.project;
    if (firstUnfeedableRow(project, voltage) >= 0) {
        const Message question{
            MessageCaption, voltageSwitchQuestion(voltage), MessageIcon::Warning, MessageButtons::OkCancel, true};
        if (m_messages.show(question) != MessageAnswer::Ok) {
            // The focus leaves the radio button, so that it does not become checked.
            PanelSelPribor->setFocus(Qt::OtherFocusReason);
            showSettings();
            return;
        }
    }
    applyVoltage(project, voltage);
    PanelSelPribor->setFocus(Qt::OtherFocusReason);
    showSettings();
    showSelection();
    CalculateBudget(false);
}

void TForm1::SpinEditChange(int row)
{
    if (m_rowsChanging || row < 0 || row >= m_ws.project.rowCount())
        return;
    const QString text = m_rowViews[static_cast<std::size_t>(row)]->quantityBox()->cleanText();
    bool numeric = false;
    const int typed = text.toInt(&numeric);
    // An empty or unreadable text counts as the minimum.
    setQuantity(m_ws.project, row, numeric ? typed : MinQuantity);
    showRow(row);
    showButtons();
    CalculateBudget(false);
}

bool TForm1::AdvLoadKeyPress(const QKeyEvent &key) const
{
    const QString text = key.text();
    if (text.isEmpty())
        return false; // caret keys, Delete and the like are not typed characters
    const QChar c = text.front();
    if ((c >= u'0' && c <= u'9') || c == u'\b')
        return false;
    // Other printable characters are discarded; control characters (Ctrl+V and the like)
    // do their usual work, and whatever they bring is held in range by AdvLoadChange.
    return c.isPrint();
}

void TForm1::AdvLoadChange(QLineEdit *sender)
{
    const QString text = sender->text();
    const int value = extraLoadFromText(text);
    QString shown = text;
    if (text.isEmpty())
        shown = QStringLiteral("0");
    else if (!isDigitsOnly(text) || text.toInt() > MaxExtraLoad)
        shown = QString::number(value);
    if (shown != text) {
        const QSignalBlocker quiet(sender);
        sender->setText(shown);
    }
    if (sender == AdvLoadS)
        setExtraLoadStandby(m_ws.project, value);
    else
        setExtraLoadAlarm(m_ws.project, value);
    showButtons();
    CalculateBudget(false);
}

void TForm1::ChasChange()
{
    setStandbyTimeIndex(m_ws.project, ChasS->currentIndex());
    setAlarmTimeIndex(m_ws.project, ChasA->currentIndex());
    showButtons();
    CalculateBudget(false);
}

void TForm1::ExitListPribor()
{
    ListPribor->clearSelection();
    ListPribor->setCurrentIndex({});
}

void TForm1::PanelSelPriborClick()
{
    PanelSelPribor->setFocus(Qt::MouseFocusReason);
}

void TForm1::PanelCalcRIPClick()
{
    PanelCalcRIP->setFocus(Qt::MouseFocusReason);
}

void TForm1::ScrollMouseWheelDown(QScrollArea *sender)
{
    QScrollBar *bar = sender->verticalScrollBar();
    bar->setValue(bar->value() + WheelStep);
}

void TForm1::ScrollMouseWheelUp(QScrollArea *sender)
{
    QScrollBar *bar = sender->verticalScrollBar();
    bar->setValue(bar->value() - WheelStep);
}

void TForm1::EnterSelPribor(int row)
{
    if (m_rowsChanging || row < 0 || row >= m_ws.project.rowCount())
        return;
    m_ws.project.selection.rows[static_cast<std::size_t>(row)].focused = true;
    m_rowViews[static_cast<std::size_t>(row)]->setHighlighted(true);
    showButtons();
}

void TForm1::ExitSelPribor(int row)
{
    if (m_rowsChanging || row < 0 || row >= m_ws.project.rowCount())
        return;
    m_ws.project.selection.rows[static_cast<std::size_t>(row)].focused = false;
    m_rowViews[static_cast<std::size_t>(row)]->setHighlighted(false);
    showButtons();
}

void TForm1::StrK_AKBChange()
{
    ProjectSettings &settings = m_ws.project.settings;
    settings.batteryFactorK = batteryFactorK(settings.serviceLifeIndex);
}

void TForm1::showSelection()
{
    const auto count = static_cast<std::size_t>(m_ws.project.rowCount());
    m_rowsChanging = true;
    while (m_rowViews.size() > count) {
        SelectionRowView *view = m_rowViews.back();
        // A view that goes must not hand the focus to whatever control comes next.
        if (QWidget *focus = focusWidget(); focus && view->isAncestorOf(focus))
            PanelSelPribor->setFocus(Qt::OtherFocusReason);
        m_rowViews.pop_back();
        delete view;
    }
    while (m_rowViews.size() < count) {
        const int tag = static_cast<int>(m_rowViews.size());
        auto *view = new SelectionRowView(tag, m_rowsHost);
        view->setObjectName(QStringLiteral("SelectionRow%1").arg(tag));
        view->move(0, tag * SelectionRowView::rowHeight());
        connect(view, &SelectionRowView::entered, this, &TForm1::EnterSelPribor);
        connect(view, &SelectionRowView::left, this, &TForm1::ExitSelPribor);
        connect(view, &SelectionRowView::parameterClicked, this, &TForm1::DopParClick);
        connect(view, &SelectionRowView::quantityEdited, this, &TForm1::SpinEditChange);
        view->show();
        m_rowViews.push_back(view);
    }
    for (std::size_t i = 0; i < count; ++i)
        m_rowViews[i]->showRow(m_ws.project.selection.rows[i]);
    m_rowsChanging = false;
    setSelectionScrollRange();
    showButtons();
}

void TForm1::showRow(int row)
{
    const QSignalBlocker quiet(m_rowViews[static_cast<std::size_t>(row)]);
    m_rowViews[static_cast<std::size_t>(row)]->showRow(m_ws.project.selection.rows[static_cast<std::size_t>(row)]);
}

void TForm1::showSettings()
{
    const ProjectSettings &settings = m_ws.project.settings;
    (settings.supplyVoltage == 12 ? Chk12V : Chk24V)->setChecked(true);
    for (auto [edit, value] : {std::pair{AdvLoadS, settings.extraLoadStandby}, {AdvLoadA, settings.extraLoadAlarm}}) {
        if (extraLoadFromText(edit->text()) != value || edit->text().isEmpty()) {
            const QSignalBlocker quiet(edit);
            edit->setText(QString::number(value));
        }
    }
    for (auto [list, index] : {std::pair{ChasS, settings.standbyTimeIndex}, {ChasA, settings.alarmTimeIndex}}) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
    }
    // The catalogue greys other devices at the other voltage.
    if (m_shownVoltage != settings.supplyVoltage) {
        m_shownVoltage = settings.supplyVoltage;
        ListPribor->viewport()->update();
    }
}

void TForm1::showButtons()
{
    const Project &project = m_ws.project;
    const int focused = firstFocusedRow(project);
    SwDel->setEnabled(focused >= 0);
    SwCopy->setEnabled(focused >= 0 && hasParameters(project.selection.rows[static_cast<std::size_t>(focused)]));
    BtnCalc->setEnabled(project.calculationDue);
    button_save_config->setEnabled(project.canSave());
}

void TForm1::setSelectionScrollRange()
{
    // The range is the rows' height, or one more than the view so the bar stays shown.
    const int client = scaled(22 * 5);
    const int rows = SelectionRowView::rowHeight() * m_ws.project.rowCount();
    const int range = client < rows ? rows : client + 1;
    const int width = PanelSelPribor->width() - PanelSelPribor->frameWidth() * 2
        - PanelSelPribor->verticalScrollBar()->sizeHint().width();
    m_rowsHost->resize(width, range);
}

void TForm1::scrollSelectionToEnd()
{
    QScrollBar *bar = PanelSelPribor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace toko
