#pragma once

// An .xlsx file as a spreadsheet reader sees it (openpyxl run by Debian's python3).

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <utility>

struct ReadCell {
    QVariant value; // QString for text cells, double for numbers, invalid for blank ones
    QString type; // "s" text, "n" number, "f" formula
    bool bold = false;
    QString font; // "RRGGBB", empty when the default colour
    QString fill; // "RRGGBB", empty when not filled
    bool centred = false;
    bool operator==(const ReadCell &) const = default;
};

struct ReadSheet {
    QStringList sheetNames;
    QString documentTitle; // among the document properties; empty when there is none
    QString orientation;
    bool fitToPage = false;
    int fitToWidth = -1; // pages; 0 as many as needed, -1 not given
    int fitToHeight = -1;
    double leftMargin = 0;
    double rightMargin = 0;
    QMap<QString, double> widths; // by column letter, only those set
    int formulas = 0;
    QStringList sharedStrings; // in the file's order, "_xHHHH_" decoded as the format defines
    QStringList malformed; // XML parts a strict parser refuses, with the reason; then nothing else is read
    std::map<std::pair<int, int>, ReadCell> cells; // (row, column), 1-based

    // The cell, or a blank unformatted one.
    ReadCell at(int row, int column) const;
    QString text(int row, int column) const { return at(row, column).value.toString(); }
    int lastRow() const;
    // Rows 1..lastRow() of column A, "" where empty.
    QStringList columnA() const;
};

// Reads one sheet of the file (by position, from 0); sheetNames lists them all. A failure to run
// the reader is reported through GoogleTest and gives nullopt. Every XML part must be
// well-formed to a strict parser; any that is not is a test failure.
std::optional<ReadSheet> readBack(const QString &path, int sheet = 0);
