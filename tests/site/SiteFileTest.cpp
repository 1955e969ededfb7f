// The site file: what goes in comes out, a group goes back out as the project file it came from,
// every kind of damage is refused with what is damaged, and saving is whole even when killed.

#include "SiteFixture.h"

#include "common/TestFiles.h"
#include "project/ProjectCodec.h"
#include "site/SiteFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>

namespace toko {
namespace {

// Encoding and decoding share this tag. A project written under another one, such as Tag + 1
// below, is refused as OtherVersion.
const double Tag = projectVersionTag({1, 6, 1, 55});

// Runs SQL on a copy of a site file's bytes and gives the changed bytes back.
QByteArray altered(const QByteArray &bytes, const char *sql)
{
    sqlite3 *db = nullptr;
    // The database lives in memory, so no file is touched and the caller's bytes stay as they
    // were.
    sqlite3_open(":memory:", &db);
    // The buffer must come from SQLite's own allocator: with the flags given below SQLite may
    // enlarge it while the SQL runs, and it frees it on closing.
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(bytes.size())));
    std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // From here on the copy belongs to SQLite, even if the call fails, so it is not freed in this
    // function.
    sqlite3_deserialize(
        db, "main", copy, bytes.size(), bytes.size(), SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    char *error = nullptr;
    // EXPECT and not ASSERT, because a function that returns a value cannot use the asserting
    // form. The SQL is printed to show which case was at fault.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_int64 size = 0;
    // Without flags this gives a fresh allocation that the caller owns. It is copied into the
    // result and then released with sqlite3_free.
    unsigned char *out = sqlite3_serialize(db, "main", &size, 0);
    QByteArray result(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    sqlite3_free(out);
    sqlite3_close(db);
    return result;
}

// Besides coming back equal, the site must encode to the same bytes a second time, so the encoding
// may not depend on anything outside the site and the tag.
TEST(SiteFile, WhatIsWrittenReadsBackAndWritesAlike)
{
    Site site = testing_support::workedSite();
    // The emoji takes two UTF-16 units and four bytes of UTF-8, so it shows up any conversion that
    // splits or drops characters.
    site.info.name = QStringLiteral("Объект «Склад» 😀");
    // A name exactly at the limit must pass. Each of these letters takes two bytes in UTF-8, so
    // the limit has to be counted in characters and not in bytes.
    site.groups[2].name = QString(MaxSiteTextLength, QChar(u'ж'));
    site.groups[2].project.title = QStringLiteral("Подвал, насосная");
    const QByteArray bytes = encodeSite(site, Tag);
    const SiteReadResult read = decodeSite(bytes, Tag);
    ASSERT_EQ(read.status, SiteFileStatus::Ok) << read.detail.toStdString();
    EXPECT_EQ(read.site, site);
    EXPECT_EQ(encodeSite(read.site, Tag), bytes);
}

TEST(SiteFile, AProjectFileGoesThroughASiteUnchanged)
{
    const QDir samples(QStringLiteral(TOKO_SAMPLE_DIR));
    QStringList files;
    for (const QString &name : samples.entryList({QStringLiteral("*.cnfg")}))
        files << samples.filePath(name);
    for (const QString &name : QDir(samples.filePath(QStringLiteral("legacy"))).entryList({QStringLiteral("*.cnfg")}))
        files << samples.filePath(QStringLiteral("legacy/") + name);
    // A wrong sample directory gives an empty list, and the test would then pass without checking
    // anything.
    ASSERT_GE(files.size(), 7);

    Site site;
    std::vector<QByteArray> originals;
    for (const QString &file : files) {
        originals.push_back(test_files::readAll(file));
        const DecodedProject decoded = decodeProject(originals.back(), Tag, Project{});
        ASSERT_EQ(decoded.status, ProjectFileStatus::Ok) << file.toStdString();
        // The path serves as the group's name, and no supply is chosen, since only the project has
        // to survive.
        site.groups.push_back({file, decoded.project, {}});
    }
    const SiteReadResult read = decodeSite(encodeSite(site, Tag), Tag);
    ASSERT_EQ(read.status, SiteFileStatus::Ok);
    for (std::size_t g = 0; g < originals.size(); ++g) {
        SCOPED_TRACE(files[static_cast<qsizetype>(g)].toStdString());
        const QByteArray back = encodeProject(read.site.groups[g].project, Tag);
        const QByteArray &original = originals[g];
        // The records (all values but the check value) are the same bytes; a file of an older
        // program comes back with the extension of conditions and title added after them.
        const qsizetype records = original.size() - 8;
        // In the result the added extension starts where the older file has its check value, so
        // the last 8 bytes cannot be compared. Files already in the present form must match to the
        // last byte.
        if (files[static_cast<qsizetype>(g)].contains(QStringLiteral("/legacy/")))
            EXPECT_EQ(back.first(records), original.first(records));
        else
            EXPECT_EQ(back, original);
    }
}

// Every database case starts from the same good file and changes one thing, so the status and
// detail can be put down to that change. The SQL counts positions from zero and the messages count
// groups from one: position = 1 is "группа 2".
TEST(SiteFile, DamageIsRefusedAndNamed)
{
    const QByteArray good = encodeSite(testing_support::workedSite(), Tag);
    QByteArray pageFlipped = good;
    // XOR with a value other than zero is certain to change the byte. At 300 bytes from the end it
    // lies in the last page, since SQLite pages have at least 512 bytes.
    pageFlipped[pageFlipped.size() - 300] = static_cast<char>(pageFlipped[pageFlipped.size() - 300] ^ 0x5a);
    QByteArray laterSchema = good;
    // Offset 60 of the SQLite header holds the user version, stored with the high byte first. It
    // is set directly in the bytes, so nothing else in the file changes.
    qToBigEndian<qint32>(2, laterSchema.data() + 60);
    QByteArray foreign = good;
    // Offset 68 holds the application id, which tells a site from other SQLite databases. Without
    // it the file is not called damaged but NotASite.
    qToBigEndian<quint32>(0, foreign.data() + 68);
    // Replaces byte 21 of the second group's project and keeps its length. Joining with || gives
    // text, so the cast back to a blob is needed: a project stored as text is refused earlier, as
    // the last case shows, and the checksum would not be reached.
    QByteArray projectFlipped = altered(good,
        "UPDATE power_group SET project = CAST(substr(project, 1, 20) || x'ff' || substr(project, 22) AS BLOB) "
        "WHERE position = 1");

    const struct {
        const char *what;
        QByteArray bytes;
        SiteFileStatus status;
        const char *detail; // start of the detail
    } cases[] = {
        {"empty", {}, SiteFileStatus::NotASite, ""},
        {"a project file", encodeProject(Project{}, Tag), SiteFileStatus::NotASite, ""},
        {"another program's database", foreign, SiteFileStatus::NotASite, ""},
        {"a later schema", laterSchema, SiteFileStatus::LaterSchema, ""},
        {"cut short", good.first(good.size() / 2), SiteFileStatus::Damaged, ""},
        {"a damaged page", pageFlipped, SiteFileStatus::Damaged, ""},
        {"an extra table", altered(good, "CREATE TABLE extra(x)"), SiteFileStatus::Damaged, "таблицы файла"},
        {"a trigger", altered(good, "CREATE TRIGGER t AFTER INSERT ON site BEGIN SELECT 1; END"),
            SiteFileStatus::Damaged, "таблицы файла"},
        {"no site line", altered(good, "DELETE FROM site"), SiteFileStatus::Damaged, "нет сведений об объекте"},
        {"no groups", altered(good, "DELETE FROM power_group"), SiteFileStatus::Damaged, "в файле нет ни одной группы"},
        {"a group's project damaged", projectFlipped, SiteFileStatus::Damaged,
            "группа 2 «Этаж 2»: контрольная сумма проекта не совпадает"},
        {"a project of another version",
            altered(good,
                "UPDATE power_group SET project = x'" + encodeProject(Project{}, Tag + 1).toHex()
                    + "' WHERE position = 0"),
            SiteFileStatus::OtherVersion, "группа 1 «Этаж 1»"},
        {"a supply outside the table", altered(good, "UPDATE power_group SET supply = 13 WHERE position = 1"),
            SiteFileStatus::Damaged, "группа 2 «Этаж 2»: неизвестный источник питания"},
        {"a box without a supply", altered(good, "UPDATE power_group SET supply = -1 WHERE position = 0"),
            SiteFileStatus::Damaged, "группа 1 «Этаж 1»: неизвестный источник питания"},
        {"a name with a line break", altered(good, "UPDATE power_group SET name = 'a' || char(10) || 'b'"),
            SiteFileStatus::Damaged, "имя группы 1 повреждено"},
        {"a name that is not text", altered(good, "UPDATE power_group SET name = x'41' WHERE position = 2"),
            SiteFileStatus::Damaged, "имя группы 3 повреждено"},
        {"a designer of invalid UTF-8", altered(good, "UPDATE site SET designer = CAST(x'c3' AS TEXT)"),
            SiteFileStatus::Damaged, "сведения об объекте повреждены"},
        {"a project that is text", altered(good, "UPDATE power_group SET project = 'x' WHERE position = 0"),
            SiteFileStatus::Damaged, "группа 1 «Этаж 1»: данные повреждены"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SiteReadResult read = decodeSite(c.bytes, Tag);
        EXPECT_EQ(read.status, c.status) << read.detail.toStdString();
        // An empty expected detail means that only the status is checked.
        if (*c.detail) {
            EXPECT_TRUE(read.detail.startsWith(QString::fromUtf8(c.detail))) << read.detail.toStdString();
        }
        // A refused file yields no groups at all, even when the damage sits in the second or third
        // group and the first could be read.
        EXPECT_TRUE(read.site.groups.empty());
        // Each refusal must give the user some text, including those that come without a detail.
        EXPECT_FALSE(siteFileMessage(read).isEmpty());
    }
}

// The message puts the detail after a fixed beginning and adds the full stop, so details are
// written without one.
TEST(SiteFile, MessagesNameTheDamage)
{
    SiteReadResult read;
    read.status = SiteFileStatus::Damaged;
    read.detail = QStringLiteral("группа 2 «Этаж 2»: данные проекта повреждены");
    EXPECT_EQ(
        siteFileMessage(read), QStringLiteral("Файл объекта повреждён: группа 2 «Этаж 2»: данные проекта повреждены."));
    EXPECT_EQ(siteFileNotice(read).icon, MessageIcon::Error);
}

// Children that save the site again and again, killed at random moments: the file is always one
// whole site, never a mixture or a torn one.
TEST(SiteFile, SavesKilledOrRacingLeaveOneWholeSite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("объект.tbsite"));
    Site small = testing_support::workedSite();
    // The large site has 3 + 150 = 153 groups against 3 in the small one, so a file mixed from
    // both could not equal either.
    Site large = small;
    for (int i = 0; i < 150; ++i)
        large.groups.push_back(small.groups[static_cast<std::size_t>(i % 3)]);
    // A whole file must exist before the first round, because both children may be killed before
    // either finishes a save.
    ASSERT_EQ(writeSiteFile(path, small, Tag), SiteFileStatus::Ok);

    // The child stays in its loop until it is killed. It must not return, or it would go on with
    // the test and remove the temporary directory that the parent still uses.
    auto saver = [&](const Site &site) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;)
                writeSiteFile(path, site, Tag);
        }
        return pid;
    };
    // The wait grows by 1.7 ms a round, from 3 ms to 21.7 ms, so the kills fall at different
    // stages of a save.
    for (int round = 0; round < 12; ++round) {
        const pid_t a = saver(large), b = saver(small);
        ::usleep(static_cast<useconds_t>(3000 + round * 1700));
        ::kill(a, SIGKILL);
        ::kill(b, SIGKILL);
        ::waitpid(a, nullptr, 0);
        ::waitpid(b, nullptr, 0);
        // Both children have been waited for, so nobody is writing any more and the read sees what
        // the kills left behind.
        const SiteReadResult read = readSiteFile(path, Tag);
        ASSERT_EQ(read.status, SiteFileStatus::Ok) << "round " << round << ": " << read.detail.toStdString();
        EXPECT_TRUE(read.site == small || read.site == large);
    }
    // Killed saves leave at most their temporary files beside it, under the site's own name.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        EXPECT_TRUE(name.startsWith(QStringLiteral("объект.tbsite"))) << name.toStdString();
}

} // namespace
} // namespace toko
