#pragma once

#include "common/Version.h"

#include <QString>

namespace toko {

// The maker's home page, opened by a click on the logo.
inline const QString MakerHomePage = QStringLiteral("https://veltan.example/");

// The maker's contact lines of the About box.
inline const QString MakerPhoneLine = QStringLiteral("Тел.: +7 (000) 000-00-00");
inline const QString MakerEmailLine = QStringLiteral("Email: info@veltan.example");

inline const QString AboutCaption = QStringLiteral("О программе");

// The whole text of the About box for a program of the given version: the title, the version
// ("неизвестно" for 0.0.x.x), the maker's contacts and the six steps of a calculation.
QString aboutText(const VersionNumber &version);

} // namespace toko
