/*
 * Filters a text one UTF-16 unit at a time, copying valid surrogate pairs whole and dropping units
 * unfit for a document property.
 */
#include "common/DocumentText.h"

namespace toko {

QString documentPropertyText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t unit = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            // The increment consumes the low half, which would otherwise be dropped as unpaired.
            out += text[++i];
        } else if (unit >= 0x20 && !(unit >= 0x7F && unit <= 0x9F) && unit != 0xFFFE && unit != 0xFFFF
            && !c.isSurrogate()) {
            out += c;
        }
    }
    return out;
}

} // namespace toko
