#include "platform/ProgramFonts.h"

namespace toko {

void addProgramFonts()
{
}

} // namespace toko
