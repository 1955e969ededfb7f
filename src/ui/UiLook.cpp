#include "ui/UiLook.h"

#include "dialogs/UiScale.h"
#include "platform/ProgramFonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <memory>

namespace toko {
namespace {

const QString Tahoma = QStringLiteral("Tahoma");
const QString Fallback = QStringLiteral("DejaVu Sans");

// Wine ships a Tahoma with Cyrillic that fontconfig does not list; load it into the program.
// Asking the font database for its families first would make it read every font of the
// system at start-up, so the files are loaded straight away.
QString loadFamily()
{
    addProgramFonts();
    const QString dir = QStringLiteral("/usr/share/wine/fonts/");
    bool loaded = false;
    for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = dir + QLatin1String(file);
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        loaded = loaded || (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(Tahoma));
    }
    if (loaded || QFontInfo(QFont(Tahoma)).family() == Tahoma)
        return Tahoma;
    return Fallback;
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

QPalette programPalette()
{
    // Fusion's palette is a complete light one, every role of it marked as set, so that Qt
    // takes none of them from the desktop theme's palette.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
}

void useProgramPalette()
{
    QApplication::setPalette(programPalette());
}

QPixmap resourcePicture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon resourceIcon(const QString &path)
{
    QIcon icon(resourcePicture(path));
    if (qGuiApp->devicePixelRatio() > 1.0) {
        QString doubled = path;
        doubled.insert(doubled.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        if (QFile::exists(doubled))
            icon.addPixmap(resourcePicture(doubled)); // its ratio of 2 comes from the name
    }
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(resourcePicture(QStringLiteral(":/icons/tokobalans-%1.png").arg(size)));
    return icon;
}

void setBackground(QWidget &widget, const QColor &colour)
{
    // Only the widget's own background role: the edits and lists inside keep their white.
    QPalette palette = widget.palette();
    palette.setColor(widget.backgroundRole(), colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QLabel *captionPanel(QWidget *parent, const QString &objectName, const QString &text, bool bold)
{
    auto *panel = new QLabel(text, parent);
    panel->setObjectName(objectName);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFont(uiFont(11, bold));
    setBackground(*panel, panel->palette().color(QPalette::Button));
    return panel;
}

QLineEdit *captionEdit(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(text);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    // The font before the text: an edit lays its text out at once, in whatever font it has.
    edit->setFont(uiFont(11, true));
    edit->setText(text);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace toko
