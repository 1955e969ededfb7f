// Titles and names in any script as a reader gets them from the PDF: drawn with a font that has
// their characters, given back by text extraction, and the file's properties clean and PDF/A.

#include "PdfReadBack.h"

#include "note/NotePages.h"
#include "project/SampleProjects.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace toko;

namespace {

const QString NoteHeading = QStringLiteral("Расчёт емкости АКБ и выбор источника резервированного питания");

// The 24 V sample's note with the title, written as note.pdf into the folder; empty if not saved.
QString writtenNote(const QString &title, const QTemporaryDir &dir)
{
    Workspace ws;
    ws.project = samples::worked24V();
    CalculateBudget(ws, true);
    ChooseSupply(ws, 0);
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    const NoteInput input{
        ws, {}, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), VersionNumber{1, 6, 1, 55}, title, std::nullopt, {}};
    return writeNotePdf(buildCalculationNote(input), path).saved ? path : QString();
}

// A text as compared with what pdftotext gives: composed (NFC), without the marks it puts
// around right-to-left words and without whitespace, whose width only the layout decides.
QString comparable(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_C);
    out.remove(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return out;
}

// Whether an installed font has the character, as fontconfig, which Qt's fallback asks, knows.
bool someFontHas(char32_t code)
{
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":charset=%1").arg(code, 0, 16), QStringLiteral("family")});
    return fcList.waitForFinished(30000) && fcList.exitCode() == 0
        && !fcList.readAllStandardOutput().trimmed().isEmpty();
}

QString pdfInfoTitle(const QString &path)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
              .match(pdf::run(QStringLiteral("pdfinfo"), {path}));
    return m.captured(1);
}

struct TitleCase {
    const char *name;
    const char16_t *title;
    char32_t needs; // a character of the title that only some fonts have; 0: DejaVu Sans has all
    const char *font; // the package that brings it
    friend void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }
};

const TitleCase TitleCases[] = {
    {"cyrillic_signs", u"Склад «Север» <щит> & № 2, −10…+40 °C, ±5 %", 0, ""},
    {"chinese", u"Склад 中文测试 №2", 0x6587, "fonts-noto-cjk"},
    {"emoji", u"Склад 😀 №2", 0x1F600, "fonts-dejavu-core"},
    // A letter and a combining acute: one letter to the reader, whichever form it gives back.
    {"combining_mark", u"Cafe\u0301 «Ёж» е\u0301", 0, ""},
    {"right_to_left", u"Щит שלום Север", 0x05E9, "fonts-dejavu-core"},
    {"latin_ligatures", u"Office fire flow", 0, ""},
};

class NoteTitle : public testing::TestWithParam<TitleCase> { };

} // namespace

TEST_P(NoteTitle, IsDrawnWithAFontThatHasItAndReadsBack)
{
    const TitleCase &c = GetParam();
    if (c.needs != 0 && !someFontHas(c.needs))
        GTEST_SKIP() << "no installed font has U+" << QString::number(c.needs, 16).toUpper().toStdString()
                     << " (install " << c.font << ")";
    const QString title = QString::fromUtf16(c.title);
    QTemporaryDir dir;
    const QString path = writtenNote(title, dir);
    ASSERT_FALSE(path.isEmpty());

    EXPECT_TRUE(comparable(pdf::text(path, 1)).contains(comparable(QStringLiteral("Проект: ") + title)))
        << pdf::text(path, 1).left(400).toStdString();
    EXPECT_FALSE(pdf::drawsNotdef(path));
    EXPECT_EQ(pdfInfoTitle(path), NoteHeading + QStringLiteral(": ") + title);
}

INSTANTIATE_TEST_SUITE_P(Scripts, NoteTitle, testing::ValuesIn(TitleCases),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.name); });

// Arabic is shaped: its letters join, which text extraction gives back as the joined forms.
TEST(NoteTitleCheck, ArabicLettersJoin)
{
    if (!someFontHas(0x0645))
        GTEST_SKIP() << "no installed font has Arabic letters (install fonts-dejavu-core)";
    QTemporaryDir dir;
    const QString path = writtenNote(QStringLiteral("Щит مرحبا"), dir);
    ASSERT_FALSE(path.isEmpty());
    // Meem in its initial form, alef in its final form: only a shaped word has them.
    const QString text = pdf::text(path, 1);
    EXPECT_TRUE(text.contains(QChar(0xFEE3)) && text.contains(QChar(0xFE8E))) << text.left(300).toStdString();
    EXPECT_FALSE(pdf::drawsNotdef(path));
}

// The check above sees an empty box: a character that no font has is drawn as .notdef.
TEST(NoteTitleCheck, FindsACharacterNoFontHas)
{
    const char32_t unassigned = 0x10FFFD; // private use, in no font
    ASSERT_FALSE(someFontHas(unassigned));
    QTemporaryDir dir;
    const QString path = writtenNote(QStringLiteral("Щит ") + QString::fromUcs4(&unassigned, 1), dir);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(pdf::drawsNotdef(path));
}

// The title as the file's properties carry it: one line without control characters, escape
// bytes or halves of surrogate pairs, as the spreadsheet's.
TEST(NoteProperties, TheTitleIsCleanedAsTheSpreadsheets)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Корпус 2, этаж 3"), QStringLiteral("Корпус 2, этаж 3")},
        {QStringLiteral("Щит\u0001 1\nВ\t\r\u007F\u0085"), QStringLiteral("Щит 1В")},
        {QStringLiteral("\u001B[31mКрасный\u001B[0m \u009B2J"), QStringLiteral("[31mКрасный[0m 2J")},
        {QStringLiteral("Щит") + QChar(0xD800) + QStringLiteral("1") + QChar(0xDC00), QStringLiteral("Щит1")},
        {QStringLiteral("\u0007\u001B"), QString()},
    };
    for (const auto &[title, shown] : cases) {
        SCOPED_TRACE(shown.toStdString());
        QTemporaryDir dir;
        const QString path = writtenNote(title, dir);
        ASSERT_FALSE(path.isEmpty());
        const QString info = pdf::run(QStringLiteral("pdfinfo"), {path});
        EXPECT_EQ(pdfInfoTitle(path), shown.isEmpty() ? NoteHeading : NoteHeading + QStringLiteral(": ") + shown);
        EXPECT_FALSE(info.contains(QChar(0x1B)));
        EXPECT_FALSE(info.contains(QChar::ReplacementCharacter));
    }
}

// PDF/A-1b: the identification in the metadata, sRGB as the output intent, every font embedded
// with its map to the characters, and no complaint from qpdf.
TEST(NoteProperties, IsPdfA1bWithEmbeddedFonts)
{
    QTemporaryDir dir;
    const QString path = writtenNote(QStringLiteral("Склад 2"), dir);
    ASSERT_FALSE(path.isEmpty());

    const QByteArray file = pdf::uncompressed(path);
    EXPECT_TRUE(file.contains("pdfaid:part=\"1\""));
    EXPECT_TRUE(file.contains("pdfaid:conformance=\"B\""));
    EXPECT_TRUE(file.contains("/OutputIntents"));
    EXPECT_TRUE(file.contains("/S /GTS_PDFA1"));
    EXPECT_TRUE(file.contains("/DestOutputProfile"));
    EXPECT_TRUE(pdf::run(QStringLiteral("pdfinfo"), {path})
                    .contains(QRegularExpression(QStringLiteral("Metadata Stream:\\s+yes"))));

    // Every font embedded ("emb") and mapped back to its characters ("uni").
    const std::vector<QStringList> fonts = pdf::fontTable(path);
    ASSERT_FALSE(fonts.empty());
    for (const QStringList &columns : fonts) {
        ASSERT_GE(columns.size(), 6);
        EXPECT_EQ(columns.at(columns.size() - 5), QStringLiteral("yes")) << columns.join(u' ').toStdString();
        EXPECT_EQ(columns.at(columns.size() - 3), QStringLiteral("yes")) << columns.join(u' ').toStdString();
    }

    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    EXPECT_EQ(check.readAllStandardError().toStdString(), "");
}

// Saved as every file is: a pipe at the target is refused and stays a pipe.
TEST(NoteSave, APipeAtTheTargetIsLeftAlone)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("note.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Workspace ws;
    ws.project = samples::worked12V();
    CalculateBudget(ws, true);
    const NoteWriteResult result
        = writeNotePdf(buildCalculationNote({ws, {}, QDateTime::currentDateTime(), {}, {}, std::nullopt, {}}), pipe);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.failureText, QStringLiteral("Не удалось сохранить файл!"));
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList{QStringLiteral("note.pdf")});
}
