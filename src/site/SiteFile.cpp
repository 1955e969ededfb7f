#include "site/SiteFile.h"

#include "catalogue/SupplyCatalogue.h"
#include "project/FileAccess.h"
#include "project/ProjectCodec.h"

#include <QStringDecoder>
#include <QtEndian>

#include <sqlite3.h>

#include <memory>

namespace toko {
namespace {

// "TkbS": the application id SQLite keeps in the header of every site file.
constexpr quint32 SiteApplicationId = 0x546B6253;
// Written to the file as user_version. decodeSite accepts exactly this number: with 1 here, a file
// saying 2 is reported as LaterSchema and one saying 0 as Damaged.
constexpr int SiteSchemaVersion = 1;

// The schema exactly as written; a file whose schema differs in any way is not read.
constexpr const char *SiteSchema[] = {
    "CREATE TABLE site(id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, document_code TEXT NOT NULL, "
    "designer TEXT NOT NULL)",
    "CREATE TABLE power_group(position INTEGER PRIMARY KEY, name TEXT NOT NULL, project BLOB NOT NULL, "
    "supply INTEGER NOT NULL, box INTEGER NOT NULL)",
};

// The functions below declare their statements after the Database, so these are finalized first.
// sqlite3_close_v2 would also tolerate the other order, by putting off the close until the last
// statement is gone.
struct DatabaseCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Gives an empty Statement when the SQL does not compile, for instance because a table is absent.
// Callers test for that before they bind or step.
Statement prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {};
    return Statement(statement);
}

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A connection that runs nothing a file could ask for: no triggers or views are trusted, the
// schema cannot be written, and nothing outside the database is touched.
Database openDatabase()
{
    sqlite3 *raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(":memory:", &raw, flags, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a connection that holds the error, so it has to be
        // closed here, where no Database owns it yet.
        sqlite3_close_v2(raw);
        return {};
    }
    Database db(raw);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Caps a single string, blob or row at the size of a whole file. The value is 64 << 20 =
    // 67108864, so the narrowing to int loses nothing.
    sqlite3_limit(raw, SQLITE_LIMIT_LENGTH, static_cast<int>(MaxSiteFileSize));
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    return db;
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The column counts from 1, as SQLite parameters do, whereas readText counts result columns from
// 0. SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the array may go away before the
// statement is stepped.
bool bindText(sqlite3_stmt *statement, int column, const QByteArray &text)
{
    return sqlite3_bind_text(statement, column, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT)
        == SQLITE_OK;
}

SiteReadResult refused(SiteFileStatus status, QString detail = {})
{
    SiteReadResult result;
    result.status = status;
    result.detail = std::move(detail);
    return result;
}

// A text column as the program writes it: valid UTF-8 of at most MaxSiteTextLength code units
// without control characters.
std::optional<QString> readText(sqlite3_stmt *statement, int column)
{
    // The type is tested before the text is fetched, because sqlite3_column_text would convert a
    // number or a blob to text and hide what was stored.
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // Asked for after sqlite3_column_text, so that the length is that of the UTF-8 form just
    // returned.
    const int size = sqlite3_column_bytes(statement, column);
    // Stateless makes a sequence cut off at the end of the text an error, where a stateful decoder
    // would wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes, size));
    // siteText must give the text back unchanged. Text it would alter is refused rather than
    // quietly corrected, so what is loaded equals what the file holds.
    if (decoder.hasError() || siteText(text) != text)
        return std::nullopt;
    return text;
}

// The position counts from 0 and the label from 1. Number and name go in through one arg call, so
// a "%1" inside a group's name is not itself replaced.
QString groupLabel(int position, const QString &name)
{
    return name.isEmpty() ? QStringLiteral("группа %1").arg(position + 1)
                          : QStringLiteral("группа %1 «%2»").arg(QString::number(position + 1), name);
}

QString projectDamage(ProjectFileStatus status)
{
    switch (status) {
    case ProjectFileStatus::BadCheckValue:
        return QStringLiteral("контрольная сумма проекта не совпадает");
    case ProjectFileStatus::OtherVersion:
        return QStringLiteral("проект записан другой версией программы");
    default:
        return QStringLiteral("данные проекта повреждены");
    }
}

// A choice is an index into the supply table of one voltage, so it can be judged only together
// with the project's voltage. Without a supply there may be no box: {-1, -1} passes and {-1, 0}
// does not. With a supply, box -1 means that no box is chosen.
bool validChoice(const SupplyChoice &choice, int voltage)
{
    if (choice.supplyIndex == -1)
        return choice.boxIndex == -1;
    const auto table = activeSupplyTable(voltage);
    return choice.supplyIndex >= 0 && choice.supplyIndex < static_cast<int>(table.size()) && choice.boxIndex >= -1
        && choice.boxIndex < BatteryBoxCount;
}

} // namespace

// An empty array means failure, and writeSiteFile relies on that. The early returns may leave the
// transaction open, which is harmless because the database vanishes with its connection.
QByteArray encodeSite(const Site &site, double versionTag)
{
    Database db = openDatabase();
    if (!db)
        return {};
    sqlite3 *raw = db.get();
    const QByteArray pragmas = QByteArrayLiteral("PRAGMA application_id = ") + QByteArray::number(SiteApplicationId)
        + "; PRAGMA user_version = " + QByteArray::number(SiteSchemaVersion) + ";";
    if (!exec(raw, pragmas.constData()) || !exec(raw, "BEGIN"))
        return {};
    // The order of creation becomes the rowid order in sqlite_schema, in which decodeSite compares
    // the statements. An INTEGER PRIMARY KEY needs no index of its own, so the schema holds
    // exactly these rows.
    for (const char *sql : SiteSchema)
        if (!exec(raw, sql))
            return {};
    // The id is fixed at 1: with the CHECK and the primary key the table can hold one row at most,
    // and decodeSite reads just one.
    Statement info = prepare(raw, "INSERT INTO site VALUES (1, ?, ?, ?)");
    const QByteArray name = utf8(site.info.name), code = utf8(site.info.documentCode),
                     designer = utf8(site.info.designer);
    if (!info || !bindText(info.get(), 1, name) || !bindText(info.get(), 2, code) || !bindText(info.get(), 3, designer)
        || sqlite3_step(info.get()) != SQLITE_DONE)
        return {};
    Statement insert = prepare(raw, "INSERT INTO power_group VALUES (?, ?, ?, ?, ?)");
    if (!insert)
        return {};
    int position = 0;
    for (const SiteGroup &group : site.groups) {
        const QByteArray groupName = utf8(group.name);
        const QByteArray project = encodeProject(group.project, versionTag);
        sqlite3_stmt *s = insert.get();
        // A statement that has been stepped must be reset before it takes new values, otherwise
        // the binds fail. On the first pass this changes nothing.
        sqlite3_reset(s);
        // Positions run 0, 1, 2 in the order of the vector, and decodeSite restores that order by
        // sorting on them.
        if (sqlite3_bind_int(s, 1, position++) != SQLITE_OK || !bindText(s, 2, groupName)
            || sqlite3_bind_blob(s, 3, project.constData(), static_cast<int>(project.size()), SQLITE_TRANSIENT)
                != SQLITE_OK
            || sqlite3_bind_int(s, 4, group.supply.supplyIndex) != SQLITE_OK
            || sqlite3_bind_int(s, 5, group.supply.boxIndex) != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE)
            return {};
    }
    if (!exec(raw, "COMMIT"))
        return {};
    // Serialized only after the COMMIT, so the image holds the finished transaction. With flags 0
    // SQLite allocates the image and the caller owns it, hence the copy into the QByteArray and
    // the sqlite3_free.
    sqlite3_int64 size = 0;
    unsigned char *bytes = sqlite3_serialize(raw, "main", &size, 0);
    if (!bytes)
        return {};
    QByteArray file(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(size));
    sqlite3_free(bytes);
    return file;
}

// Every group has to pass: one damaged group refuses the whole file instead of being left out,
// since a later save would otherwise lose it. The site in a refused result is empty.
SiteReadResult decodeSite(QByteArrayView bytes, double versionTag)
{
    // The header tells a foreign or later file before SQLite reads a page of it.
    constexpr QByteArrayView Magic("SQLite format 3\0", 16);
    // An SQLite header is 100 bytes long, so this length check also covers the reads at offsets 60
    // and 68 below. The signature includes its terminating zero, which is why its length of 16 is
    // given explicitly.
    if (bytes.size() < 100 || !bytes.startsWith(Magic))
        return refused(SiteFileStatus::NotASite);
    if (qFromBigEndian<quint32>(bytes.data() + 68) != SiteApplicationId)
        return refused(SiteFileStatus::NotASite);
    // The header keeps user_version at offset 60 and the application id at 68, both big-endian
    // whatever the machine. The version is signed, so a negative one falls into the Damaged case
    // below.
    const qint32 schema = qFromBigEndian<qint32>(bytes.data() + 60);
    if (schema > SiteSchemaVersion)
        return refused(SiteFileStatus::LaterSchema);
    if (schema != SiteSchemaVersion)
        return refused(SiteFileStatus::Damaged, QStringLiteral("неизвестная версия схемы"));
    // Checked after the identity of the file, so a large foreign database is reported as NotASite
    // and not as too large.
    if (bytes.size() > MaxSiteFileSize)
        return refused(SiteFileStatus::TooLarge);

    Database db = openDatabase();
    if (!db)
        return refused(SiteFileStatus::Damaged, QStringLiteral("файл не удалось прочитать"));
    sqlite3 *raw = db.get();
    // SQLite reads its own copy, which it frees with the connection.
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    // The buffer must come from SQLite's allocator, because FREEONCLOSE has SQLite release it with
    // sqlite3_free.
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    if (!copy)
        return refused(SiteFileStatus::TooLarge);
    std::memcpy(copy, bytes.data(), static_cast<std::size_t>(size));
    // When this fails, SQLite has already freed the copy because of FREEONCLOSE, so freeing it
    // here would be a double free. READONLY keeps the statements below from changing the image.
    if (sqlite3_deserialize(raw, "main", copy, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        return refused(SiteFileStatus::Damaged, QStringLiteral("файл не удалось прочитать"));

    {
        // A sound database gives a single row "ok"; otherwise the rows describe problems. It runs
        // before the tables are queried, so that the reads below work on a consistent structure.
        Statement check = prepare(raw, "PRAGMA quick_check");
        if (!check || sqlite3_step(check.get()) != SQLITE_ROW
            || qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check.get(), 0)), "ok") != 0)
            return refused(SiteFileStatus::Damaged, QStringLiteral("структура базы данных нарушена"));
    }
    {
        Statement schemaRows = prepare(raw, "SELECT sql FROM sqlite_schema ORDER BY rowid");
        if (!schemaRows)
            return refused(SiteFileStatus::Damaged, QStringLiteral("структура базы данных нарушена"));
        std::size_t n = 0;
        int step;
        while ((step = sqlite3_step(schemaRows.get())) == SQLITE_ROW) {
            const auto *sql = reinterpret_cast<const char *>(sqlite3_column_text(schemaRows.get(), 0));
            // The bound is tested before SiteSchema is indexed, so an additional table, index,
            // view or trigger is refused here. A missing table is caught by the count after the
            // loop.
            if (n >= std::size(SiteSchema) || !sql || qstrcmp(sql, SiteSchema[n]) != 0)
                return refused(SiteFileStatus::Damaged, QStringLiteral("таблицы файла не те, что пишет программа"));
            ++n;
        }
        if (step != SQLITE_DONE || n != std::size(SiteSchema))
            return refused(SiteFileStatus::Damaged, QStringLiteral("таблицы файла не те, что пишет программа"));
    }

    SiteReadResult result;
    {
        Statement info = prepare(raw, "SELECT name, document_code, designer FROM site");
        if (!info || sqlite3_step(info.get()) != SQLITE_ROW)
            return refused(SiteFileStatus::Damaged, QStringLiteral("нет сведений об объекте"));
        const auto name = readText(info.get(), 0), code = readText(info.get(), 1), designer = readText(info.get(), 2);
        if (!name || !code || !designer)
            return refused(SiteFileStatus::Damaged, QStringLiteral("сведения об объекте повреждены"));
        result.site.info = {*name, *code, *designer};
    }

    Statement groups = prepare(raw, "SELECT name, project, supply, box FROM power_group ORDER BY position");
    if (!groups)
        return refused(SiteFileStatus::Damaged, QStringLiteral("список групп повреждён"));
    int step;
    while ((step = sqlite3_step(groups.get())) == SQLITE_ROW) {
        // Counts the groups already read and ignores the stored position, so labels stay 1, 2, 3
        // even if the stored positions have gaps.
        const int position = static_cast<int>(result.site.groups.size());
        if (position >= MaxSiteGroups)
            return refused(SiteFileStatus::Damaged, QStringLiteral("групп больше %1").arg(MaxSiteGroups));
        sqlite3_stmt *s = groups.get();
        const auto name = readText(s, 0);
        if (!name)
            return refused(SiteFileStatus::Damaged, QStringLiteral("имя группы %1 повреждено").arg(position + 1));
        // SQLite does not enforce declared column types: an INTEGER column can hold text, which
        // sqlite3_column_int64 would silently turn into a number.
        if (sqlite3_column_type(s, 1) != SQLITE_BLOB || sqlite3_column_type(s, 2) != SQLITE_INTEGER
            || sqlite3_column_type(s, 3) != SQLITE_INTEGER)
            return refused(
                SiteFileStatus::Damaged, groupLabel(position, *name) + QStringLiteral(": данные повреждены"));
        // The view points into SQLite's memory and is good only until the next step, so the
        // project is decoded within this pass.
        const QByteArrayView blob(static_cast<const char *>(sqlite3_column_blob(s, 1)), sqlite3_column_bytes(s, 1));
        DecodedProject decoded = decodeProject(blob, versionTag, Project{});
        if (decoded.status == ProjectFileStatus::OtherVersion)
            return refused(SiteFileStatus::OtherVersion, groupLabel(position, *name));
        if (decoded.status != ProjectFileStatus::Ok)
            return refused(SiteFileStatus::Damaged,
                groupLabel(position, *name) + QStringLiteral(": ") + projectDamage(decoded.status));
        // A project can decode with status Ok and still carry a later format. The whole site is
        // then refused.
        if (decoded.laterFormat)
            return refused(SiteFileStatus::LaterSchema);
        SiteGroup group;
        group.name = *name;
        group.project = std::move(decoded.project);
        // The stored integers have 64 bits and are clamped before they are narrowed. Without that,
        // 4294967296 would wrap to 0 and pass as the first supply; clamped it becomes 1000.
        // Anything below -2 becomes -2, which validChoice rejects.
        const sqlite3_int64 supply = sqlite3_column_int64(s, 2), box = sqlite3_column_int64(s, 3);
        group.supply = {static_cast<int>(std::clamp<sqlite3_int64>(supply, -2, 1000)),
            static_cast<int>(std::clamp<sqlite3_int64>(box, -2, 1000))};
        if (!validChoice(group.supply, group.project.settings.supplyVoltage))
            return refused(SiteFileStatus::Damaged,
                groupLabel(position, *name) + QStringLiteral(": неизвестный источник питания"));
        result.site.groups.push_back(std::move(group));
    }
    // The loop also ends when a step fails, so only SQLITE_DONE proves that every group was read.
    if (step != SQLITE_DONE)
        return refused(SiteFileStatus::Damaged, QStringLiteral("список групп повреждён"));
    // SiteSession indexes its current group without asking whether there is one, so an empty list
    // must not get through.
    if (result.site.groups.empty())
        return refused(SiteFileStatus::Damaged, QStringLiteral("в файле нет ни одной группы"));
    result.status = SiteFileStatus::Ok;
    return result;
}

SiteReadResult readSiteFile(const QString &path, double versionTag)
{
    const FileContents contents = readLockedFile(path, MaxSiteFileSize);
    if (contents.status == FileContents::Status::Unavailable)
        return refused(SiteFileStatus::Busy);
    if (contents.status == FileContents::Status::TooLarge)
        return refused(SiteFileStatus::TooLarge);
    return decodeSite(contents.bytes, versionTag);
}

// The bytes are complete before the path is touched, so a failed encoding leaves an existing file
// as it was.
SiteFileStatus writeSiteFile(const QString &path, const Site &site, double versionTag)
{
    const QByteArray bytes = encodeSite(site, versionTag);
    if (bytes.isEmpty())
        return SiteFileStatus::SaveFailed;
    return replaceFile(path, bytes) ? SiteFileStatus::Ok : SiteFileStatus::SaveFailed;
}

// The detail appears only for Damaged and OtherVersion. It is set into a sentence that brings its
// own full stop, so details are written without one.
QString siteFileMessage(const SiteReadResult &result)
{
    switch (result.status) {
    case SiteFileStatus::Ok:
        return QStringLiteral("Объект успешно загружен");
    case SiteFileStatus::Busy:
        return QStringLiteral("Невозможно открыть файл объекта. Возможно, он используется другой программой.");
    case SiteFileStatus::TooLarge:
        return QStringLiteral("Файл объекта слишком велик: программа таких не пишет.");
    case SiteFileStatus::NotASite:
        return QStringLiteral("Это не файл объекта Токобаланса.");
    case SiteFileStatus::LaterSchema:
        return QStringLiteral(
            "Файл объекта записан более новой версией программы. Обновите программу, чтобы открыть его.");
    case SiteFileStatus::Damaged:
        return QStringLiteral("Файл объекта повреждён: %1.").arg(result.detail);
    case SiteFileStatus::OtherVersion:
        return QStringLiteral("Файл объекта записан другой версией программы (%1).").arg(result.detail);
    case SiteFileStatus::SaveFailed:
        return QStringLiteral("Не удалось сохранить файл объекта!");
    }
    return {};
}

Message siteFileNotice(const SiteReadResult &result)
{
    return notice(
        siteFileMessage(result), result.status == SiteFileStatus::Ok ? MessageIcon::Information : MessageIcon::Error);
}

// For failed saves: the icon is an error whatever the status, and Ok would bring up the text about
// loading.
Message siteSaveNotice(SiteFileStatus status)
{
    SiteReadResult result;
    result.status = status;
    return notice(siteFileMessage(result), MessageIcon::Error);
}

} // namespace toko
