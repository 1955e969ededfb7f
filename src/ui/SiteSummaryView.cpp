/*
 * Builds and fills the dialog that shows a whole site: three text fields on top, then one tab with
 * the figures of the groups and one with the equipment list. The constructor makes the widgets
 * once and fixes the columns, which the filling methods rely on. showSite() can then be called
 * repeatedly; it writes the fields and rebuilds the rows of both tables from the data it is given.
 * User input goes the other way, through infoEdited. The dialog keeps no copy of the site, so the
 * fields themselves hold what was typed.
 */
#include "ui/SiteSummaryView.h"

#include "model/NumberFormat.h"
#include "site/Site.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace toko {
namespace {

// The values are used as column indexes, so their order must match the titles in
// summaryColumnTitles(). SummaryColumnCount has to stay last: it equals the number of columns,
// here 10.
enum SummaryColumn {
    ColumnName,
    ColumnVoltage,
    ColumnStandby,
    ColumnAlarm,
    ColumnCapacity,
    ColumnSupply,
    ColumnBatteries,
    ColumnReserve,
    ColumnHeat,
    ColumnMains,
    SummaryColumnCount
};

QTableWidget *readOnlyTable(const char *name, const QString &accessibleName, QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false); // Tab leaves the table, the arrows move inside it
    table->setFocusPolicy(Qt::StrongFocus);
    table->verticalHeader()->setVisible(false);
    // The header follows the contents by itself, so rows added at a refill need no height set.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setWordWrap(false);
    return table;
}

// The new item has no owner yet. The caller hands it to a table with setItem(), which takes it
// over and deletes the item that was in that place.
QTableWidgetItem *cell(const QString &text, bool bold = false)
{
    auto *item = new QTableWidgetItem(text);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

// Two figures of one column, standby then alarm: "1,5 / 3,2".
QString pair(double standby, double alarm, QChar separator)
{
    return formatFixed(standby, 1, separator) + QStringLiteral(" / ") + formatFixed(alarm, 1, separator);
}

// The length limit cuts typed text and also text that showSite() sets.
QLineEdit *infoEdit(const char *name, const QString &accessibleName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(accessibleName);
    edit->setMaxLength(MaxSiteTextLength);
    return edit;
}

} // namespace

// Titles are assigned by position: entry i heads the column whose SummaryColumn value is i. Entry
// 5, for instance, heads ColumnSupply.
QStringList SiteSummaryView::summaryColumnTitles()
{
    return {QStringLiteral("Группа"), QStringLiteral("U, В"), QStringLiteral("Iдеж, А"), QStringLiteral("Iтрев, А"),
        QStringLiteral("Cmin, А*ч"), QStringLiteral("РИП"), QStringLiteral("АКБ, бокс"), QStringLiteral("Резерв, ч"),
        QStringLiteral("Тепло деж./трев., Вт"), QStringLiteral("Сеть деж./трев., ВА")};
}

SiteSummaryView::SiteSummaryView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SiteSummaryDialog"));
    setWindowTitle(QStringLiteral("Сводка по объекту"));
    setAccessibleName(QStringLiteral("Сводка по объекту"));
    auto *layout = new QVBoxLayout(this);

    // addRow() with a text makes the field the buddy of its label, so the letter after & moves the
    // focus into it. The letters here and on the two tabs differ from one another; a new one
    // should too.
    auto *head = new QFormLayout;
    m_name = infoEdit("SiteName", QStringLiteral("Объект"), this);
    m_code = infoEdit("SiteDocumentCode", QStringLiteral("Шифр документа"), this);
    m_designer = infoEdit("SiteDesigner", QStringLiteral("Разработал"), this);
    head->addRow(QStringLiteral("&Объект:"), m_name);
    head->addRow(QStringLiteral("&Шифр документа:"), m_code);
    head->addRow(QStringLiteral("&Разработал:"), m_designer);
    layout->addLayout(head);
    // textEdited comes from the user's typing and not from setText(), so a refill by showSite()
    // does not return as an edit. Whichever field changed, the signal carries all three texts.
    for (QLineEdit *edit : {m_name, m_code, m_designer})
        connect(edit, &QLineEdit::textEdited, this, [this] { emit infoEdited(typedInfo()); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SiteTabs"));
    m_tabs->setAccessibleName(QStringLiteral("Сводка и спецификация"));
    m_summary = readOnlyTable("SiteSummaryTable", QStringLiteral("Сводка по группам"), this);
    m_summary->setColumnCount(SummaryColumnCount);
    m_summary->setHorizontalHeaderLabels(summaryColumnTitles());
    m_tabs->addTab(m_summary, QStringLiteral("&Сводка"));

    // A tab holds a single widget, so the table and the warnings below it share this page.
    auto *equipmentPage = new QWidget(this);
    auto *equipmentLayout = new QVBoxLayout(equipmentPage);
    equipmentLayout->setContentsMargins(0, 0, 0, 0);
    m_equipment = readOnlyTable("SiteEquipmentTable", QStringLiteral("Спецификация оборудования"), this);
    // The count comes from the titles; showEquipment() reads it back to span its section rows and
    // to limit its cells.
    m_equipment->setColumnCount(static_cast<int>(equipmentColumnTitles().size()));
    m_equipment->setHorizontalHeaderLabels(equipmentColumnTitles());
    equipmentLayout->addWidget(m_equipment, 1);
    m_warnings = new QLabel(equipmentPage);
    m_warnings->setObjectName(QStringLiteral("SiteEquipmentWarnings"));
    m_warnings->setAccessibleName(QStringLiteral("Предупреждения спецификации"));
    m_warnings->setWordWrap(true);
    // Plain text keeps a warning with < or & in it from being read as markup.
    m_warnings->setTextFormat(Qt::PlainText);
    m_warnings->setStyleSheet(QStringLiteral("color: #9b1c1c"));
    equipmentLayout->addWidget(m_warnings);
    m_tabs->addTab(equipmentPage, QStringLiteral("С&пецификация"));
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("SiteSummaryButtons"));
    // The Close button has the reject role, so the box reports it as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(720, 480);
}

// Call it after showSite(), because it adds up the column widths that showSummary() fitted to the
// contents. It can widen the window but not narrow it, and the height stays.
void SiteSummaryView::sizeToContents()
{
    int columns = 0;
    for (int i = 0; i < m_summary->columnCount(); ++i)
        columns += m_summary->columnWidth(i);
    const QMargins margins = layout()->contentsMargins();
    // With columns of 700, a frame of 1, a scroll bar of 16 and side margins of 11, this gives 700
    // + 2 + 16 + 22 + 8 = 748, so a window 720 wide grows to 748.
    int wanted = columns + 2 * m_summary->frameWidth() + m_summary->verticalScrollBar()->sizeHint().width()
        + margins.left() + margins.right() + 8;
    // The limit applies to the wanted width only: if the screen offers 700, a window already 720
    // wide stays at 720.
    if (const QScreen *shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().width());
    resize(std::max(width(), wanted), height());
}

// The texts go in by position and have the same type, so a changed order would mix up the fields
// without a compile error.
SiteInfo SiteSummaryView::typedInfo() const
{
    return {m_name->text(), m_code->text(), m_designer->text()};
}

// A field with the focus is skipped even if the site holds another text; it catches up at the
// first call after the focus has left. Comparing first avoids a needless setText(), which would
// clear the undo history.
void SiteSummaryView::showSite(
    const SiteInfo &info, const SiteSummary &summary, const EquipmentList &equipment, QChar decimalSeparator)
{
    // The fields keep what is being typed; the site cleans it (control characters) quietly.
    for (auto [edit, text] :
        {std::pair{m_name, &info.name}, {m_code, &info.documentCode}, {m_designer, &info.designer}})
        if (!edit->hasFocus() && edit->text() != *text)
            edit->setText(*text);
    showSummary(summary, decimalSeparator);
    showEquipment(equipment);
}

// The rows are the groups, then the 12 V totals, the 24 V totals and the site's total. With 4
// groups, rows 0 to 3 are groups, 4 and 5 the voltages, 6 the site; with none, the three total
// rows remain.
void SiteSummaryView::showSummary(const SiteSummary &summary, QChar separator)
{
    const int groups = static_cast<int>(summary.groups.size());
    // Rows that remain keep their old items, and a row that held a group may now hold totals. That
    // is why empty cells are written as well.
    m_summary->setRowCount(groups + 3);
    for (int row = 0; row < groups; ++row) {
        const GroupSummary &group = summary.groups[static_cast<std::size_t>(row)];
        // Name, voltage, currents and capacity are shown in any state; the columns from
        // ColumnSupply on depend on this.
        const bool ready = group.state == GroupState::Ready;
        m_summary->setItem(row, ColumnName, cell(group.name));
        m_summary->setItem(row, ColumnVoltage, cell(QString::number(group.voltage)));
        m_summary->setItem(row, ColumnStandby, cell(formatCurrent(group.standbyCurrent, separator)));
        m_summary->setItem(row, ColumnAlarm, cell(formatCurrent(group.alarmCurrent, separator)));
        m_summary->setItem(row, ColumnCapacity, cell(formatFixed(group.minCapacity, 1, separator)));
        // A group without a supply says why in the supply's column; its other figures stay empty.
        m_summary->setItem(row, ColumnSupply, cell(ready ? group.supplyName : groupStateText(group.state)));
        m_summary->setItem(row, ColumnBatteries, cell(ready ? group.batteriesText : QString()));
        m_summary->setItem(row, ColumnReserve, cell(ready ? formatFixed(group.reserveHours, 1, separator) : QString()));
        m_summary->setItem(
            row, ColumnHeat, cell(ready ? pair(group.heatStandby, group.heatAlarm, separator) : QString()));
        m_summary->setItem(
            row, ColumnMains, cell(ready ? pair(group.mainsStandby, group.mainsAlarm, separator) : QString()));
    }
    const struct {
        QString name;
        double standby;
        double alarm;
    } currents[] = {{QStringLiteral("Итого 12 В"), summary.standbyCurrent12V, summary.alarmCurrent12V},
        {QStringLiteral("Итого 24 В"), summary.standbyCurrent24V, summary.alarmCurrent24V}};
    for (int i = 0; i < 2; ++i) {
        const int row = groups + i;
        // Blank the whole row first; the figures set afterwards replace their blanks.
        for (int column = 0; column < SummaryColumnCount; ++column)
            m_summary->setItem(row, column, cell({}));
        m_summary->setItem(row, ColumnName, cell(currents[i].name, true));
        m_summary->setItem(row, ColumnStandby, cell(formatCurrent(currents[i].standby, separator), true));
        m_summary->setItem(row, ColumnAlarm, cell(formatCurrent(currents[i].alarm, separator), true));
    }
    const int total = groups + 2;
    for (int column = 0; column < SummaryColumnCount; ++column)
        m_summary->setItem(total, column, cell({}));
    m_summary->setItem(total, ColumnName, cell(QStringLiteral("Итого по объекту"), true));
    // With 3 of 4 groups ready the cell reads "РИП выбран в 3 из 4".
    m_summary->setItem(
        total, ColumnSupply, cell(QStringLiteral("РИП выбран в %1 из %2").arg(summary.readyGroups).arg(groups), true));
    m_summary->setItem(total, ColumnHeat, cell(pair(summary.heatStandby, summary.heatAlarm, separator), true));
    m_summary->setItem(total, ColumnMains, cell(pair(summary.mainsStandby, summary.mainsAlarm, separator), true));
    // Done after the last cell is set, so that the bold totals count in the widths too.
    m_summary->resizeColumnsToContents();
}

// A title row is added wherever the section differs from that of the line before, so the lines
// must come grouped by section; one that returned later would get a second title. Two lines of one
// section and one of another make five rows.
void SiteSummaryView::showEquipment(const EquipmentList &equipment)
{
    m_equipment->clearSpans();
    m_equipment->setRowCount(0);
    const int columns = m_equipment->columnCount();
    // The start value of section could equal that of the first line, so this flag is what
    // guarantees the first title.
    bool first = true;
    EquipmentSection section = EquipmentSection::Supplies;
    for (const EquipmentLine &line : equipment.lines) {
        if (first || line.section != section) {
            // Each section under its title, across the whole table.
            const int row = m_equipment->rowCount();
            m_equipment->insertRow(row);
            m_equipment->setItem(row, 0, cell(equipmentSectionTitle(line.section), true));
            m_equipment->setSpan(row, 0, 1, columns);
            section = line.section;
            first = false;
        }
        const int row = m_equipment->rowCount();
        m_equipment->insertRow(row);
        // One text per column, in the order of equipmentColumnTitles(). The loop stops at the
        // shorter of the two, so neither a missing title nor a missing text leads out of bounds.
        const QString texts[] = {QString::number(line.position), line.name, line.type, line.supplier, line.unit,
            QString::number(line.quantity), line.note};
        for (int column = 0; column < columns && column < static_cast<int>(std::size(texts)); ++column)
            m_equipment->setItem(row, column, cell(texts[column]));
    }
    m_equipment->resizeColumnsToContents();
    m_warnings->setText(equipment.warnings.join(QLatin1Char('\n')));
    // Hidden when there are no warnings, so that the table gets the room.
    m_warnings->setVisible(!equipment.warnings.isEmpty());
}

} // namespace toko
