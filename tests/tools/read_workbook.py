"""Reads an .xlsx file with openpyxl, a reader of its own, and prints what the tests check as
JSON: each sheet's frozen cell, its column widths, and each cell's value, type ("n" a number,
"s" a text) and number format.
    read_workbook.py FILE
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = [[{"v": cell.value, "t": cell.data_type, "f": cell.number_format} for cell in row]
            for row in sheet.iter_rows()]
    widths = [sheet.column_dimensions[get_column_letter(i + 1)].width
              for i in range(sheet.max_column)]
    sheets.append({"name": sheet.title, "freeze": sheet.freeze_panes, "widths": widths,
                   "bold": [bool(cell.font.b) for cell in sheet[1]], "rows": rows})
json.dump(sheets, sys.stdout, ensure_ascii=False)
