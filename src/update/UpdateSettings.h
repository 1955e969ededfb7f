#pragma once

#include <QString>
#include <QtGlobal>

namespace toko {

// Where the version check goes: fixed by the build (CMake cache variables UpdateServiceUrl and
// UpdateProxyHost). An empty proxy host leaves the proxy to the desktop's settings.
QString UpdateServiceUrl();
QString UpdateProxyHost();
inline constexpr quint16 UpdateProxyPort = 3128;

// A longer answer is not a version answer; reading stops there.
inline constexpr qsizetype MaxUpdateAnswerSize = qsizetype{1} << 20;

inline const QString UpdateServiceCaption = QStringLiteral("Сервис проверки обновлений");

} // namespace toko
