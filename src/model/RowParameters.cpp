/*
 * Hands a dialog's parameters to the operation for the type they hold, then refreshes the row's
 * currents.
 */
#include "model/RowParameters.h"

namespace toko {

bool applyRowParameters(Project &project, int position, const RowParameters &parameters)
{
    if (const auto *load = std::get_if<LoopLoad>(&parameters)) {
        applyLoopLoad(project, position, *load);
    } else if (const auto *line = std::get_if<AddressableLine>(&parameters)) {
        // Leaves before refreshRow, so a refused line does not touch the currents the row shows.
        if (applyAddressableLine(project, position, *line) != LineCheck::Within)
            return false;
    } else if (const auto *device = std::get_if<UserDeviceParams>(&parameters)) {
        applyUserDevice(project, position, *device);
    }
    refreshRow(project, position);
    return true;
}

} // namespace toko
