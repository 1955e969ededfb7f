// Opening a site file from arbitrary bytes: nothing may crash or read outside the data, and every
// site that opens must be written back into a file that opens as the same site and is written
// again byte for byte alike.

#include "project/ProjectCodec.h"
#include "site/SiteFile.h"

#include <cstdint>
#include <cstdlib>

using namespace toko;

namespace {

// The tag of the seed files' groups, so that their projects open.
const double VersionTag = projectVersionTag({1, 6, 1, 55});

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SiteReadResult read = decodeSite(bytes, VersionTag);
    require(read.status == SiteFileStatus::Ok || read.site.groups.empty());
    if (read.status != SiteFileStatus::Ok) {
        require(!siteFileMessage(read).isEmpty());
        return 0;
    }
    require(!read.site.groups.empty() && read.site.groups.size() <= MaxSiteGroups);
    const QByteArray written = encodeSite(read.site, VersionTag);
    const SiteReadResult again = decodeSite(written, VersionTag);
    require(again.status == SiteFileStatus::Ok);
    require(again.site == read.site);
    require(encodeSite(again.site, VersionTag) == written);
    return 0;
}
