#include "ui/UiLook.h"

#include "dialogs/UiScale.h"

#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace toko {
namespace {

const QString Tahoma = QStringLiteral("Tahoma");
const QString Fallback = QStringLiteral("DejaVu Sans");

// Wine ships a Tahoma with Cyrillic that fontconfig does not list; load it into the program.
QString loadFamily()
{
    if (QFontDatabase::families().contains(Tahoma))
        return Tahoma;
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    bool loaded = false;
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = dir + QLatin1String(file);
        if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            loaded = true;
    }
    return loaded && QFontDatabase::families().contains(Tahoma) ? Tahoma : Fallback;
}

} // namespace

QString uiFontFamily()
{
    static const QString family = loadFamily();
    return family;
}

QFont uiFont(double designPixels, bool bold)
{
    QFont font(uiFontFamily());
    // Pixel heights, not points: the layout is in pixels, and Qt's own high-DPI scaling
    // turns these device-independent pixels into screen pixels.
    font.setPixelSize(scaled(designPixels));
    font.setBold(bold);
    return font;
}

void setBackground(QWidget &widget, const QColor &colour)
{
    // Only the widget's own background role: the edits and lists inside keep their white.
    QPalette palette = widget.palette();
    palette.setColor(widget.backgroundRole(), colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace toko
