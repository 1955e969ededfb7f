/*
 * Shows the site's groups as an editable list with buttons below it, and turns keys, clicks,
 * renames and file drops into signals without changing a group itself. The list reports its own
 * gestures, and the panel forwards them, where a button does the same thing through that button's
 * signal. Contents come back the other way, through showGroups for the whole list and showGroup
 * for one line. While showGroups runs, m_showing keeps the row changes it causes from passing as
 * the user's choice.
 */
#include "ui/SiteGroupsPanel.h"

#include "dialogs/UiScale.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace toko {
namespace {

// The bare name is stored beside the shown text, which also carries the voltage and the mark, so
// the editor need not cut the name out of the line.
constexpr int NameRole = Qt::UserRole;
const QColor MarkColour(0x9b, 0x1c, 0x1c);

// The local project files a drag carries; empty unless every file is one.
QStringList projectFiles(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        // One unsuitable file refuses the whole drag: a.cnfg with b.txt gives an empty list. Only
        // the name is tested, in either case, so A.CNFG counts.
        if (!url.isLocalFile() || !url.toLocalFile().endsWith(QLatin1String(".cnfg"), Qt::CaseInsensitive))
            return {};
        paths.append(url.toLocalFile());
    }
    return paths;
}

// The editor of a line holds the group's name only; what the user typed goes to the site
// through the list's signal, the line is shown again from there.
class GroupNameDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent as well as its target: setItemDelegate takes no ownership,
    // and the parent link deletes the delegate with the list.
    explicit GroupNameDelegate(SiteGroupList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // For a text item the base class makes a line edit, which the casts in the next two
        // methods rely on.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("SiteGroupNameEditor"));
        editor->setAccessibleName(QStringLiteral("Имя группы"));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The base version would offer the whole line for editing, voltage and mark included.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setText(index.data(NameRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The model is left alone here. An unchanged name emits nothing, while an emptied one is
        // reported like any other; the row serves as the group's index.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && line->text() != index.data(NameRole).toString())
            emit m_list->renamed(index.row(), line->text());
    }

private:
    SiteGroupList *m_list;
};

} // namespace

QString groupLineText(const GroupLine &line)
{
    // Name "A", voltage 24 and mark "x" give "A — 24 В — x". The voltage is put in before the name
    // is joined, so a "%1" inside a name stays as typed.
    QString text = line.name + QStringLiteral(" — %1 В").arg(line.voltage);
    if (!line.mark.isEmpty())
        text += QStringLiteral(" — ") + line.mark;
    return text;
}

SiteGroupList::SiteGroupList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new GroupNameDelegate(this));
    // F2 or a double click opens the editor; a single click only selects.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One line each: a changed line does not make the view measure all of them again.
    setUniformItemSizes(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // A drop reports file paths but no position, so a line showing where it would land would
    // mislead.
    setDropIndicatorShown(false);
}

void SiteGroupList::keyPressEvent(QKeyEvent *event)
{
    // Keys of the numeric pad carry a modifier of their own; without this its Enter would not
    // match the plain Enter below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier && key == Qt::Key_Insert) {
        emit addPressed();
    } else if (modifiers == Qt::NoModifier && key == Qt::Key_Delete) {
        emit removePressed();
    } else if (modifiers == Qt::ControlModifier && key == Qt::Key_D) {
        emit duplicatePressed();
    } else if ((modifiers == Qt::AltModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        emit movePressed(key == Qt::Key_Up ? -1 : 1);
    } else if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)
        && state() != QAbstractItemView::EditingState) {
        // Reached only when no line is being edited; during an edit Enter goes to the base class.
        emit enterPressed();
    } else {
        // Arrows, F2 and other keys keep their usual list behaviour, and the base class decides
        // whether they are accepted.
        QListWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SiteGroupList::dragEnterEvent(QDragEnterEvent *event)
{
    if (!projectFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void SiteGroupList::dragMoveEvent(QDragMoveEvent *event)
{
    // The base version would judge the drag by the model's own data types, so the files are
    // checked here again on each move.
    if (!projectFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void SiteGroupList::dropEvent(QDropEvent *event)
{
    // The paths are copied out now because the drag's data need not outlive the event. The queued
    // call has the list as its context, so it is dropped if the list is destroyed first.
    const QStringList paths = projectFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends first, so that the program that dragged is not held by our messages.
    QMetaObject::invokeMethod(
        this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
}

SiteGroupsPanel::SiteGroupsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SiteGroupsPanel"));
    setAccessibleName(QStringLiteral("Группы объекта"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaled(6), scaled(6), scaled(4), scaled(6));
    layout->setSpacing(scaled(4));

    auto *caption = new QLabel(QStringLiteral("Группы объекта"), this);
    caption->setObjectName(QStringLiteral("SiteGroupsCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);

    m_list = new SiteGroupList(this);
    m_list->setObjectName(QStringLiteral("SiteGroups"));
    m_list->setAccessibleName(QStringLiteral("Группы объекта"));
    m_list->setAccessibleDescription(QStringLiteral(
        "Insert — добавить, Ctrl+D — копия, F2 — переименовать, Delete — удалить, Alt+стрелки — переместить"));
    caption->setBuddy(m_list);
    // The list comes first in the focus order; addButton appends each button as it is made, so
    // moving a creation below also changes that order.
    m_focusOrder.push_back(m_list);
    layout->addWidget(m_list, 1);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(scaled(3));
    const struct {
        const char *name;
        const char *text;
        const char *hint;
        void (SiteGroupsPanel::*signal)();
    } commands[] = {
        {"SiteGroupAdd", "Добавить", "Добавить пустую группу (Insert)", &SiteGroupsPanel::addClicked},
        {"SiteGroupAddFiles", "Из файлов...", "Добавить группы из файлов конфигурации",
            &SiteGroupsPanel::addFilesClicked},
        {"SiteGroupDuplicate", "Копия", "Копия группы (Ctrl+D)", &SiteGroupsPanel::duplicateClicked},
        {"SiteGroupRemove", "Удалить", "Удалить группу (Delete)", &SiteGroupsPanel::removeClicked},
    };
    int column = 0;
    int row = 0;
    for (const auto &c : commands) {
        QToolButton *button = addButton(c.name, QString::fromUtf8(c.text), QString::fromUtf8(c.hint));
        connect(button, &QToolButton::clicked, this, c.signal);
        buttons->addWidget(button, row, column);
        // Two buttons fill a row: four commands take rows 0 and 1 and leave row at 2, column at 0,
        // for the rename and move buttons. An odd number of commands would put the last one in the
        // rename button's cell.
        if (++column == 2) {
            column = 0;
            ++row;
        }
    }
    QToolButton *rename = addButton("SiteGroupRename", QStringLiteral("Имя..."), QStringLiteral("Переименовать (F2)"));
    // Renaming starts in the panel itself; a signal goes out only after the editor closes with a
    // different name.
    connect(rename, &QToolButton::clicked, this, &SiteGroupsPanel::editCurrentName);
    buttons->addWidget(rename, row, 0);
    auto *moves = new QHBoxLayout;
    moves->setSpacing(scaled(3));
    QToolButton *up = addButton("SiteGroupUp", QStringLiteral("Выше"), QStringLiteral("Переместить выше (Alt+Вверх)"));
    connect(up, &QToolButton::clicked, this, [this] { emit moveClicked(-1); });
    QToolButton *down
        = addButton("SiteGroupDown", QStringLiteral("Ниже"), QStringLiteral("Переместить ниже (Alt+Вниз)"));
    connect(down, &QToolButton::clicked, this, [this] { emit moveClicked(1); });
    moves->addWidget(up);
    moves->addWidget(down);
    buttons->addLayout(moves, row, 1);
    layout->addLayout(buttons);

    QToolButton *summary = addButton("SiteSummaryButton", QStringLiteral("Сводка и спецификация..."),
        QStringLiteral("Сводка по объекту и спецификация оборудования"));
    connect(summary, &QToolButton::clicked, this, &SiteGroupsPanel::summaryClicked);
    layout->addWidget(summary);

    // Row -1 means that no line is current, so there is no group to choose.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0)
            emit groupChosen(row);
    });
    connect(m_list, &SiteGroupList::addPressed, this, &SiteGroupsPanel::addClicked);
    connect(m_list, &SiteGroupList::duplicatePressed, this, &SiteGroupsPanel::duplicateClicked);
    connect(m_list, &SiteGroupList::removePressed, this, &SiteGroupsPanel::removeClicked);
    connect(m_list, &SiteGroupList::movePressed, this, &SiteGroupsPanel::moveClicked);
    connect(m_list, &SiteGroupList::enterPressed, this, &SiteGroupsPanel::groupEntered);
    connect(m_list, &SiteGroupList::renamed, this, &SiteGroupsPanel::renamed);
    connect(m_list, &SiteGroupList::filesDropped, this, &SiteGroupsPanel::filesDropped);
}

QToolButton *SiteGroupsPanel::addButton(const char *name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A mouse click on a button leaves the keyboard focus where it was, while Tab can still reach
    // the button.
    button->setFocusPolicy(Qt::TabFocus);
    m_focusOrder.push_back(button);
    return button;
}

void SiteGroupsPanel::showGroups(const std::vector<GroupLine> &lines, int current)
{
    // Removing the current line changes the current row just as setCurrentRow does, so the flag
    // covers the whole update.
    m_showing = true;
    const int count = static_cast<int>(lines.size());
    // Surplus lines go from the end and the rest are reused: with five items and three lines,
    // items 4 and 3 are removed. takeItem hands the item over, so it must be deleted here.
    while (m_list->count() > count)
        delete m_list->takeItem(m_list->count() - 1);
    while (m_list->count() < count) {
        auto *item = new QListWidgetItem(m_list);
        // List items are not editable by default; without the flag neither F2 nor editItem would
        // open an editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    for (int i = 0; i < count; ++i)
        showGroup(i, lines[static_cast<std::size_t>(i)]);
    if (m_list->currentRow() != current)
        m_list->setCurrentRow(current);
    m_showing = false;
}

void SiteGroupsPanel::showGroup(int index, const GroupLine &line)
{
    // An index outside the list gives a null item, and the call then does nothing.
    QListWidgetItem *item = m_list->item(index);
    if (item == nullptr)
        return;
    const QString text = groupLineText(line);
    // The text alone can't tell all lines apart: name "A" at 12 with mark "12 В" reads the same as
    // name "A — 12 В" at 12 without a mark. Comparing the name as well catches that.
    if (item->text() == text && item->data(NameRole).toString() == line.name)
        return;
    item->setText(text);
    item->setData(NameRole, line.name);
    item->setToolTip(line.mark);
    if (line.mark.isEmpty())
        item->setData(Qt::ForegroundRole, QVariant());
    else
        item->setForeground(MarkColour);
}

void SiteGroupsPanel::editCurrentName()
{
    if (QListWidgetItem *item = m_list->currentItem()) {
        // The focus moves first: taking it after the editor has opened would draw it away from the
        // editor and end the edit.
        m_list->setFocus();
        m_list->editItem(item);
    }
}

} // namespace toko
