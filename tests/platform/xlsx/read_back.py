#!/usr/bin/python3
"""Prints what openpyxl reads from a workbook: every cell as sheet, address, type and value, and
every defined name with its scope, one a line, sorted, so that a test can compare."""
import datetime
import sys

from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
lines = []
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                kind, text = "date", v.strftime("%Y-%m-%d %H:%M:%S")
            elif isinstance(v, bool):
                kind, text = "bool", str(v)
            elif isinstance(v, (int, float)):
                kind, text = "number", repr(float(v))
            else:
                kind, text = "text", str(v)
            lines.append("cell\t%s\t%s\t%s\t%s" % (ws.title, cell.coordinate, kind, text))
for dn in wb.defined_names.definedName:
    scope = wb.worksheets[dn.localSheetId].title if dn.localSheetId is not None else "(workbook)"
    lines.append("name\t%s\t%s\t%s" % (dn.name, scope, dn.attr_text))
print("\n".join(sorted(lines)))
