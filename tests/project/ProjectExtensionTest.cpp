// The extension between the last row record and the check value: what it holds, that a reader of
// the records alone passes over it, that files without it still open, and that no damage to a
// written file goes unnoticed.

#include "FileValues.h"
#include "SampleProjects.h"

#include "common/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace toko;
using namespace toko::samples;
using namespace toko::file_values;

namespace {

// A reader that follows the format's steps and nothing else: the check value, the tag, the
// settings and R records; whatever follows the last record is never looked at.
std::optional<Project> readRecordsOnly(const QByteArray &bytes, double versionTag)
{
    const std::vector<double> v = valuesOf(bytes);
    if (v.empty())
        return std::nullopt;
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        sum = sum + v[i];
    if (!(sum == v.back()) || v[0] != versionTag)
        return std::nullopt;

    std::size_t at = 1;
    const auto next = [&] { return v.at(at++); };
    const auto nextInt = [&] { return static_cast<int>(std::trunc(next())); };
    Project p;
    const int rows = nextInt();
    p.settings.supplyVoltage = next() == 12.0 ? 12 : 24;
    p.settings.standbyTimeIndex = nextInt();
    p.settings.alarmTimeIndex = nextInt();
    p.settings.extraLoadStandby = nextInt();
    p.settings.extraLoadAlarm = nextInt();
    for (int r = 0; r < rows; ++r) {
        const int index = nextInt();
        const int quantity = nextInt();
        const AddOutcome added = addDevice(p, index, quantity);
        if (added.result != AddResult::Added)
            return std::nullopt;
        SelectedDevice &row = p.selection.rows.at(static_cast<std::size_t>(added.row));
        row.lineCount = nextInt();
        for (std::size_t j = 0; j < MaxLineEntries; ++j) {
            row.lineDeviceType[j] = nextInt();
            row.lineDeviceQty[j] = nextInt();
        }
        row.loopCurrent = next();
        row.relayIndex = nextInt();
        if (catalogueDevice(index).paramKind != DeviceParamKind::UserDevice)
            continue;
        const int length = nextInt();
        row.displayName.clear();
        for (int i = 0; i < length; ++i)
            row.displayName.append(
                QChar(static_cast<char16_t>(static_cast<std::int64_t>(std::trunc(next())) & 0xFFFF)));
        row.userStandby12V = next();
        row.userAlarm12V = next();
        row.userStandby24V = next();
        row.userAlarm24V = next();
    }
    refreshAllRows(p);
    return p;
}

// The project as a reader without the extension sees it: no title, the conditions it started with.
Project withoutExtension(Project project, const ProjectSettings &conditions = {})
{
    project.title.clear();
    ProjectSettings &s = project.settings;
    s.serviceLifeIndex = conditions.serviceLifeIndex;
    s.temperatureIndex = conditions.temperatureIndex;
    s.serviceLifeText = conditions.serviceLifeText;
    s.temperatureText = conditions.temperatureText;
    s.batteryFactorK = conditions.batteryFactorK;
    return project;
}

Project titled(const QString &title, int serviceLife = 4, int temperature = 9)
{
    Project p = mixed();
    setProjectTitle(p, title);
    applyBatteryConditions(p.settings, {serviceLife, temperature});
    return p;
}

// The projects the sweeps below run over: every sample, and titles at their limits.
std::vector<Project> writtenProjects()
{
    std::vector<Project> projects;
    for (const Sample &sample : allSamples())
        projects.push_back(sample.build());
    projects.push_back(titled(QString(MaxTitleLength, QChar(0xFFFF)), 5, 10));
    projects.push_back(titled(QString(), 1, 0));
    return projects;
}

Project windowProject()
{
    Project p;
    applyBatteryConditions(p.settings, {3, 5});
    setProjectTitle(p, QStringLiteral("Открытый ранее"));
    return p;
}

} // namespace

TEST(ProjectExtension, CrcIsTheCastagnoliOne)
{
    EXPECT_EQ(crc32c(QByteArrayLiteral("123456789")), 0xE3069283u);
    EXPECT_EQ(crc32c(QByteArray()), 0u);
    EXPECT_EQ(crc32c(QByteArray(32, '\0')), 0x8A9136AAu);
}

TEST(ProjectExtension, LayoutAfterTheLastRecord)
{
    const Project saved = titledCold();
    const std::vector<double> v = valuesOf(encodeProject(saved, VersionTag));
    const std::vector<double> records = recordValues(saved, VersionTag);
    const QString title = saved.title;
    ASSERT_EQ(v.size(), records.size() + 7 + static_cast<std::size_t>(title.size()) + 1);
    EXPECT_EQ(static_cast<qsizetype>(v.size()), encodedValueCount(saved));
    EXPECT_TRUE(std::equal(records.begin(), records.end(), v.begin())); // the records are as before

    const std::size_t e = records.size();
    EXPECT_EQ(v[e], ExtensionMarker);
    EXPECT_EQ(v[e + 1], 7.0 + static_cast<double>(title.size())); // marker to digest
    EXPECT_EQ(v[e + 2], 1.0); // format
    EXPECT_EQ(v[e + 3], 2.0); // service life "2 года"
    EXPECT_EQ(v[e + 4], 2.0); // "t = 0°C"
    EXPECT_EQ(v[e + 5], static_cast<double>(title.size()));
    for (qsizetype i = 0; i < title.size(); ++i)
        EXPECT_EQ(v[e + 6 + static_cast<std::size_t>(i)], title[i].unicode()) << i;
    const std::size_t digest = e + 6 + static_cast<std::size_t>(title.size());
    EXPECT_EQ(v[digest], digestOf(std::vector<double>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(digest))));
    EXPECT_GE(v[digest], 0.0);
    EXPECT_LT(v[digest], 1.0);
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        sum = sum + v[i];
    EXPECT_EQ(v.back(), sum); // the check value sums the extension too
}

TEST(ProjectExtension, ConditionsAndTitleComeWithTheFile)
{
    const Project saved = titledCold();
    const DecodedProject opened = decodeProject(encodeProject(saved, VersionTag), VersionTag, windowProject());
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    const ProjectSettings &s = opened.project.settings;
    EXPECT_EQ(s.serviceLifeIndex, 2);
    EXPECT_EQ(s.temperatureIndex, 2);
    EXPECT_EQ(s.serviceLifeText, QStringLiteral("2 года"));
    EXPECT_EQ(s.temperatureText, QStringLiteral("t = 0°C"));
    EXPECT_EQ(s.batteryFactorK, 0.9f);
    EXPECT_EQ(opened.project.title, QStringLiteral("Склад № 2, группа «Север»"));
    EXPECT_EQ(opened.project, saved);

    // So the reopened project shows the minimum capacity it was saved with.
    Workspace before;
    before.project = saved;
    Workspace after;
    after.project = opened.project;
    CalculateBudget(before, true);
    CalculateBudget(after, true);
    EXPECT_EQ(after.result.minBatteryCapacity, before.result.minBatteryCapacity);
    EXPECT_EQ(after.display, before.display);
}

TEST(ProjectExtension, TitlesAndOddCodeUnitsTravelUnitForUnit)
{
    struct Case {
        const char *what;
        QString typed;
        QString kept;
    };
    const QString longest(MaxTitleLength, QLatin1Char('W'));
    const QString pair = QStringLiteral("\U0001F50B"); // one character, two code units
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"200 units", longest, longest},
        {"201 units are cut to 200", longest + QLatin1Char('X'), longest},
        {"a pair is not split at the limit", QString(MaxTitleLength - 1, QLatin1Char('W')) + pair,
            QString(MaxTitleLength - 1, QLatin1Char('W'))},
        {"a pair inside", QStringLiteral("АКБ ") + pair, QStringLiteral("АКБ ") + pair},
        {"lone surrogates, NUL, U+FFFF, line breaks",
            QString(QChar(0xDC00)) + QChar(0xD800) + QChar(0) + QChar(0xFFFF) + QStringLiteral("\r\n\t\""),
            QString(QChar(0xDC00)) + QChar(0xD800) + QChar(0) + QChar(0xFFFF) + QStringLiteral("\r\n\t\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Project p = worked24V();
        setProjectTitle(p, c.typed);
        EXPECT_EQ(p.title, c.kept);
        const QByteArray bytes = encodeProject(p, VersionTag);
        EXPECT_EQ(bytes.size(), 8 * encodedValueCount(p));
        const DecodedProject opened = decodeProject(bytes, VersionTag, windowProject());
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
        EXPECT_EQ(opened.project.title, c.kept);
    }

    // A title set around the setter is still written within the limit.
    Project p = worked24V();
    p.title = longest + QLatin1Char('X');
    const DecodedProject opened = decodeProject(encodeProject(p, VersionTag), VersionTag, Project{});
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    EXPECT_EQ(opened.project.title, longest);
}

// Files written before there was an extension open as they always did: the conditions stay
// those of the window, and there is no title.
TEST(ProjectExtension, FilesWithoutItOpenAsBefore)
{
    const Project current = windowProject();
    for (const Sample &sample : allSamples()) {
        if (QByteArrayView(sample.fileName) == "titled-cold.cnfg")
            continue; // written with the extension only
        SCOPED_TRACE(sample.fileName);
        QFile file(QStringLiteral(TOKO_SAMPLE_DIR "/legacy/") + QString::fromLatin1(sample.fileName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray legacy = file.readAll();
        EXPECT_TRUE(legacy == withCheckValue(recordValues(sample.build(), VersionTag)));

        const DecodedProject opened = decodeProject(legacy, VersionTag, current);
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
        EXPECT_EQ(opened.project, withoutExtension(sample.build(), current.settings));
        // A fresh window has the default conditions.
        EXPECT_EQ(decodeProject(legacy, VersionTag, Project{}).project, withoutExtension(sample.build()));
    }
}

TEST(ProjectExtension, ARecordsOnlyReaderReadsEveryWrittenFileAlike)
{
    for (const Project &saved : writtenProjects()) {
        SCOPED_TRACE(saved.title.size());
        const QByteArray bytes = encodeProject(saved, VersionTag);
        const std::optional<Project> plain = readRecordsOnly(bytes, VersionTag);
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(*plain, withoutExtension(saved));
        const DecodedProject ours = decodeProject(bytes, VersionTag, Project{});
        ASSERT_EQ(ours.status, ProjectFileStatus::Ok);
        EXPECT_EQ(withoutExtension(ours.project), *plain);
    }
}

// Every single-bit flip of a written file is refused; some of them leave the running sum as it
// was, and only the extension's digest and ranges find those. The sample has every kind of row,
// a title with a pair and a lone surrogate, and conditions other than the defaults.
TEST(ProjectExtension, EverySingleBitFlipIsRefused)
{
    const QByteArray good = encodeProject(titled(QStringLiteral("Щит \U0001F50B ") + QChar(0xDFFF)), VersionTag);
    int pastTheCheckValue = 0;
    for (qsizetype byte = 0; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray bad = good;
            bad[byte] = static_cast<char>(bad[byte] ^ (1 << bit));
            const ProjectFileStatus status = decodeProject(bad, VersionTag, Project{}).status;
            ASSERT_NE(status, ProjectFileStatus::Ok) << "byte " << byte << " bit " << bit;
            pastTheCheckValue += status != ProjectFileStatus::BadCheckValue;
        }
    }
    // The running sum alone lets these through.
    EXPECT_GT(pastTheCheckValue, 1000);
}

// Files with a right check value whose extension is wrong or does not fit.
TEST(ProjectExtension, DamagedOrUnfitExtensionsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> records = recordValues(worked12V(), VersionTag);
    // Marker, length, format, service life, temperature, title length, code units; the digest and
    // the check value are computed afresh unless a case says otherwise.
    const std::vector<double> good{ExtensionMarker, 9, 1, 2, 2, 2, 0x41, 0x42};
    struct Case {
        const char *what;
        std::vector<std::pair<std::size_t, double>> changes;
        std::vector<double> appended = {};
        int dropped = 0; // taken off the end, digest included
        double digestShift = 0.0; // added to the right digest
    };
    const std::vector<Case> cases{
        {"other marker", {{0, -7.0}}},
        {"length one short", {{1, 8}}},
        {"length one long", {{1, 10}}},
        {"format 0", {{2, 0}}},
        {"format 1.5", {{2, 1.5}}},
        {"format 2 with a wrong length", {{2, 2}, {1, 10}}},
        {"format 2 with a wrong digest", {{2, 2}}, {}, 0, std::ldexp(1.0, -32)},
        {"format 2 without its digest", {{2, 2}}, {}, 1},
        {"service life 6", {{3, 6}}},
        {"service life -1", {{3, -1}}},
        {"service life 2.5", {{3, 2.5}}},
        {"temperature 11", {{4, 11}}},
        {"temperature -0.5", {{4, -0.5}}},
        {"title length 3 with two units", {{5, 3}, {1, 10}}},
        {"title length 201", {{5, 201}, {1, 208}}},
        {"code unit 65536", {{6, 65536}}},
        {"code unit -1", {{6, -1}}},
        {"code unit 65.5", {{6, 65.5}}},
        {"infinite code unit", {{7, std::numeric_limits<double>::infinity()}}},
        {"digest one step off", {}, {}, 0, std::ldexp(1.0, -32)},
        {"digest negative", {}, {}, 0, -1.0},
        {"no digest", {}, {}, 1},
        {"a value past the digest", {}, {0.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> values = records;
        std::vector<double> extension = good;
        for (const auto &[position, value] : c.changes)
            extension.at(position) = value;
        values.insert(values.end(), extension.begin(), extension.end());
        values.push_back(digestOf(values) + c.digestShift);
        values.resize(values.size() - static_cast<std::size_t>(c.dropped));
        values.insert(values.end(), c.appended.begin(), c.appended.end());
        const DecodedProject opened = decodeProject(withCheckValue(values), VersionTag, windowProject());
        EXPECT_EQ(opened.status, ProjectFileStatus::Damaged);
        EXPECT_EQ(opened.project, Project{});
    }

    // The same extension unchanged opens, so each case above is refused for its own fault.
    std::vector<double> values = records;
    values.insert(values.end(), good.begin(), good.end());
    const DecodedProject opened = decodeProject(withDigestAndCheckValue(values), VersionTag, windowProject());
    ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
    EXPECT_EQ(opened.project.title, QStringLiteral("AB"));
    EXPECT_EQ(opened.project.settings.temperatureText, QStringLiteral("t = 0°C"));

    // After the records there is the extension or nothing: a stray value is not skipped, and a NaN
    // anywhere spoils the check value first.
    std::vector<double> stray = records;
    stray.push_back(0.0);
    EXPECT_EQ(decodeProject(withCheckValue(stray), VersionTag, Project{}).status, ProjectFileStatus::Damaged);
    stray.back() = nan;
    EXPECT_EQ(decodeProject(withCheckValue(stray), VersionTag, Project{}).status, ProjectFileStatus::BadCheckValue);
}

// A later program may write a longer extension of another format: while its marker, length and
// digest agree, the rows and settings open and the rest is left aside, with a word to the user.
TEST(ProjectExtension, ALaterFormatOpensItsRowsAndSettingsOnly)
{
    const std::vector<double> records = recordValues(worked12V(), VersionTag);
    const struct {
        const char *what;
        std::vector<double> extension; // digest added here
    } cases[] = {
        {"format 2 laid out as 1", {ExtensionMarker, 9, 2, 2, 2, 2, 0x41, 0x42}},
        {"format 3, longer", {ExtensionMarker, 12, 3, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"format 7, only its frame", {ExtensionMarker, 4, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> values = records;
        values.insert(values.end(), c.extension.begin(), c.extension.end());
        const DecodedProject opened = decodeProject(withDigestAndCheckValue(values), VersionTag, windowProject());
        ASSERT_EQ(opened.status, ProjectFileStatus::Ok);
        EXPECT_TRUE(opened.laterFormat);
        // The rows and settings as a records-only reader sees them, the window's conditions kept.
        EXPECT_EQ(opened.project, withoutExtension(worked12V(), windowProject().settings));
    }
    std::vector<double> values = records;
    const std::vector<double> own{ExtensionMarker, 9, 1, 2, 2, 2, 0x41, 0x42};
    values.insert(values.end(), own.begin(), own.end());
    EXPECT_FALSE(decodeProject(withDigestAndCheckValue(values), VersionTag, windowProject()).laterFormat);
}
