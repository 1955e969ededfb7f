/*
 * Checks the conversion between numbers and shown text in both directions: formatFixed and its
 * wrappers write a value, parseFixed reads it back, and shownValue must give the same double as
 * that round trip. A table covers rounding and the switch to exponential form, while later tests
 * compare bit patterns over generated values. The generators start from fixed seeds, so a failing
 * value comes up again on the next run.
 */
#include "model/NumberFormat.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>
#include <ostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace toko;

struct FormatCase {
    const char *name;
    double value;
    int decimals;
    const char16_t *expected;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.name;
}

class FixedFormat : public testing::TestWithParam<FormatCase> { };

TEST_P(FixedFormat, RoundsTheExactValueHalfAwayFromZero)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.decimals, QLatin1Char(',')), QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, FixedFormat,
    testing::Values(FormatCase{"pads_zeros", 0.2, 3, u"0,200"}, FormatCase{"capacity", 6.16383, 3, u"6,164"},
        FormatCase{"twenty", 20.1, 3, u"20,100"}, FormatCase{"zero", 0.0, 3, u"0,000"},
        FormatCase{"listing", 7.0, 1, u"7,0"}, FormatCase{"listing_sum", 24.0, 1, u"24,0"},
        FormatCase{"line_total", 12.5, 2, u"12,50"}, FormatCase{"line_device", 0.5, 3, u"0,500"},
        FormatCase{"four_sig_digits", 1234.56, 3, u"1235,000"},
        FormatCase{"three_sig_decimals", 123.456, 3, u"123,500"},
        // Exact binary ties round away from zero (printf would round 0.0625 to even: 0.062).
        FormatCase{"exact_tie", 0.0625, 3, u"0,063"}, FormatCase{"exact_tie_2", 0.125, 2, u"0,13"},
        FormatCase{"exact_tie_neg", -0.0625, 3, u"-0,063"},
        // Decimal ties that are not exact in binary round by the binary value.
        FormatCase{"above_tie", 2.0005, 3, u"2,001"}, FormatCase{"below_tie", 1.0005, 3, u"1,000"},
        FormatCase{"tiny", 1e-300, 3, u"0,000"}, FormatCase{"negative", -0.2, 3, u"-0,200"},
        FormatCase{"carry", 9.9996, 3, u"10,000"}, FormatCase{"carry_to_thousand", 999.96, 3, u"1000,000"},
        FormatCase{"exponential", 12345.6, 3, u"1,235E+04"},
        FormatCase{"carry_to_exponential", 9999.6, 3, u"1,000E+04"},
        FormatCase{"exponential_tie", 12345.0, 3, u"1,235E+04"}, FormatCase{"big", 2.5e20, 1, u"2,500E+20"},
        FormatCase{"nan", std::nan(""), 3, u"NaN"},
        // More than three decimals: the scaled mantissa no longer fits in 64 bits.
        FormatCase{"six_decimals", 0.96, 6, u"0,960000"},
        FormatCase{"six_decimals_small", 0.0328571428, 6, u"0,032860"}, FormatCase{"four_decimals", 0.03, 4, u"0,0300"},
        FormatCase{"six_decimals_tiny", 0.00103125, 6, u"0,001031"},
        FormatCase{"six_decimals_large", 37.5, 6, u"37,500000"}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(FixedFormat, UsesTheGivenSeparator)
{
    // The wrappers fix the decimals: three for currents, one for listing values, two for line
    // totals.
    EXPECT_EQ(formatCurrent(0.045, QLatin1Char('.')), QStringLiteral("0.045"));
    EXPECT_EQ(formatListingValue(4.5, QLatin1Char(',')), QStringLiteral("4,5"));
    EXPECT_EQ(formatLineTotal(64.0, QLatin1Char(',')), QStringLiteral("64,00"));
}

TEST(FixedFormat, EveryShownCurrentReadsBackToTheValueItShows)
{
    // Up to 9.999 A, three decimals fit in four significant digits and no digit is lost; 10.001
    // would already show as 10,000.
    for (int milli = 0; milli <= 9999; ++milli) {
        const double amperes = milli * 0.001;
        const QString text = formatCurrent(amperes, QLatin1Char(','));
        const auto back = parseFixed(text, QLatin1Char(','));
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(formatCurrent(*back, QLatin1Char(',')), text);
        EXPECT_NEAR(*back, amperes, 1e-12);
    }
}

// A row keeps the number its current shows; it must be, bit for bit, what reading the shown text
// back gives, for the values the rules produce and for any double.
TEST(ShownValue, IsTheNumberTheShownTextReadsBackAs)
{
    // Text that parseFixed refuses counts as 0.0, so shownValue must give 0.0 there too.
    const auto readBack = [](double value, int decimals) {
        return parseFixed(formatFixed(value, decimals, QLatin1Char(',')), QLatin1Char(',')).value_or(0.0);
    };
    std::vector<double> values{0.0, -0.0, 0.0005, -0.0005, 0.00049999999999999, 0.9995, 9.9995, 9999.4, 9999.5, 9999.6,
        12345.6, -7.0005, 1e-300, 5e-324, std::nan(""), INFINITY, -INFINITY, 0.1 + 0.2, 2.675, 0.045,
        0.015 + 12.5 * (10.0 / 3.0) * 0.001, 1.0 / 3.0};
    std::uint64_t bits = 88172645463325252ULL;
    for (int i = 0; i < 200000; ++i) {
        // One xorshift step; the seed must not be zero, or the later values would be zero as well.
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        // Currents a row can have (up to tens of amperes), and doubles of any size.
        values.push_back(i % 2 ? static_cast<double>(bits % 100000000) * 1e-6 : std::bit_cast<double>(bits));
    }
    for (const double value : values)
        for (const int decimals : {0, 1, 2, 3, 6}) {
            // Bit patterns tell -0.0 from 0.0, which == does not. For 0.1 + 0.2 at three decimals
            // the text is 0,300, so the result has to be the double 0.3 and not the slightly
            // larger sum.
            const double expected = readBack(value, decimals);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(shownValue(value, decimals)), std::bit_cast<std::uint64_t>(expected))
                << value << " with " << decimals << " decimals";
        }
}

// Short texts are read without the general parser; every text must still give the double nearest
// its decimal value, as strtod gives it, on both sides of the 15-digit limit.
TEST(ParseFixed, GivesTheNearestDouble)
{
    // Up to 15 digits form a whole number below 2^53, which a double holds exactly, so dividing by
    // an exact power of ten rounds just once. 9007199254740993 is 2^53 + 1 and has no double of
    // its own, so converting the digits first would add a second rounding.
    std::vector<std::string> texts{"0,1", "-0,000", "0,3", "2,675", "9007,199254740993", "123456789012345",
        "1234567890123456", "0,000000000000001", "0,0000000000000001", "999999999999999,9", "4503599627370497,5"};
    std::uint64_t digits = 1;
    for (int i = 0; i < 2000; ++i) {
        digits = digits * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 0 to 39 bits varies the length, from as many as 20 digits down to 8 or
        // fewer.
        std::string text = std::to_string(digits >> (i % 40));
        // Puts the comma i % size digits from the end: 8 digits with i = 10 get two decimals. A
        // remainder of 0 leaves it last, and it is taken off below to give a whole number.
        text.insert(text.size() - static_cast<std::size_t>(i % static_cast<int>(text.size())), ",");
        if (text.front() == ',')
            text.insert(0, "0");
        if (text.back() == ',')
            text.pop_back();
        texts.push_back((i % 3 ? "" : "-") + text);
    }
    for (const std::string &text : texts) {
        // strtod expects the decimal point of the C locale in force, so the comma is replaced and
        // the test needs a locale that uses a dot.
        std::string c = text;
        std::replace(c.begin(), c.end(), ',', '.');
        const auto value = parseFixed(QString::fromStdString(text), QLatin1Char(','));
        ASSERT_TRUE(value.has_value()) << text;
        const double nearest = std::strtod(c.c_str(), nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(nearest)) << text;
    }
}

TEST(ParseFixed, RefusesAnythingButPlainFixedText)
{
    EXPECT_EQ(parseFixed(u"0,013", QLatin1Char(',')), 0.013);
    EXPECT_EQ(parseFixed(u"12", QLatin1Char(',')), 12.0);
    // Bad text gives an empty result, not zero, so a caller can tell it from a real 0. Blanks are
    // not trimmed, and a dot is refused when the separator is a comma.
    for (const char16_t *bad : {u"", u"0.013", u"1,2,3", u" 1", u"1e3", u"abc", u",", u"-", u"--1", u"1-", u"1, "})
        EXPECT_FALSE(parseFixed(QStringView(bad), QLatin1Char(',')).has_value())
            << QString::fromUtf16(bad).toStdString();
}
