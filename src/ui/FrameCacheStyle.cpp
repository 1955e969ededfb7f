/*
 * Draws line edit panels from a cache of finished pictures. Each panel request first passes checks
 * on the painter, its target image and the pixels under the panel; if one fails, the base style
 * draws it directly. Otherwise a key of size, state and colours finds the picture, or the base
 * style paints a new one at the origin, and it is copied into place. The cache and its counters
 * are mutable because Qt's drawing methods are const.
 */
#include "ui/FrameCacheStyle.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionFrame>

#include <cmath>
#include <cstring>

namespace toko {
namespace {

// 8 << 20 is 8,388,608 bytes. The total is checked before a picture is added, so it can pass the
// limit by the last one.
constexpr qsizetype KeptBytesLimit = 8 << 20;

// The image a raster painter draws on, with the whole-pixel shift from the painter's
// coordinates to the image's; null where the painter is anything else.
QImage *rasterTarget(QPainter &painter, QPoint &shift)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    // The cast is valid only because the device type was checked above.
    auto *image = static_cast<QImage *>(engine->paintDevice());
    // Both formats hold one 32-bit QRgb per pixel, which plainColour relies on when it reads scan
    // lines.
    if (image->devicePixelRatio() != 1.0
        || (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    // Types above TxTranslate scale, rotate or shear. A shift of 10.5 is refused as well, since
    // antialiased edges would fall on other pixels than in the kept picture.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx())
        || transform.dy() != std::floor(transform.dy()))
        return nullptr;
    shift = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    return image;
}

// The one opaque colour every pixel of area has, if they all have the same.
bool plainColour(const QImage &image, const QRect &area, QRgb &colour)
{
    // An area partly outside the image is refused, which also keeps the scan line reads below
    // within bounds.
    if (area.isEmpty() || !image.rect().contains(area))
        return false;
    const QRgb *first = reinterpret_cast<const QRgb *>(image.constScanLine(area.top())) + area.left();
    colour = first[0];
    if (qAlpha(colour) != 255)
        return false;
    // The first row is compared pixel by pixel and then serves as the pattern for the rest: for an
    // area of 100 × 22, 99 comparisons, then 21 memcmp calls of 400 bytes.
    for (int x = 1; x < area.width(); ++x)
        if (first[x] != colour)
            return false;
    const auto lineBytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        if (std::memcmp(reinterpret_cast<const QRgb *>(image.constScanLine(y)) + area.left(), first, lineBytes) != 0)
            return false;
    return true;
}

} // namespace

std::size_t FrameCacheStyle::KeyHash::operator()(const Key &key) const noexcept
{
    return qHashMulti(0, key.size.width(), key.size.height(), key.format, key.state, key.lineWidth, key.midLineWidth,
        key.background, key.base, key.window, key.highlight);
}

FrameCacheStyle::FrameCacheStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
{
}

void FrameCacheStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelLineEdit && option && painter && drawKept(*option, *painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

bool FrameCacheStyle::drawKept(const QStyleOption &option, QPainter &painter, const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(&option);
    // The key holds only the base brush's colour, so a gradient or texture there could not be told
    // apart and is left to Fusion.
    if (!frame || painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.brush().style() != Qt::NoBrush || frame->palette.base().style() != Qt::SolidPattern)
        return false;
    QPoint shift;
    QImage *target = rasterTarget(painter, shift);
    QRgb background = 0;
    if (!target || !plainColour(*target, frame->rect.translated(shift), background))
        return false;

    // Fusion's panel reads the base, window and highlight colours and the state, nothing else.
    const Key key{frame->rect.size(), target->format(), static_cast<quint32>(frame->state), frame->lineWidth,
        frame->midLineWidth, background, frame->palette.base().color().rgba(), frame->palette.window().color().rgba(),
        frame->palette.highlight().color().rgba()};
    auto kept = m_pictures.find(key);
    if (kept == m_pictures.end()) {
        if (m_keptBytes > KeptBytesLimit) {
            m_pictures.clear();
            m_keptBytes = 0;
        }
        QImage picture(frame->rect.size(), target->format());
        picture.fill(background);
        {
            // The inner block ends this painter before the picture is measured and moved into the
            // map.
            QPainter picturePainter(&picture);
            picturePainter.setRenderHints(painter.renderHints());
            QStyleOptionFrame atOrigin = *frame;
            atOrigin.rect.moveTo(0, 0);
            // Calls the base class directly; going through the override would enter drawKept
            // again.
            QProxyStyle::drawPrimitive(PE_PanelLineEdit, &atOrigin, &picturePainter, widget);
        }
        m_keptBytes += picture.sizeInBytes();
        kept = m_pictures.emplace(key, std::move(picture)).first;
        ++m_made;
    } else {
        ++m_reused;
    }
    painter.drawImage(frame->rect.topLeft(), kept->second);
    return true;
}

void useFrameCacheStyle()
{
    QStyle *current = QApplication::style();
    // A second call finds the style already installed and changes nothing.
    if (qobject_cast<FrameCacheStyle *>(current)
        || current->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // The application takes ownership of the new style.
    QApplication::setStyle(new FrameCacheStyle);
}

} // namespace toko
