// The kept pictures of line-edit panels against Fusion drawing each panel itself: the same
// pixels wherever a picture is used, and Fusion's own drawing wherever one would not be the same.

#include "ui/FrameCacheStyle.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// One line-edit look to compare: the name appears only in failure traces, the other fields go into
// the style option.
struct PanelCase {
    const char *name;
    QSize size;
    QStyle::State state;
    QColor base;
};

// The set varies size, state and base colour, since a kept picture may be shared only where all of
// them agree. The first entry also serves the test of the uncached cases.
const PanelCase Panels[] = {
    {"result cell", {166, 18}, QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_ReadOnly, Qt::white},
    {"typed-in edit", {32, 21}, QStyle::State_Enabled | QStyle::State_Sunken, Qt::white},
    {"focused edit", {180, 22}, QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Active, Qt::white},
    {"hovered edit", {57, 19}, QStyle::State_Enabled | QStyle::State_MouseOver, QColor(250, 250, 210)},
    {"disabled cell", {310, 18}, QStyle::State_Sunken, QColor(239, 239, 239)},
    {"tiny", {3, 3}, QStyle::State_Enabled, Qt::white},
};

// The rectangle is in painter coordinates, so a panel lands on the image at the painter's shift
// plus this position.
QStyleOptionFrame panelOption(const PanelCase &panel, QPoint at)
{
    QStyleOptionFrame option;
    option.rect = QRect(at, panel.size);
    option.state = panel.state;
    option.lineWidth = 2;
    // Setting a role without a group sets it for the active, inactive and disabled groups alike,
    // so the disabled panel gets its base colour too.
    option.palette.setColor(QPalette::Base, panel.base);
    option.palette.setColor(QPalette::Window, QColor(215, 228, 242));
    return option;
}

// Large enough for every spot of the first test: the widest panel, 310 pixels, starts at x = 101 +
// 17 = 118 and ends before 428 of 480.
QImage canvas(QImage::Format format, const QColor &background)
{
    QImage image(480, 260, format);
    image.fill(background);
    return image;
}

void drawPanel(const QStyle &style, QImage &image, QPoint shift, const QStyleOptionFrame &option)
{
    // The painter ends with this function, so the image is complete when the caller compares it.
    QPainter painter(&image);
    painter.translate(shift);
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
}

// Each test gets a new fixture and with it a new cached style, so the picture and reuse counters
// start from zero.
class FrameCacheStyleTest : public ::testing::Test {
protected:
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    toko::FrameCacheStyle cached;
};

TEST_F(FrameCacheStyleTest, KeptPicturesGiveFusionsPixelsOnPlainBackgrounds)
{
    // The factory returns null for a style it does not have; stopping here keeps the drawing below
    // from dereferencing it.
    ASSERT_TRUE(fusion);
    int draws = 0;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const QColor &background : {QColor(215, 228, 242), QColor(Qt::white), QColor(60, 20, 90)}) {
            for (const PanelCase &panel : Panels) {
                // Edits at their own origin, and cells drawn in a row of a host, at odd offsets.
                for (const auto &[shift, at] : {std::pair{QPoint(0, 0), QPoint(0, 0)},
                         std::pair{QPoint(13, 7), QPoint()}, std::pair{QPoint(101, 33), QPoint(17, 150)}}) {
                    SCOPED_TRACE(testing::Message()
                        << panel.name << " format " << format << " background " << background.name().toStdString()
                        << " at " << shift.x() << "," << shift.y() << "+" << at.x() << "," << at.y());
                    const QStyleOptionFrame option = panelOption(panel, at);
                    // Both images start from the same fill and the whole canvas is compared, so a
                    // pixel painted outside the panel fails as well.
                    QImage expected = canvas(format, background);
                    QImage actual = canvas(format, background);
                    drawPanel(*fusion, expected, shift, option);
                    drawPanel(cached, actual, shift, option);
                    EXPECT_EQ(actual, expected);
                    ++draws;
                }
            }
        }
    }
    // One picture for each size, state, colour and format, shared by every spot it is drawn at.
    EXPECT_EQ(cached.pictureCount(), 2 * 3 * static_cast<int>(std::size(Panels)));
    // 2 formats, 3 backgrounds, 6 panels and 3 spots make 108 draws. The first spot of each
    // combination makes its picture, 36 in all, and the other two reuse it, which leaves 72
    // reuses.
    EXPECT_EQ(cached.reuseCount(), draws - cached.pictureCount());
}

TEST_F(FrameCacheStyleTest, DrawsAsFusionWhereAPictureWouldDiffer)
{
    ASSERT_TRUE(fusion);
    // The first test shows this panel being kept on an opaque white image of the same format, so
    // in each case below only the altered background or painter can rule a picture out.
    const PanelCase &panel = Panels[0];
    // Applies one disturbance to both images or both painters, draws the panel with each style and
    // expects equal results. prepare changes the pixels beforehand, setUp changes the painter.
    const auto compare = [&](const char *what, const std::function<void(QImage &)> &prepare,
                             const std::function<void(QPainter &)> &setUp) {
        SCOPED_TRACE(what);
        QImage expected = canvas(QImage::Format_ARGB32_Premultiplied, Qt::white);
        // The copy shares its data only until one of the two is painted on, so drawing into one
        // never shows in the other.
        QImage actual = expected;
        prepare(expected);
        prepare(actual);
        const QStyleOptionFrame option = panelOption(panel, QPoint(5, 5));
        for (auto [style, image] : {std::pair<const QStyle *, QImage *>{fusion.get(), &expected}, {&cached, &actual}}) {
            QPainter painter(image);
            setUp(painter);
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
        }
        EXPECT_EQ(actual, expected);
    };
    // Generic, so the same lambda fits both the image and the painter parameter.
    const auto nothing = [](auto &) {};
    compare(
        "gradient under the panel",
        [](QImage &image) {
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, 0, 40);
            gradient.setColorAt(0, Qt::white);
            // The gradient runs over 40 rows and the panel covers rows 5 to 22, so no single
            // background colour lies beneath it.
            gradient.setColorAt(1, QColor(166, 202, 240));
            painter.fillRect(image.rect(), gradient);
        },
        nothing);
    // Pixel (5, 5) is the panel's top left corner; a check that samples the background elsewhere
    // would miss it.
    compare(
        "one odd pixel under a corner", [](QImage &image) { image.setPixel(5, 5, qRgb(255, 0, 0)); }, nothing);
    // This background is uniform, but not opaque.
    compare(
        "translucent background", [](QImage &image) { image.fill(QColor(0, 0, 255, 128)); }, nothing);
    compare("scaled painter", nothing, [](QPainter &painter) { painter.scale(1.5, 1.5); });
    compare("half-pixel shift", nothing, [](QPainter &painter) { painter.translate(0.5, 0); });
    compare("translucent painter", nothing, [](QPainter &painter) { painter.setOpacity(0.5); });
    // The panel then starts at x = 475, so only 5 of its 166 columns fall on the image.
    compare("panel outside the image", nothing, [](QPainter &painter) { painter.translate(470, 0); });
    // Checked once for all the cases, as they share one cached style: none of them may store a
    // picture, even one that is never reused.
    EXPECT_EQ(cached.reuseCount(), 0);
    EXPECT_EQ(cached.pictureCount(), 0);
}

} // namespace
