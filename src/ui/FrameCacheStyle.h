#pragma once

#include <QProxyStyle>
#include <QSize>
#include <QtGlobal>

#include <unordered_map>

class QImage;

namespace toko {

// Fusion with the panels of line edits drawn from pictures it keeps. Fusion strokes each edit's
// rounded frame and shadow line antialiased, the dearest part of the window's first paint, and
// the window shows dozens of edits of a few sizes. A kept picture is used only where it is the
// same pixels: the panel drawn onto a plain colour, put where the painter's pixels under it
// are all that colour, by a whole-pixel shift. Anywhere else (another background, a scaled
// or rotated painter, a translucent painter, a device that is not an image) the panel is drawn
// as Fusion draws it.
class FrameCacheStyle : public QProxyStyle {
    Q_OBJECT

public:
    FrameCacheStyle();

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override;

    // How many panels were drawn from a kept picture and how many pictures were made, for tests.
    int reuseCount() const { return m_reused; }
    int pictureCount() const { return m_made; }

private:
    struct Key {
        QSize size;
        int format;
        quint32 state;
        int lineWidth, midLineWidth;
        QRgb background, base, window, highlight;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const noexcept;
    };

    bool drawKept(const QStyleOption &option, QPainter &painter, const QWidget *widget) const;

    mutable std::unordered_map<Key, QImage, KeyHash> m_pictures;
    mutable qsizetype m_keptBytes = 0;
    mutable int m_reused = 0;
    mutable int m_made = 0;
};

// Makes FrameCacheStyle the application's style where the platform's style is Fusion; any
// other style is left as it is.
void useFrameCacheStyle();

} // namespace toko
