#include "model/NumberFormat.h"

#include <QLocale>

#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace toko {
namespace {

constexpr int SignificantDigits = 4;
constexpr double ExponentialFrom = 10000.0;

// Exact decimal digits of |value| in scientific form: "d.ddd…e±x" with every digit of the
// binary value (a double's exact expansion has at most 767 significant digits).
std::string exactScientific(double magnitude)
{
    std::array<char, 1200> buffer{};
    auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 800);
    return std::string(buffer.data(), result.ptr);
}

struct DecimalDigits {
    std::string digits; // significant digits, first one non-zero unless the value is 0
    int exponent = 0; // value = 0.d1d2d3… × 10^(exponent)
};

DecimalDigits exactDigits(double magnitude)
{
    DecimalDigits out;
    if (magnitude == 0.0) {
        out.digits = "0";
        out.exponent = 1;
        return out;
    }
    const std::string text = exactScientific(magnitude);
    const auto ePos = text.find('e');
    for (std::size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            out.digits.push_back(text[i]);
    out.exponent = std::stoi(text.substr(ePos + 1)) + 1;
    return out;
}

// Keeps `keep` leading digits, rounding half away from zero on the exact remainder.
// Returns the kept digits (possibly one longer after a carry) and adjusts the exponent.
std::string roundDigits(const DecimalDigits &in, int keep, int &exponent)
{
    exponent = in.exponent;
    if (keep <= 0) {
        // Everything is dropped: the result is 0 or one unit of the first kept place.
        const bool up = keep == 0 && !in.digits.empty() && in.digits[0] >= '5';
        if (!up)
            return {};
        exponent += 1;
        return "1";
    }
    std::string kept = in.digits.substr(0, static_cast<std::size_t>(keep));
    while (static_cast<int>(kept.size()) < keep)
        kept.push_back('0');
    const bool up = static_cast<int>(in.digits.size()) > keep && in.digits[static_cast<std::size_t>(keep)] >= '5';
    if (up) {
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            exponent += 1;
        } else {
            kept[static_cast<std::size_t>(i)] += 1;
        }
    }
    return kept;
}

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}();

std::uint64_t pow10(int n)
{
    return PowersOfTen[static_cast<std::size_t>(n)];
}

// Copies Latin-1 text into a UTF-16 buffer; returns the characters written.
qsizetype writeLatin1(char16_t *out, const char *text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return size;
}

qsizetype writeExponential(char16_t *out, double value, QChar separator)
{
    const DecimalDigits digits = exactDigits(std::fabs(value));
    int exponent = 0;
    const std::string kept = roundDigits(digits, SignificantDigits, exponent);
    const int power = exponent - 1;
    qsizetype n = 0;
    if (value < 0)
        out[n++] = u'-';
    out[n++] = static_cast<char16_t>(kept[0]);
    out[n++] = separator.unicode();
    n += writeLatin1(out + n, kept.data() + 1, static_cast<qsizetype>(kept.size() - 1));
    out[n++] = u'E';
    out[n++] = power < 0 ? u'-' : u'+';
    std::array<char, 8> exponentDigits{};
    const char *end
        = std::to_chars(exponentDigits.data(), exponentDigits.data() + exponentDigits.size(), std::abs(power)).ptr;
    const auto exponentSize = static_cast<qsizetype>(end - exponentDigits.data());
    if (exponentSize < 2)
        out[n++] = u'0';
    n += writeLatin1(out + n, exponentDigits.data(), exponentSize);
    return n;
}

// scaled / 10^decimals with exactly `decimals` decimals, straight into the buffer.
qsizetype writeFixedDigits(char16_t *out, bool negative, std::uint64_t scaled, int decimals, QChar separator)
{
    int digits = decimals + 1; // at least one digit before the separator
    while (digits < static_cast<int>(PowersOfTen.size()) && scaled >= PowersOfTen[static_cast<std::size_t>(digits)])
        ++digits;
    const qsizetype sign = negative && scaled != 0 ? 1 : 0;
    const qsizetype size = sign + digits + (decimals > 0 ? 1 : 0);
    // From the last digit back.
    qsizetype at = size;
    for (int i = 0; i < decimals; ++i) {
        out[--at] = static_cast<char16_t>(u'0' + scaled % 10);
        scaled /= 10;
    }
    if (decimals > 0)
        out[--at] = separator.unicode();
    while (at > sign) {
        out[--at] = static_cast<char16_t>(u'0' + scaled % 10);
        scaled /= 10;
    }
    if (sign)
        out[0] = u'-';
    return size;
}

// Decimals allowed by the 4-significant-digit rule for a magnitude below 10000.
int significantDecimals(double magnitude)
{
    if (magnitude >= 1000.0)
        return 0;
    if (magnitude >= 100.0)
        return 1;
    if (magnitude >= 10.0)
        return 2;
    if (magnitude >= 1.0)
        return 3;
    int decimals = 3;
    double bound = 1.0;
    while (magnitude < bound && decimals < 400) {
        bound /= 10.0;
        ++decimals;
    }
    // magnitude >= bound: first significant digit at place `decimals - 3`.
    return decimals;
}

// A 53-bit mantissa times 10^6 needs 73 bits.
__extension__ typedef unsigned __int128 Wide;

// Rounds |value| × 10^n to an integer, half away from zero, on the exact binary value.
// Valid for |value| < 10000 and n <= 6, where every product below fits in 128 bits and the
// result in 64.
std::uint64_t roundScaledExact(double magnitude, int n)
{
    // magnitude = mantissa / 2^shift, read from the bits (a subnormal has no implicit leading 1)
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    const int shift = biased != 0 ? 1075 - biased : 1074;
    const Wide product = Wide{mantissa} * pow10(n);
    if (shift <= 0)
        return static_cast<std::uint64_t>(product << (-shift));
    if (shift >= 127)
        return 0; // product < 2^73 < 2^(shift-1): below one half
    // The remainder below 2^shift reaches one half exactly when its top bit is set.
    const Wide halves = product >> (shift - 1);
    return static_cast<std::uint64_t>((halves >> 1) + (halves & 1));
}

} // namespace

qsizetype writeFixed(char16_t *out, double value, int decimals, QChar separator)
{
    assert(decimals >= 0 && decimals <= MaxFixedDecimals);
    if (std::isnan(value))
        return writeLatin1(out, "NaN", 3);
    if (std::isinf(value))
        return value < 0 ? writeLatin1(out, "-INF", 4) : writeLatin1(out, "INF", 3);
    const double magnitude = std::fabs(value);
    if (magnitude >= ExponentialFrom)
        return writeExponential(out, value, separator);
    if (magnitude == 0.0)
        return writeFixedDigits(out, false, 0, decimals, separator);

    const int places = std::min(decimals, significantDecimals(magnitude));
    const std::uint64_t scaled = roundScaledExact(magnitude, places);
    // A carry can reach 10000 (9999.6 -> 10000): switch form like any other such value.
    if (scaled >= ExponentialFrom * static_cast<double>(pow10(places)))
        return writeExponential(out, value, separator);
    return writeFixedDigits(out, value < 0, scaled * pow10(decimals - places), decimals, separator);
}

double shownValue(double value, int decimals)
{
    assert(decimals >= 0 && decimals <= MaxFixedDecimals);
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= ExponentialFrom || magnitude == 0.0)
        return 0.0;
    const int places = std::min(decimals, significantDecimals(magnitude));
    const std::uint64_t scaled = roundScaledExact(magnitude, places);
    if (scaled >= ExponentialFrom * static_cast<double>(pow10(places)))
        return 0.0;
    // The shown digits over the power of ten, both exact doubles: one rounding, to the nearest.
    const double shown = static_cast<double>(scaled * pow10(decimals - places)) / static_cast<double>(pow10(decimals));
    return value < 0 && scaled != 0 ? -shown : shown;
}

QString formatFixed(double value, int decimals, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    std::array<char16_t, FixedTextCapacity> text{};
    const qsizetype size = writeFixed(text.data(), value, decimals, separator);
    return QString(reinterpret_cast<const QChar *>(text.data()), size);
}

QString formatCurrent(double amperes, QChar separator)
{
    return formatFixed(amperes, ResultDecimals, separator);
}

QString FormatResult(double value, QChar separator)
{
    return formatFixed(value, ResultDecimals, separator);
}

QString formatListingValue(double value, QChar separator)
{
    return formatFixed(value, ListingDecimals, separator);
}

QString formatLineTotal(double milliamperes, QChar separator)
{
    return formatFixed(milliamperes, 2, separator);
}

QString formatLineDeviceCurrent(double milliamperes, QChar separator)
{
    return formatFixed(milliamperes, 3, separator);
}

namespace {

// The common text, up to 15 digits with or without decimals, read without a general parser:
// the digits as an integer and the power of ten are both exact doubles, so their one quotient is
// the double nearest the text, which is what from_chars gives. Anything else answers none.
std::optional<double> parseShortFixed(QStringView text, QChar separator)
{
    constexpr qsizetype MaxExactDigits = 15; // below 2^53
    const char16_t sep = separator.unicode();
    if (sep == u'-' || (sep >= u'0' && sep <= u'9'))
        return std::nullopt;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    const bool negative = p != end && *p == u'-';
    if (negative)
        ++p;
    std::uint64_t digits = 0;
    const char16_t *const integerStart = p;
    while (p != end && *p >= u'0' && *p <= u'9')
        digits = digits * 10 + (*p++ - u'0');
    const qsizetype integerDigits = p - integerStart;
    int decimals = 0;
    const bool hasSeparator = p != end && *p == sep;
    if (hasSeparator) {
        const char16_t *const fractionStart = ++p;
        while (p != end && *p >= u'0' && *p <= u'9')
            digits = digits * 10 + (*p++ - u'0');
        decimals = static_cast<int>(std::min<qsizetype>(p - fractionStart, MaxExactDigits + 1));
    }
    const bool plain = p == end && integerDigits > 0 && (!hasSeparator || decimals > 0);
    if (!plain || integerDigits + decimals > MaxExactDigits)
        return std::nullopt;
    const double value = static_cast<double>(digits) / static_cast<double>(pow10(decimals));
    return negative ? -value : value;
}

} // namespace

std::optional<double> parseFixed(QStringView text, QChar separator)
{
    if (const std::optional<double> value = parseShortFixed(text, separator))
        return value;
    std::array<char, 64> buffer{};
    if (text.isEmpty() || text.size() >= static_cast<qsizetype>(buffer.size()))
        return std::nullopt;
    std::size_t length = 0;
    bool seenSeparator = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == separator && !seenSeparator) {
            seenSeparator = true;
            buffer[length++] = '.';
        } else if (c == QLatin1Char('-') && i == 0) {
            buffer[length++] = '-';
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            buffer[length++] = static_cast<char>(c.unicode());
        } else {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(buffer.data(), buffer.data() + length, value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != buffer.data() + length)
        return std::nullopt;
    return value;
}

QChar systemDecimalSeparator()
{
    const QString separator = QLocale::system().decimalPoint();
    return separator.isEmpty() ? QLatin1Char('.') : separator.at(0);
}

} // namespace toko
