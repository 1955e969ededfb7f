/*
 * Provides a line edit with fixed digit positions whose content is used as one whole number, and
 * tells assistive tools what it shows. The number is not stored: setValue writes zero-padded
 * digits into the mask, and value() parses the displayed text again, so typed and programmed
 * changes take the same path. The constructor works out the digit count and maximum before its
 * first setValue, which depends on both. It also registers the accessibility factory, so that is
 * in place once a field exists.
 */
#include "dialogs/MaskedDigitsEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include <algorithm>

namespace toko {
namespace {

// What a screen reader reads of a masked field. Qt's own line-edit interface reads text(),
// which drops every position equal to the blank character; the blank here is '0', so
// "12,00" would read "12,". This one reads the field as it is shown.
class MaskedDigitsAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MaskedDigitsAccessible(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The explicit cast matters because the class has two bases: the text interface lies at
        // its own address inside the object, and a void pointer cannot be adjusted later.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        // Only the value is replaced; the name set with setAccessibleName still comes from the
        // base class.
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, so only index 0 can have a range; any other index
        // gets 0 and 0.
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // Qt wants a start and a length here: offsets 1 and 3 select two characters.
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        // The end offset is exclusive, so 0 to 2 of "12,34" gives "12".
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int offset) const override
    {
        // The digits are drawn centred in the field.
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        // Half the spare width plus the width of the preceding characters. In a field 57 wide with
        // a text 37 wide the text starts at 10; after a first digit 8 wide, offset 1 starts at 18.
        const int left
            = (edit()->width() - metrics.horizontalAdvance(text)) / 2 + metrics.horizontalAdvance(text.left(offset));
        const QRect local(left, (edit()->height() - metrics.height()) / 2, metrics.horizontalAdvance(text.at(offset)),
            metrics.height());
        // Only the corner is mapped to the screen; the size stays the same.
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QLineEdit *edit() const { return static_cast<QLineEdit *>(widget()); }
    QString shown() const { return edit()->displayText(); }
};

QAccessibleInterface *accessibleMaskedDigits(const QString &className, QObject *object)
{
    // Comparing with the meta-object's own name keeps the namespace in the match. For other
    // classes the null result leaves the choice to Qt.
    if (className == QLatin1String(MaskedDigitsEdit::staticMetaObject.className()) && object && object->isWidgetType())
        return new MaskedDigitsAccessible(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

int readMaskedDigits(QStringView text)
{
    int value = 0;
    bool any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(','))
            continue;
        any = true;
        const int digit = c.isDigit() ? c.digitValue() : 0; // a blank position counts as 0
        // "12,34" builds up as 1, 12, 123, 1234, with the comma skipped. digitValue() gives -1 for
        // a character without a digit value, which max turns into 0.
        value = value * 10 + std::max(digit, 0);
    }
    return any ? value : 0;
}

MaskedDigitsEdit::MaskedDigitsEdit(const QString &pattern, QWidget *parent)
    : QLineEdit(parent)
{
    // The static local runs its initialiser once, so further fields do not register the factory
    // again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleMaskedDigits);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    m_digitCount = static_cast<int>(pattern.count(QLatin1Char('9')));
    m_maximum = 1;
    // Four positions give 10000 here and 9999 after the subtraction. A pattern may have at most
    // nine digits, or the power of ten no longer fits an int.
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
    // With four digits, -5 becomes 0 and 12345 becomes 9999.
    const int held = std::clamp(value, 0, m_maximum);
    // The leading zeros put each digit in its place: 5 is written as 0005 and shows 00,05, whereas
    // a bare "5" would fill the first position and read as 5000.
    setText(QStringLiteral("%1").arg(held, m_digitCount, 10, QLatin1Char('0')));
}

} // namespace toko
