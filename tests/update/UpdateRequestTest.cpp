/*
 * Checks the XML document that asks for the current version and the form body that carries it.
 * outline parses the document back, so names, attribute values and their order are compared
 * without depending on the layout. Searches in the raw bytes cover what parsing hides, such as the
 * encoding of the name and the indentation.
 */
#include "update/UpdateRequest.h"

#include "common/QtPrinters.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace toko;
using namespace Qt::StringLiterals;

namespace {

// One start tag as the parser reports it, reduced to strings that compare easily.
struct Element {
    QString name;
    QStringList attributes; // "name=value" in document order
};

// The declaration and the first two levels of the document, in order.
QList<Element> outline(const QByteArray &document, QString &declaredVersion, QString &declaredEncoding)
{
    // atEnd() also becomes true after a parse error, so the loop ends on a broken document and
    // hasError() below reports it. Start tags are collected at any depth, so an unexpected nested
    // element changes the list size.
    QXmlStreamReader reader(document);
    QList<Element> elements;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument()) {
            declaredVersion = reader.documentVersion().toString();
            declaredEncoding = reader.documentEncoding().toString();
        } else if (reader.isStartElement()) {
            Element e{reader.name().toString(), {}};
            for (const auto &a : reader.attributes())
                e.attributes << a.name().toString() + u'=' + a.value().toString();
            elements << e;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

} // namespace

TEST(BuildVersionRequest, DocumentAndBody)
{
    // Month, day, hour, minute and second all have one digit, which shows the padding: 2019-09-07
    // 04:05:09.
    const QDateTime when(QDate(2019, 9, 7), QTime(4, 5, 9));
    const QByteArray document = BuildVersionRequest({1, 6, 1, 55}, when);

    QString version, encoding;
    const QList<Element> elements = outline(document, version, encoding);
    EXPECT_EQ(version, QStringLiteral("1.0"));
    EXPECT_EQ(encoding, QStringLiteral("UTF-8"));
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[0].name, QStringLiteral("products"));
    EXPECT_EQ(
        elements[0].attributes, (QStringList{u"date=2019-09-07 04:05:09"_s, u"ver=1"_s, u"doctype=check_updates"_s}));
    EXPECT_EQ(elements[1].name, QStringLiteral("product"));
    EXPECT_EQ(elements[1].attributes, (QStringList{u"name=Токобаланс ZEZ Калвер"_s, u"ver=1.6.1.55"_s}));
    EXPECT_TRUE(document.contains(QStringLiteral("Токобаланс").toUtf8())) << "the name is written as UTF-8";
    EXPECT_TRUE(document.contains("\n    <product ")) << "elements on lines of their own, indented";

    // Afternoon hours are 13 to 23, not 1 to 11.
    EXPECT_TRUE(BuildVersionRequest({1, 6, 1, 55}, QDateTime(QDate(2019, 12, 31), QTime(23, 59, 58)))
                    .contains("date=\"2019-12-31 23:59:58\""));

    // The body is "xml=" and the document as it is, without percent-encoding.
    const QByteArray body = versionRequestBody(document);
    EXPECT_TRUE(body.startsWith("xml=<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << body.left(60).constData();
    // mid(4) skips the four characters of "xml=".
    EXPECT_EQ(body.mid(4), document);
}

TEST(BuildVersionRequest, UnknownVersionIsSentAsText)
{
    QString version, encoding;
    // Major and minor are 0 while release and build are not, and still the text is sent instead of
    // 0.0.3.4. The current time will do, as the date is not compared.
    const QList<Element> elements
        = outline(BuildVersionRequest({0, 0, 3, 4}, QDateTime::currentDateTime()), version, encoding);
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements[1].attributes.value(1), QStringLiteral("ver=неизвестно"));
}
