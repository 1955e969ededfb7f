// site, site-add, site-export: a site file without the window — its groups' budgets, summary and
// equipment list; project files added as groups; a group written back as a project file.

#include "CliBudgetJson.h"
#include "CliCommands.h"
#include "CliProjectRun.h"
#include "CliText.h"

#include "model/NumberFormat.h"
#include "project/ProjectFile.h"
#include "site/SiteCalculation.h"
#include "site/SiteFile.h"

#include <QFileInfo>

namespace toko::cli {
namespace {

// The arguments of a site command: files in order, --json and --choose K where accepted.
struct SiteArgs {
    // Whatever is not an option, in the order given; in site-export the second entry is the group
    // number, not a file.
    QStringList files;
    bool json = false;
    // Empty when --choose was not given, which differs from 0, the first row of the list.
    std::optional<int> choice;
};

// Walks the arguments once and returns the text of the first error, leaving parsed partly filled;
// nullopt means every argument was taken. An option the command does not accept falls through to
// the unknown-option branch, so site-add refuses --json there. How many files are needed differs
// by command and is checked by the caller.
std::optional<QString> parseSiteArgs(const QStringList &args, bool acceptJson, bool acceptChoice, SiteArgs &parsed)
{
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Only the first "--" ends the options; a second one fails this test and is taken as a
        // file name.
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && acceptJson && arg == QLatin1String("--json")) {
            if (parsed.json)
                return QStringLiteral("параметр --json указан дважды");
            parsed.json = true;
        } else if (!optionsEnded && acceptChoice
            && (arg == QLatin1String("--choose") || arg.startsWith(QLatin1String("--choose=")))) {
            // Tests that a value is present, not what it is, so "--choose 0 --choose 0" is refused
            // as well.
            if (parsed.choice)
                return QStringLiteral("параметр --choose указан дважды");
            QString value;
            if (arg == QLatin1String("--choose")) {
                // Must come before args[++i], which would read past the end of the list when
                // --choose is the last argument. The next argument is taken as the value whatever
                // it looks like: "--choose --json" ends in the number error below.
                if (i + 1 >= args.size())
                    return QStringLiteral("после --choose нужно число");
                value = args[++i];
            } else {
                // 9 is the length of "--choose=": "--choose=3" leaves "3", while "--choose="
                // leaves an empty text that toInt refuses.
                value = arg.mid(9);
            }
            bool ok = false;
            const int k = value.toInt(&ok);
            // Bounds K by the row count of the whole list only. A project may list fewer supplies,
            // which is known after its calculation, so runSiteAdd checks K again.
            if (!ok || k < 0 || k >= SupplyListRowCount)
                return QStringLiteral("--choose: нужно число от 0 до %1").arg(SupplyListRowCount - 1);
            parsed.choice = k;
        } else if (!optionsEnded && arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        } else {
            parsed.files << arg;
        }
    }
    return std::nullopt;
}

// Fills site only when the file was read in full; on a refusal the message is already printed,
// site is untouched and the caller just passes the status on.
int readSite(const QString &path, CliContext &context, Site &site)
{
    SiteReadResult read = readSiteFile(path, context.versionTag);
    if (read.status != SiteFileStatus::Ok)
        return failure(context, siteFileMessage(read));
    site = std::move(read.site);
    return ExitOk;
}

// The ready state gets its word here, for the JSON summary; the text listing shows the supply and
// batteries in its place.
QString stateText(GroupState state)
{
    return state == GroupState::Ready ? QStringLiteral("готова") : groupStateText(state);
}

// Writes one object: the groups first, then the totals of the site. Currents are totalled apart
// for 12 V and 24 V, while heat and mains power have one total each for both voltages.
void writeSummaryJson(JsonWriter &json, const SiteSummary &summary)
{
    json.beginObject();
    json.key(u"groups");
    json.beginArray();
    for (const GroupSummary &line : summary.groups) {
        json.beginObject();
        // The pairs hold QString by value because stateText returns a temporary; a reference to it
        // would dangle once the array is built.
        const std::pair<QStringView, QString> texts[] = {
            {u"name", line.name},
            {u"state", stateText(line.state)},
            {u"supply", line.supplyName},
            {u"batteries", line.batteriesText},
        };
        json.key(u"voltage");
        json.value(line.voltage);
        for (const auto &[key, text] : texts) {
            json.key(key);
            json.value(text);
        }
        const std::pair<QStringView, double> figures[] = {
            {u"standbyCurrent", line.standbyCurrent},
            {u"alarmCurrent", line.alarmCurrent},
            {u"minCapacity", line.minCapacity},
            {u"reserveHours", line.reserveHours},
            {u"heatStandby", line.heatStandby},
            {u"heatAlarm", line.heatAlarm},
            {u"mainsStandby", line.mainsStandby},
            {u"mainsAlarm", line.mainsAlarm},
        };
        for (const auto &[key, number] : figures) {
            json.key(key);
            json.value(number);
        }
        json.endObject();
    }
    json.endArray();
    const std::pair<QStringView, double> totals[] = {
        {u"standbyCurrent12V", summary.standbyCurrent12V},
        {u"alarmCurrent12V", summary.alarmCurrent12V},
        {u"standbyCurrent24V", summary.standbyCurrent24V},
        {u"alarmCurrent24V", summary.alarmCurrent24V},
        {u"heatStandby", summary.heatStandby},
        {u"heatAlarm", summary.heatAlarm},
        {u"mainsStandby", summary.mainsStandby},
        {u"mainsAlarm", summary.mainsAlarm},
    };
    for (const auto &[key, number] : totals) {
        json.key(key);
        json.value(number);
    }
    json.key(u"readyGroups");
    json.value(summary.readyGroups);
    json.endObject();
}

// Both arrays are written even when empty, so a reader of the JSON finds "lines" and "warnings" in
// any case.
void writeEquipmentJson(JsonWriter &json, const EquipmentList &equipment)
{
    json.beginObject();
    json.key(u"lines");
    json.beginArray();
    for (const EquipmentLine &line : equipment.lines) {
        json.beginObject();
        json.key(u"position");
        json.value(line.position);
        json.key(u"section");
        json.value(equipmentSectionTitle(line.section));
        // These pairs refer to the members of line, which outlives them. A text returned by a
        // function, such as the section title, cannot be added here: its temporary would be gone
        // before the loop below reads it.
        const std::pair<QStringView, const QString &> texts[] = {
            {u"name", line.name},
            {u"type", line.type},
            {u"supplier", line.supplier},
            {u"unit", line.unit},
        };
        for (const auto &[key, text] : texts) {
            json.key(key);
            json.value(text);
        }
        json.key(u"quantity");
        json.value(line.quantity);
        json.key(u"note");
        json.value(line.note);
        json.endObject();
    }
    json.endArray();
    json.key(u"warnings");
    json.beginArray();
    for (const QString &warning : equipment.warnings)
        json.value(warning);
    json.endArray();
    json.endObject();
}

// groups must be what calculateSite returned for this same site: name and budget are paired by
// index, with no check of the sizes. The document is built whole in the writer and reaches the
// output in one piece.
void printSiteJson(CliContext &context, const Site &site, const std::vector<CalculatedGroup> &groups)
{
    JsonWriter json;
    json.beginObject();
    json.key(u"name");
    json.value(site.info.name);
    json.key(u"documentCode");
    json.value(site.info.documentCode);
    json.key(u"designer");
    json.value(site.info.designer);
    json.key(u"groups");
    json.beginArray();
    for (std::size_t g = 0; g < site.groups.size(); ++g) {
        json.beginObject();
        json.key(u"name");
        json.value(site.groups[g].name);
        json.key(u"budget");
        writeBudgetJson(json, groups[g].workspace, groups[g].full);
        json.endObject();
    }
    json.endArray();
    json.key(u"summary");
    writeSummaryJson(json, summarizeSite(site, groups));
    json.key(u"equipment");
    writeEquipmentJson(json, listSiteEquipment(site, groups));
    json.endObject();
    context.out << json.text();
}

// Prints tab-separated lines for a reader at a terminal. Names go through terminalText in its
// Field layout, which escapes tabs and line feeds, so a group name cannot add a column or a line
// of its own.
void printSiteText(CliContext &context, const Site &site, const std::vector<CalculatedGroup> &groups)
{
    QTextStream &out = context.out;
    const QChar sep = context.decimalSeparator;
    out << "Объект: " << terminalText(site.info.name) << '\n';
    if (!site.info.documentCode.isEmpty())
        out << "Шифр: " << terminalText(site.info.documentCode) << '\n';
    if (!site.info.designer.isEmpty())
        out << "Разработал: " << terminalText(site.info.designer) << '\n';
    const SiteSummary summary = summarizeSite(site, groups);
    out << "Группы:\n";
    int n = 0;
    for (const GroupSummary &line : summary.groups) {
        // Numbers start at 1, as site-export counts groups. A group that is not ready shows its
        // state where the supply and batteries would stand.
        out << "  " << ++n << '\t' << terminalText(line.name) << '\t' << line.voltage << " В\t"
            << formatFixed(line.standbyCurrent, 3, sep) << '\t' << formatFixed(line.alarmCurrent, 3, sep) << " А\t"
            << (line.state == GroupState::Ready ? line.supplyName + QLatin1Char('\t') + line.batteriesText
                                                : groupStateText(line.state))
            << '\n';
    }
    // Each pair is standby, then alarm. The current totals per voltage appear in the JSON only.
    out << "Итого: тепловыделение " << formatFixed(summary.heatStandby, 2, sep) << " / "
        << formatFixed(summary.heatAlarm, 2, sep) << " Вт, мощность от сети "
        << formatFixed(summary.mainsStandby, 2, sep) << " / " << formatFixed(summary.mainsAlarm, 2, sep) << " В·А\n";
    const EquipmentList equipment = listSiteEquipment(site, groups);
    out << "Спецификация:\n";
    for (const EquipmentLine &line : equipment.lines)
        out << "  " << line.position << '\t' << terminalText(line.name) << '\t' << terminalText(line.type) << '\t'
            << line.quantity << ' ' << line.unit << '\t' << line.note << '\n';
    for (const QString &warning : equipment.warnings)
        out << "Внимание: " << terminalText(warning) << '\n';
}

} // namespace

// Reads, calculates and prints without writing to the site file. Errors go to the error stream
// before anything is printed, so a refused site leaves the standard output empty. There is no
// --choose here: each group is calculated with the supply kept in the site.
int runSite(const QStringList &args, CliContext &context)
{
    const QString command = QStringLiteral("site");
    SiteArgs parsed;
    if (const auto error = parseSiteArgs(args, true, false, parsed))
        return usageError(context, command, *error);
    // With two or more files, files[1] is the first one too many and is named in the message; it
    // is read only when the list is not empty, so the index exists.
    if (parsed.files.size() != 1)
        return usageError(context, command,
            parsed.files.isEmpty() ? QStringLiteral("не указан файл объекта")
                                   : QStringLiteral("лишний аргумент \"%1\"").arg(parsed.files[1]));
    Site site;
    if (const int status = readSite(parsed.files[0], context, site); status != ExitOk)
        return status;
    const std::vector<CalculatedGroup> groups = calculateSite(site, context.decimalSeparator);
    if (parsed.json)
        printSiteJson(context, site, groups);
    else
        printSiteText(context, site, groups);
    return ExitOk;
}

// Gathers all projects in memory and writes the site once, after the loop. If the third of three
// projects is refused, the first two are not saved either, and a site file already there stays as
// it was.
int runSiteAdd(const QStringList &args, CliContext &context)
{
    const QString command = QStringLiteral("site-add");
    SiteArgs parsed;
    if (const auto error = parseSiteArgs(args, false, true, parsed))
        return usageError(context, command, *error);
    if (parsed.files.size() < 2)
        return usageError(context, command, QStringLiteral("нужны файл объекта и хотя бы один файл проекта"));

    // A missing site is created; any other refusal stops before anything is written.
    Site site;
    const QString sitePath = parsed.files[0];
    // A path that exists has to read as a site; a file that readSite refuses stops the command
    // instead of being overwritten.
    if (QFileInfo::exists(sitePath)) {
        if (const int status = readSite(sitePath, context, site); status != ExitOk)
            return status;
    }
    for (const QString &path : parsed.files.sliced(1)) {
        // Checked for each project, since groups already in the site and those added in this run
        // count together. With one place left and two projects, the first passes, the second is
        // refused here and neither is saved.
        if (site.groups.size() >= MaxSiteGroups)
            return failure(context, QStringLiteral("В объекте уже %1 групп.").arg(MaxSiteGroups));
        // A new workspace for each project keeps the figures and the list of the previous one out
        // of this calculation.
        Workspace ws;
        ws.decimalSeparator = context.decimalSeparator;
        const ProjectFileStatus status = openProjectFile(path, context.versionTag, ws);
        if (status != ProjectFileStatus::Ok)
            return failure(context, terminalText(path) + QStringLiteral(": ") + projectFileMessage(status));
        SiteGroup group;
        // A project without a title is named after its file, less the last suffix only:
        // "hall.v2.cnfg" gives "hall.v2".
        group.name = siteText(ws.project.title.isEmpty() ? QFileInfo(path).completeBaseName() : ws.project.title);
        // Taken before CalculateBudget works on ws, so the group stores the project as it was
        // opened.
        group.project = ws.project;
        // Without --choose nothing is calculated here and group.supply keeps its default value.
        if (parsed.choice) {
            CalculateBudget(ws, true);
            // The same K applies to every project, so one project with a short list stops the
            // whole command. With three rows listed, K may be 0 to 2, and 3 is refused with the
            // path of the project.
            if (*parsed.choice >= listedSupplyCount(ws.display))
                return failure(context,
                    QStringLiteral("%1: в списке источников питания нет строки %2.")
                        .arg(terminalText(path))
                        .arg(*parsed.choice));
            // The cast cannot wrap: the parser has refused negative numbers, and the check above
            // bounds K by the listed rows.
            const SupplyListRow &row = ws.display.listing[static_cast<std::size_t>(*parsed.choice)];
            // Keeps the supply and box indexes of the row, not K, which has a meaning only within
            // this one listing.
            group.supply = {row.supplyIndex, row.boxIndex};
        }
        site.groups.push_back(std::move(group));
    }
    const SiteFileStatus saved = writeSiteFile(sitePath, site, context.versionTag);
    if (saved != SiteFileStatus::Ok) {
        // siteFileMessage takes a read result, so the status of the write is wrapped in one to get
        // its text.
        SiteReadResult result;
        result.status = saved;
        return failure(context, siteFileMessage(result));
    }
    return ExitOk;
}

// Takes the site, the group number and the new file by position. Only the project of the group is
// written; its name and chosen supply in the site are not passed on, and the site file is not
// changed.
int runSiteExport(const QStringList &args, CliContext &context)
{
    const QString command = QStringLiteral("site-export");
    SiteArgs parsed;
    if (const auto error = parseSiteArgs(args, false, false, parsed))
        return usageError(context, command, *error);
    if (parsed.files.size() != 3)
        return usageError(context, command, QStringLiteral("нужны файл объекта, номер группы и новый файл проекта"));
    bool ok = false;
    // "-1" reaches this line, since the parser treats only a leading "--" as an option, and is
    // refused for being below 1. Text such as "2a" fails in toInt.
    const int number = parsed.files[1].toInt(&ok);
    if (!ok || number < 1)
        return usageError(context, command, QStringLiteral("номер группы: число от 1"));
    Site site;
    if (const int status = readSite(parsed.files[0], context, site); status != ExitOk)
        return status;
    // Can be checked only once the site is read, so a number too large is a refusal, while a
    // malformed one is a usage error.
    if (number > static_cast<int>(site.groups.size()))
        return failure(
            context, QStringLiteral("В объекте нет группы %1: групп %2.").arg(number).arg(site.groups.size()));
    // Groups are numbered from 1 for the user and from 0 in the vector: group 1 is groups[0]. The
    // two range checks above keep the index valid.
    const ProjectFileStatus saved = saveProjectFile(
        parsed.files[2], site.groups[static_cast<std::size_t>(number - 1)].project, context.versionTag);
    if (saved != ProjectFileStatus::Ok)
        return failure(context, projectFileMessage(saved));
    return ExitOk;
}

} // namespace toko::cli
