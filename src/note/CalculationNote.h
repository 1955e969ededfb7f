#pragma once

// The calculation note: the power budget written out so that a reviewer can follow it from the
// devices to the chosen battery. Its content is built here once, as plain data, from the
// calculation's results, its working and the texts the window shows; the window's print and
// the command line's PDF lay the same content out on pages (NotePages.h).

#include "calc/Calc.h"
#include "common/Version.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace toko {

// A piece of text in one style. Subscripts name the mode of a quantity: Iд, tт, kд.
struct NoteRun {
    QString text;
    bool subscript = false;
    bool bold = false;
    bool operator==(const NoteRun &) const = default;
};
using NoteText = std::vector<NoteRun>;

// Plain text of a note text, subscripts inline ("Iд′ = 0,23 А").
QString plainText(const NoteText &text);

enum class NoteTone { Normal, Muted, Warning }; // Warning: red, as the window shows the recommendation
enum class NoteAlign { Left, Centre, Right };

struct NoteColumn {
    NoteText title;
    double width = 1.0; // share of the table's width
    NoteAlign align = NoteAlign::Left;
};

enum class NoteRowStyle { Plain, Detail, Total, Chosen };

// A table row is never split over two pages.
struct NoteRow {
    std::vector<NoteText> cells;
    NoteRowStyle style = NoteRowStyle::Plain;
    // For a detail line: the row it belongs to; a page that starts with this line names it.
    QString continues;
};

// The header row is repeated on every page the table runs over.
struct NoteTable {
    std::vector<NoteColumn> columns;
    std::vector<NoteRow> rows;
};

enum class NoteBlockKind {
    Title, // the document's heading
    Heading, // a section heading; kept on one page with what follows
    Paragraph, // each line a paragraph of its own, wrapped to the width
    Formula, // indented lines kept on one page: the formula, the values put in, the result
    Table,
    PageBreak, // what follows starts on a new page; draws nothing
};

struct NoteBlock {
    NoteBlockKind kind = NoteBlockKind::Paragraph;
    std::vector<NoteText> lines;
    NoteTone tone = NoteTone::Normal;
    NoteTable table;
};

struct CalculationNote {
    QString title; // the document's title (PDF properties): one line without control characters
    QString footer; // the program's name and version, at the foot of every page
    std::vector<NoteBlock> blocks;
};

struct NoteInput {
    const Workspace &workspace; // calculated: the note shows what the window shows
    QString fileName; // of the project; empty when it was never saved
    QDateTime time; // when the note is made
    VersionNumber version; // the program's
    QString projectTitle; // shown only when there is one
    // Backup time the chosen supply's battery gives, as the window shows it, when computed.
    std::optional<QString> chosenReserveText;
    // The same for each listed supply, in listing order; empty: the listing has no such column.
    QStringList listingReserveTexts;
};

CalculationNote buildCalculationNote(const NoteInput &input);

// The input for a calculated workspace: its title, the chosen supply's reserve line and the
// listing's reserve times, as the window and the command line show them.
NoteInput noteInputOf(
    const Workspace &workspace, const QString &fileName, const QDateTime &time, VersionNumber version);

// The outcome of writing a note to a file (NotePages.h).
struct NoteWriteResult {
    bool saved = false;
    QString failureText; // for the user when not saved
    int pages = 0;
};

// A working value: rounded like every shown number (4 significant digits, here up to 6 decimals)
// and printed without trailing zeros: 0,03286; 0,944; 25.
QString workingNumber(double value, QChar decimalSeparator);

} // namespace toko
