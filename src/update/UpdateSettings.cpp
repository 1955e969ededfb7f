/*
 * Turns the two build-time macros into strings, with no lookup at run time.
 */
#include "update/UpdateSettings.h"

namespace toko {

QString UpdateServiceUrl()
{
    return QStringLiteral(TOKO_UPDATE_SERVICE_URL);
}

QString UpdateProxyHost()
{
    return QStringLiteral(TOKO_UPDATE_PROXY_HOST);
}

} // namespace toko
