#pragma once

#include <QString>

namespace toko {

// The window's caption for a project: "объект-5.cnfg — Токобаланс ZEZ Калвер", with the
// project's title after the file name when it has one ("объект-5.cnfg (Склад) — …"), and
// Qt's modified mark "[*]" after the name. Without a file the title, or nothing, stands first.
QString documentCaption(const QString &fileName, const QString &projectTitle);

} // namespace toko
