/*
 * Feeds XML answers of the update service to readUpdateAnswer and checks the outcome and the
 * fields it fills. Most bodies start from the fixture's valid answer, in which a case alters just
 * the field it is about, so an unexpected outcome points to that field. Tables cover versions,
 * error codes, character references and limits on markup; separate tests cover fields kept between
 * reads, repeated elements, external entities and the deadline. The fixture's product name and
 * echoed version have to match what the reader expects, or nearly every case would end as
 * AnswerUnreadable.
 */
#include "update/UpdateAnswer.h"

#include "update/UpdateSettings.h"

#include "AnswerFixtures.h"
#include "UpdatePrinters.h"
#include "common/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace toko;
using namespace toko::testing_support;

namespace {

const VersionNumber Own{1, 6, 1, 55};

// Change receives the default fields by reference and edits them before they are turned into a
// document.
template <typename Change> QByteArray answerWith(Change change)
{
    AnswerFields f;
    change(f);
    return answerDocument(f);
}

} // namespace

TEST(ReadUpdateAnswer, OutcomeTable)
{
    // Several cases sit right at a limit: code 65535 still fits 16 bits and 65536 does not. The
    // body longer than 1 MiB is padded with a comment of blanks after the document, which XML
    // allows, so its length is the reason for the refusal.
    const struct {
        const char *what;
        QByteArray body;
        UpdateCheckResult expected;
    } cases[] = {
        // Only major, minor and release decide whether a version is newer.
        {"1.6.1.99: build number ignored", answerDocument(currentVersion("1.6.1.99")), UpdateCheckResult::UpToDate},
        {"1.6.2", answerDocument(currentVersion("1.6.2")), UpdateCheckResult::UpdateAvailable},
        {"1.7", answerDocument(currentVersion("1.7")), UpdateCheckResult::UpdateAvailable},
        {"2", answerDocument(currentVersion("2")), UpdateCheckResult::UpdateAvailable},
        {"1.6.0.200", answerDocument(currentVersion("1.6.0.200")), UpdateCheckResult::UpToDate},
        {"1.5.9", answerDocument(currentVersion("1.5.9")), UpdateCheckResult::UpToDate},
        {"curr_ver not a version", answerDocument(currentVersion("x.7")), UpdateCheckResult::UpToDate},
        {"code 0, no curr_ver", answerWith([](AnswerFields &f) { f.withCurrentVersion = false; }),
            UpdateCheckResult::UpToDate},
        {"code 1", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="1")"; }),
            UpdateCheckResult::ServiceError},
        {"code 65535", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="65535")"; }),
            UpdateCheckResult::ServiceError},
        // The answer must be for this program and this exact version.
        {"echoed 1.6.1", answerWith([](AnswerFields &f) { f.userVersion = "1.6.1"; }),
            UpdateCheckResult::AnswerUnreadable},
        {"echoed 1.6.1.56", answerWith([](AnswerFields &f) { f.userVersion = "1.6.1.56"; }),
            UpdateCheckResult::AnswerUnreadable},
        {"name differing in case",
            answerWith([](AnswerFields &f) { f.name = QStringLiteral("Токобаланс zez Калвер").toUtf8(); }),
            UpdateCheckResult::AnswerUnreadable},
        {"name differing in Cyrillic case",
            answerWith([](AnswerFields &f) { f.name = QStringLiteral("ТОКОБАЛАНС ZEZ Калвер").toUtf8(); }),
            UpdateCheckResult::AnswerUnreadable},
        {"name in another encoding", answerWith([](AnswerFields &f) {
             // These bytes are not valid UTF-8, since 0xD2 opens a two-byte sequence that 0xEE
             // cannot continue, so they cannot equal the expected name.
             f.name = "\xD2\xEE\xEA\xEE\xE1\xE0\xEB\xE0\xED\xF1 ZEZ \xCA\xE0\xEB\xE2\xE5\xF0";
         }),
            UpdateCheckResult::AnswerUnreadable},
        // "error" with a 16-bit "code" is required.
        {"no error", answerWith([](AnswerFields &f) { f.withError = false; }), UpdateCheckResult::AnswerUnreadable},
        {"error without code", answerWith([](AnswerFields &f) { f.errorAttributes = ""; }),
            UpdateCheckResult::AnswerUnreadable},
        {"code not a number", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="none")"; }),
            UpdateCheckResult::AnswerUnreadable},
        {"code empty", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="")"; }),
            UpdateCheckResult::AnswerUnreadable},
        {"code beyond 16 bits", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="65536")"; }),
            UpdateCheckResult::AnswerUnreadable},
        {"code negative", answerWith([](AnswerFields &f) { f.errorAttributes = R"( code="-1")"; }),
            UpdateCheckResult::AnswerUnreadable},
        // Documents that are not the answer.
        {"empty body", "", UpdateCheckResult::AnswerUnreadable},
        {"HTML page", "<html><body>Proxy error</body></html>", UpdateCheckResult::AnswerUnreadable},
        {"cut off", answerDocument({}).left(120), UpdateCheckResult::AnswerUnreadable},
        {"mismatched tags", "<products><product><name>x</nam></product></products>",
            UpdateCheckResult::AnswerUnreadable},
        {"junk after the document", answerDocument({}) + "<products/>", UpdateCheckResult::AnswerUnreadable},
        {"no product", "<products><item/></products>", UpdateCheckResult::AnswerUnreadable},
        {"entity expansion bomb", entityBomb(), UpdateCheckResult::AnswerUnreadable},
        {"longer than 1 MiB", answerDocument({}) + "<!--" + QByteArray(MaxUpdateAnswerSize, ' ') + "-->",
            UpdateCheckResult::AnswerUnreadable},
    };
    for (const auto &c : cases) {
        // A new object for each case, so nothing read earlier can carry over.
        UpdateAnswer answer;
        EXPECT_EQ(readUpdateAnswer(c.body, Own, answer), c.expected) << c.what;
    }
}

// One UpdateAnswer goes through three reads in a row, because the test also shows which fields a
// read leaves as they were. The order of the reads therefore matters.
TEST(ReadUpdateAnswer, FillsTheFieldsAndDecodesUtf8Texts)
{
    UpdateAnswer answer;
    // A marker that has to survive the first read, which offers no update.
    answer.fileLink = QStringLiteral("from an earlier check");
    ASSERT_EQ(readUpdateAnswer(answerDocument(currentVersion("1.6.1.99")), Own, answer), UpdateCheckResult::UpToDate);
    EXPECT_EQ(answer.productName, QStringLiteral("Токобаланс ZEZ Калвер"));
    EXPECT_EQ(answer.userVersion, QStringLiteral("1.6.1.55"));
    EXPECT_EQ(answer.currentVersion, QStringLiteral("1.6.1.99"));
    EXPECT_EQ(answer.description, QStringLiteral("Исправления"));
    EXPECT_EQ(answer.pageLink, QStringLiteral("https://veltan.example/download/"));
    EXPECT_EQ(answer.fileLink, QStringLiteral("from an earlier check")) << "link_file is read only for an offer";

    // Now that there is an update, the marker gives way to the link from the document.
    ASSERT_EQ(
        readUpdateAnswer(answerDocument(currentVersion("1.6.2")), Own, answer), UpdateCheckResult::UpdateAvailable);
    EXPECT_EQ(answer.fileLink, QStringLiteral("https://veltan.example/download/tokobalans-1.6.2.exe"));

    // The code decides the outcome, and the text beside it is decoded from UTF-8 like the other
    // texts.
    const QByteArray serviceError = answerWith([](AnswerFields &f) {
        f.errorAttributes = R"( code="1")";
        f.errorText = QStringLiteral("Сервис временно недоступен").toUtf8();
    });
    ASSERT_EQ(readUpdateAnswer(serviceError, Own, answer), UpdateCheckResult::ServiceError);
    EXPECT_EQ(answer.errorText, QStringLiteral("Сервис временно недоступен"));
    // 1.6.2 is left from the second read.
    EXPECT_EQ(answer.currentVersion, QStringLiteral("1.6.2")) << "a service error reads no version";
}

// The bytes stay UTF-8 and just the declaration changes. A reader that followed the declaration
// would turn the description into other letters, and the product name would no longer match.
TEST(ReadUpdateAnswer, DeclaredEncodingPlaysNoPart)
{
    AnswerFields f;
    QByteArray body = answerDocument(f);
    // The search text has to spell the declaration exactly as the fixture writes it, otherwise
    // nothing is replaced.
    body.replace("encoding=\"UTF-8\"", "encoding=\"windows-1251\"");
    UpdateAnswer answer;
    EXPECT_EQ(readUpdateAnswer(body, Own, answer), UpdateCheckResult::UpToDate);
    EXPECT_EQ(answer.description, QStringLiteral("Исправления"));
}

TEST(ReadUpdateAnswer, CharacterReferencesNameTheirCharacters)
{
    // The reference has to stand in the document as written, with its & unescaped, so that the
    // reader is the one to resolve it.
    const auto withDescription
        = [](const QByteArray &text) { return answerWith([&](AnswerFields &f) { f.description = text; }); };
    // The same character is given in both notations where that helps: 0x41F is 1055, 0xE9 is 233
    // and 0x1F50C is 128268. The overflowing number is 4294967337 = 2^32 + 41; cut to 32 bits it
    // would become 41, an ordinary ")", and pass unnoticed, so the case shows that the size is
    // checked.
    const struct {
        const char *what;
        QByteArray body;
        UpdateCheckResult expected;
        QString description; // when the answer is read
    } cases[] = {
        {"decimal, Cyrillic", withDescription("&#1055;&#1088;&#1072;&#1074;&#1082;&#1072;"),
            UpdateCheckResult::UpToDate, QStringLiteral("Правка")},
        {"hexadecimal, either case of digits", withDescription("&#x41F;&#x440;&#x430;&#x432;&#x43a;&#x43A;"),
            UpdateCheckResult::UpToDate, QStringLiteral("Правкк")},
        {"Latin-1 range", withDescription("caf&#xE9; caf&#233;"), UpdateCheckResult::UpToDate,
            QStringLiteral("café café")},
        {"beside UTF-8 text", withDescription(QStringLiteral("Выпуск ").toUtf8() + "&#x2116;1"),
            UpdateCheckResult::UpToDate, QStringLiteral("Выпуск №1")},
        {"outside the BMP", withDescription("&#x1F50C;=&#128268;"), UpdateCheckResult::UpToDate,
            QString::fromUcs4(U"\U0001F50C=\U0001F50C")},
        {"the last code point", withDescription("&#x10FFFF;"), UpdateCheckResult::UpToDate,
            QString::fromUcs4(U"\U0010FFFF")},
        {"C1 control, allowed in XML 1.0", withDescription("a&#x85;b"), UpdateCheckResult::UpToDate,
            QStringLiteral("a\u0085b")},
        {"tab and the predefined entities", withDescription("&#9;&lt;&amp;&gt;"), UpdateCheckResult::UpToDate,
            QStringLiteral("\t<&>")},
        {"in the product name",
            answerWith([](AnswerFields &f) { f.name = "&#x422;" + QStringLiteral("окобаланс ZEZ Калвер").toUtf8(); }),
            UpdateCheckResult::UpToDate, QStringLiteral("Исправления")},
        // References to what XML does not allow make the document malformed.
        {"NUL", withDescription("&#0;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"control below space", withDescription("&#x1B;[31m"), UpdateCheckResult::AnswerUnreadable, {}},
        {"lone surrogate", withDescription("&#xD800;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"U+FFFE", withDescription("&#xFFFE;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"past U+10FFFF", withDescription("&#x110000;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"overflowing number", withDescription("&#4294967337;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"no digits", withDescription("&#x;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"not a number", withDescription("&#12a;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"capital X", withDescription("&#X41F;"), UpdateCheckResult::AnswerUnreadable, {}},
        {"no semicolon", withDescription("&#1055 "), UpdateCheckResult::AnswerUnreadable, {}},
    };
    for (const auto &c : cases) {
        UpdateAnswer answer;
        EXPECT_EQ(readUpdateAnswer(c.body, Own, answer), c.expected) << c.what;
        // A refused answer promises nothing about the description, so the text is compared for the
        // accepted ones.
        if (c.expected != UpdateCheckResult::AnswerUnreadable) {
            EXPECT_EQ(answer.description, c.description) << c.what;
        }
    }
}

// Each duplicate is chosen so that taking it would change the outcome: the names "other" and
// "second" do not match the program, the second error has code 1, and the second curr_ver 1.6.1 is
// no update. Only the first direct child of each name leads to UpdateAvailable with 1.7.
TEST(ReadUpdateAnswer, OnlyTheFirstProductAndFirstChildOfEachNameCount)
{
    // The document element's name is not checked; a "product" deeper down is not the product.
    const QByteArray body = "<answer><wrapper><product><name>other</name></product></wrapper>"
                            "<product><name>"
        + QStringLiteral("Токобаланс ZEZ Калвер").toUtf8()
        + "</name><name>second</name><user_ver>1.6.1.55</user_ver><error code=\"0\"/>"
          "<error code=\"1\">ignored</error><curr_ver>1.7</curr_ver><curr_ver>1.6.1</curr_ver>"
          "<link>https://veltan.example/a</link><link_file>https://veltan.example/f</link_file></product>"
          "<product><name>third</name></product></answer>";
    UpdateAnswer answer;
    EXPECT_EQ(readUpdateAnswer(body, Own, answer), UpdateCheckResult::UpdateAvailable);
    EXPECT_EQ(answer.currentVersion, QStringLiteral("1.7"));
    EXPECT_EQ(answer.fileLink, QStringLiteral("https://veltan.example/f"));
}

// The echo is compared as a version rather than as text, so a word that is no version equals the
// program's own all-zero version.
TEST(ReadUpdateAnswer, UnknownOwnVersionMatchesItsEcho)
{
    // A program without a readable version sends "неизвестно"; its echo reads as 0.0.0.0.
    const QByteArray body = answerWith([](AnswerFields &f) {
        f.userVersion = QStringLiteral("неизвестно").toUtf8();
        // Third number 1 against 0, so this is newer than 0.0.0.
        f.currentVersion = "0.0.1";
    });
    UpdateAnswer answer;
    EXPECT_EQ(readUpdateAnswer(body, VersionNumber{}, answer), UpdateCheckResult::UpdateAvailable);
}

TEST(ReadUpdateAnswer, ResolvesNoExternalEntity)
{
    // Were the entity read from the file, the name would match and the answer would pass.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString namePath = dir.filePath(QStringLiteral("name.txt"));
    QFile nameFile(namePath);
    ASSERT_TRUE(nameFile.open(QIODevice::WriteOnly));
    // Exactly the expected name, so that reading the entity would make the answer acceptable.
    nameFile.write(QStringLiteral("Токобаланс ZEZ Калвер").toUtf8());
    nameFile.close();

    // The document type has to stand between the XML declaration and the root element. So the body
    // starts with a declaration of its own, and mid() cuts the fixture's declaration off by its
    // length; a second declaration further down would make the document malformed and hide what is
    // tested.
    const QByteArray body = "<?xml version=\"1.0\"?>\n<!DOCTYPE products [ <!ENTITY ext SYSTEM \"file://"
        + namePath.toUtf8() + "\"> ]>\n" + answerWith([](AnswerFields &f) {
              f.name = "&ext;";
          }).mid(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size());
    UpdateAnswer answer;
    EXPECT_EQ(readUpdateAnswer(body, Own, answer), UpdateCheckResult::AnswerUnreadable);
    // The outcome alone could have another cause, so this also rules out that the file's text
    // reached the name.
    EXPECT_NE(answer.productName, QStringLiteral("Токобаланс ZEZ Калвер"));
}

// The limits are tested on both sides, with the largest accepted amount next to one more. The
// other cases hold text that merely looks like markup, which must not count towards a limit.
TEST(ReadUpdateAnswer, MarkupThatWouldSlowTheReaderIsRefused)
{
    // Version 1.7 is an update, so every accepted case ends as UpdateAvailable.
    const QByteArray good = answerDocument(currentVersion("1.7"));
    // Gives "product" count empty attributes; count 2 makes <product a0="" a1="">. The names are
    // numbered because XML refuses the same attribute twice in a tag, which would hide the effect
    // of the limit.
    const auto withAttributes = [&](int count) {
        QByteArray attributes;
        for (int i = 0; i < count; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        // replace() changes the array in place, so it works on a copy and leaves `good` for the
        // other cases.
        QByteArray body = good;
        return body.replace("<product>", "<product" + attributes + ">");
    };
    // Must equal the fixture's declaration, since its length decides where withoutProlog begins.
    // The document type cases put their text between the two parts.
    const QByteArray prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray withoutProlog = good.mid(prolog.size());
    // The elements products, product and descr are already open where the <n> elements go in.
    // MaxAnswerDepth - 3 = 61 of them therefore reach depth 64, and 62 reach 65. The 100 and 300
    // "=" signs and the 500 empty elements are all above 64, so counting them by mistake would
    // refuse the answer. In "a[b].dtd" the bracket is inside quotes and opens no list of
    // declarations.
    const struct {
        const char *what;
        QByteArray body;
        UpdateCheckResult expected;
    } cases[] = {
        {"64 attributes", withAttributes(MaxAnswerAttributes), UpdateCheckResult::UpdateAvailable},
        {"65 attributes", withAttributes(MaxAnswerAttributes + 1), UpdateCheckResult::AnswerUnreadable},
        // Quoted "=" and ">" are no attributes and end no tag; markup in comments and CDATA is text.
        {"quoted = and >",
            QByteArray(good).replace("<product>", "<product a=\"" + QByteArray(100, '=') + ">\" b='>=='>"),
            UpdateCheckResult::UpdateAvailable},
        {"tags inside a comment", QByteArray(good).replace("<product>", "<product><!-- <x a=1 b=2> -->"),
            UpdateCheckResult::UpdateAvailable},
        {"tags inside CDATA",
            QByteArray(good).replace("<descr>Исправления", "<descr><![CDATA[<x " + QByteArray(300, '=') + ">]]>"),
            UpdateCheckResult::UpdateAvailable},
        {"nested 64 deep",
            QByteArray(good).replace("<descr>",
                "<descr>" + QByteArray("<n>").repeated(MaxAnswerDepth - 3)
                    + QByteArray("</n>").repeated(MaxAnswerDepth - 3)),
            UpdateCheckResult::UpdateAvailable},
        {"nested 65 deep",
            QByteArray(good).replace("<descr>",
                "<descr>" + QByteArray("<n>").repeated(MaxAnswerDepth - 2)
                    + QByteArray("</n>").repeated(MaxAnswerDepth - 2)),
            UpdateCheckResult::AnswerUnreadable},
        {"empty elements do not nest",
            QByteArray(good).replace("<descr>", "<descr>" + QByteArray("<e/>").repeated(500)),
            UpdateCheckResult::UpdateAvailable},
        {"document type without declarations", prolog + "<!DOCTYPE products SYSTEM \"a[b].dtd\">\n" + withoutProlog,
            UpdateCheckResult::UpdateAvailable},
        {"document type with an attribute list",
            prolog + "<!DOCTYPE products [ <!ATTLIST product a CDATA \"x\"> ]>\n" + withoutProlog,
            UpdateCheckResult::AnswerUnreadable},
    };
    for (const auto &c : cases) {
        UpdateAnswer answer;
        EXPECT_EQ(readUpdateAnswer(c.body, Own, answer), c.expected) << c.what;
    }
}

// The same document is read twice, first with a deadline that has already passed and then with a
// minute to spare. The second read shows that the refusal came from the deadline and not from the
// document.
TEST(ReadUpdateAnswer, ThePassedDeadlineEndsTheReading)
{
    UpdateAnswer answer;
    // QDeadlineTimer(0) has expired from the start, so the test needs no waiting and does not
    // depend on the machine's speed.
    EXPECT_EQ(readUpdateAnswer(answerDocument(currentVersion("1.7")), Own, answer, QDeadlineTimer(0)),
        UpdateCheckResult::AnswerUnreadable);
    EXPECT_EQ(readUpdateAnswer(answerDocument(currentVersion("1.7")), Own, answer, QDeadlineTimer(60000)),
        UpdateCheckResult::UpdateAvailable);
}
