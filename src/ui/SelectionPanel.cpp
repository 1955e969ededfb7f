/*
 * Stacks a catalogue list over the table of selected rows and passes clicks, keys and typing in
 * both on as signals, leaving the rows' data alone. The constructor builds from top to bottom
 * because each part takes its position from the one above it. Later, showRows keeps one view per
 * given row, and the height of the scrolled content is worked out again whenever the number of
 * views or of visible rows changes. A position in a signal is the view's index in m_rowViews.
 */
#include "ui/SelectionPanel.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/DialogParts.h"
#include "dialogs/UiScale.h"
#include "model/Project.h"
#include "model/Selection.h"
#include "ui/CatalogueListDelegate.h"
#include "ui/ScrollBox.h"
#include "ui/SelectionRowView.h"
#include "ui/UiLook.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace toko {
namespace {

constexpr int BodyWidth = 637;
// Design tops in the window body: the panel starts with the catalogue caption.
constexpr int CaptionTop = 60;
constexpr int CatalogueTop = 85;
constexpr int CatalogueItemHeight = 16;
constexpr int CatalogueVisibleItems = 9;
constexpr int VisibleRows = 5;
constexpr int TitleWidth = 230; // left of the centred caption, clear of it

QRect belowOf(const QWidget &above, int left, int width, int height)
{
    return {left, above.y() + above.height(), width, height};
}

} // namespace

// Only a reference to the project is kept, so the project must outlive the panel.
SelectionPanel::SelectionPanel(const Project &project, QChar decimalSeparator, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_decimalSeparator(decimalSeparator)
    , m_shownVoltage(project.settings.supplyVoltage)
{
    setObjectName(QStringLiteral("SelectionPanel"));
    // The order matters: createCaption places itself below ListPribor and createRowsArea below
    // HeadName, and both pointers are null until the step before has run.
    createCatalogue();
    createCaption();
    createRowsArea();
    resize(scaled(BodyWidth), PanelSelPribor->y() + PanelSelPribor->height());
}

SelectionPanel::~SelectionPanel()
{
    // The row views' focus signals must not reach a window being torn down.
    blockSignals(true);
}

void SelectionPanel::createCatalogue()
{
    PanelListCaption = captionPanel(
        this, QStringLiteral("PanelListCaption"), QStringLiteral("Список приборов ЗАО НВП «Велтан»"), true);
    PanelListCaption->setGeometry(0, 0, scaled(BodyWidth), scaled(25));

    ListPribor = new QListWidget(this);
    ListPribor->setObjectName(QStringLiteral("ListPribor"));
    ListPribor->setAccessibleName(QStringLiteral("Список приборов"));
    ListPribor->setFont(uiFont(11));
    ListPribor->setSelectionMode(QAbstractItemView::SingleSelection);
    ListPribor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListPribor->setUniformItemSizes(true);
    ListPribor->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_listDelegate = new CatalogueListDelegate(m_project, ListPribor);
    ListPribor->setItemDelegate(m_listDelegate);
    // Item index = catalogue index: every entry is listed, group titles included.
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        ListPribor->addItem(catalogueDevice(i).name.toString());
    const int frame = ListPribor->frameWidth();
    // 85 - 60 puts the list 25 design units down, right under the caption of that height. The
    // height is nine items plus the frame at top and bottom, so with scrolling by item no item is
    // cut off as long as the delegate's items are CatalogueItemHeight tall.
    ListPribor->setGeometry(0, scaled(CatalogueTop) - scaled(CaptionTop), scaled(BodyWidth),
        CatalogueVisibleItems * scaled(CatalogueItemHeight) + 2 * frame);
    ListPribor->installEventFilter(this);
    // The clicked index is dropped on the way, as addClicked has no argument;
    // selectedCatalogueIndex tells which item is selected.
    connect(ListPribor, &QListWidget::doubleClicked, this, &SelectionPanel::addClicked);
}

void SelectionPanel::createCaption()
{
    PanelSelCaption = captionPanel(this, QStringLiteral("PanelSelCaption"), QStringLiteral("Выбранные приборы"), true);
    PanelSelCaption->setGeometry(belowOf(*ListPribor, 0, scaled(BodyWidth), scaled(25)));

    // The project's title sits on the caption's free left part, so nothing else moves.
    ProjectTitle = new QLineEdit(PanelSelCaption);
    ProjectTitle->setObjectName(QStringLiteral("ProjectTitle"));
    ProjectTitle->setAccessibleName(QStringLiteral("Название проекта"));
    ProjectTitle->setPlaceholderText(QStringLiteral("Название объекта или группы"));
    ProjectTitle->setToolTip(QStringLiteral("Название проекта: объект или группа приборов"));
    ProjectTitle->setMaxLength(MaxTitleLength);
    ProjectTitle->setFont(uiFont(11));
    ProjectTitle->setGeometry(scaled(2), scaled(2), scaled(TitleWidth), scaled(21));
    // textEdited comes from typing only, so the setText in showTitle is not reported back as an
    // edit.
    connect(ProjectTitle, &QLineEdit::textEdited, this, &SelectionPanel::titleEdited);

    // Each entry holds the address of the member to fill and the signal that the button's click is
    // passed on to, so one loop builds all the buttons.
    struct SpeedButton {
        QToolButton **field;
        const char *name;
        const char *hint;
        const char *icon;
        int left;
        void (SelectionPanel::*clicked)();
    };
    const SpeedButton buttons[] = {
        {&SwCopy, "SwCopy", "Копировать прибор", "copy", 560, &SelectionPanel::copyClicked},
        {&SwAdd, "SwAdd", "Добавить прибор", "add", 585, &SelectionPanel::addClicked},
        {&SwDel, "SwDel", "Удалить прибор", "delete", 610, &SelectionPanel::deleteClicked},
    };
    for (const SpeedButton &b : buttons) {
        auto *button = new QToolButton(PanelSelCaption);
        button->setObjectName(QLatin1String(b.name));
        const QString hint = QString::fromUtf8(b.hint);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setIcon(resourceIcon(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(b.icon))));
        button->setIconSize({scaled(16), scaled(16)});
        button->setAutoRaise(true);
        // Speed buttons never take the focus: they act on the row that holds it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(scaled(b.left), scaled(0), scaled(23), scaled(23));
        connect(button, &QToolButton::clicked, this, b.clicked);
        *b.field = button;
    }

    struct Header {
        const char *name;
        const char *text;
        int width;
    };
    // The widths add up to 467 + 48 + 54 + 15 + 36 = 620 of the 637 in BodyWidth; the remaining 17
    // lie above the rows' scroll bar.
    const Header headers[] = {
        {"HeadName", "Наименование", 467},
        {"HeadStandby", "Iдеж, А", 48},
        {"HeadAlarm", "Iтрев, А", 54},
        {"HeadGap", "", 15},
        {"HeadQty", "Кол.", 36},
    };
    int left = 0;
    for (const Header &h : headers) {
        QLabel *header = captionPanel(this, QLatin1String(h.name), QString::fromUtf8(h.text), false);
        header->setGeometry(belowOf(*PanelSelCaption, left, scaled(h.width), scaled(22)));
        // Scaled widths are added, rather than scaling their sum, because SelectionRowView places
        // its cells the same way; otherwise rounding could shift the columns against their
        // headers.
        left += scaled(h.width);
        // HeadName is null only on the first pass, so it keeps the leftmost header, which
        // setVisibleRows needs to place the rows area.
        if (!HeadName)
            HeadName = header;
    }
}

void SelectionPanel::createRowsArea()
{
    PanelSelPribor = new ScrollBox(QStringLiteral("PanelSelPribor"), QStringLiteral("Выбранные приборы"), this);
    PanelSelPribor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent: QScrollArea::setWidget, called in setContent, takes ownership. The
    // height of 1 is a placeholder until setScrollRange runs.
    m_rowsHost = new QWidget;
    m_rowsHost->setObjectName(QStringLiteral("SelectedRows"));
    m_rowsHost->resize(scaled(BodyWidth), 1);
    PanelSelPribor->setContent(m_rowsHost);
    connect(PanelSelPribor, &ScrollBox::emptyPartPressed, this, &SelectionPanel::PanelSelPriborClick);
    // m_visibleRows is still 0 here, so this call does not return early and gives the area its
    // first geometry and scroll range.
    setVisibleRows(VisibleRows);
}

void SelectionPanel::setVisibleRows(int rows)
{
    // Counts outside the range are clamped, so 3 shows five rows.
    rows = std::clamp(rows, VisibleRows, MaxSelectedRows);
    if (rows == m_visibleRows)
        return;
    m_visibleRows = rows;
    // Five rows keep the designed client height; more take whole rows.
    const int client = rows == VisibleRows ? scaled(22 * VisibleRows) : rows * SelectionRowView::rowHeight();
    // The border is added at top and bottom here, and setScrollRange subtracts the same amount to
    // get the client height back.
    PanelSelPribor->setGeometry(belowOf(*HeadName, 0, scaled(BodyWidth), client + 2 * ScrollBox::Border));
    resize(scaled(BodyWidth), PanelSelPribor->y() + PanelSelPribor->height());
    // Must follow setGeometry, because the range is computed from the box's new height.
    setScrollRange();
}

int SelectionPanel::selectedCatalogueIndex() const
{
    const QList<QListWidgetItem *> selected = ListPribor->selectedItems();
    return selected.isEmpty() ? -1 : ListPribor->row(selected.first());
}

// Views are added and removed only at the end, and then each one is refilled. When row 1 of five
// is deleted, view 4 goes and views 0 to 3 show the remaining rows, so a view's tag stays equal to
// its index.
void SelectionPanel::showRows(const std::vector<SelectedDevice> &rows)
{
    // Views come and go here: the focus they gain or lose on the way is no user's doing.
    const QSignalBlocker quiet(this);
    while (m_rowViews.size() > rows.size()) {
        SelectionRowView *view = m_rowViews.back();
        // A view that goes must not hand the focus to whatever control comes next.
        if (QWidget *focus = window()->focusWidget(); focus && view->isAncestorOf(focus))
            PanelSelPribor->setFocus(Qt::OtherFocusReason);
        // Taken out of the list before it is deleted, so that nothing running during the deletion
        // can find it through rowView or rowWithFocus.
        m_rowViews.pop_back();
        delete view;
    }
    // Noted before the loop, since afterwards the two sizes are equal.
    const bool adding = m_rowViews.size() < rows.size();
    while (m_rowViews.size() < rows.size()) {
        const int tag = static_cast<int>(m_rowViews.size());
        auto *view = new SelectionRowView(tag, m_rowsHost);
        view->setObjectName(QStringLiteral("SelectionRow%1").arg(tag));
        view->move(0, tag * SelectionRowView::rowHeight());
        connect(view, &SelectionRowView::entered, this, &SelectionPanel::rowEntered);
        connect(view, &SelectionRowView::left, this, &SelectionPanel::rowLeft);
        connect(view, &SelectionRowView::parameterClicked, this, &SelectionPanel::parameterClicked);
        connect(view, &SelectionRowView::deleteRequested, this, &SelectionPanel::deleteClicked);
        connect(view, &SelectionRowView::copyRequested, this, &SelectionPanel::copyClicked);
        // The text is sent instead of the number so that an empty box can be reported as well. The
        // connection ends with the view, its sender, so the captured pointer is not used after the
        // view is deleted.
        connect(view, &SelectionRowView::quantityEdited, this,
            [this, view](int position) { emit quantityEdited(position, view->quantityBox()->cleanText()); });
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        view->show();
        m_rowViews.push_back(view);
    }
    // Removing views leaves the order of the others intact, so the chain is rebuilt only after an
    // addition.
    if (adding)
        orderTabs();
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_rowViews[i]->showRow(rows[i], m_decimalSeparator);
    setScrollRange();
}

void SelectionPanel::showRow(int position, const SelectedDevice &row)
{
    SelectionRowView *view = rowView(position);
    // The position must have a view here. Blocking the view's signals keeps a focus move inside
    // its showRow, from the parameter button to the name, from going out as rowLeft and
    // rowEntered.
    const QSignalBlocker quiet(view);
    view->showRow(row, m_decimalSeparator);
}

void SelectionPanel::setRowHighlighted(int position, bool highlighted)
{
    // A position without a view, such as the -1 from rowWithFocus, is ignored.
    if (SelectionRowView *view = rowView(position))
        view->setHighlighted(highlighted);
}

void SelectionPanel::showButtons(bool canCopy, bool canDelete)
{
    SwCopy->setEnabled(canCopy);
    SwDel->setEnabled(canDelete);
}

void SelectionPanel::showVoltage(int voltage)
{
    // The number serves only to notice a change and is not handed to the delegate, which was given
    // the project. update() merely schedules a repaint, so the project must hold the new voltage
    // by the time it happens.
    if (m_shownVoltage != voltage) {
        m_shownVoltage = voltage;
        ListPribor->viewport()->update();
    }
}

void SelectionPanel::scrollRowsToEnd()
{
    // The maximum follows from the content height that showRows sets, so scroll after new rows
    // have been shown, not before.
    QScrollBar *bar = PanelSelPribor->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void SelectionPanel::scrollRowsToTop()
{
    PanelSelPribor->verticalScrollBar()->setValue(0);
}

void SelectionPanel::focusRows()
{
    PanelSelPribor->setFocus(Qt::OtherFocusReason);
}

void SelectionPanel::focusCatalogue()
{
    ListPribor->setFocus();
}

void SelectionPanel::showTitle(const QString &title)
{
    // setText moves the caret to the end and clears the undo history even for equal text, so an
    // unchanged title is left alone.
    if (ProjectTitle->text() == title)
        return;
    ProjectTitle->setText(title);
    // While typed in, the caret stays at the end; otherwise the title shows from its start.
    if (!ProjectTitle->hasFocus())
        ProjectTitle->setCursorPosition(0);
}

SelectionRowView *SelectionPanel::rowView(int position) const
{
    return position >= 0 && position < static_cast<int>(m_rowViews.size())
        ? m_rowViews[static_cast<std::size_t>(position)]
        : nullptr;
}

int SelectionPanel::rowWithFocus() const
{
    // The window remembers its focus widget while it is inactive, so the row is still found when
    // another window is in front.
    const QWidget *focus = window()->focusWidget();
    for (std::size_t i = 0; focus && i < m_rowViews.size(); ++i) {
        if (m_rowViews[i]->isAncestorOf(focus))
            return static_cast<int>(i);
    }
    return -1;
}

// New rows go to the end of the window's Tab order; they belong after the catalogue and the
// project's title above them.
void SelectionPanel::orderTabs()
{
    setTabOrder(ListPribor, ProjectTitle);
    QWidget *previous = ProjectTitle;
    for (SelectionRowView *view : m_rowViews) {
        // setTabOrder places its second widget right after its first, so the chain is linked from
        // front to back, each control following the one just placed.
        for (QWidget *control : view->tabControls()) {
            setTabOrder(previous, control);
            previous = control;
        }
    }
}

void SelectionPanel::ExitListPribor()
{
    // The current item is separate from the selection, so both are reset, and
    // selectedCatalogueIndex then returns -1. Clicking the add button does not come through here:
    // it takes no focus, so the selected device is still there to be added.
    ListPribor->clearSelection();
    ListPribor->setCurrentIndex({});
}

void SelectionPanel::PanelSelPriborClick()
{
    PanelSelPribor->setFocus(Qt::MouseFocusReason);
}

void SelectionPanel::setScrollRange()
{
    // The range is the rows' height, or one more than the view so the bar stays shown.
    const int client = PanelSelPribor->height() - 2 * ScrollBox::Border;
    const int rows = SelectionRowView::rowHeight() * static_cast<int>(m_rowViews.size());
    // With rows 22 high and a client height of 110, seven rows give 154, while three rows, or
    // exactly five, give 111.
    const int range = client < rows ? rows : client + 1;
    const int width = PanelSelPribor->width() - PanelSelPribor->frameWidth() * 2
        - PanelSelPribor->verticalScrollBar()->sizeHint().width();
    m_rowsHost->resize(width, range);
}

bool SelectionPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus lost to another control drops the selection; a change that isWindowFocusChange
    // recognises keeps it.
    if (watched == ListPribor && event->type() == QEvent::FocusOut && !isWindowFocusChange(event))
        ExitListPribor();
    if (watched == ListPribor && event->type() == QEvent::KeyPress) {
        // Enter and Insert add the selected device, as a double-click does.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries the keypad modifier, which would fail the comparison
        // with NoModifier if it were not masked out.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert)) {
            emit addClicked();
            // Consumed, so that the list does not act on the same key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace toko
