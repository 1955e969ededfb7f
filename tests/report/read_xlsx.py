"""Prints what a spreadsheet application would see of an .xlsx file, as JSON.

Usage: read_xlsx.py FILE.xlsx [SHEET]    (SHEET: the sheet's position, from 0; the first by default)
"""
import json
import re
import sys
import xml.parsers.expat
import zipfile
from xml.etree import ElementTree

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


def shared_strings(path):
    """The shared strings as the format defines them: each "_xHHHH_" stands for that UTF-16 code
    unit (openpyxl decodes only "_x005F_")."""
    ns = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
    with zipfile.ZipFile(path) as archive:
        if "xl/sharedStrings.xml" not in archive.namelist():
            return []
        root = ElementTree.fromstring(archive.read("xl/sharedStrings.xml"))
    texts = []
    for item in root.iter(ns + "si"):
        raw = "".join(t.text or "" for t in item.iter(ns + "t"))
        units = re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), raw)
        # Escaped surrogate halves pair up as UTF-16 does.
        texts.append(units.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace"))
    return texts


def main(path, index=0):
    bad = malformed_parts(path)
    if bad:
        # openpyxl may not even open such a file: report what is wrong and nothing else.
        json.dump({"malformed": bad}, sys.stdout)
        return
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[index]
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
        # Formulas are counted over every sheet of the file.
        xml = "".join(archive.read(n).decode("utf-8") for n in names)
    json.dump({
        "sheets": book.sheetnames,
        "title": book.properties.title,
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
        "sharedStrings": shared_strings(path),
        "cells": cells,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0)
