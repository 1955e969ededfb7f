/*
 * Copies text one UTF-16 unit at a time, replacing units a terminal could act on with visible
 * escapes.
 */
#include "CliText.h"

namespace toko::cli {
namespace {

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

bool isBidiControl(char16_t unit)
{
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

QString terminalText(QStringView text, TextLayout layout)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        const bool layoutCharacter = unit == u'\t' || unit == u'\n';
        // Must be tested first: the halves of a valid pair would otherwise be escaped one by one
        // as stray units.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            safe += QLatin1String("\\x") + hex(unit - 0xDC00, 2); // a byte of a name that is not UTF-8
        } else if ((unit < 0x20 && !(layoutCharacter && layout == TextLayout::Lines)) || unit == 0x7F) {
            safe += QLatin1String("\\x") + hex(unit, 2);
        } else if ((unit >= 0x80 && unit <= 0x9F) || c.isSurrogate() || isBidiControl(unit)) {
            safe += QLatin1String("\\u") + hex(unit, 4);
        } else {
            safe += c;
        }
    }
    return safe;
}

} // namespace toko::cli
