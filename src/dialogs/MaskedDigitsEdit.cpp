#include "dialogs/MaskedDigitsEdit.h"

#include <algorithm>

namespace toko {

int readMaskedDigits(QStringView text)
{
    int value = 0;
    bool any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(','))
            continue;
        any = true;
        const int digit = c.isDigit() ? c.digitValue() : 0; // a blank position counts as 0
        value = value * 10 + std::max(digit, 0);
    }
    return any ? value : 0;
}

MaskedDigitsEdit::MaskedDigitsEdit(const QString &pattern, QWidget *parent)
    : QLineEdit(parent)
{
    m_digitCount = static_cast<int>(pattern.count(QLatin1Char('9')));
    m_maximum = 1;
    for (int i = 0; i < m_digitCount; ++i)
        m_maximum *= 10;
    m_maximum -= 1;
    // Unfilled positions show as 0, as they count; the comma is a fixed literal.
    setInputMask(pattern + QStringLiteral(";0"));
    setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setValue(0);
}

int MaskedDigitsEdit::value() const
{
    // displayText keeps every position; text() would drop those equal to the blank character.
    return readMaskedDigits(displayText());
}

void MaskedDigitsEdit::setValue(int value)
{
    const int held = std::clamp(value, 0, m_maximum);
    setText(QStringLiteral("%1").arg(held, m_digitCount, 10, QLatin1Char('0')));
}

} // namespace toko
