#pragma once

#include "common/Version.h"

#include <QString>

namespace toko {

// The product version stored in an executable by toko_embed_product_version(): on ELF systems a
// note "Tokobalans" of type 1 holding four little-endian 16-bit numbers, on Windows the version
// resource. Any file without it, unreadable or malformed, gives 0.0.0.0.
VersionNumber ReadProductVersion(const QString &path);

// The version of the running program, as it was built (the same its executable stores).
VersionNumber ownProductVersion();

} // namespace toko
