/*
 * Checks the about text, the links the window opens, the filter on web addresses and the choice of
 * a start file from the command line. The text, filter and argument tests call their functions
 * directly, without a window. The others click through the form built by the fixture, where
 * message boxes and opened links are recorded and read back afterwards. An expected message box is
 * registered before the click that raises it.
 */
#include "FormFixture.h"

#include "catalogue/SupplyCatalogue.h"
#include "ui/AboutText.h"
#include "ui/DesktopLinks.h"
#include "ui/StartFile.h"
#include "ui/SupplyListRowView.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTest>
#include <QToolButton>

namespace toko::testing_support {
namespace {

TEST(AboutText, TitleVersionMakerAndTheSixSteps)
{
    // The whole text is compared, so the space after the title and the blank lines count as well.
    // The four numbers are joined with dots in the order given.
    EXPECT_EQ(aboutText({1, 6, 1, 55}),
        QStringLiteral("Токобаланс ZEZ Калвер \n"
                       "Версия 1.6.1.55\n"
                       "\n\nЗАО НВП «Велтан»"
                       "\nТел.: +7 (000) 000-00-00"
                       "\nEmail: info@veltan.example"
                       "\nhttps://veltan.example/"
                       "\n"
                       "\nПоследовательность расчёта и выбора резервированного источника питания:"
                       "\n  1. Выберите напряжение питания"
                       "\n  2. Выберите время резервирования в дежурном режиме"
                       "\n  3. Выберите время резервирования в аварийном режиме"
                       "\n  4. Выберите необходимые приборы из Списка приборов ЗАО НВП «Велтан»"
                       "\n  5. Нажмите кнопку «Рассчитать»"
                       "\n  6. Выберите необходимый резервированный источник питания"));
}

TEST(AboutText, AProgramWithoutAVersionSaysUnknown)
{
    // An empty version puts the word for unknown where the number stands. The comparison stops at
    // the maker's line, as the rest is covered by the test above.
    const QString text = aboutText({});
    EXPECT_TRUE(text.startsWith(QStringLiteral("Токобаланс ZEZ Калвер \nВерсия неизвестно\n\n\nЗАО")))
        << text.toStdString();
}

TEST_F(FormTest, AboutBoxShowsTheVersionOfTheRunningProgram)
{
    messages.expect(aboutText({1, 6, 1, 55}));
    click(widget<QToolButton>("ToolButton5"));
    // Ends the test here unless one box was shown, because front() on an empty list would be
    // undefined.
    ASSERT_EQ(messages.shown().size(), 1u);
    const Message &box = messages.shown().front();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Версия 1.6.1.55\n")));
    EXPECT_EQ(box.caption, QStringLiteral("О программе"));
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
}

class LinksTest : public FormTest {
protected:
    QStringList openedLinks() const
    {
        QStringList texts;
        // Addresses are compared as strings in the order they were opened, so a mismatch prints
        // readable text.
        for (const QUrl &url : links.opened)
            texts << url.toString();
        return texts;
    }
};

TEST_F(LinksTest, TheLogoOpensTheMakersHomePage)
{
    auto *logo = widget<QLabel>("Image1");
    EXPECT_EQ(logo->toolTip(), QStringLiteral("Открыть сайт"));
    click(logo);
    EXPECT_EQ(openedLinks(), QStringList{QStringLiteral("https://veltan.example/")});
}

// 24 V, a keyboard and 475 / 975 mA of additional load: eight supplies, rows 3 and 4 with a box.
TEST_F(LinksTest, ListingLinksOpenTheirOwnRowsPages)
{
    calculateTwentyFourVoltExample();
    const SupplyListRow &row3 = display().listing[3];
    const SupplyListRow &row4 = display().listing[4];
    // Both rows need a box, since their box indexes are used to look up the expected link below
    // and a negative one has no entry.
    ASSERT_GE(row3.boxIndex, 0);
    ASSERT_GE(row4.boxIndex, 0);
    // With equal addresses, a click that opened the wrong row's box would go unnoticed.
    ASSERT_NE(row3.boxUrl, row4.boxUrl);

    // Row 4 is the chosen one; the click on row 3's box still opens row 3's box.
    click(form->supplyListRow(4)->choice());
    click(form->supplyListRow(3)->boxLink());
    click(form->supplyListRow(3)->supplyLink());
    EXPECT_EQ(openedLinks(),
        QStringList({batteryBox(row3.boxIndex).link.toString(),
            powerSupplies24V()[static_cast<std::size_t>(row3.supplyIndex)].link.toString()}));

    // Nothing to open: a row without a box, rows beyond the listing.
    ASSERT_TRUE(display().listing[0].boxUrl.isEmpty());
    // Eight supplies fill rows 0 to 7, so 20 lies past them, SupplyListRowCount is one past the
    // last row and -1 lies before the first. The count of links must stay at the two opened above.
    form->BOXClick(0);
    form->RIPClick(20);
    form->RIPClick(SupplyListRowCount);
    form->BOXClick(-1);
    EXPECT_EQ(openedLinks().size(), 2);
}

TEST(DesktopLinkOpener, OpensNothingButWebAddresses)
{
    DesktopLinkOpener opener;
    // Most of these fail by their scheme or by having none; the last has a web scheme but no host,
    // so the scheme alone is not enough.
    for (const char *link : {"file:///etc/passwd", "/etc/passwd", "ftp://veltan.example/", "javascript:alert(1)",
             "mailto:info@veltan.example", "https://"})
        EXPECT_FALSE(opener.openLink(QUrl(QString::fromLatin1(link)))) << link;
}

TEST(StartFile, TheFirstFileArgumentIsTheProjectToOpen)
{
    // The first argument is the program's own name and is skipped. An option does not swallow the
    // word after it, so "--style a.cnfg b.cnfg" gives a.cnfg. After "--" a leading dash belongs to
    // a file name. A local file URL is decoded to a path, %D0%9F becoming П, while one naming
    // another host gives an empty result.
    const struct {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{"tokobalans"}, {}},
        {{"tokobalans", "/home/a/Проект 1.cnfg"}, "/home/a/Проект 1.cnfg"},
        {{"tokobalans", "--style", "a.cnfg", "b.cnfg"}, "a.cnfg"},
        {{"tokobalans", "--", "-dash.cnfg"}, "-dash.cnfg"},
        {{"tokobalans", "file:///tmp/%D0%9F.cnfg"}, "/tmp/П.cnfg"},
        {{"tokobalans", "file://remote.example/a.cnfg"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(projectFileArgument(c.arguments), c.file) << c.arguments.join(u' ').toStdString();
}

} // namespace
} // namespace toko::testing_support
