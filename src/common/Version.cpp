#include "common/Version.h"

namespace toko {
namespace {

// A version part is a whole number: optional blanks before it, an optional sign, then decimal
// digits, or hexadecimal digits after "$" or "0x". Nothing may follow the digits. A decimal
// value must fit a signed 32-bit integer; a hexadecimal one may reach 2^32.
bool toInteger(QStringView text, std::int64_t &value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0')
        && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Catches an empty part, and a sign or hexadecimal prefix with no digits after it.
    if (i >= text.size())
        return false;
    std::int64_t result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return false;
        result = result * base + digit;
        // Checked after each digit, so the 64-bit result cannot overflow however long the text is.
        if (result > (std::int64_t{1} << 32))
            return false;
    }
    result = negative ? -result : result;
    if (base == 10 && (result > INT32_MAX || result < INT32_MIN))
        return false;
    value = result;
    return true;
}

} // namespace

QString FormatVersion(const VersionNumber &version)
{
    if (version.major == 0 && version.minor == 0)
        return QStringLiteral("неизвестно");
    return QStringLiteral("%1.%2.%3.%4").arg(version.major).arg(version.minor).arg(version.release).arg(version.build);
}

VersionNumber ParseVersion(QStringView text)
{
    std::uint16_t parts[4] = {0, 0, 0, 0};
    int filled = 0;
    QStringView rest = text;
    while (!rest.isEmpty() && filled < 4) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QStringView part = dot < 0 ? rest : rest.left(dot);
        std::int64_t value = 0;
        if (!toInteger(part, value))
            return {};
        // Going through unsigned makes the wrap well defined: 65537 becomes 1 and -1 becomes
        // 65535.
        parts[filled++] = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu);
        rest = dot < 0 ? QStringView() : rest.mid(dot + 1);
    }
    return {parts[0], parts[1], parts[2], parts[3]};
}

} // namespace toko
