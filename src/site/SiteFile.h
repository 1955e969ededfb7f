#pragma once

// The site file (.tbsite): an SQLite database used as an application file format. The file is
// built in memory and saved whole through replaceFile, so it is at every moment the old site or
// the complete new one, and two programs saving it never interleave; it is read whole under a
// lock, checked (application id, schema version, the exact schema, integrity) and only then
// read. Each group keeps its project exactly as a .cnfg file holds it, so a group goes back out
// as a .cnfg file byte for byte.

#include "common/Messages.h"
#include "site/Site.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace toko {

inline constexpr qint64 MaxSiteFileSize = 64 << 20;
inline const QString SiteFileSuffix = QStringLiteral("tbsite");

enum class SiteFileStatus {
    Ok,
    Busy, // cannot be opened, or another program holds it locked
    TooLarge,
    NotASite, // not an SQLite database, or one of another application
    LaterSchema, // written by a later program
    Damaged, // a site file whose content is damaged; detail names what
    OtherVersion, // a group was written by a program of another version tag
    SaveFailed,
};

struct SiteReadResult {
    SiteFileStatus status = SiteFileStatus::Damaged;
    QString detail; // what is damaged: "группа 3 «Этаж 2»: контрольная сумма не совпадает"
    Site site; // complete only when status is Ok
};

QByteArray encodeSite(const Site &site, double versionTag);
SiteReadResult decodeSite(QByteArrayView bytes, double versionTag);

SiteReadResult readSiteFile(const QString &path, double versionTag);
SiteFileStatus writeSiteFile(const QString &path, const Site &site, double versionTag);

// The text the user is shown for a result of reading or a status of saving.
QString siteFileMessage(const SiteReadResult &result);
Message siteFileNotice(const SiteReadResult &result);
Message siteSaveNotice(SiteFileStatus status);

} // namespace toko
