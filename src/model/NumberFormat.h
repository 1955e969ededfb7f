#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

namespace toko {

// Every number the program shows goes through here, so that all texts round alike:
// the double's exact binary value is rounded to at most 4 significant digits and at most
// `decimals` decimals, half away from zero, then printed with exactly `decimals` decimals
// and the given decimal separator.
//
// Values whose rounded magnitude reaches 10000 are printed in exponential form instead:
// a mantissa with 4 significant digits, then "E", a sign and at least two exponent digits,
// for example 12345.6 -> "1,235E+04". Non-finite values print as "NaN", "INF" or "-INF".
QString formatFixed(double value, int decimals, QChar decimalSeparator);

// formatFixed's text written into a buffer of FixedTextCapacity characters, for a caller that
// builds a longer text around it with one allocation; returns its length. decimals: 0 to 15.
inline constexpr int MaxFixedDecimals = 15;
inline constexpr qsizetype FixedTextCapacity = 32;
qsizetype writeFixed(char16_t *out, double value, int decimals, QChar decimalSeparator);

// Per-unit currents of a selection row (A) and the budget's result cells: 3 decimals.
inline constexpr int ResultDecimals = 3;
QString formatCurrent(double amperes, QChar decimalSeparator);
QString FormatResult(double value, QChar decimalSeparator);
// Output current and capacity in the supply listing: 1 decimal.
inline constexpr int ListingDecimals = 1;
QString formatListingValue(double value, QChar decimalSeparator);
// Total current of an addressable line, in mA: 2 decimals.
QString formatLineTotal(double milliamperes, QChar decimalSeparator);
// Current of one addressable device, in mA: 3 decimals.
QString formatLineDeviceCurrent(double milliamperes, QChar decimalSeparator);

// The number formatFixed(value, decimals, ·) shows, as a double: the one nearest its decimal
// text, so a figure computed from it is the figure of the text the user sees. A value shown in
// exponential form or as not a number counts 0 (no current of a row comes near 10000 A).
double shownValue(double value, int decimals);

// Reads a number written by formatFixed back (fixed form only). Nothing else is accepted:
// no blanks, no other separator, no exponent.
std::optional<double> parseFixed(QStringView text, QChar decimalSeparator);

// The decimal separator of the system locale, as the programs use it.
QChar systemDecimalSeparator();

} // namespace toko
