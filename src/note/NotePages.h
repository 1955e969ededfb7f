#pragma once

// The calculation note on paper: laid out once on A4 pages with Qt's text layout and painted
// with QPainter on any paged device (a QPrinter from the print dialog or its preview, or the
// PDF writer).
// Every page has "Лист N из M" and the program's name and version at its foot; a table row
// never breaks over two pages, and a table that runs over pages repeats its header.

#include "note/CalculationNote.h"

#include <QPageLayout>
#include <QString>
#include <vector>

class QPagedPaintDevice;

namespace toko {

// A4 portrait, 20 mm left margin, 10 mm right, 12 mm top and bottom.
QPageLayout notePageLayout();

// Where the pieces of the note landed, in device pixels from the page's paint area.
struct NotePiece {
    enum Kind { Text, TableHeader, TableRow, Continuation };
    Kind kind = Text;
    int block = -1; // in CalculationNote::blocks
    int row = -1; // table row, or line of a text block; -1 for a whole block
    double top = 0.0;
    double height = 0.0;
};

struct NotePageLayout {
    std::vector<std::vector<NotePiece>> pages;
    double contentBottom = 0.0; // the footer lies below it
};

// Lays the note out on the pages of the device as it is set up (paper, margins, resolution).
NotePageLayout layoutNote(const CalculationNote &note, QPagedPaintDevice &device);

// Lays out and paints the whole note; the device must not have a painter yet. Returns the
// number of pages.
int renderNote(const CalculationNote &note, QPagedPaintDevice &device);

// Writes the note as a PDF/A-1b file on A4 portrait at 1200 dpi under path, its fonts embedded,
// saved as projects and reports are (replaceFile). A failed write leaves no file behind and an
// earlier file of that name (or a pipe, a device) as it was.
NoteWriteResult writeNotePdf(const CalculationNote &note, const QString &path);

} // namespace toko
