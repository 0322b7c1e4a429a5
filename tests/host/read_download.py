"""Prints the rows of one price list twice, as a peer reads them: from the workbook (openpyxl,
through the sheet's own defined names) and from the company database (sqlite3), one sorted line
per row, then "sheet N" and "database M". A price that is not a number or a date that is not a
date is printed as such, so a comparison of the two halves fails on it.

    read_download.py BOOK SHEET DATABASE sop|pop NN CODE [SUPPLIER]
"""
import datetime
import sqlite3
import sys

import openpyxl
from openpyxl.utils.cell import range_boundaries


def names_of(wb, sheet_index):
    out = {}
    for d in wb.defined_names.definedName:
        if d.localSheetId == sheet_index:
            _, ref = next(d.destinations)
            out[d.name] = range_boundaries(ref.replace("$", ""))
    return out


def cell(ws, names, name, row):
    if name not in names:
        return None
    min_col, min_row, _, _ = names[name]
    return ws.cell(row=min_row + row, column=min_col).value


def day(value):
    if value is None:
        return ""
    if isinstance(value, datetime.datetime):
        return value.date().isoformat()
    return "NOT A DATE:%r" % (value,)


def number(value):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return "NOT A NUMBER:%r" % (value,)
    return "%g" % value


def sheet_rows(book, sheet, mode, nn):
    wb = openpyxl.load_workbook(book)
    ws = wb[sheet]
    names = names_of(wb, wb.sheetnames.index(sheet))
    _, top, _, bottom = names["product"]
    rows = []
    for r in range(bottom - top + 1):
        price = cell(ws, names, "%s_price%s" % (mode, nn), r)
        if price is None:
            continue
        customer = cell(ws, names, "customer", r) if mode == "sop" else None
        rows.append("|".join([
            cell(ws, names, "product", r) or "",
            customer or "",
            day(cell(ws, names, "%s_start_date%s" % (mode, nn), r)),
            day(cell(ws, names, "%s_end_date%s" % (mode, nn), r)),
            number(price),
            number(cell(ws, names, "%s_new_price%s" % (mode, nn), r)),
            cell(ws, names, "%s_VAT%s" % (mode, nn), r) or "",
            cell(ws, names, "%s_unit_code%s" % (mode, nn), r) or "",
        ]))
    return sorted(rows)


def stored_day(value):
    # the zero date and no date are both "no date"
    return "" if value in (None, "", "1899-12-30") else str(value)[:10]


def database_rows(database, mode, code, supplier):
    db = sqlite3.connect(database)
    query = ("select product_code, customer_code, price_start_date, price_end_date, price, new_price,"
             " vat_inclusive_flag, unit_code from %s_price_list where price_list = ? and product_code <> ''" % mode)
    args = [code]
    if mode == "pop":
        query += " and customer_code = ?"
        args.append(supplier)
    rows = []
    for product, customer, start, end, price, new_price, vat, unit in db.execute(query, args):
        rows.append("|".join([
            product.rstrip(), (customer or "").rstrip() if mode == "sop" else "",
            stored_day(start), stored_day(end) if stored_day(start) else "",
            "%g" % price, "%g" % new_price, (vat or "").rstrip(), (unit or "").rstrip(),
        ]))
    return sorted(rows)


def main():
    book, sheet, database, mode, nn, code = sys.argv[1:7]
    supplier = sys.argv[7] if len(sys.argv) > 7 else ""
    on_sheet = sheet_rows(book, sheet, mode, nn)
    stored = database_rows(database, mode, code, supplier)
    for line in on_sheet:
        print("S " + line)
    for line in stored:
        print("D " + line)
    print("sheet %d" % len(on_sheet))
    print("database %d" % len(stored))


main()
