// The longest note a user can make: its device table runs over many pages, repeats its header
// on each and never cuts a row.

#include "PdfReadBack.h"

#include "catalogue/AddressableCatalogue.h"
#include "note/NotePages.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace toko;

namespace {

// Fills a project's device list and checks the resulting note at two levels. longestProject builds
// and calculates the workspace, and longestNote turns it into a note with a fixed date. The first
// test examines the placed pieces from layoutNote: their positions, their order on the page and
// their number. The second writes the PDF and looks for the same rows in the text read back from
// each page.
constexpr int LineController = 45;
constexpr int UserDevice = 84;
// Two rows stay free for the user's own devices: 28 + 2 fills the list.
constexpr int Controllers = MaxSelectedRows - 2;

// 28 line controllers with 40 addressable types each, then two devices of the user's own whose
// 140-character names take several lines of the name column.
Workspace longestProject()
{
    Workspace ws;
    Project &p = ws.project;
    for (int i = 0; i < Controllers; ++i) {
        const AddOutcome added = addDevice(p, LineController, 1);
        // The same device is added each time, so the row to fill is taken from the outcome, not
        // from the loop counter.
        SelectedDevice &controller = p.selection.rows[static_cast<std::size_t>(added.row)];
        controller.lineCount = MaxLineEntries;
        for (std::size_t j = 0; j < MaxLineEntries; ++j) {
            // Each controller starts one type further than the one before, and the remainder keeps
            // the index inside the catalogue: the last entry of the last controller is 27 + 39 =
            // 66 before it is taken.
            controller.lineDeviceType[j] = static_cast<int>((static_cast<std::size_t>(i) + j) % AddressableDeviceCount);
            // The read-back test recognises a detail line by this quantity, a 1 at the end of the
            // line.
            controller.lineDeviceQty[j] = 1;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const AddOutcome added = addDevice(p, UserDevice, 1);
        SelectedDevice &row = p.selection.rows[static_cast<std::size_t>(added.row)];
        // The parts have 14, MaxDisplayNameLength - 25 and 8 characters, three below the limit
        // together, so the truncation leaves the ending whole for the read-back test to find. The
        // long run has no spaces, so it has to be broken inside the word.
        row.displayName = QStringLiteral("Длинное имя %1 ").arg(i) + QString(MaxDisplayNameLength - 25, u'ж')
            + QStringLiteral(" конец-%1").arg(i);
        row.displayName.truncate(MaxDisplayNameLength);
    }
    // The rows were edited directly after addDevice, so they are refreshed before the calculation
    // reads them.
    refreshAllRows(p);
    CalculateBudget(ws, true);
    ChooseSupply(ws, 0);
    return ws;
}

CalculationNote longestNote(const Workspace &ws)
{
    return buildCalculationNote({ws, QStringLiteral("longest.cnfg"), QDateTime(QDate(2024, 3, 5), QTime(9, 0)),
        VersionNumber{1, 6, 1, 55}, {}, std::nullopt, {}});
}

int deviceTableBlock(const CalculationNote &note)
{
    // The first table in the note is taken as the device table. The index is returned because
    // placed pieces refer to their block by number; -1 means there is no table.
    for (std::size_t b = 0; b < note.blocks.size(); ++b)
        if (note.blocks[b].kind == NoteBlockKind::Table)
            return static_cast<int>(b);
    return -1;
}

} // namespace

TEST(NoteLayout, TheDeviceTableRunsOverPagesWithItsHeaderAndNoRowCut)
{
    const Workspace ws = longestProject();
    const CalculationNote note = longestNote(ws);
    const int devices = deviceTableBlock(note);
    ASSERT_GE(devices, 0);

    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("layout.pdf")));
    // Page layout and resolution are set before layoutNote receives the writer, so the pages are
    // laid out for these settings.
    writer.setPageLayout(notePageLayout());
    writer.setResolution(1200);
    const NotePageLayout layout = layoutNote(note, writer);
    ASSERT_GT(layout.pages.size(), 10u);

    int rowsPlaced = 0;
    int pagesWithDevices = 0;
    for (std::size_t p = 0; p < layout.pages.size(); ++p) {
        SCOPED_TRACE(p);
        // Both are reset for each page, so a header on an earlier page does not count for this
        // one.
        bool header = false;
        const NotePiece *previous = nullptr;
        for (const NotePiece &piece : layout.pages[p]) {
            EXPECT_GE(piece.top, 0.0);
            // The small margin absorbs rounding in the sum of top and height.
            EXPECT_LE(piece.top + piece.height, layout.contentBottom + 1e-6); // nothing cut by the foot
            if (piece.block == devices && piece.kind == NotePiece::TableHeader)
                header = true;
            if (piece.block == devices && piece.kind == NotePiece::TableRow) {
                EXPECT_TRUE(header) << "a row before the header";
                // A page that starts inside a device's detail lines names the device first.
                const NoteRow &row
                    = note.blocks[static_cast<std::size_t>(devices)].table.rows[static_cast<std::size_t>(piece.row)];
                // A row with continues set belongs to a device named earlier. Directly after the
                // header it would open the page with no device above it.
                if (previous && previous->kind == NotePiece::TableHeader && !row.continues.isEmpty())
                    ADD_FAILURE() << "detail line " << piece.row << " without its device";
                ++rowsPlaced;
            }
            previous = &piece;
        }
        pagesWithDevices += header ? 1 : 0;
    }
    // A lost or repeated row changes this count. A device name shown again at the top of a page
    // must therefore not arrive as another TableRow piece.
    EXPECT_EQ(rowsPlaced, static_cast<int>(note.blocks[static_cast<std::size_t>(devices)].table.rows.size()));
    EXPECT_GT(pagesWithDevices, 10);
}

TEST(NoteLayout, TheLongestNoteReadsBackWholeOnEveryPage)
{
    const Workspace ws = longestProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("longest.pdf"));
    const NoteWriteResult written = writeNotePdf(longestNote(ws), path);
    ASSERT_TRUE(written.saved);
    ASSERT_EQ(pdf::pageCount(path), written.pages);

    // Compared without spaces: pdftotext's character grid may put a space before a subscript.
    const QString header = QStringLiteral("№НаименованиеКол.Iдед.,АIтед.,АIд,АIт,А");
    int detailLines = 0;
    int pagesWithDetails = 0;
    QStringList longNameEnds;
    for (int page = 1; page <= written.pages; ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = pdf::lines(path, page);
        const QString all = lines.join(u'\n');
        EXPECT_TRUE(all.contains(QStringLiteral("Лист %1 из %2").arg(page).arg(written.pages)));
        // Matches a whole detail line: a plus sign, the type's name and the quantity 1. Pages
        // without one skip the header check.
        const qsizetype firstDetail = lines.indexOf(QRegularExpression(QStringLiteral("^\\+ .+ 1$")));
        if (firstDetail >= 0) {
            ++pagesWithDetails;
            // Spaces are removed but line breaks kept, so the positions still agree with those in
            // lines and can be compared with firstDetail.
            const qsizetype headerAt = QString(lines.join(u'\n')).remove(u' ').split(u'\n').indexOf(header);
            EXPECT_GE(headerAt, 0) << "no table header on a page with device rows";
            EXPECT_LT(headerAt, firstDetail);
        }
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("+ ")) && line.endsWith(QStringLiteral(" 1")))
                ++detailLines;
        // Each long name's first and last words on the same page: the row is not cut.
        for (int i = 0; i < 2; ++i) {
            // Most pages hold neither name; where the beginning appears, the ending must be on the
            // same page.
            if (all.contains(QStringLiteral("Длинное имя %1").arg(i))) {
                EXPECT_TRUE(all.contains(QStringLiteral("конец-%1").arg(i))) << "long name " << i << " cut";
            }
        }
    }
    // With 28 controllers of 40 entries this is 1120 lines. A name that wrapped would part the
    // plus sign from the quantity and lower the count.
    EXPECT_EQ(detailLines, Controllers * MaxLineEntries); // every addressable line whole, name and quantity
    EXPECT_GT(pagesWithDetails, 10);
}
