// The window's picture right after start, compared pixel for pixel with a reference grab: work
// that makes the start faster must not change what the user sees. The window is built as the
// program builds it (the application prepared by prepareApplication), at 96 dpi with the comma.
//
// When the look changes on purpose, refresh the reference (see tests/ui/data/README.md):
//   TOKO_REFRESH_START_PICTURE=1 build/tests/ui/ui_picture_tests
// The reference records the font family it was taken with; on a machine whose window font is
// another family the pictures cannot match and the comparison is skipped with a note.

#include "common/Messages.h"
#include "ui/Mainunit.h"
#include "ui/Startup.h"
#include "ui/UiLook.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString ReferencePath = QStringLiteral(TOKO_UI_TEST_DATA "/start-window.png");
const QString FontKey = QStringLiteral("font");

class NoMessages : public toko::Messages {
public:
    toko::MessageAnswer show(const toko::Message &message) override
    {
        ADD_FAILURE() << "unexpected message: " << message.text.toStdString();
        return toko::MessageAnswer::Ok;
    }
};

// A day before the reminder of an outdated version is due.
class EarlyClock : public toko::Clock {
public:
    QDate today() const override { return {2019, 11, 1}; }
};

// The settled picture of a freshly shown window.
QImage startPicture()
{
    NoMessages messages;
    EarlyClock clock;
    toko::FormOptions options;
    options.clock = &clock;
    options.decimalSeparator = QLatin1Char(',');
    options.logicalDpi = 96;
    options.screenArea = QRect(0, 0, 1920, 1040);
    toko::TForm1 form(messages, options);
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::qWait(50); // anything queued by the first paint
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first differing pixel, for the failure message.
QString firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
    return {};
}

TEST(StartPicture, WindowLooksAsTheReference)
{
    const QImage picture = startPicture();
    ASSERT_FALSE(picture.isNull());
    if (qEnvironmentVariableIsSet("TOKO_REFRESH_START_PICTURE")) {
        QImage stored = picture;
        stored.setText(FontKey, toko::uiFontFamily());
        ASSERT_TRUE(stored.save(ReferencePath, "PNG")) << ReferencePath.toStdString();
        GTEST_SKIP() << "reference written: " << ReferencePath.toStdString();
    }
    QImage reference(ReferencePath, "PNG");
    ASSERT_FALSE(reference.isNull()) << "no reference picture " << ReferencePath.toStdString();
    if (reference.text(FontKey) != toko::uiFontFamily())
        GTEST_SKIP() << "the reference was taken with the font " << reference.text(FontKey).toStdString()
                     << ", this machine draws the window with " << toko::uiFontFamily().toStdString();
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), reference.size());
    if (picture != reference) {
        picture.save(QDir::temp().filePath(QStringLiteral("start-window-actual.png")), "PNG");
        FAIL() << "the window differs from the reference at " << firstDifference(picture, reference).toStdString()
               << "; the grab is saved as "
               << QDir::temp().filePath(QStringLiteral("start-window-actual.png")).toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir runtimeDir;
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    // Offscreen always: the picture must not depend on a desktop's theme or scaling.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_FONT_DPI");
    QApplication app(argc, argv);
    toko::prepareApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
