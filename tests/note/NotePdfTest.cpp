// The calculation note as a reviewer gets it: the PDF, read back with poppler-utils.

#include "PdfReadBack.h"

#include "calc/BatteryModel.h"
#include "note/NotePages.h"
#include "project/SampleProjects.h"

#include "common/QtPrinters.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;

namespace {

const QDateTime MadeAt(QDate(2024, 3, 5), QTime(14, 7, 9));

struct NoteCase {
    const char *name;
    std::function<Project()> project;
    int choose; // listing row picked after "Рассчитать", -1: none
    // Lines that must appear as written (whitespace aside): the formulas with the values the
    // calculation used, worked out by hand from the catalogue and the battery tables.
    std::vector<const char16_t *> expected;

    friend void PrintTo(const NoteCase &c, std::ostream *os) { *os << c.name; }
};

Project settingsOnly(int voltage, int standbyIndex, int alarmIndex, double standbyAmperes, double alarmAmperes)
{
    Project p
        = samples::userDeviceProject(voltage, standbyAmperes * 250, alarmAmperes * 250, QStringLiteral("Нагрузка"));
    p.settings.standbyTimeIndex = standbyIndex;
    p.settings.alarmTimeIndex = alarmIndex;
    return p;
}

const NoteCase Cases[] = {
    // 12 V, 4 × 50 / 150 mA: the first listed supply (2 A RS-485, own 0.03 A, 7 Ah).
    {"worked_12v", samples::worked12V, -1,
        {u"Для первого источника списка «ВТ-ИП 12-2 RS»: C0 = 7 А*ч (АКБ источника), Iсоб = 0,03 А.",
            u"T = 24 + 1 = 25 ч; wд = 24 / 25 = 0,96; wт = 1 / 25 = 0,04",
            u"Iд′ = 0,2 + 0,03 = 0,23 А; Iт′ = 0,6 + 0,03 = 0,63 А",
            u"xд = 0,23 / 7 = 0,03286; Aд = A(+25°C; 0,03286) = 1 (x ≤ 0,05)",
            u"xт = 0,63 / 7 = 0,09; Aт = A(+25°C; 0,09) = 1 + (0,09 − 0,05) · (0,93 − 1) / (0,1 − 0,05) = 0,944",
            u"kд = 1,00 · 1 = 1; kт = 1,00 · 0,944 = 0,944",
            u"C = (0,96 · 0,23 + 0,04 · 0,63) · 25 / (1 · 0,96 + 0,944 · 0,04) = 6,164 А*ч",
            u"Минимальная емкость АКБ = 6,164 А*ч", u"Pд = 12 · 0,2 = 2,400 Вт; Pт = 12 · 0,6 = 7,200 Вт",
            u"Резервированный источник питания: не выбран"}},
    // 24 V, 4 × 125 / 250 mA, the fourth listed supply: 7 Ah of its own are not enough for the
    // 17 Ah step, with its box 24 Ah are; judged at 24 Ah the minimum is 13.75 Ah.
    {"box_24v", samples::worked24V, 3,
        {u"Для выбранного источника «ВТ-ИП 24-3 Р + БАКБ ВТ-24/17К»: C0 = 24 А*ч (АКБ источника с боксом), Iсоб = 0,03 "
         u"А.",
            u"xд = 0,53 / 24 = 0,02208; Aд = A(+25°C; 0,02208) = 1 (x ≤ 0,05)",
            u"C = (0,96 · 0,53 + 0,04 · 1,03) · 25 / (1 · 0,96 + 1 · 0,04) = 13,750 А*ч",
            u"7 0,07571 0,1471 0,964 0,8781 0,964 0,8781 14,310 C > C0: мало",
            u"17 0,03118 0,06059 1 0,9852 1 0,9852 13,760 C ≤ C0: достаточно",
            u"Стандартная емкость 17 А*ч. Источник подходит: Iout = 3,0 А ≥ Iт = 1 А, АКБ = 24,0 А*ч (с боксом",
            u"Резервированный источник питания: ВТ-ИП 24-3 Р + БАКБ ВТ-24/17К"}},
    // 24 V, the first listed supply (2 A, own 0.04 A, 10 VA idle, 120 VA full): its heat and
    // mains power; the 1.2 floor does not apply.
    {"heat_24v", samples::worked24V, 0,
        {u"Sд = 10 + (120 − 10) · 0,5 / 2 = 37,5 ВА; Sт = 10 + (120 − 10) · 1 / 2 = 65 ВА",
            u"Qд = 0,2 · 12 + 0,15 · 37,5 + 24 · 0,04 = 8,985 Вт", u"Qт = 0,2 · 24 + 0,15 · 65 + 24 · 0,04 = 15,510 Вт",
            // 20.985 W is shown with four significant digits, as in the window.
            u"Qобщ.д = 12 + 8,985 = 20,980 Вт; Qобщ.т = 24 + 15,51 = 39,510 Вт",
            u"Sсети.д = max(37,5; 1,2 · 20,98) = 37,500 ВА; Sсети.т = max(65; 1,2 · 39,51) = 65,000 ВА"}},
    // 12 V, 48 h + 3 h, 3 A / 5 A: nothing suits; the figure is the last supply's search,
    // which runs up to 500 Ah.
    {"recommendation_12v", [] { return settingsOnly(12, 17, 6, 3.0, 5.0); }, -1,
        {u"Ни один источник не подходит. Показано значение, которое дал последний подбор емкости: для",
            u"T = 48 + 3 = 51 ч; wд = 48 / 51 = 0,9412; wт = 3 / 51 = 0,05882",
            u"Iд′ = 3 + 0,06 = 3,06 А; Iт′ = 5 + 0,06 = 5,06 А",
            u"xт = 5,06 / 500 = 0,01012; Aт = A(+25°C; 0,01012) = 1 (x ≤ 0,05)",
            // 162.06 Ah shown with four significant digits, as in the window.
            u"C = (0,9412 · 3,06 + 0,05882 · 5,06) · 51 / (1 · 0,9412 + 1 · 0,05882) = 162,100 А*ч",
            u"4,5 0,68 1,124 0,682 0,5738 0,682 0,5738 239,900 C > C0: мало",
            u"80 0,03825 0,06325 1 0,9815 1 0,9815 162,200 C > C0: мало",
            u"500 0,00612 0,01012 1 1 1 1 162,100 C ≤ C0: достаточно",
            u"Для увеличения надежности системы рекомендуется распределить приборы на меньшие группы"}},
    // 12 A for 48 h + 3 h needs more than 500 Ah: no standard capacity suffices.
    {"beyond_500_ah", [] { return settingsOnly(12, 17, 6, 12.0, 12.0); }, -1,
        {u"C = (0,9412 · 12,06 + 0,05882 · 12,06) · 51 / (1 · 0,9412 + 1 · 0,05882) = 615,100 А*ч",
            u"Ни одной стандартной емкости не достаточно: источник «ВТ-ИП 12-8 ОК» не подходит.",
            u"Для увеличения надежности системы рекомендуется распределить приборы на меньшие группы"}},
    // Every kind of row, 48 h and no alarm time: the alarm term drops out of the formula.
    {"mixed_no_alarm_time", samples::mixed, -1,
        {u"T = 48 + 0 = 48 ч; wд = 48 / 48 = 1; wт = 0 / 48 = 0", u"Ток потребления от ШС = 12,34 мА",
            u"Количество включеных реле = 2", u"+ Устройство управления замком ВТА-УЗ 100",
            u"Доп. нагрузка 0,000 3,000"}},
};

class NotePdf : public testing::TestWithParam<NoteCase> { };

} // namespace

TEST_P(NotePdf, ShowsEveryFigureOfTheWindowAndTheValuesTheCalculationUsed)
{
    const NoteCase &c = GetParam();
    Workspace ws;
    ws.project = c.project();
    ws.decimalSeparator = QLatin1Char(',');
    CalculateBudget(ws, true);
    if (c.choose >= 0)
        ChooseSupply(ws, c.choose);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    const NoteInput input{ws, QStringLiteral("project.cnfg"), MadeAt, VersionNumber{1, 6, 1, 55}, {}, std::nullopt, {}};
    const NoteWriteResult written = writeNotePdf(buildCalculationNote(input), path);
    ASSERT_TRUE(written.saved);

    // Lines joined with a space: a paragraph wrapped at a space reads as written.
    const QString all = pdf::lines(path).join(u' ');
    for (const char16_t *line : c.expected)
        EXPECT_TRUE(all.contains(QString::fromUtf16(line))) << QString::fromUtf16(line).toStdString();
    for (const QString &figure : pdf::windowFigures(ws))
        EXPECT_TRUE(all.contains(figure)) << figure.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Файл проекта: project.cnfg")));
    EXPECT_TRUE(all.contains(QStringLiteral("Дата и время: 05.03.2024 14:07")));
    EXPECT_EQ(pdf::pageCount(path), written.pages);
    EXPECT_TRUE(all.contains(QStringLiteral("Токобаланс ZEZ Калвер, версия 1.6.1.55 Лист 1 из %1").arg(written.pages)));
}

INSTANTIATE_TEST_SUITE_P(Projects, NotePdf, testing::ValuesIn(Cases),
    [](const testing::TestParamInfo<NoteCase> &info) { return std::string(info.param.name); });

namespace {

// The calculated project's note with the title, written as note.pdf into the folder.
QString writtenTitledNote(const Project &project, const QString &title, const QTemporaryDir &dir)
{
    Workspace ws;
    ws.project = project;
    CalculateBudget(ws, true);
    const QString path = dir.filePath(QStringLiteral("note.pdf"));
    const NoteInput input{ws, {}, MadeAt, VersionNumber{1, 6, 1, 55}, title, std::nullopt, {}};
    return writeNotePdf(buildCalculationNote(input), path).saved ? path : QString();
}

} // namespace

TEST(NotePdfFile, IsA4WithItsFontsEmbeddedAndItsTitle)
{
    QTemporaryDir dir;
    const QString path = writtenTitledNote(samples::worked24V(), QStringLiteral("Корпус 2, этаж 3"), dir);
    ASSERT_FALSE(path.isEmpty());

    const QString info = pdf::run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Корпус 2, этаж 3"))) << info.toStdString();

    // Every font embedded ("emb").
    const std::vector<QStringList> fonts = pdf::fontTable(path);
    ASSERT_FALSE(fonts.empty());
    for (const QStringList &columns : fonts) {
        ASSERT_GE(columns.size(), 6);
        EXPECT_EQ(columns.at(columns.size() - 5), QStringLiteral("yes")) << columns.join(u' ').toStdString();
    }
    const QString text = pdf::text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Проект: Корпус 2, этаж 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Файл проекта: не сохранён")));
}

// The file as any reader opens it: poppler draws every page without a complaint about the
// file or its fonts, and the embedded glyphs have ink (the title's band holds nothing but text).
TEST(NotePdfFile, EveryPageDrawsWithoutFaultAndItsGlyphsHaveInk)
{
    QTemporaryDir dir;
    const QString path = writtenTitledNote(samples::mixed(), QStringLiteral("Ёлка"), dir);
    ASSERT_FALSE(path.isEmpty());

    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-gray"), path,
            dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    EXPECT_EQ(pdftoppm.exitCode(), 0);
    EXPECT_EQ(pdftoppm.readAllStandardError().toStdString(), "");

    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), pdf::pageCount(path));
    const QImage first(dir.filePath(pages.front()));
    ASSERT_FALSE(first.isNull());
    int ink = 0;
    for (int y = 0; y < first.height() * 6 / 100; ++y)
        for (int x = 0; x < first.width(); ++x)
            ink += qGray(first.pixel(x, y)) < 160 ? 1 : 0;
    EXPECT_GT(ink, 40);
}

TEST(NotePdfFile, AFailedWriteLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    Workspace ws;
    ws.project = samples::worked12V();
    CalculateBudget(ws, true);
    const CalculationNote note
        = buildCalculationNote({ws, {}, MadeAt, VersionNumber{1, 6, 1, 55}, {}, std::nullopt, {}});
    const NoteWriteResult failed = writeNotePdf(note, dir.filePath(QStringLiteral("no/such/folder/note.pdf")));
    EXPECT_FALSE(failed.saved);
    EXPECT_EQ(failed.failureText, QStringLiteral("Не удалось сохранить файл!"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Title and backup times come from elsewhere; the note shows them only when it is given them.
TEST(NoteContent, ShowsTitleAndBackupTimesOnlyWhenGiven)
{
    Workspace ws;
    ws.project = samples::worked12V();
    CalculateBudget(ws, true);
    ChooseSupply(ws, 1);
    const int listed = listedSupplyCount(ws.display);
    auto allText = [](const CalculationNote &note) {
        QString out;
        for (const NoteBlock &block : note.blocks) {
            for (const NoteText &line : block.lines)
                out += plainText(line) + u'\n';
            for (const NoteColumn &column : block.table.columns)
                out += plainText(column.title) + u'\n';
            for (const NoteRow &row : block.table.rows)
                for (const NoteText &cell : row.cells)
                    out += plainText(cell) + u'\n';
        }
        return out;
    };

    const QString bare = allText(buildCalculationNote({ws, {}, MadeAt, {}, {}, std::nullopt, {}}));
    EXPECT_FALSE(bare.contains(QStringLiteral("Проект:")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Время работы от АКБ")));

    QStringList reserve;
    for (int i = 0; i < listed; ++i)
        reserve << QStringLiteral("%1,5 ч").arg(10 + i);
    const QString full = allText(buildCalculationNote({ws, {}, MadeAt, {}, QStringLiteral("Склад"),
        QStringLiteral("Время работы от АКБ выбранного РИП = 11,5 ч"), reserve}));
    EXPECT_TRUE(full.contains(QStringLiteral("Проект: Склад")));
    EXPECT_TRUE(full.contains(QStringLiteral("Время работы от АКБ\n")));
    for (const QString &text : reserve)
        EXPECT_TRUE(full.contains(text + u'\n')) << text.toStdString();
    EXPECT_EQ(
        full.count(QStringLiteral("Время работы от АКБ выбранного РИП = 11,5 ч")), 2); // section 5 and the results
}

TEST(NoteContent, WithoutRowsSaysThatNothingWasCalculated)
{
    Workspace ws;
    CalculateBudget(ws, true);
    const CalculationNote note = buildCalculationNote({ws, {}, MadeAt, {}, {}, std::nullopt, {}});
    QStringList texts;
    for (const NoteBlock &block : note.blocks) {
        EXPECT_NE(block.kind, NoteBlockKind::Table);
        for (const NoteText &line : block.lines)
            texts << plainText(line);
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Приборы не выбраны: расчёт не выполнен.")));
}
