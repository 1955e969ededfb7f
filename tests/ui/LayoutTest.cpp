/*
 * Checks the window's geometry, drawing, fonts and names against fixed expectations. The
 * parameterised cases build the form at three resolutions and compare scaled lengths and widget
 * sizes; others shrink the window or give it a low screen and read the scroll range of Panel1 to
 * see how much of the body no longer fits. The rules for start height and position are also called
 * as plain functions with no window. List items are painted into an image whose pixels are read
 * back, and the last cases go through the controls' fonts, glyphs and accessible names.
 */
#include "FormFixture.h"

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/UiScale.h"
#include "ui/CatalogueListDelegate.h"
#include "ui/ResultRowsView.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>

#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace toko::testing_support {
namespace {

// Expected pixel lengths at one resolution. The values follow length × dpi / 96, rounded to the
// nearest pixel with halves going up: at 120 dpi 11 gives 13.75 and so 14, while 2 gives 2.5 and
// so 3.
struct ScaleCase {
    double dpi;
    int s2, s11, s16, s637;
    // Kept apart from s637 because the two do not differ by a fixed amount: the viewport is one
    // pixel wider at 96 and 120 dpi, but equal, 956, at 144.
    int panelClientWidth;
    int capacityCellWidth;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const ScaleCase &c, std::ostream *os)
{
    *os << c.dpi << " dpi";
}

class LayoutAtDpi : public FormTest, public ::testing::WithParamInterface<ScaleCase> { };

TEST_P(LayoutAtDpi, ScalesEveryDesignLengthOnceAndKeepsToolBarAndWidth)
{
    const ScaleCase c = GetParam();
    createForm(c.dpi);
    EXPECT_EQ(scaled(2), c.s2);
    EXPECT_EQ(scaled(11), c.s11);
    EXPECT_EQ(scaled(16), c.s16);
    EXPECT_EQ(scaled(637), c.s637);

    auto *panel = widget<QScrollArea>("Panel1");
    EXPECT_EQ(panel->viewport()->width(), c.panelClientWidth);
    // The tool bar is not scaled: the body starts 42 pixels down at every resolution.
    EXPECT_EQ(panel->y(), 42);
    auto *open = widget<QToolButton>("ToolButton1");
    EXPECT_EQ(open->size(), QSize(55, 42));
    // Seven button widths, 385 pixels, lie between the left edges of the two buttons, so adding,
    // removing or widening anything between them fails here.
    EXPECT_EQ(widget<QToolButton>("ToolButtonUpdate")->x() - open->x(), 7 * 55);

    // Row 1 has one value cell across both columns.
    ResultRowsView *results = form->resultRows();
    EXPECT_EQ(results->standbyCell(1)->width(), c.capacityCellWidth);
    EXPECT_TRUE(results->alarmCell(1)->isHidden());
    EXPECT_FALSE(results->alarmCell(0)->isHidden());

    // The start size is the designed one; the window may grow from it.
    EXPECT_EQ(form->minimumWidth(), form->width());
    // QWIDGETSIZE_MAX is Qt's value for "no limit", so neither direction has an upper bound.
    EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(form->height(), form->startHeight());
    // The whole body fits at the start height: one pixel of scroll range, no more.
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutAtDpi,
    ::testing::Values(ScaleCase{96, 2, 11, 16, 637, 638, 220}, ScaleCase{120, 3, 14, 20, 796, 797, 276},
        ScaleCase{144, 3, 17, 24, 956, 956, 330}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) {
        // Test names may hold only letters, digits and underscores. The cast drops the fraction,
        // as std::to_string on the double would give "96.000000", whose dot is not allowed.
        return std::to_string(static_cast<int>(info.param.dpi)) + "dpi";
    });

TEST_F(FormTest, MadeLowerTheBodyScrollsInsidePanel1AndNeverNarrowerThanAtStart)
{
    auto *panel = widget<QScrollArea>("Panel1");
    const int start = form->height();
    const int width = form->width();
    // Taking 200 pixels off the window adds them to the scroll range, which is 1 at the start
    // height: 1 + 200 = 201.
    form->resize(width, start - 200);
    EXPECT_EQ(panel->height(), form->height() - 42);
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 201);

    // Qt bounds resize() by the minimum size, and the minimum width is the start width, so the 50
    // pixels are not taken off.
    form->resize(width - 50, start);
    EXPECT_EQ(form->width(), width);
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 1);
}

TEST(WindowPlacement, StartsNoTallerThanTheFreePartOfTheScreen)
{
    // The expected height is the designed one, cut to area - frame when that is less, but not
    // below the minimum. For example 736 - 38 = 698 replaces 733, 771 - 38 = 733 just fits, and
    // 100 - 38 = 62 gives way to the minimum of 102.
    const struct {
        const char *what;
        int designed, area, frame, minimum, expected;
    } cases[] = {
        {"a full-HD desktop", 733, 1040, 38, 102, 733},
        {"1366 × 768 with a panel of 32", 733, 736, 38, 102, 698},
        {"exactly enough", 733, 771, 38, 102, 733},
        {"a screen lower than the minimum", 733, 100, 38, 102, 102},
    };
    for (const auto &c : cases)
        EXPECT_EQ(startWindowHeight(c.designed, c.area, c.frame, c.minimum), c.expected) << c.what;
}

TEST_F(FormTest, OnALowScreenTheWindowStartsWithinItAndTheBodyScrolls)
{
    FormOptions low = options(96);
    // The free area starts 32 pixels down and ends at 32 + 736 = 768, so both the top and the
    // bottom edge of the window have to be checked.
    low.screenArea = QRect(0, 32, 1366, 736);
    TForm1 window(messages, low);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int frame = 38;
    EXPECT_LE(window.height() + frame, 736);
    EXPECT_GE(window.y(), 32);
    EXPECT_LE(window.y() + window.height() + frame, 32 + 736);
    // A range of 1 means that the body fits, so anything above it shows that the start height was
    // cut and the rest is reached by scrolling.
    EXPECT_GT(window.findChild<QScrollArea *>(QStringLiteral("Panel1"))->verticalScrollBar()->maximum(), 1);
}

TEST(WindowPlacement, CentredOnTheScreenButNeverAtANegativePosition)
{
    // Each coordinate is half the space left over: (1920 - 660) / 2 = 630 and (1080 - 700) / 2 =
    // 190. In the last two cases the window is larger than the screen in some direction, and the
    // negative result becomes 0.
    EXPECT_EQ(centredWindowPosition({1920, 1080}, {660, 700}), QPoint(630, 190));
    EXPECT_EQ(centredWindowPosition({1025, 769}, {660, 700}), QPoint(182, 34)); // halves truncate
    EXPECT_EQ(centredWindowPosition({800, 600}, {660, 700}), QPoint(70, 0));
    EXPECT_EQ(centredWindowPosition({640, 480}, {990, 1050}), QPoint(0, 0));
}

TEST_F(FormTest, CatalogueListHoldsEveryEntryAtItsCatalogueIndex)
{
    auto *list = widget<QListWidget>("ListPribor");
    ASSERT_EQ(list->count(), DeviceCatalogueSize);
    for (int i = 0; i < DeviceCatalogueSize; ++i)
        EXPECT_EQ(list->item(i)->text(), catalogueDevice(i).name.toString()) << i;
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Nine items fill the list's view.
    EXPECT_EQ(list->viewport()->height(), 9 * 16);
}

// The darkest colour drawn and the leftmost column it reaches.
struct Ink {
    QColor colour;
    // Stays -1 if nothing was drawn, which fails the lower bounds tested on it.
    int left = -1;
};

// Paints one list item in black on white and scans the result column by column from the left, so
// the first pixel that is not white gives the left edge. Antialiased edges are lighter than the
// text colour, which is why the darkest pixel is taken as the colour.
Ink drawnInk(int catalogueIndex, int voltage)
{
    QImage image(400, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        ListPriborDrawItem(painter, image.rect(), catalogueIndex, false, voltage, palette, font);
    }
    Ink ink;
    // One above the highest lightness, 255, so the first inked pixel is always accepted.
    int darkest = 256;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c == Qt::white)
                continue;
            if (ink.left < 0)
                ink.left = x;
            if (c.lightness() < darkest) {
                darkest = c.lightness();
                ink.colour = c;
            }
        }
    }
    return ink;
}

TEST(CatalogueDrawing, TitlesStandOutDevicesIndentUnfeedableDevicesGrey)
{
    constexpr int TwelveVoltOnly = Only12VDeviceIndex;
    constexpr int TwentyFourVoltOnly = Only24VDeviceIndex;
    constexpr int Title = 0;
    constexpr int DualVoltage = 1;

    // Titles must start between columns 5 and 19 and devices at 20 or later, so the two ranges
    // cannot overlap.
    const Ink title = drawnInk(Title, 24);
    EXPECT_GE(title.left, 5);
    EXPECT_LT(title.left, 20);
    EXPECT_EQ(title.colour, QColor(Qt::black));

    EXPECT_GE(drawnInk(DualVoltage, 24).left, 20);
    EXPECT_EQ(drawnInk(DualVoltage, 24).colour, QColor(Qt::black));
    // The same item is drawn at both voltages: grey at the one that cannot feed it, black at the
    // other. This shows that the colour depends on the voltage and not on the item alone.
    EXPECT_EQ(drawnInk(TwelveVoltOnly, 24).colour, QColor(128, 128, 128));
    EXPECT_EQ(drawnInk(TwelveVoltOnly, 12).colour, QColor(Qt::black));
    EXPECT_EQ(drawnInk(TwentyFourVoltOnly, 12).colour, QColor(128, 128, 128));
}

TEST_F(FormTest, EveryControlWritesInTheWindowFontWithCyrillicGlyphs)
{
    // The family is checked only where this font file is installed; elsewhere the test relies on
    // whatever uiFontFamily() returns.
    if (QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))) {
        EXPECT_EQ(uiFontFamily(), QStringLiteral("Tahoma"));
    }
    // One device and a full calculation, so that the first selection, result and supply rows are
    // in use before their fonts are read.
    clickAdd(1);
    click(widget<QToolButton>("BtnCalc"));
    const QList<QWidget *> controls{form->selectionRow(0)->nameField(), form->selectionRow(0)->quantityBox(),
        form->resultRows()->standbyCell(0), widget<QWidget>("Chk12V"), widget<QWidget>("AdvLoadS"),
        widget<QWidget>("ListPribor"), form->supplyListRow(0)->supplyLink()};
    for (QWidget *control : controls) {
        // QFontInfo describes the font actually in use, not the one asked for, so a silent
        // substitution shows up here.
        const QFontInfo info(control->font());
        EXPECT_EQ(info.family(), uiFontFamily()) << control->objectName().toStdString();
        EXPECT_EQ(info.pixelSize(), 11) << control->objectName().toStdString();
    }
    const QFontMetrics metrics(form->font());
    for (QChar c : QStringLiteral("АБВЁЖЩЯабвёжщя«»"))
        EXPECT_TRUE(metrics.inFont(c)) << int(c.unicode());
}

TEST_F(FormTest, EveryControlHasANameAndAnAccessibleName)
{
    for (const char *name :
        {"ToolButton1", "button_save_config", "ToolButton3", "ToolButton6", "ToolButton4", "ToolButton2", "ToolButton5",
            "ToolButtonUpdate", "Chk12V", "Chk24V", "AdvLoadS", "AdvLoadA", "ChasS", "ChasA", "Image1", "ListPribor",
            "SwCopy", "SwAdd", "SwDel", "BtnCalc", "PanelSelPribor", "PanelCalcRIP", "CapRIP"}) {
        QWidget *control = widget<QWidget>(name);
        ASSERT_NE(control, nullptr);
        // A visible text or title serves as the name when no accessible name is set. A property
        // the widget does not have reads as an empty string, so one test fits all widget types.
        const bool named = !control->accessibleName().isEmpty() || !control->property("text").toString().isEmpty()
            || !control->property("title").toString().isEmpty();
        EXPECT_TRUE(named) << name;
    }
}

} // namespace
} // namespace toko::testing_support
