/*
 * Builds an indented JSON text in one string from a sequence of calls. Values, keys and opening
 * brackets pass through beforeValue, which decides on the comma and the line break from the depth
 * and two flags; open and close keep the depth. The caller must pair begin with end and follow a
 * key with one value, as nothing here checks it.
 */
#include "CliJson.h"

#include <charconv>
#include <cmath>

namespace toko::cli {

void JsonWriter::beginObject()
{
    open(QLatin1Char('{'));
}

void JsonWriter::endObject()
{
    close(QLatin1Char('}'));
}

void JsonWriter::beginArray()
{
    open(QLatin1Char('['));
}

void JsonWriter::endArray()
{
    close(QLatin1Char(']'));
}

void JsonWriter::key(QStringView name)
{
    // The name is written as a string value, which gives it the comma, the new line and the
    // escaping. The flag is set afterwards: set earlier, this call would use it up and the real
    // value would be parted from its key.
    value(name);
    m_text += QLatin1String(": ");
    m_afterKey = true;
}

void JsonWriter::value(double number)
{
    if (!std::isfinite(number)) {
        null();
        return;
    }
    beforeValue();
    // The longest shortest-form double takes 24 characters, such as -2.2250738585072014e-308, so
    // 32 are enough and the error code needs no look.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_text += QLatin1String(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

void JsonWriter::value(int number)
{
    beforeValue();
    m_text += QString::number(number);
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_text += flag ? QLatin1String("true") : QLatin1String("false");
}

void JsonWriter::value(QStringView text)
{
    beforeValue();
    m_text += QLatin1Char('"');
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\') {
            m_text += QLatin1Char('\\');
            m_text += c;
        } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || c.isSurrogate()
            || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069)) {
            // Control characters (C1 too, which terminals obey), bidirectional controls, and
            // surrogates that may stand alone in a name, as escapes, so the text reads back
            // unit for unit and nothing reaches a terminal raw.
            m_text += QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
        } else {
            m_text += c;
        }
    }
    m_text += QLatin1Char('"');
}

void JsonWriter::null()
{
    beforeValue();
    m_text += QLatin1String("null");
}

void JsonWriter::beforeValue()
{
    // A value after its key stays on the key's line and takes no comma. m_first is already false,
    // since writing the key cleared it.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first)
        m_text += QLatin1Char(',');
    // At depth 0 there is no line to break from, so the document starts without an empty line.
    if (m_depth > 0)
        newline();
    m_first = false;
}

void JsonWriter::open(QChar bracket)
{
    beforeValue();
    m_text += bracket;
    ++m_depth;
    m_first = true;
}

void JsonWriter::close(QChar bracket)
{
    // The depth drops first, so the closing bracket lines up with the line that opened it. An
    // empty container gets no line break and stays [] or {}.
    --m_depth;
    if (!m_first)
        newline();
    m_text += bracket;
    // The closed container counts as an item of the level around it, so the next sibling there
    // gets its comma.
    m_first = false;
}

void JsonWriter::newline()
{
    m_text += QLatin1Char('\n');
    m_text += QString(2 * m_depth, QLatin1Char(' '));
}

} // namespace toko::cli
