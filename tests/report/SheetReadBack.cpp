/*
 * Runs a Python script on a saved workbook, parses the JSON it prints and gives tests plain Qt
 * values to compare. readBack() fills one ReadSheet, with the cells in a sparse map keyed by (row,
 * column); the lookups work on that map alone, without the file or the process. lastRow() sets the
 * range that columnA() walks, and at() answers for positions the map lacks. Failures are added to
 * the GoogleTest test that is running.
 */
#include "SheetReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

ReadCell ReadSheet::at(int row, int column) const
{
    const auto found = cells.find({row, column});
    return found == cells.end() ? ReadCell{} : found->second;
}

int ReadSheet::lastRow() const
{
    int last = 0;
    // A cell with neither value nor fill does not count, even if it is bold, so styled blanks
    // below the data do not lengthen the sheet. With no such cells the result is 0 and columnA()
    // is empty.
    for (const auto &[key, cell] : cells) {
        if (cell.value.isValid() || !cell.fill.isEmpty())
            last = std::max(last, key.first);
    }
    return last;
}

QStringList ReadSheet::columnA() const
{
    QStringList texts;
    for (int row = 1; row <= lastRow(); ++row)
        texts << text(row, 1);
    return texts;
}

std::optional<ReadSheet> readBack(const QString &path, int sheetIndex)
{
    QProcess reader;
    reader.start(QStringLiteral(TOKO_PYTHON), {QStringLiteral(TOKO_READ_XLSX), path, QString::number(sheetIndex)});
    // waitForFinished() is also false when the interpreter cannot start, so this covers a missing
    // program, a 60-second timeout, a crash and a nonzero exit code.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "reading " << path.toStdString() << " failed: " << reader.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    ReadSheet sheet;
    for (const QJsonValue &part : root[QStringLiteral("malformed")].toArray())
        sheet.malformed << part.toString();
    // Not a reason to return: the caller still gets a sheet, filled with whatever the JSON holds.
    if (!sheet.malformed.isEmpty())
        ADD_FAILURE() << path.toStdString() << " is not well-formed: " << sheet.malformed.join(u'\n').toStdString();
    for (const QJsonValue &text : root[QStringLiteral("sharedStrings")].toArray())
        sheet.sharedStrings << text.toString();
    for (const QJsonValue &name : root[QStringLiteral("sheets")].toArray())
        sheet.sheetNames << name.toString();
    sheet.documentTitle = root[QStringLiteral("title")].toString();
    sheet.orientation = root[QStringLiteral("orientation")].toString();
    sheet.fitToPage = root[QStringLiteral("fitToPage")].toBool();
    sheet.fitToWidth = root[QStringLiteral("fitToWidth")].toInt(-1);
    sheet.fitToHeight = root[QStringLiteral("fitToHeight")].toInt(-1);
    sheet.leftMargin = root[QStringLiteral("leftMargin")].toDouble();
    sheet.rightMargin = root[QStringLiteral("rightMargin")].toDouble();
    const QJsonObject widths = root[QStringLiteral("widths")].toObject();
    for (auto it = widths.begin(); it != widths.end(); ++it)
        sheet.widths.insert(it.key(), it.value().toDouble());
    sheet.formulas = root[QStringLiteral("formulas")].toInt();
    for (const QJsonValue &item : root[QStringLiteral("cells")].toArray()) {
        const QJsonObject c = item.toObject();
        ReadCell cell;
        // A JSON null would turn into a valid QVariant holding nullptr, and lastRow() would then
        // count the blank cell.
        if (!c[QStringLiteral("value")].isNull())
            cell.value = c[QStringLiteral("value")].toVariant();
        cell.type = c[QStringLiteral("type")].toString();
        cell.bold = c[QStringLiteral("bold")].toBool();
        cell.font = c[QStringLiteral("font")].toString();
        cell.fill = c[QStringLiteral("fill")].toString();
        cell.centred = c[QStringLiteral("centred")].toBool();
        sheet.cells[{c[QStringLiteral("row")].toInt(), c[QStringLiteral("column")].toInt()}] = cell;
    }
    return sheet;
}
