#pragma once

#include "model/AddressableLine.h"
#include "model/Project.h"

#include <variant>

namespace toko {

// What a row's parameter dialog hands back, by its device's kind: the loop load of a loop
// panel, the addressable line of a line controller, or a device of the user's own.
using RowParameters = std::variant<LoopLoad, AddressableLine, UserDeviceParams>;

// Writes the parameters into the row by their kind and shows its currents afresh; false, and
// nothing written, for an addressable line beyond its limits.
bool applyRowParameters(Project &project, int position, const RowParameters &parameters);

} // namespace toko
