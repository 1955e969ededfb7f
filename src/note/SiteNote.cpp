/*
 * Writes the note as one flat list of blocks, which a short-lived writer appends to in the order
 * its methods are called, so the order of calls is the order on the pages. The site's tables take
 * their figures from summarizeSite and listSiteEquipment and print them with one decimal
 * separator. The group chapters come from buildCalculationNote, and their blocks are moved into
 * the same list. The title page prints the footer text, so the footer has to be set before it is
 * written.
 */
#include "note/SiteNote.h"

#include "common/DocumentText.h"
#include "common/Messages.h"
#include "model/NumberFormat.h"

#include <algorithm>

namespace toko {
namespace {

const QString NoteTitle = QStringLiteral("Расчёт емкости АКБ и выбор источников резервированного питания");

// Empty text gives a line with no runs, the same value as the NoteText{} of a blank cell, so an
// empty name or remark needs no check by the caller.
NoteText plain(const QString &text)
{
    return text.isEmpty() ? NoteText{} : NoteText{{text, false, false}};
}

// "I" with the mode as subscript and the unit after: "Iд, А".
NoteText quantity(const QString &symbol, const QString &mode, const QString &rest)
{
    // The second run carries the subscript flag. The last run is appended as given, so it brings
    // its own comma and space, or " / " when another quantity follows.
    return {{symbol, false, false}, {mode, true, false}, {rest, false, false}};
}

NoteText concat(NoteText first, const NoteText &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

NoteBlock block(NoteBlockKind kind, std::vector<NoteText> lines = {}, NoteTone tone = NoteTone::Normal)
{
    NoteBlock b;
    b.kind = kind;
    b.lines = std::move(lines);
    b.tone = tone;
    return b;
}

// Serves one note only: build() moves the result out, and the input is held by reference, so it
// must outlive the writer.
class SiteNoteWriter {
public:
    // The first group's separator is used for all of the site's own figures, even if later groups
    // have another. A site without groups gets a comma, as front() needs a non-empty vector.
    explicit SiteNoteWriter(const SiteNoteInput &input)
        : m_in(input)
        , m_sep(input.groups.empty() ? QLatin1Char(',') : input.groups.front().workspace.decimalSeparator)
    {
    }

    CalculationNote build();

private:
    QString figure(double value) const { return FormatResult(value, m_sep); }
    // Standby comes first, matching the "д / т" order of the column headings.
    QString pair(double standby, double alarm) const { return figure(standby) + QStringLiteral(" / ") + figure(alarm); }
    void add(NoteBlock b) { m_note.blocks.push_back(std::move(b)); }

    void titlePage();
    void summary();
    void equipment();
    void groups();

    const SiteNoteInput &m_in;
    QChar m_sep;
    CalculationNote m_note;
};

void SiteNoteWriter::titlePage()
{
    const SiteInfo &info = m_in.site.info;
    // A site without a name gets the title line alone; the dash for a missing value appears only
    // in the fields below.
    std::vector<NoteText> title{plain(NoteTitle)};
    if (!info.name.isEmpty())
        title.push_back(plain(info.name));
    add(block(NoteBlockKind::Title, std::move(title)));

    const auto field = [](const QString &caption, const QString &text) {
        return NoteText{{caption, false, false}, {text.isEmpty() ? QStringLiteral("—") : text, false, true}};
    };
    add(block(NoteBlockKind::Paragraph,
        {
            field(QStringLiteral("Объект: "), info.name),
            field(QStringLiteral("Шифр документа: "), info.documentCode),
            field(QStringLiteral("Разработал: "), info.designer),
            field(QStringLiteral("Групп электропитания: "), QString::number(m_in.site.groups.size())),
        }));
    add(block(NoteBlockKind::Paragraph,
        {
            plain(QStringLiteral("Файл объекта: %1")
                      .arg(m_in.fileName.isEmpty() ? QStringLiteral("не сохранён") : m_in.fileName)),
            plain(QStringLiteral("Дата и время: %1").arg(m_in.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")))),
            plain(QStringLiteral("Программа: %1").arg(m_note.footer)),
        },
        NoteTone::Muted));
}

void SiteNoteWriter::summary()
{
    const SiteSummary s = summarizeSite(m_in.site, m_in.groups);
    add(block(NoteBlockKind::Heading, {plain(QStringLiteral("Сводка по группам"))}));

    NoteBlock table = block(NoteBlockKind::Table);
    // Ten columns. The group rows and both kinds of total row fill their cells by position, so a
    // column added or moved here has to be changed in all three.
    table.table.columns = {
        {plain(QStringLiteral("№")), 0.4, NoteAlign::Centre},
        {plain(QStringLiteral("Группа")), 2.2, NoteAlign::Left},
        {plain(QStringLiteral("U, В")), 0.55, NoteAlign::Centre},
        {quantity(QStringLiteral("I"), QStringLiteral("д"), QStringLiteral(", А")), 1.15, NoteAlign::Right},
        {quantity(QStringLiteral("I"), QStringLiteral("т"), QStringLiteral(", А")), 1.15, NoteAlign::Right},
        {quantity(QStringLiteral("C"), QStringLiteral("мин"), QStringLiteral(", А*ч")), 1.0, NoteAlign::Right},
        {plain(QStringLiteral("РИП и АКБ")), 2.3, NoteAlign::Left},
        {plain(QStringLiteral("Время от АКБ, ч")), 1.05, NoteAlign::Centre},
        {concat(quantity(QStringLiteral("Q"), QStringLiteral("д"), QStringLiteral(" / ")),
             quantity(QStringLiteral("Q"), QStringLiteral("т"), QStringLiteral(", Вт"))),
            1.45, NoteAlign::Centre},
        {concat(quantity(QStringLiteral("S"), QStringLiteral("д"), QStringLiteral(" / ")),
             quantity(QStringLiteral("S"), QStringLiteral("т"), QStringLiteral(", ВА"))),
            1.45, NoteAlign::Centre},
    };
    int number = 0;
    for (const GroupSummary &g : s.groups) {
        NoteRow row;
        // What a row shows depends on the state. Without rows, a group has only its number, name,
        // voltage and state text; once calculated it also has currents, capacity and heat; when
        // ready, the supply replaces the state text and the reserve time and mains power are
        // filled in.
        const bool calculated = g.state != GroupState::NoRows;
        const bool ready = g.state == GroupState::Ready;
        NoteText supply = ready
            ? NoteText{{g.supplyName, false, true}, {QStringLiteral("; ") + g.batteriesText, false, false}}
            : plain(groupStateText(g.state));
        row.cells = {plain(QString::number(++number)), plain(g.name), plain(QString::number(g.voltage)),
            calculated ? plain(figure(g.standbyCurrent)) : NoteText{},
            calculated ? plain(figure(g.alarmCurrent)) : NoteText{},
            calculated ? plain(figure(g.minCapacity)) : NoteText{}, supply,
            ready ? plain(formatFixed(g.reserveHours, 1, m_sep)) : NoteText{},
            calculated ? plain(pair(g.heatStandby, g.heatAlarm)) : NoteText{},
            ready ? plain(pair(g.mainsStandby, g.mainsAlarm)) : NoteText{}};
        table.table.rows.push_back(std::move(row));
    }
    // Currents add up only over groups of one voltage.
    for (const int voltage : {12, 24}) {
        // A voltage gets its total as soon as one group has it, calculated or not. With groups of
        // 24 V only, the 12 V row is left out.
        if (std::none_of(
                s.groups.begin(), s.groups.end(), [voltage](const GroupSummary &g) { return g.voltage == voltage; }))
            continue;
        NoteRow row;
        row.style = NoteRowStyle::Total;
        row.cells = {{}, plain(QStringLiteral("Итого %1 В").arg(voltage)), plain(QString::number(voltage)),
            plain(figure(voltage == 12 ? s.standbyCurrent12V : s.standbyCurrent24V)),
            plain(figure(voltage == 12 ? s.alarmCurrent12V : s.alarmCurrent24V)), {}, {}, {}, {}, {}};
        table.table.rows.push_back(std::move(row));
    }
    NoteRow total;
    total.style = NoteRowStyle::Total;
    // Heat and mains power are in W and VA, so they add up across voltages, unlike the currents.
    // The six blanks after the caption keep the two sums under the ninth and tenth columns.
    total.cells = {{}, plain(QStringLiteral("Итого по объекту")), {}, {}, {}, {}, {}, {},
        plain(pair(s.heatStandby, s.heatAlarm)), plain(pair(s.mainsStandby, s.mainsAlarm))};
    table.table.rows.push_back(std::move(total));
    add(std::move(table));
    add(block(NoteBlockKind::Paragraph,
        {plain(QStringLiteral("Q — тепловыделение оборудования группы и её РИП, S — мощность, потребляемая РИП от "
                              "сети; индексы «д» и «т» — дежурный режим и режим тревоги. Для группы без выбранного РИП "
                              "Q — тепловыделение только её оборудования. Групп с выбранным РИП: %1 из %2.")
                   .arg(s.readyGroups)
                   .arg(s.groups.size()))},
        NoteTone::Muted));
}

void SiteNoteWriter::equipment()
{
    const EquipmentList equipment = listSiteEquipment(m_in.site, m_in.groups);
    add(block(NoteBlockKind::Heading, {plain(QStringLiteral("Спецификация оборудования"))}));
    if (equipment.lines.empty()) {
        add(block(NoteBlockKind::Paragraph, {plain(QStringLiteral("Оборудование не выбрано."))}, NoteTone::Muted));
    } else {
        NoteBlock table = block(NoteBlockKind::Table);
        const QStringList titles = equipmentColumnTitles();
        // Wide enough that no title breaks inside a word.
        const double widths[] = {0.8, 3.6, 2.3, 1.6, 0.9, 0.8, 1.8};
        const NoteAlign aligns[] = {NoteAlign::Centre, NoteAlign::Left, NoteAlign::Left, NoteAlign::Left,
            NoteAlign::Centre, NoteAlign::Right, NoteAlign::Left};
        // Stops at the shorter of the title list and the seven entries of the arrays, so a longer
        // title list cannot read past their ends.
        for (qsizetype c = 0; c < titles.size() && c < 7; ++c)
            table.table.columns.push_back({plain(titles[c]), widths[c], aligns[c]});
        // The starting value of section is a real one, so without this flag a list beginning with
        // Supplies would lose its first heading. A heading is added at each change of section, so
        // lines of one section must stand together to share one.
        bool first = true;
        EquipmentSection section = EquipmentSection::Supplies;
        for (const EquipmentLine &line : equipment.lines) {
            if (first || line.section != section) {
                first = false;
                section = line.section;
                NoteRow title;
                title.style = NoteRowStyle::Total;
                title.cells = {{}, plain(equipmentSectionTitle(section))}; // over the other columns
                table.table.rows.push_back(std::move(title));
            }
            NoteRow row;
            row.cells = {plain(QString::number(line.position)), plain(line.name), plain(line.type),
                plain(line.supplier), plain(line.unit), plain(QString::number(line.quantity)), plain(line.note)};
            table.table.rows.push_back(std::move(row));
        }
        add(std::move(table));
    }
    // Outside the branch above, so warnings are printed even when no equipment is listed.
    if (!equipment.warnings.isEmpty()) {
        std::vector<NoteText> lines;
        for (const QString &warning : equipment.warnings)
            lines.push_back(plain(warning));
        add(block(NoteBlockKind::Paragraph, std::move(lines), NoteTone::Warning));
    }
}

void SiteNoteWriter::groups()
{
    // Both vectors are indexed by the same g, so they must be in the same order. The shorter one
    // sets the limit: three site groups with two calculated ones give two chapters.
    const std::size_t count = std::min(m_in.site.groups.size(), m_in.groups.size());
    for (std::size_t g = 0; g < count; ++g) {
        // A group has no file of its own: its note names the site's and its place there.
        const QString file
            = m_in.fileName.isEmpty() ? QString() : QStringLiteral("%1, группа %2").arg(m_in.fileName).arg(g + 1);
        const NoteInput input = noteInputOf(m_in.groups[g].workspace, file, m_in.time, m_in.version);
        CalculationNote note = buildCalculationNote(input);
        add(block(NoteBlockKind::PageBreak));
        // Only the first Title block gets the group's heading, as its last line. Later Title
        // blocks pass unchanged, and a note without one gets no heading.
        bool named = false;
        for (NoteBlock &b : note.blocks) {
            if (!named && b.kind == NoteBlockKind::Title) {
                b.lines.push_back(plain(groupNoteHeading(static_cast<int>(g), m_in.site.groups[g].name)));
                named = true;
            }
            // The group's note is a local copy, so its blocks can be moved out. Its own title and
            // footer are dropped, and the site's apply throughout.
            add(std::move(b));
        }
    }
}

CalculationNote SiteNoteWriter::build()
{
    m_note.title = NoteTitle;
    // The file's properties get the name as one clean line; the pages show it as typed.
    const QString propertyName = documentPropertyText(m_in.site.info.name);
    // A name that comes out empty leaves the bare title, with no trailing colon.
    if (!propertyName.isEmpty())
        m_note.title += QStringLiteral(": ") + propertyName;
    // Must precede titlePage(), which prints this text in its program line.
    m_note.footer = ProgramTitle + QStringLiteral(", версия ") + FormatVersion(m_in.version);
    titlePage();
    add(block(NoteBlockKind::PageBreak));
    summary();
    equipment();
    groups();
    // A member is not moved on return by itself, so without std::move the whole note would be
    // copied. Afterwards m_note is spent, and build() must not be called again.
    return std::move(m_note);
}

} // namespace

QString groupNoteHeading(int index, const QString &groupName)
{
    // The index counts from zero, so 1 gives "Группа 2". The name goes in last, so a "%1" typed in
    // it is printed as it stands.
    return QStringLiteral("Группа %1 «%2»").arg(index + 1).arg(groupName);
}

CalculationNote buildSiteNote(const SiteNoteInput &input)
{
    return SiteNoteWriter(input).build();
}

} // namespace toko
