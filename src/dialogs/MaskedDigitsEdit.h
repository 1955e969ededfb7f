#pragma once

#include <QLineEdit>
#include <QStringView>

namespace toko {

// The whole number held by a masked digit field: its text without the comma, where an empty
// text reads 0000 and every blank position reads as the digit 0.
int readMaskedDigits(QStringView text);

// A fixed-point entry of digit positions around a comma, such as "99,99" (hundredths of a
// milliampere) or "9,999" (milliamperes shown as amperes). The user overwrites digits in
// place; the value is the digits read as one whole number.
class MaskedDigitsEdit : public QLineEdit {
    Q_OBJECT

public:
    // pattern: '9' for each digit position, ',' for the comma.
    MaskedDigitsEdit(const QString &pattern, QWidget *parent = nullptr);

    int digitCount() const { return m_digitCount; }
    int maximum() const { return m_maximum; }
    int value() const;
    // Writes the value's digits with leading zeros, held within 0 … maximum().
    void setValue(int value);

private:
    int m_digitCount = 0;
    int m_maximum = 0;
};

} // namespace toko
