/*
 * Builds the XML answers that the update tests feed to the code under test. A test fills in or
 * alters the fields of a plain struct, and one function pastes them into a fixed document; a
 * shortcut changes just the offered version, and a separate builder makes a document of nested
 * entities.
 */
#pragma once

// Answers of the update service as the tests' service sends them.

#include <QByteArray>
#include <QString>

namespace toko::testing_support {

inline const QByteArray OwnVersionText = "1.6.1.55";

struct AnswerFields {
    QByteArray name = QStringLiteral("Токобаланс ZEZ Калвер").toUtf8();
    QByteArray userVersion = OwnVersionText;
    bool withError = true;
    // Begins with its own space because it is pasted straight after the tag name; an empty value
    // gives a bare error tag.
    QByteArray errorAttributes = R"( code="0")";
    QByteArray errorText;
    bool withCurrentVersion = true;
    QByteArray currentVersion = "1.6.1.55";
    QByteArray description = QStringLiteral("Исправления").toUtf8();
    QByteArray link = "https://veltan.example/download/";
    QByteArray fileLink = "https://veltan.example/download/tokobalans-1.6.2.exe";
};

// The fields go in unescaped, so a test can also place markup or broken text in them.
inline QByteArray answerDocument(const AnswerFields &f)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products>\n <product>\n";
    xml += "  <name>" + f.name + "</name>\n";
    xml += "  <user_ver>" + f.userVersion + "</user_ver>\n";
    if (f.withError)
        xml += "  <error" + f.errorAttributes + ">" + f.errorText + "</error>\n";
    if (f.withCurrentVersion)
        xml += "  <curr_ver>" + f.currentVersion + "</curr_ver>\n";
    xml += "  <descr>" + f.description + "</descr>\n";
    xml += "  <link>" + f.link + "</link>\n";
    xml += "  <link_file>" + f.fileLink + "</link_file>\n";
    xml += " </product>\n</products>\n";
    return xml;
}

inline AnswerFields currentVersion(const QByteArray &version)
{
    AnswerFields f;
    f.currentVersion = version;
    return f;
}

// Nine levels of ten references: a billion characters if expanded without bound.
inline QByteArray entityBomb()
{
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE products [\n <!ENTITY a0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        // Level 1 holds ten references to a0, level 2 ten to a1, and so on up to a9.
        doc += " <!ENTITY a" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            doc += "&a" + QByteArray::number(i - 1) + ";";
        doc += "\">\n";
    }
    doc += "]>\n<products><product><name>&a9;</name></product></products>\n";
    return doc;
}

} // namespace toko::testing_support
