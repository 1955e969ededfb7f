/*
 * Passes web links to the desktop's browser and refuses other addresses.
 */
#include "ui/DesktopLinks.h"

#include <QDesktopServices>

namespace toko {

bool DesktopLinkOpener::openLink(const QUrl &url)
{
    if (!isWebLink(url.toString()))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace toko
