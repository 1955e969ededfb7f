#pragma once

// A written PDF read back as a reader would: its text by poppler's pdftotext, its fonts and
// page size by pdffonts and pdfinfo.

#include "calc/Calc.h"
#include "model/NumberFormat.h"
#include "note/CalculationNote.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace toko::pdf {

// Output of a poppler tool; empty when it did not run.
inline QString run(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whitespace runs become one space, so that a line compares whatever the layout's gaps.
inline QString squeezed(const QString &text)
{
    return text.simplified();
}

// The text of one page (from 1) or of all pages, laid out as on the page.
inline QString text(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

inline QStringList lines(const QString &path, int page = 0)
{
    QStringList out;
    for (const QString &line : text(path, page).split(u'\n'))
        out << squeezed(line);
    return out;
}

inline int pageCount(const QString &path)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The file with its streams uncompressed (qpdf's QDF form), to look at what the pages draw.
inline QByteArray uncompressed(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("qpdf"),
        {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "qpdf failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Whether some page draws glyph 0 (.notdef, the empty box of a character no font has): Qt's
// writer numbers each font's glyphs from .notdef at 0 and shows each glyph as "<hhhh> Tj".
inline bool drawsNotdef(const QString &path)
{
    return uncompressed(path).contains("<0000> Tj");
}

// Every figure the window shows, as it shows it: result cells, listing texts, caption and the
// rows' per-unit currents.
inline QStringList windowFigures(const Workspace &ws)
{
    QStringList figures;
    for (const ResultRowTexts &cells : ws.display.results)
        figures << cells.standby << cells.alarm;
    figures << ws.display.caption;
    for (const SupplyListRow &row : ws.display.listing)
        figures << row.supplyLink << row.boxLink << row.outputCell << row.capacityCell << row.interfaceCell;
    for (const SelectedDevice &row : ws.project.selection.rows)
        figures << row.displayName << formatCurrent(row.unitStandby, u',') << formatCurrent(row.unitAlarm, u',');
    figures.removeAll(QString());
    for (QString &figure : figures)
        figure = squeezed(figure);
    figures.removeDuplicates();
    return figures;
}

// pdffonts' table of a file: one row per font after its two header lines, split into columns
// ("emb" is the fourth from the right, "uni" the second).
inline std::vector<QStringList> fontTable(const QString &path)
{
    std::vector<QStringList> rows;
    for (const QString &line : run(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts).mid(2))
        rows.push_back(line.split(u' ', Qt::SkipEmptyParts));
    return rows;
}

} // namespace toko::pdf
