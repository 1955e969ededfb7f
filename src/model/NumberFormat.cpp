#include "model/NumberFormat.h"

#include <QLocale>

#include <array>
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

QString exponentialForm(double value, QChar separator)
{
    const DecimalDigits digits = exactDigits(std::fabs(value));
    int exponent = 0;
    const std::string kept = roundDigits(digits, SignificantDigits, exponent);
    const int power = exponent - 1;
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1Char(kept[0]);
    out += separator;
    out += QString::fromLatin1(kept.data() + 1, static_cast<qsizetype>(kept.size() - 1));
    out += QLatin1Char('E');
    out += power < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(power)).rightJustified(2, QLatin1Char('0'));
    return out;
}

QString fixedText(bool negative, std::uint64_t scaled, int decimals, QChar separator)
{
    std::array<char, 32> buffer{};
    auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), scaled).ptr;
    std::string digits(buffer.data(), end);
    if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<std::size_t>(decimals + 1 - static_cast<int>(digits.size())), '0');
    QString out;
    out.reserve(static_cast<qsizetype>(digits.size() + 2));
    if (negative && scaled != 0)
        out += QLatin1Char('-');
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    out += QLatin1String(digits.data(), static_cast<qsizetype>(integerDigits));
    if (decimals > 0) {
        out += separator;
        out += QLatin1String(digits.data() + integerDigits, decimals);
    }
    return out;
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

std::uint64_t pow10(int n)
{
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// A 53-bit mantissa times 10^6 needs 73 bits.
__extension__ typedef unsigned __int128 Wide;

// Rounds |value| × 10^n to an integer, half away from zero, on the exact binary value.
// Valid for |value| < 10000 and n <= 6, where every product below fits in 128 bits and the
// result in 64.
std::uint64_t roundScaledExact(double magnitude, int n)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // magnitude = fraction × 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // magnitude = mantissa / 2^shift
    const Wide product = Wide{mantissa} * pow10(n);
    if (shift <= 0)
        return static_cast<std::uint64_t>(product << (-shift));
    if (shift >= 127)
        return 0; // product < 2^73 < 2^(shift-1): below one half
    const Wide quotient = product >> shift;
    const Wide remainder = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    return static_cast<std::uint64_t>(remainder >= half ? quotient + 1 : quotient);
}

} // namespace

QString formatFixed(double value, int decimals, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const double magnitude = std::fabs(value);
    if (magnitude >= ExponentialFrom)
        return exponentialForm(value, separator);
    if (magnitude == 0.0)
        return fixedText(false, 0, decimals, separator);

    const int places = std::min(decimals, significantDecimals(magnitude));
    const std::uint64_t scaled = roundScaledExact(magnitude, places);
    // A carry can reach 10000 (9999.6 -> 10000): switch form like any other such value.
    if (scaled >= ExponentialFrom * static_cast<double>(pow10(places)))
        return exponentialForm(value, separator);
    return fixedText(value < 0, scaled * pow10(decimals - places), decimals, separator);
}

QString formatCurrent(double amperes, QChar separator)
{
    return formatFixed(amperes, 3, separator);
}

QString FormatResult(double value, QChar separator)
{
    return formatFixed(value, 3, separator);
}

QString formatListingValue(double value, QChar separator)
{
    return formatFixed(value, 1, separator);
}

QString formatLineTotal(double milliamperes, QChar separator)
{
    return formatFixed(milliamperes, 2, separator);
}

QString formatLineDeviceCurrent(double milliamperes, QChar separator)
{
    return formatFixed(milliamperes, 3, separator);
}

std::optional<double> parseFixed(QStringView text, QChar separator)
{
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
