// A stand-in for a private module, built in several broken forms (FAKE_FORM) to show that the
// loader refuses each with a message instead of running or crashing on it.

#include "common/PrivateModule.h"

#include <QtGlobal>

namespace {

struct Table {
    toko::PrivateModuleHeader header;
    int payload;
};

#if FAKE_FORM == 1 // built by another tree: another identifier, the same sizes
const Table Module{{"another-build", sizeof(Table)}, 42};
#elif FAKE_FORM == 2 // the entry answers null
const Table *const ModulePointer = nullptr;
#elif FAKE_FORM == 3 // a shorter table than the program expects
const toko::PrivateModuleHeader Module{toko::PrivateModuleBuildId, sizeof(toko::PrivateModuleHeader)};
#elif FAKE_FORM == 4 // no identifier at all
const Table Module{{nullptr, sizeof(Table)}, 42};
#elif FAKE_FORM == 5 // this build's own module
const Table Module{{toko::PrivateModuleBuildId, sizeof(Table)}, 42};
#endif

} // namespace

#if FAKE_FORM == 2
extern "C" Q_DECL_EXPORT const void *tokobalansFakeModule()
{
    return ModulePointer;
}
#elif FAKE_FORM != 6 // form 6 has no entry at all
extern "C" Q_DECL_EXPORT const void *tokobalansFakeModule()
{
    return &Module;
}
#endif
