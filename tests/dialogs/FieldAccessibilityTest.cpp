// What a screen reader reads of the masked number fields: every position as it is shown.

#include "dialogs/Dialogs.h"
#include "dialogs/MaskedDigitsEdit.h"

#include "DialogsTestSupport.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

// The defaults double as the answer for an unreadable field: empty strings and a count of 0 match
// none of the texts expected here, so the caller's comparisons fail.
struct Read {
    QString value;
    QString text; // through the text interface, whole
    int characters = 0;
};

// Asks Qt for the field's accessible interface, as assistive software does, and copies the shown
// text through two routes, the value and the text interface. The checks are EXPECT because ASSERT
// cannot be used in a function that returns a value.
Read readOf(MaskedDigitsEdit &field)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&field);
    EXPECT_NE(iface, nullptr);
    if (iface == nullptr || iface->textInterface() == nullptr)
        return {};
    QAccessibleTextInterface *text = iface->textInterface();
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    return {iface->text(QAccessible::Value), text->text(0, text->characterCount()), text->characterCount()};
}

} // namespace

TEST(MaskedFieldAccessibility, ReadsTheShownTextWithEveryZero)
{
    struct Case {
        const char *pattern;
        int value;
        const char *shown;
    };
    const Case cases[] = {
        {"99,99", 0, "00,00"},
        {"99,99", 1200, "12,00"},
        {"99,99", 7, "00,07"},
        {"99,99", 9999, "99,99"},
        {"9,999", 10, "0,010"},
        {"9,999", 0, "0,000"},
        {"9,999", 2500, "2,500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        MaskedDigitsEdit field(QString::fromLatin1(c.pattern));
        field.setValue(c.value);
        const QString shown = QString::fromLatin1(c.shown);
        // The display has to be right first, otherwise the reading would be compared with a text
        // the field does not show. For 10 in 9,999 the four positions are 0010, shown as 0,010.
        ASSERT_EQ(field.displayText(), shown);
        const Read read = readOf(field);
        EXPECT_EQ(read.value, shown);
        EXPECT_EQ(read.text, shown);
        EXPECT_EQ(read.characters, shown.size());
    }
}

// Typed over in place, as in the dialogs: the reading follows each keystroke, caret included.
TEST(MaskedFieldAccessibility, FollowsTypingInTheUserDeviceDialog)
{
    Project project = projectWithRow(UserDevice);
    ScriptedMessages messages;
    auto dialog = dialogFor(project, messages, nullptr);
    ASSERT_NE(dialog, nullptr);
    showActive(*dialog);
    const QList<MaskedDigitsEdit *> fields = dialog->findChildren<MaskedDigitsEdit *>();
    ASSERT_FALSE(fields.isEmpty());
    MaskedDigitsEdit *field = fields.front();
    field->setValue(0);
    field->setFocus();
    field->setCursorPosition(0);
    // The keys land on the first three digit positions and pass over the comma: 0,000 becomes
    // 0,010, with the last zero left from setValue.
    QTest::keyClicks(field, QStringLiteral("001"));
    EXPECT_EQ(field->displayText(), QStringLiteral("0,010"));
    EXPECT_EQ(readOf(*field).value, QStringLiteral("0,010"));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(field)->textInterface();
    EXPECT_EQ(text->cursorPosition(), field->cursorPosition());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), field->accessibleName());
}
