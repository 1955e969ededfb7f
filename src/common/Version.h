#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

namespace toko {

// A four-part version major.minor.release.build, compared in that order.
struct VersionNumber {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t release = 0;
    std::uint16_t build = 0;

    auto operator<=>(const VersionNumber &) const = default;
};

// "неизвестно" when major and minor are both 0, otherwise "1.6.1.55".
QString FormatVersion(const VersionNumber &version);

// Up to four dot-separated integers, each kept to its low 16 bits; anything that does not
// read as a number makes the whole result 0.0.0.0. Text after the fourth number is ignored.
VersionNumber ParseVersion(QStringView text);

} // namespace toko
