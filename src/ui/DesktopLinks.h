#pragma once

#include "update/UpdateOutcome.h"

namespace toko {

// Opens web addresses in the desktop's default browser and returns at once. Only http and
// https addresses are ever opened.
class DesktopLinkOpener final : public LinkOpener {
public:
    bool openLink(const QUrl &url) override;
};

} // namespace toko
