#include "platform/ProgramFonts.h"

#include <QFontDatabase>
#include <QString>

// The resource lives in a static library: naming it here links it in.
static void initFontResource()
{
    Q_INIT_RESOURCE(toko_fonts);
}

namespace toko {

void addProgramFonts()
{
    static const bool added = [] {
        initFontResource();
        for (const char *face : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(face));
        return true;
    }();
    (void)added;
}

} // namespace toko
