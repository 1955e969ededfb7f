"""Prints what a spreadsheet application would see of an .xlsx file, as JSON.

Usage: read_xlsx.py FILE.xlsx
"""
import json
import re
import sys
import xml.parsers.expat
import zipfile

import openpyxl


def rgb(colour):
    if colour is None or colour.type != "rgb":
        return None
    return colour.rgb[-6:].upper()


def malformed_parts(path):
    """The XML parts of the archive that a strict XML parser refuses."""
    bad = []
    with zipfile.ZipFile(path) as archive:
        for name in archive.namelist():
            if not (name.endswith(".xml") or name.endswith(".rels")):
                continue
            parser = xml.parsers.expat.ParserCreate()
            try:
                parser.Parse(archive.read(name), True)
            except xml.parsers.expat.ExpatError as error:
                bad.append(name + ": " + str(error))
    return bad


def main(path):
    bad = malformed_parts(path)
    if bad:
        # openpyxl may not even open such a file: report what is wrong and nothing else.
        json.dump({"malformed": bad}, sys.stdout)
        return
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    cells = []
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            fill = cell.fill
            cells.append({
                "row": cell.row,
                "column": cell.column,
                "value": cell.value,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "font": rgb(cell.font.color),
                "fill": rgb(fill.fgColor) if fill.fill_type == "solid" else None,
                "centred": cell.alignment.horizontal == "center",
            })
    with zipfile.ZipFile(path) as archive:
        names = [n for n in archive.namelist() if n.startswith("xl/worksheets/") and n.endswith(".xml")]
        xml = "".join(archive.read(n).decode("utf-8") for n in names)
    json.dump({
        "sheets": book.sheetnames,
        "orientation": sheet.page_setup.orientation,
        "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
        # Both default to one page when the file leaves them out.
        "fitToWidth": 1 if sheet.page_setup.fitToWidth is None else int(sheet.page_setup.fitToWidth),
        "fitToHeight": 1 if sheet.page_setup.fitToHeight is None else int(sheet.page_setup.fitToHeight),
        "leftMargin": sheet.page_margins.left,
        "rightMargin": sheet.page_margins.right,
        "widths": {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth},
        "formulas": len(re.findall(r"<f[ >]", xml)),
        "malformed": [],
        "cells": cells,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
