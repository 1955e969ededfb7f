/*
 * Turns a workspace into a calculation note: a list of headings, paragraphs, formulas and tables
 * that spell out how the shown figures came about. NoteWriter::build runs the section methods in
 * the order of their fixed heading numbers, and they append blocks to the one note the writer
 * holds. Styled text is written in a small markup that rich() splits into runs. Final figures are
 * mostly quoted from the display texts, so that they agree with the window, while intermediate
 * ones are printed from the numeric results through workingNumber. noteInputOf gathers the input
 * that buildCalculationNote needs.
 */
#include "note/CalculationNote.h"

#include "calc/BatteryModel.h"
#include "catalogue/AddressableCatalogue.h"
#include "catalogue/DeviceCatalogue.h"
#include "catalogue/SupplyCatalogue.h"
#include "common/DocumentText.h"
#include "common/Messages.h"
#include "model/NumberFormat.h"

#include <algorithm>

namespace toko {
namespace {

// "I_{д}′ = 0,23" -> runs; "_{…}" is a subscript, "*{…}" bold. Values put in by arg() carry
// neither braces nor markers, so they never turn into markup.
NoteText rich(QStringView markup)
{
    NoteText text;
    QString current;
    // Closes the run collected so far. Empty ones are dropped, so a marker at the very start, or
    // two in a row, leaves no empty run behind.
    auto flush = [&](bool subscript, bool bold) {
        if (!current.isEmpty())
            text.push_back({current, subscript, bold});
        current.clear();
    };
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        // A marker counts only with an opening brace right after it, so a lone "_" or "*" stays
        // ordinary text.
        if ((c == u'_' || c == u'*') && i + 1 < markup.size() && markup[i + 1] == u'{') {
            // The first closing brace ends the run, so markers cannot be nested. With none left,
            // indexOf gives -1 and the marker is kept as typed.
            const qsizetype end = markup.indexOf(u'}', i + 2);
            if (end > 0) {
                // The plain text before the marker must be closed first, or it would be lost when
                // current is overwritten. For "I_{д}, А" the runs are "I", a subscript "д" and ",
                // А".
                flush(false, false);
                current = markup.mid(i + 2, end - i - 2).toString();
                flush(c == u'_', c == u'*');
                i = end;
                continue;
            }
        }
        current += c;
    }
    flush(false, false);
    return text;
}

// Takes text literally, without looking for markup. Empty text gives no runs at all, the same as
// an empty cell written {}.
NoteText plain(const QString &text)
{
    return text.isEmpty() ? NoteText{} : NoteText{{text, false, false}};
}

NoteText bold(const QString &text)
{
    return {{text, false, true}};
}

NoteBlock heading(const QString &text)
{
    NoteBlock block;
    block.kind = NoteBlockKind::Heading;
    block.lines.push_back(plain(text));
    return block;
}

NoteBlock paragraphs(std::vector<NoteText> lines, NoteTone tone = NoteTone::Normal)
{
    NoteBlock block;
    block.kind = NoteBlockKind::Paragraph;
    block.lines = std::move(lines);
    block.tone = tone;
    return block;
}

NoteBlock formula(std::vector<NoteText> lines)
{
    NoteBlock block;
    block.kind = NoteBlockKind::Formula;
    block.lines = std::move(lines);
    return block;
}

NoteText concat(NoteText first, const NoteText &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Result captions may end in " = ", ready for a value, while table cells and formula headings need
// the bare name. A caption without that ending comes back unchanged.
QString withoutEquals(QStringView caption)
{
    QString text = caption.toString();
    if (text.endsWith(QLatin1String(" = ")))
        text.chop(3);
    return text;
}

// Everything the sections share: the workspace, its separator and how to print a number.
class NoteWriter {
public:
    // Keeps references to the input and its workspace, so both must outlive the writer. The
    // battery conditions are worked out once here, so the sections print the same hours, K and
    // temperature.
    explicit NoteWriter(const NoteInput &input)
        : m_in(input)
        , m_ws(input.workspace)
        , m_sep(input.workspace.decimalSeparator)
        , m_conditions(batteryConditionsOf(input.workspace.project.settings))
    {
    }

    CalculationNote build();

private:
    QString n(double value) const { return workingNumber(value, m_sep); }
    QString kText() const { return formatFixed(m_conditions.batteryFactorK, 2, m_sep); }
    const ResultRowTexts &shown(int row) const { return m_ws.display.results[static_cast<std::size_t>(row)]; }
    std::span<const PowerSupplyModel> table() const { return activeSupplyTable(m_ws.project.settings.supplyVoltage); }
    QString temperature() const { return temperatureTexts().value(m_conditions.temperatureIndex); }
    QString supplyName(int supplyIndex, int boxIndex) const;
    // Judged by the texts on display: without a total current shown there are no results to
    // explain. build() then stops after the settings, as the later sections read those results.
    bool calculated() const
    {
        return !m_ws.project.selection.rows.empty() && !shown(TotalCurrentRow).standby.isEmpty();
    }
    bool listingShown() const { return !m_ws.display.listing[0].supplyLink.isEmpty(); }

    void title();
    void settings();
    void devices();
    void detailRows(const SelectedDevice &row, NoteTable &table);
    void capacity();
    NoteText availabilityLine(QStringView mode, const AvailabilityWorking &a) const;
    void capacityTrials(const PowerSupplyModel &supply, int listingPosition);
    void listing();
    void chosenSupply();
    void results();

    void add(NoteBlock block) { m_note.blocks.push_back(std::move(block)); }

    const NoteInput &m_in;
    const Workspace &m_ws;
    QChar m_sep;
    BatteryConditions m_conditions;
    CalculationNote m_note;
};

// The supply index is not checked and must lie in the active table. A box index outside the
// catalogue, such as a negative one, gives the supply's name alone.
QString NoteWriter::supplyName(int supplyIndex, int boxIndex) const
{
    QString name = table()[static_cast<std::size_t>(supplyIndex)].name.toString();
    if (boxIndex >= 0 && boxIndex < BatteryBoxCount)
        name += QStringLiteral(" + ") + batteryBox(boxIndex).name.toString();
    return name;
}

void NoteWriter::title()
{
    NoteBlock title;
    title.kind = NoteBlockKind::Title;
    title.lines.push_back(plain(QStringLiteral("Расчёт емкости АКБ и выбор источника резервированного питания")));
    add(title);

    std::vector<NoteText> lines;
    if (!m_in.projectTitle.isEmpty())
        lines.push_back(rich(QStringLiteral("Проект: *{%1}").arg(m_in.projectTitle)));
    lines.push_back(plain(QStringLiteral("Файл проекта: %1")
                              .arg(m_in.fileName.isEmpty() ? QStringLiteral("не сохранён") : m_in.fileName)));
    lines.push_back(
        plain(QStringLiteral("Дата и время: %1").arg(m_in.time.toString(QStringLiteral("dd.MM.yyyy HH:mm")))));
    add(paragraphs(std::move(lines), NoteTone::Muted));
}

void NoteWriter::settings()
{
    const ProjectSettings &s = m_ws.project.settings;
    add(heading(QStringLiteral("1. Исходные данные")));
    std::vector<NoteText> lines;
    lines.push_back(rich(QStringLiteral("Напряжение питания: U = %1 В").arg(s.supplyVoltage == 12 ? 12 : 24)));
    // The texts come from the lists, the hours from the conditions. value() gives an empty string
    // for an index out of range, where at() would fail. The four values go in with one arg() call,
    // so a "%1" inside one of them is not taken for a placeholder.
    lines.push_back(
        rich(QStringLiteral("Время резервирования: %1 в дежурном режиме + %2 в режиме тревоги "
                            "(t_{д} = %3 ч, t_{т} = %4 ч)")
                 .arg(standbyTimeTexts().value(s.standbyTimeIndex), alarmTimeTexts().value(s.alarmTimeIndex),
                     n(m_conditions.standbyHours), n(m_conditions.alarmHours))));
    // Chained arg() calls fill the lowest-numbered placeholder left each time, so their order must
    // follow the numbers.
    lines.push_back(rich(QStringLiteral("Доп. нагрузка в дежурном режиме = %1 мА, в режиме тревоги = %2 мА")
                             .arg(s.extraLoadStandby)
                             .arg(s.extraLoadAlarm)));
    lines.push_back(rich(QStringLiteral("Время наработки АКБ: %1, коэффициент срока службы K = %2")
                             .arg(serviceLifeTexts().value(s.serviceLifeIndex), kText())));
    lines.push_back(plain(QStringLiteral("Средняя температура эксплуатации: %1").arg(temperature())));
    add(paragraphs(std::move(lines)));
}

// Adds the lines under a device that explain its unit currents: addressable devices, loop current,
// relays or the user's own figures. A row whose catalogue index is invalid gets none, as its kind
// cannot be looked up.
void NoteWriter::detailRows(const SelectedDevice &row, NoteTable &table)
{
    if (!isValidCatalogueIndex(row.catalogueIndex))
        return;
    auto detail = [&](const QString &text, const QString &quantity = {}) {
        NoteRow line;
        line.style = NoteRowStyle::Detail;
        // Seven cells to match the columns of devices(); the number and the currents stay blank,
        // since the device's own row carries them.
        line.cells = {{}, plain(text), plain(quantity), {}, {}, {}, {}};
        line.continues = row.displayName;
        table.rows.push_back(std::move(line));
    };
    const QString loop = QStringLiteral("Ток потребления от ШС = %1 мА").arg(formatFixed(row.loopCurrent, 2, m_sep));
    switch (catalogueDevice(row.catalogueIndex).paramKind) {
    case DeviceParamKind::LineController:
        // The clamp keeps the loop inside the 40-entry arrays whatever count the row holds.
        for (int j = 0; j < std::clamp(row.lineCount, 0, MaxLineEntries); ++j) {
            const int type = row.lineDeviceType[static_cast<std::size_t>(j)];
            // An unknown position leaves the name blank but keeps the line, so its quantity still
            // shows.
            const QString name = isValidAddressablePosition(type) ? addressableDevice(type).name.toString() : QString();
            detail(QStringLiteral("+ ") + name, QString::number(row.lineDeviceQty[static_cast<std::size_t>(j)]));
        }
        break;
    case DeviceParamKind::TwentyLoopPanel:
    case DeviceParamKind::TenLoopPanel:
        detail(loop);
        break;
    case DeviceParamKind::FourLoopPanel:
        detail(loop);
        detail(QStringLiteral("Количество включеных реле = %1").arg(row.relayIndex));
        break;
    case DeviceParamKind::UserDevice: {
        // The row keeps user currents for both voltages, in mA; the pair for the project's voltage
        // is shown.
        const bool at12 = m_ws.project.settings.supplyVoltage == 12;
        detail(
            QStringLiteral("Ток единицы задан пользователем: %1 мА деж., %2 мА трев.")
                .arg(n(at12 ? row.userStandby12V : row.userStandby24V), n(at12 ? row.userAlarm12V : row.userAlarm24V)));
        break;
    }
    case DeviceParamKind::None:
        break;
    }
}

void NoteWriter::devices()
{
    const Project &project = m_ws.project;
    add(heading(QStringLiteral("2. Приборы и токи потребления")));

    NoteBlock block;
    block.kind = NoteBlockKind::Table;
    // Refers into block, so it must not be used after block is moved into the note.
    NoteTable &table = block.table;
    table.columns = {
        {plain(QStringLiteral("№")), 0.5, NoteAlign::Centre},
        {plain(QStringLiteral("Наименование")), 6.2, NoteAlign::Left},
        {plain(QStringLiteral("Кол.")), 0.8, NoteAlign::Centre},
        {rich(QStringLiteral("I_{д} ед., А")), 1.2, NoteAlign::Right},
        {rich(QStringLiteral("I_{т} ед., А")), 1.2, NoteAlign::Right},
        {rich(QStringLiteral("I_{д}, А")), 1.2, NoteAlign::Right},
        {rich(QStringLiteral("I_{т}, А")), 1.2, NoteAlign::Right},
    };
    int number = 0;
    for (const SelectedDevice &row : project.selection.rows) {
        const CurrentPair share = rowCurrents(row);
        NoteRow line;
        line.cells = {plain(QString::number(++number)), plain(row.displayName), plain(QString::number(row.quantity)),
            plain(formatCurrent(row.unitStandby, m_sep)), plain(formatCurrent(row.unitAlarm, m_sep)),
            plain(FormatResult(share.standby, m_sep)), plain(FormatResult(share.alarm, m_sep))};
        table.rows.push_back(std::move(line));
        detailRows(row, table);
    }
    // The extra load gets its row even when it is zero, since it is a term of the total printed
    // below.
    const CurrentPair extra = extraLoadCurrents(project.settings);
    NoteRow extraRow;
    extraRow.cells = {{}, plain(QStringLiteral("Доп. нагрузка")), {}, {}, {}, plain(FormatResult(extra.standby, m_sep)),
        plain(FormatResult(extra.alarm, m_sep))};
    table.rows.push_back(std::move(extraRow));
    NoteRow total;
    total.style = NoteRowStyle::Total;
    // Taken from the display rather than summed again, so the total matches the window to the
    // digit.
    total.cells = {{}, plain(withoutEquals(resultCaption(TotalCurrentRow))), {}, {}, {},
        plain(shown(TotalCurrentRow).standby), plain(shown(TotalCurrentRow).alarm)};
    table.rows.push_back(std::move(total));
    add(std::move(block));

    const BudgetResult &r = m_ws.result;
    std::vector<NoteText> lines{
        rich(QStringLiteral("I_{д} = I_{доп.д} + Σ n · I_{д ед} = %1;   I_{т} = I_{доп.т} + Σ n · I_{т ед} = %2")
                 .arg(shown(TotalCurrentRow).standby, shown(TotalCurrentRow).alarm))};
    if (!shown(EquipmentHeatRow).standby.isEmpty()) {
        lines.push_back(rich(QStringLiteral("%1: P = U · I").arg(withoutEquals(resultCaption(EquipmentHeatRow)))));
        lines.push_back(rich(QStringLiteral("P_{д} = %1 · %2 = %3;   P_{т} = %1 · %4 = %5")
                                 .arg(n(r.voltage), n(r.standbyCurrent), shown(EquipmentHeatRow).standby,
                                     n(r.alarmCurrent), shown(EquipmentHeatRow).alarm)));
    }
    add(formula(std::move(lines)));
}

// Writes out how the available share of the capacity was read from the table at the working
// temperature. The interval found by the calculation decides the form: a rate beyond either end of
// the grid takes the end value, one between two grid points is interpolated.
NoteText NoteWriter::availabilityLine(QStringView mode, const AvailabilityWorking &a) const
{
    const auto &A = CapacityAvailability[static_cast<std::size_t>(m_conditions.temperatureIndex)];
    const auto &G = DischargeRateGrid;
    // Cuts "t = " off the text, so "t = +25°C" becomes "+25°C". The head is still markup here and
    // gets its subscript when the whole line is parsed.
    const QString head = QStringLiteral("A_{%1} = A(%2; %3)").arg(mode, temperature().mid(4), n(a.rate));
    if (a.interval < 0)
        return rich(QStringLiteral("%1 = %2  (x ≤ %3)").arg(head, n(a.factor), n(G.front())));
    // The last grid point has no right neighbour, so this must be tested before A[i + 1] and G[i +
    // 1] are read.
    if (a.interval >= DischargeRateCount - 1)
        return rich(QStringLiteral("%1 = %2  (x ≥ %3)").arg(head, n(a.factor), n(G.back())));
    const auto i = static_cast<std::size_t>(a.interval);
    // With made-up points A = 0.9 at 0.1 and 0.8 at 0.2, a rate of 0.15 gives 0.9 + 0.05 · (0.8 −
    // 0.9) / 0.1 = 0.85.
    return rich(QStringLiteral("%1 = %2 + (%3 − %4) · (%5 − %2) / (%6 − %4) = %7")
                    .arg(head, n(A[i]), n(a.rate), n(G[i]), n(A[i + 1]), n(G[i + 1]), n(a.factor)));
}

// Shows the search for a standard capacity for one supply: a table with a row per trial, then the
// verdict. listingPosition is the supply's row in the listing, or negative when it is not listed.
void NoteWriter::capacityTrials(const PowerSupplyModel &supply, int listingPosition)
{
    const BudgetResult &r = m_ws.result;
    // The battery also feeds the supply itself, so its own current is added in both modes: a load
    // of 0.5 A and an own current of 0.03 A give 0.53 A.
    const double standby = r.standbyCurrent + supply.ownCurrent;
    const double alarm = r.alarmCurrent + supply.ownCurrent;
    const std::vector<CapacityWorking> trials = standardCapacityTrials(m_conditions, standby, alarm);

    // Joined with a semicolon below, as the decimal separator itself can be a comma.
    QStringList capacities;
    for (double c : StandardCapacities)
        capacities << n(c);
    add(paragraphs(
        {rich(QStringLiteral("Подбор стандартной емкости для источника «%1» (I_{д}′ = %2 А, I_{т}′ = %3 А): "
                             "емкости %4 А*ч пробуются по порядку до первой, которой достаточно (C ≤ C_{0}).")
                  .arg(supply.name, n(standby), n(alarm), capacities.join(QStringLiteral("; "))))}));

    NoteBlock block;
    block.kind = NoteBlockKind::Table;
    block.table.columns = {
        {rich(QStringLiteral("C_{0}, А*ч")), 1.1, NoteAlign::Right},
        {rich(QStringLiteral("x_{д}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("x_{т}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("A_{д}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("A_{т}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("k_{д}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("k_{т}")), 1, NoteAlign::Right},
        {rich(QStringLiteral("C, А*ч")), 1.1, NoteAlign::Right},
        {plain(QStringLiteral("Итог")), 2.1, NoteAlign::Left},
    };
    for (const CapacityWorking &w : trials) {
        const bool enough = w.required <= w.nominalCapacity;
        NoteRow row;
        row.style = enough ? NoteRowStyle::Chosen : NoteRowStyle::Plain;
        row.cells
            = {plain(n(w.nominalCapacity)), plain(n(w.standbyAvailability.rate)), plain(n(w.alarmAvailability.rate)),
                plain(n(w.standbyAvailability.factor)), plain(n(w.alarmAvailability.factor)), plain(n(w.kS)),
                plain(n(w.kA)), plain(FormatResult(w.required, m_sep)),
                rich(enough ? QStringLiteral("C ≤ C_{0}: достаточно") : QStringLiteral("C > C_{0}: мало"))};
        block.table.rows.push_back(std::move(row));
    }
    add(std::move(block));

    std::vector<NoteText> lines;
    // The last trial settles the search: either it is the first capacity that suffices, or none
    // did. An empty list counts as not found.
    const bool found = !trials.empty() && trials.back().required <= trials.back().nominalCapacity;
    if (!found) {
        lines.push_back(plain(
            QStringLiteral("Ни одной стандартной емкости не достаточно: источник «%1» не подходит.").arg(supply.name)));
        add(paragraphs(std::move(lines)));
        add(paragraphs({bold(recommendationCaption().toString())}, NoteTone::Warning));
        return;
    }
    if (listingPosition >= 0) {
        const SupplyListRow &row = m_ws.display.listing[static_cast<std::size_t>(listingPosition)];
        const QString box
            = row.boxIndex >= 0 ? QStringLiteral(" (с боксом «%1»)").arg(batteryBox(row.boxIndex).name) : QString();
        lines.push_back(
            rich(QStringLiteral("Стандартная емкость %1 А*ч. Источник подходит: %2 ≥ I_{т} = %3 А, %4%5 ≥ %1 А*ч.")
                     .arg(n(trials.back().nominalCapacity), row.outputCell.trimmed(), n(r.alarmCurrent),
                         row.capacityCell.trimmed(), box)));
    } else {
        lines.push_back(plain(QStringLiteral("Стандартная емкость %1 А*ч.").arg(n(trials.back().nominalCapacity))));
    }
    add(paragraphs(std::move(lines)));
}

void NoteWriter::capacity()
{
    const BudgetDisplay &display = m_ws.display;
    add(heading(QStringLiteral("3. Минимальная емкость АКБ")));
    add(paragraphs({rich(QStringLiteral("Емкость, нужная, чтобы питать группу t_{д} часов в дежурном режиме, а затем "
                                        "t_{т} часов в режиме тревоги, с учётом старения АКБ (K) и доли емкости, "
                                        "доступной при температуре эксплуатации и токе разряда (A):"))}));
    add(formula({
        rich(QStringLiteral("C = (w_{д} · I_{д}′ + w_{т} · I_{т}′) · T / (k_{д} · w_{д} + k_{т} · w_{т}),  где")),
        rich(QStringLiteral("T = t_{д} + t_{т};   w_{д} = t_{д} / T;   w_{т} = t_{т} / T;")),
        rich(QStringLiteral(
            "I_{д}′ = I_{д} + I_{соб};   I_{т}′ = I_{т} + I_{соб}  (I_{соб} — собственный ток источника);")),
        rich(QStringLiteral(
            "k_{д} = K · A(t; x_{д}),  x_{д} = I_{д}′ / C_{0};   k_{т} = K · A(t; x_{т}),  x_{т} = I_{т}′ / C_{0};")),
        rich(QStringLiteral(
            "A(t; x) — доля емкости, доступная при температуре t и токе разряда x (в долях C_{0} за час), "
            "по таблице с линейной интерполяцией; C_{0} — емкость АКБ, по которой оценивается ток разряда.")),
    }));

    // The figure shown is UpdateMinimumCapacity's for the chosen row, else for the first listed
    // supply; with nothing listed it is the value left by the last supply's search.
    const int position = display.chosenRow >= 0 ? display.chosenRow : 0;
    // No value here means there is no listed supply to show the working for, and the fallback
    // below takes over.
    std::optional<CapacityWorking> working = listingCapacityWorking(m_ws, position);
    const PowerSupplyModel *supply = nullptr;
    int listingPosition = -1;
    if (working) {
        const SupplyListRow &row = display.listing[static_cast<std::size_t>(position)];
        supply = &table()[static_cast<std::size_t>(row.supplyIndex)];
        listingPosition = position;
        add(paragraphs(
            {rich(QStringLiteral("Для %1 «%2»: C_{0} = %3 А*ч (АКБ источника%4), I_{соб} = %5 А.")
                      .arg(display.chosenRow >= 0 ? QStringLiteral("выбранного источника")
                                                  : QStringLiteral("первого источника списка"),
                          supplyName(row.supplyIndex, row.boxIndex), n(working->nominalCapacity),
                          row.boxIndex >= 0 ? QStringLiteral(" с боксом") : QString(), n(supply->ownCurrent)))}));
    } else {
        // The search ends with the table's last supply, so its last trial is the one that left the
        // shown figure. Both back() calls need a table and a trial list that are not empty.
        supply = &table().back();
        const std::vector<CapacityWorking> trials = standardCapacityTrials(m_conditions,
            m_ws.result.standbyCurrent + supply->ownCurrent, m_ws.result.alarmCurrent + supply->ownCurrent);
        working = trials.back();
        add(paragraphs(
            {rich(QStringLiteral("Ни один источник не подходит. Показано значение, которое дал последний подбор "
                                 "емкости: для источника «%1» (последнего в таблице %2 В) при C_{0} = %3 А*ч, "
                                 "I_{соб} = %4 А.")
                      .arg(supply->name)
                      .arg(m_ws.project.settings.supplyVoltage == 12 ? 12 : 24)
                      .arg(n(working->nominalCapacity), n(supply->ownCurrent)))}));
    }

    const CapacityWorking &w = *working;
    const BudgetResult &r = m_ws.result;
    // Walks the general formula through with figures. With the default 24 h and 1 h, T = 25, w_д =
    // 0.96 and w_т = 0.04. For currents of 0.26 A and 0.5 A and factors k of 0.9 and 0.7, C =
    // (0.96 · 0.26 + 0.04 · 0.5) · 25 / (0.9 · 0.96 + 0.7 · 0.04) = 6.74 / 0.892, about 7.56.
    add(formula({
        rich(QStringLiteral("T = %1 + %2 = %3 ч;   w_{д} = %1 / %3 = %4;   w_{т} = %2 / %3 = %5")
                 .arg(n(m_conditions.standbyHours), n(m_conditions.alarmHours), n(w.T), n(w.wS), n(w.wA))),
        rich(QStringLiteral("I_{д}′ = %1 + %2 = %3 А;   I_{т}′ = %4 + %2 = %5 А")
                 .arg(n(r.standbyCurrent), n(supply->ownCurrent), n(w.standbyCurrent), n(r.alarmCurrent),
                     n(w.alarmCurrent))),
        concat(rich(QStringLiteral("x_{д} = %1 / %2 = %3;   ")
                        .arg(n(w.standbyCurrent), n(w.nominalCapacity), n(w.standbyAvailability.rate))),
            availabilityLine(u"д", w.standbyAvailability)),
        concat(rich(QStringLiteral("x_{т} = %1 / %2 = %3;   ")
                        .arg(n(w.alarmCurrent), n(w.nominalCapacity), n(w.alarmAvailability.rate))),
            availabilityLine(u"т", w.alarmAvailability)),
        rich(QStringLiteral("k_{д} = %1 · %2 = %3;   k_{т} = %1 · %4 = %5")
                 .arg(kText(), n(w.standbyAvailability.factor), n(w.kS), n(w.alarmAvailability.factor), n(w.kA))),
        rich(QStringLiteral("C = (%1 · %2 + %3 · %4) · %5 / (%6 · %1 + %7 · %3) = %8")
                 .arg(n(w.wS), n(w.standbyCurrent), n(w.wA), n(w.alarmCurrent), n(w.T), n(w.kS), n(w.kA),
                     FormatResult(w.required, m_sep) + QStringLiteral(" А*ч"))),
    }));
    // Quotes the display's text and not w.required, so the note and the window show one figure.
    add(paragraphs({bold(resultCaption(MinCapacityRow).toString() + shown(MinCapacityRow).standby)}));

    capacityTrials(*supply, listingPosition);
}

void NoteWriter::listing()
{
    const BudgetDisplay &display = m_ws.display;
    add(heading(QStringLiteral("4. Источники резервированного питания")));
    add(paragraphs(
        {rich(QStringLiteral("Источник подходит, если его выходной ток не меньше тока тревоги I_{т} = %1 А, а его "
                             "АКБ (одна или с боксом) не меньше стандартной емкости, подобранной для него, как "
                             "в разделе 3. Порядок: «RS-485», затем «Реле», затем «Открытый коллектор» и "
                             "«Без интерфейса»; внутри группы — порядок каталога.")
                  .arg(n(m_ws.result.alarmCurrent)))}));
    add(paragraphs({bold(display.caption)}, display.captionIsRecommendation ? NoteTone::Warning : NoteTone::Normal));
    // Without a listing, a recommendation in the caption stands alone as the explanation;
    // otherwise the reader is told that the list needs the full calculation.
    if (!listingShown()) {
        if (!display.captionIsRecommendation)
            add(paragraphs(
                {plain(QStringLiteral("Список источников показывается после полного расчёта («Рассчитать»)."))},
                NoteTone::Muted));
        return;
    }

    // The reserve time column exists only when the input brings texts for it. It takes 1.5, of
    // which the name column gives up 1.2.
    const bool reserve = !m_in.listingReserveTexts.isEmpty();
    NoteBlock block;
    block.kind = NoteBlockKind::Table;
    block.table.columns = {
        {plain(QStringLiteral("№")), 0.5, NoteAlign::Centre},
        {plain(QStringLiteral("Наименование")), reserve ? 4.4 : 5.6, NoteAlign::Left},
        {plain(QStringLiteral("Вых. ток")), 1.5, NoteAlign::Centre},
        {plain(QStringLiteral("Емкость АКБ")), 1.9, NoteAlign::Centre},
        {plain(QStringLiteral("Интерфейс")), 2.3, NoteAlign::Left},
    };
    if (reserve)
        block.table.columns.push_back({plain(QStringLiteral("Время работы от АКБ")), 1.5, NoteAlign::Centre});
    // Bounded by the listing's size as well as by the count, so a larger count cannot run past its
    // end.
    for (int i = 0; i < display.scannedRowCount && i < SupplyListRowCount; ++i) {
        const SupplyListRow &row = display.listing[static_cast<std::size_t>(i)];
        if (row.supplyLink.isEmpty())
            break;
        NoteRow line;
        line.style = i == display.chosenRow ? NoteRowStyle::Chosen : NoteRowStyle::Plain;
        QString name = row.supplyLink;
        if (!row.boxLink.isEmpty())
            name += row.plusText + row.boxLink;
        line.cells = {plain(QString::number(i + 1)), plain(name), plain(row.outputCell.trimmed()),
            plain(row.capacityCell.trimmed()), plain(row.interfaceCell.trimmed())};
        // Added last, under the same condition as its column, so cells and columns stay equal in
        // number. value() gives a blank cell if there are fewer texts than rows.
        if (reserve)
            line.cells.push_back(plain(m_in.listingReserveTexts.value(i)));
        block.table.rows.push_back(std::move(line));
    }
    add(std::move(block));
}

void NoteWriter::chosenSupply()
{
    const BudgetDisplay &display = m_ws.display;
    add(heading(QStringLiteral("5. Выбранный источник питания")));
    if (display.chosenRow < 0) {
        add(paragraphs({plain(QStringLiteral("Резервированный источник питания:  не выбран"))}));
        return;
    }
    const SupplyListRow &row = display.listing[static_cast<std::size_t>(display.chosenRow)];
    const PowerSupplyModel &s = table()[static_cast<std::size_t>(row.supplyIndex)];
    const BudgetResult &r = m_ws.result;
    // Gives the supply's figures as numbers for the intermediate steps. The results of the heat
    // and mains power formulas below still come from the display, so they match the window.
    const SupplyFigures f = supplyFigures(s, r);
    auto cells = [&](int resultRow) { return shown(resultRow); };

    add(paragraphs({
        rich(QStringLiteral("Резервированный источник питания: *{%1}").arg(supplyName(row.supplyIndex, row.boxIndex))),
        rich(QStringLiteral(
            "Выходной ток I_{вых} = %1 А, собственный ток I_{соб} = %2 А; мощность от сети на холостом ходу "
            "S_{хх} = %3 ВА, при полной нагрузке S_{пн} = %4 ВА.")
                 .arg(n(s.outputCurrent), n(s.ownCurrent), n(s.idleMainsPower), n(s.fullMainsPower))),
    }));
    // Mains power runs in a straight line from idle to full load. For example, idle 10 VA, full 60
    // VA and 0.5 A of a 2 A output give 10 + (60 − 10) · 0.5 / 2 = 22.5 VA.
    add(formula({
        rich(QStringLiteral("Мощность от сети по нагрузке: S = S_{хх} + (S_{пн} − S_{хх}) · I / I_{вых}")),
        rich(QStringLiteral("S_{д} = %1 + (%2 − %1) · %3 / %4 = %5 ВА;   S_{т} = %1 + (%2 − %1) · %6 / %4 = %7 ВА")
                 .arg(n(s.idleMainsPower), n(s.fullMainsPower), n(r.standbyCurrent), n(s.outputCurrent),
                     n(f.mainsStandbyByLoad), n(r.alarmCurrent), n(f.mainsAlarmByLoad))),
    }));
    // The constants of the heat formula, printed like every other number.
    const QString a = n(0.2);
    const QString b = n(0.15);
    const QString floor = n(1.2);
    // The coefficients are printed from the literals above while Q comes from the calculation, so
    // a change there has to be repeated here. Going on with 12 V and 0.5 A, P = 6, and with an own
    // current of 0.03 A, Q = 0.2 · 6 + 0.15 · 22.5 + 12 · 0.03 = 4.935. Values go in by
    // placeholder number, so a and b come last although %6 and %7 stand first in the text.
    add(formula({
        rich(QStringLiteral("%1: Q = %2 · P + %3 · S + U · I_{соб}")
                 .arg(withoutEquals(resultCaption(SupplyHeatRow)), a, b)),
        rich(QStringLiteral("Q_{д} = %6 · %1 + %7 · %2 + %3 · %4 = %5")
                 .arg(n(r.standbyPower), n(f.mainsStandbyByLoad), n(r.voltage), n(s.ownCurrent),
                     cells(SupplyHeatRow).standby, a, b)),
        rich(QStringLiteral("Q_{т} = %6 · %1 + %7 · %2 + %3 · %4 = %5")
                 .arg(n(r.alarmPower), n(f.mainsAlarmByLoad), n(r.voltage), n(s.ownCurrent), cells(SupplyHeatRow).alarm,
                     a, b)),
    }));
    // In the same example P + Q = 6 + 4.935 = 10.935. The terms are printed from the numeric
    // figures, the sum is the display's text.
    add(formula({
        rich(QStringLiteral("%1: Q_{общ} = P + Q").arg(withoutEquals(resultCaption(TotalHeatRow)))),
        rich(QStringLiteral("Q_{общ.д} = %1 + %2 = %3;   Q_{общ.т} = %4 + %5 = %6")
                 .arg(n(r.standbyPower), n(f.heatStandby), cells(TotalHeatRow).standby, n(r.alarmPower), n(f.heatAlarm),
                     cells(TotalHeatRow).alarm)),
    }));
    // The larger of two values is kept. In the example 1.2 · 10.935 = 13.122 is below 22.5, so the
    // power by load stands; a higher floor would replace it.
    add(formula({
        rich(QStringLiteral("%1: S_{сети} = S, но не меньше %2 · Q_{общ}")
                 .arg(withoutEquals(resultCaption(MainsPowerRow)), floor)),
        rich(QStringLiteral("S_{сети.д} = max(%1; %7 · %2) = %3;   S_{сети.т} = max(%4; %7 · %5) = %6")
                 .arg(n(f.mainsStandbyByLoad), n(f.totalHeatStandby), cells(MainsPowerRow).standby,
                     n(f.mainsAlarmByLoad), n(f.totalHeatAlarm), cells(MainsPowerRow).alarm, floor)),
    }));
    if (m_in.chosenReserveText)
        add(paragraphs({bold(*m_in.chosenReserveText)}));
}

void NoteWriter::results()
{
    const BudgetDisplay &display = m_ws.display;
    add(heading(QStringLiteral("6. Рассчитанные параметры")));
    NoteBlock block;
    block.kind = NoteBlockKind::Table;
    block.table.columns = {
        {plain(QStringLiteral("Наименование")), 6, NoteAlign::Left},
        {plain(QStringLiteral("Деж. режим")), 2, NoteAlign::Centre},
        {plain(QStringLiteral("Трев. режим")), 2, NoteAlign::Centre},
    };
    for (int i = 0; i < ResultRowCount; ++i) {
        NoteRow row;
        row.cells = {plain(withoutEquals(resultCaption(i))), plain(shown(i).standby)};
        if (i != MinCapacityRow) // one cell over both columns, as in the window
            row.cells.push_back(plain(shown(i).alarm));
        block.table.rows.push_back(std::move(row));
    }
    add(std::move(block));
    std::vector<NoteText> lines;
    lines.push_back(display.chosenRow >= 0
            ? rich(QStringLiteral("Резервированный источник питания: *{%1}")
                       .arg(supplyName(display.listing[static_cast<std::size_t>(display.chosenRow)].supplyIndex,
                           display.listing[static_cast<std::size_t>(display.chosenRow)].boxIndex)))
            : plain(QStringLiteral("Резервированный источник питания:  не выбран")));
    if (m_in.chosenReserveText && display.chosenRow >= 0)
        lines.push_back(plain(*m_in.chosenReserveText));
    lines.push_back(plain(QStringLiteral("Промежуточные значения показаны округлёнными до 4 значащих цифр; "
                                         "расчёт ведётся без округления.")));
    add(paragraphs(std::move(lines), NoteTone::Normal));
}

// Runs the sections in the order of their written-in heading numbers, 1 to 6. The note is moved
// out at the end, so a writer can build once.
CalculationNote NoteWriter::build()
{
    m_note.title = QStringLiteral("Расчёт емкости АКБ и выбор источника резервированного питания");
    // The file's properties get the title as one clean line; the page shows it as typed.
    const QString propertyTitle = documentPropertyText(m_in.projectTitle);
    if (!propertyTitle.isEmpty())
        m_note.title += QStringLiteral(": ") + propertyTitle;
    m_note.footer = ProgramTitle + QStringLiteral(", версия ") + FormatVersion(m_in.version);
    title();
    settings();
    // The later sections index the display and the results, so without a calculation the note ends
    // after the settings and says why.
    if (!calculated()) {
        add(paragraphs(
            {plain(m_ws.project.selection.rows.empty() ? QStringLiteral("Приборы не выбраны: расчёт не выполнен.")
                                                       : QStringLiteral("Расчёт не выполнен."))},
            NoteTone::Muted));
        return std::move(m_note);
    }
    devices();
    capacity();
    listing();
    chosenSupply();
    results();
    return std::move(m_note);
}

} // namespace

// Drops the styling and keeps the characters: the runs of "I_{д}" give "Iд".
QString plainText(const NoteText &text)
{
    QString out;
    for (const NoteRun &run : text)
        out += run.text;
    return out;
}

// Prints a number without the zeros that fixed formatting leaves: "0,230000" becomes "0,23" and
// "12,000000" becomes "12".
QString workingNumber(double value, QChar decimalSeparator)
{
    QString text = formatFixed(value, 6, decimalSeparator);
    // Without a separator the zeros belong to the number, as in "100", and with an exponent they
    // may belong to the exponent, so both kinds are left alone.
    if (text.contains(decimalSeparator) && !text.contains(u'E')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(decimalSeparator))
            text.chop(1);
    }
    // A tiny negative value can shrink to "-0" once its zeros are gone; the sign would only puzzle
    // the reader.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

CalculationNote buildCalculationNote(const NoteInput &input)
{
    return NoteWriter(input).build();
}

// Collects what the note prints beyond the calculation itself. The reserve texts start out empty
// and are filled only when the display has them, which is how the sections know whether to print
// them.
NoteInput noteInputOf(const Workspace &workspace, const QString &fileName, const QDateTime &time, VersionNumber version)
{
    NoteInput input{workspace, fileName, time, version, workspace.project.title, std::nullopt, {}};
    const BudgetDisplay &display = workspace.display;
    if (display.chosenRow >= 0 && !display.reserveLine.isEmpty())
        input.chosenReserveText = display.reserveLine;
    // The listing's reserve times exist after a full calculation only.
    const bool listed = display.listing[0].supplyIndex >= 0 && display.listing[0].choiceVisible;
    // Texts are added from the first row on without gaps, so a text's position equals the listing
    // row that listing() prints it for.
    for (const SupplyListRow &row : display.listing) {
        // If the first row fails the check above, the loop ends at once and the list stays empty,
        // which makes listing() leave the column out.
        if (!listed || row.supplyIndex < 0)
            break;
        input.listingReserveTexts.push_back(
            formatFixed(row.reserveHours, 1, workspace.decimalSeparator) + QStringLiteral(" ч"));
    }
    return input;
}

} // namespace toko
