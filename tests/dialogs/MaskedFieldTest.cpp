/*
 * Checks the masked digit field and the functions that turn its text and the stored currents into
 * whole numbers. The digit positions are read as one number without the comma, so a field's range
 * is 0 to 9999 wherever the comma stands. The round trip test joins the parts: stored number to
 * digits, digits into the field, and the field's value back to the stored number.
 */
#include "dialogs/LoopField.h"
#include "dialogs/MaskedDigitsEdit.h"
#include "dialogs/Pribor.h"

#include "common/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace toko;

TEST(MaskedDigits, ReadingRule)
{
    struct Case {
        const char16_t *text;
        int value;
    };
    // Blank positions keep their place and count as 0, they are not skipped: " 1,2 " reads as
    // 0120, which is 120, and "1  ,5" as 1005.
    const Case cases[] = {
        {u"", 0},
        {u",", 0},
        {u"12,34", 1234},
        {u"00,07", 7},
        {u" 1,2 ", 120},
        {u"  ,  ", 0},
        {u"9,999", 9999},
        {u"0,035", 35},
        {u"1  ,5", 1005},
        {u"60,00", 6000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readMaskedDigits(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(MaskedDigits, TypingOverwritesDigitsInPlace)
{
    MaskedDigitsEdit field(QStringLiteral("99,99"));
    EXPECT_EQ(field.displayText(), QStringLiteral("00,00"));
    EXPECT_EQ(field.value(), 0);
    field.setCursorPosition(0);
    QTest::keyClicks(&field, QStringLiteral("1205"));
    EXPECT_EQ(field.displayText(), QStringLiteral("12,05"));
    EXPECT_EQ(field.value(), 1205);

    // Letters and signs are not taken; a typed zero counts like any digit.
    field.setCursorPosition(0);
    // The letter and the minus sign are refused without moving the caret, so the 0 replaces the
    // first digit: 12,05 becomes 02,05.
    QTest::keyClicks(&field, QStringLiteral("a-0"));
    EXPECT_EQ(field.value(), 205);

    // Emptied positions count as zeros.
    field.clear();
    EXPECT_EQ(field.value(), 0);
    // The 7 takes the first position and the three left empty read as zeros.
    field.setText(QStringLiteral("7"));
    EXPECT_EQ(field.value(), 7000);
}

TEST(MaskedDigits, ValuesAreWrittenWithLeadingZerosAndHeldInRange)
{
    MaskedDigitsEdit amps(QStringLiteral("9,999"));
    EXPECT_EQ(amps.maxLength(), 5);
    amps.setValue(10);
    EXPECT_EQ(amps.displayText(), QStringLiteral("0,010"));
    amps.setValue(12345);
    EXPECT_EQ(amps.value(), 9999);
    amps.setValue(-3);
    EXPECT_EQ(amps.value(), 0);
}

// Every value a field can hold comes back unchanged from the stored number.
TEST(MaskedDigits, EveryValueSurvivesTheRoundTrip)
{
    MaskedDigitsEdit loop(QStringLiteral("99,99"));
    MaskedDigitsEdit amps(QStringLiteral("9,999"));
    for (int n = 0; n <= 9999; ++n) {
        const double loopCurrent = n * 0.01; // as the loop dialogs store it
        loop.setValue(loopCurrentDigits(loopCurrent));
        amps.setValue(userCurrentDigits(n));
        ASSERT_EQ(loop.value(), n) << loop.displayText().toStdString();
        ASSERT_EQ(amps.value(), n) << amps.displayText().toStdString();
        ASSERT_EQ(loop.value() * 0.01, loopCurrent);
    }
}

TEST(MaskedDigits, StoredValuesOutsideTheFieldAreHeld)
{
    EXPECT_EQ(loopCurrentDigits(12.5), 1250);
    EXPECT_EQ(loopCurrentDigits(150.0), 9999);
    EXPECT_EQ(loopCurrentDigits(-1.0), 0);
    // NaN compares false with both ends of a range, so it needs an answer of its own.
    EXPECT_EQ(loopCurrentDigits(std::nan("")), 0);
    // Far beyond what an int can hold; the limit has to apply before the conversion, which is
    // undefined in C++ for such a number.
    EXPECT_EQ(userCurrentDigits(1e12), 9999);
    EXPECT_EQ(userCurrentDigits(-5.0), 0);
    EXPECT_EQ(userCurrentDigits(34.6), 35);
}
