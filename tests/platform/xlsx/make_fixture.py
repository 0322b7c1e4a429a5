#!/usr/bin/python3
"""Writes a workbook with openpyxl for the reading tests: shared strings, numbers, dates,
Booleans, styles, names scoped to sheets and to the workbook, a comment and a chart (parts
our side does not model), and custom document properties (added to the package afterwards,
as this openpyxl does not write them)."""
import datetime
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName

out = sys.argv[1]
wb = Workbook()
prices = wb.active
prices.title = "Prices"
prices.append(["Product", "Price", "Start", "Active"])
prices.append(["WIDGET", 12.5, datetime.date(2024, 1, 15), True])
prices.append(["GADGET & CO", -3, datetime.datetime(2024, 2, 29, 18, 30), False])
prices.append(["WIDGET", 1234567.891, None, None])
prices["B4"].number_format = "#,##0.00"
prices["C2"].number_format = "yyyy-mm-dd"
prices["A1"].font = Font(bold=True)
prices["A1"].fill = PatternFill("solid", fgColor="FFFF00")
prices["A2"].comment = Comment("checked", "reviewer")
other = wb.create_sheet("Other Sheet")
other["A1"] = "rate"
other["B2"] = 0.175
chart = BarChart()
chart.add_data(Reference(prices, min_col=2, min_row=1, max_row=4), titles_from_data=True)
prices.add_chart(chart, "F2")
wb.defined_names.append(DefinedName("rate", attr_text="'Other Sheet'!$B$2"))
wb.defined_names.append(DefinedName("product", localSheetId=0, attr_text="Prices!$A$2:$A$4"))
wb.defined_names.append(DefinedName("product", localSheetId=1, attr_text="'Other Sheet'!$A$1:$A$9"))
wb.save(out)

# Custom document properties, written into the package as a spreadsheet application does.
custom = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" '
          'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="PriceListBrowse"><vt:bool>true</vt:bool></property>'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Owner"><vt:lpwstr>Purchasing</vt:lpwstr></property>'
          '<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="4" name="Lists"><vt:i4>12</vt:i4></property>'
          '</Properties>')
with zipfile.ZipFile(out) as z:
    items = [(i, z.read(i.filename)) for i in z.infolist()]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for info, data in items:
        if info.filename == "[Content_Types].xml":
            data = data.replace(b"</Types>", b'<Override PartName="/docProps/custom.xml" ContentType='
                                b'"application/vnd.openxmlformats-officedocument.custom-properties+xml"/></Types>')
        elif info.filename == "_rels/.rels":
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdCustom" Type='
                                b'"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties"'
                                b' Target="docProps/custom.xml"/></Relationships>')
        z.writestr(info.filename, data)
    z.writestr("docProps/custom.xml", custom)
