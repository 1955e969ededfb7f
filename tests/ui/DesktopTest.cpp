// The window on a desktop: it grows and gives the height to the selection and the listing,
// keeps its texts readable under a dark desktop palette and remembers its place.

#include "FormFixture.h"
#include "common/TestFiles.h"

#include "project/ProjectFile.h"
#include "project/SampleProjects.h"
#include "ui/SelectionRowView.h"
#include "ui/SupplyListRowView.h"
#include "ui/UiLook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace toko::testing_support {
namespace {

using namespace toko::test_files;

const QString Opened = QStringLiteral("Конфигурация приборов успешно загружена!");

// Whether the widget can be seen whole in its window: no ancestor (a scrolled view, the window
// itself) cuts more than the one pixel the designed listing height leaves off its last row.
bool seenWhole(const QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    const QWidget *window = widget->window();
    const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    QRect seen = rect;
    for (const QWidget *p = widget->parentWidget(); p != nullptr; p = p->parentWidget())
        seen &= p == window ? window->rect() : QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return seen.width() == rect.width() && seen.height() >= rect.height() - 1;
}

class DesktopTest : public FormTest {
protected:
    // 30 rows of the selection, and the 25 rows of the listing built.
    void openFullProject()
    {
        Project full;
        for (int i = 0; i < MaxSelectedRows; ++i)
            addDevice(full, samples::TwentyLoopPanel, 1);
        refreshAllRows(full);
        const QString path = dir.filePath(QStringLiteral("full.cnfg"));
        writeAll(path, encodeProject(full, samples::VersionTag));
        messages.expect(Opened);
        form->openConfiguration(path);
        ASSERT_EQ(project().rowCount(), MaxSelectedRows);
        ASSERT_NE(form->supplyListRow(SupplyListRowCount - 1), nullptr);
    }

    // The window at a client size, laid out as the desktop would show it.
    void resizeClient(int width, int height)
    {
        form->resize(width, height);
        QCoreApplication::processEvents();
    }

    std::pair<int, int> visibleRows() const
    {
        int selection = 0;
        for (int i = 0; i < project().rowCount(); ++i)
            selection += seenWhole(form->selectionRow(i)) ? 1 : 0;
        int listing = 0;
        for (int i = 0; i < SupplyListRowCount; ++i)
            listing += seenWhole(form->supplyListRow(i)->nameCell()) ? 1 : 0;
        return {selection, listing};
    }

    QTemporaryDir dir;
};

TEST_F(DesktopTest, ATallerWindowShowsMoreRowsAndFullHdShowsThemAll)
{
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    openFullProject();
    const QSize start = form->size();
    EXPECT_EQ(start.height(), form->startHeight());
    EXPECT_EQ(visibleRows(), std::make_pair(5, 5));

    // Taller only: one column, the extra height shared by the two lists, nothing else grows.
    auto *catalogue = widget<QListWidget>("ListPribor");
    const int catalogueHeight = catalogue->height();
    resizeClient(start.width(), start.height() + 400);
    const auto [tallSelection, tallListing] = visibleRows();
    EXPECT_GT(tallSelection, 5);
    EXPECT_GT(tallListing, 5);
    EXPECT_EQ(catalogue->height(), catalogueHeight);
    EXPECT_EQ(widget<QScrollArea>("Panel1")->verticalScrollBar()->maximum(), 1);

    // A maximised window on a 1920 × 1080 screen, less the title bar and a desktop panel.
    resizeClient(1920, 1000);
    EXPECT_EQ(visibleRows(), std::make_pair(MaxSelectedRows, SupplyListRowCount));
    EXPECT_EQ(catalogue->height(), catalogueHeight);
    EXPECT_TRUE(seenWhole(widget<QWidget>("BtnCalc")));
    EXPECT_TRUE(seenWhole(widget<QWidget>("ChasS")));

    // Back at the start size, the designed layout again.
    resizeClient(start.width(), start.height());
    EXPECT_EQ(visibleRows(), std::make_pair(5, 5));
    EXPECT_EQ(widget<QScrollArea>("Panel1")->verticalScrollBar()->maximum(), 1);
}

TEST_F(DesktopTest, SizeAndPlaceAreRememberedBetweenRuns)
{
    const QSize start = form->size();
    form->setGeometry(40, 60, start.width() + 100, start.height() + 150);
    const QRect placed = form->geometry();
    ASSERT_TRUE(form->close());

    createForm(96);
    EXPECT_EQ(form->geometry(), placed);
    // The start height stays the designed one, whatever size the window comes up in.
    EXPECT_EQ(form->startHeight(), start.height());
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the widget's text is painted on: its own field for edits, lists and buttons, otherwise
// the nearest widget that fills its background.
QColor backgroundOf(const QWidget &widget)
{
    const QPalette &palette = widget.palette();
    if (qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget))
        return palette.color(QPalette::Active, QPalette::Base);
    if (qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QPushButton *>(&widget)
        || (qobject_cast<const QToolButton *>(&widget) && !static_cast<const QToolButton &>(widget).autoRaise()))
        return palette.color(QPalette::Active, QPalette::Button);
    for (const QWidget *w = &widget; w != nullptr; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Active, w->backgroundRole());
    }
    return palette.color(QPalette::Active, QPalette::Window);
}

QColor textOf(const QWidget &widget)
{
    const QPalette &palette = widget.palette();
    if (qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget))
        return palette.color(QPalette::Active, QPalette::Text);
    if (qobject_cast<const QAbstractButton *>(&widget) && !qobject_cast<const QRadioButton *>(&widget))
        return palette.color(QPalette::Active, QPalette::ButtonText);
    if (qobject_cast<const QComboBox *>(&widget))
        return palette.color(QPalette::Active, QPalette::ButtonText);
    return palette.color(QPalette::Active, widget.foregroundRole());
}

bool carriesText(const QWidget &widget)
{
    if (auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->text().isEmpty();
    if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return !button->text().isEmpty();
    if (auto *group = qobject_cast<const QGroupBox *>(&widget))
        return !group->title().isEmpty();
    return qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QAbstractItemView *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget) || qobject_cast<const QComboBox *>(&widget);
}

// The enabled text-carrying controls whose text and background differ by less than 4.5 : 1.
QStringList unreadable(const QWidget &window)
{
    QStringList found;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled() || !carriesText(*w))
            continue;
        const double ratio = contrast(textOf(*w), backgroundOf(*w));
        if (ratio < 4.5)
            found.append(QStringLiteral("%1 %2 (%3)")
                             .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                             .arg(ratio, 0, 'f', 2));
    }
    return found;
}

QPalette darkFusionPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

TEST(ProgramPalette, NoRoleIsLeftToTheDesktopTheme)
{
    // Qt resolves the application's palette against the theme's: a role not marked as set
    // would take the dark theme's colour.
    QPalette theme = darkFusionPalette();
    theme.setResolveMask(0);
    const QPalette program = programPalette();
    EXPECT_EQ(program.resolve(theme), program);
    EXPECT_GT(program.color(QPalette::Base).lightness(), 200);
    EXPECT_LT(program.color(QPalette::Text).lightness(), 60);
}

TEST_F(DesktopTest, TextsStayReadableUnderADarkDesktopPalette)
{
    const QPalette desktop = QApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{desktop};
    ASSERT_EQ(QApplication::style()->name(), u"fusion");

    const auto fillWindow = [&] {
        createForm(96);
        openFullProject();
        focusRow(1); // the highlighted row
        click(widget<QToolButton>("BtnCalc"));
        resizeClient(1920, 1000);
    };

    // The dark palette alone blanks the texts on the fixed light backgrounds ...
    QApplication::setPalette(darkFusionPalette());
    fillWindow();
    EXPECT_FALSE(unreadable(*form).isEmpty());

    // ... the program's own palette, as it starts with, keeps them all readable.
    QApplication::setPalette(darkFusionPalette());
    useProgramPalette();
    fillWindow();
    // 30 rows, one highlighted, and the listing's caption in red: no supply carries them.
    EXPECT_EQ(unreadable(*form), QStringList());
    const QLineEdit *highlighted = form->selectionRow(1)->nameField();
    EXPECT_GE(contrast(textOf(*highlighted), backgroundOf(*highlighted)), 4.5);

    // A small group with its supplies listed and one of them chosen.
    const QString small = dir.filePath(QStringLiteral("small.cnfg"));
    writeAll(small, encodeProject(samples::worked12V(), samples::VersionTag));
    messages.expect(Opened);
    form->openConfiguration(small);
    click(widget<QToolButton>("BtnCalc"));
    click(form->supplyListRow(0)->choice());
    ASSERT_FALSE(form->supplyListRow(0)->supplyLink()->text().isEmpty());
    EXPECT_EQ(unreadable(*form), QStringList());
}

} // namespace
} // namespace toko::testing_support
