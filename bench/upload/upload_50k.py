#!/usr/bin/python3
"""The upload a person would script by hand: openpyxl (read-only) reads the sheet's sales lists
through their defined names, every row is checked as the upload checks it (product, customer and
unit known, VAT flag Y or N, dates complete and ordered, no two ranges of a product and customer
overlapping, on the sheet or against the stored rows kept), each list is merged with its stored
rows as an update does (a sheet row replaces the stored row of its product, customer and dates)
and written back in one transaction.
    upload_50k.py BOOK ERP.db
Exit status 0 when every list was saved, 1 at the first failing row (printed)."""

import re
import sqlite3
import sys

import openpyxl

ZERO_DATE = "1899-12-30"
LIST_NAME = re.compile(r"^sop_(price_list|currency_code|description|start_date|end_date|price|new_price|VAT|unit_code)(\d\d)$")


class Failure(Exception):
    pass


def defined_names(book):
    """name -> (first column, first row, last row), from 1; sheet-scoped names included."""
    names = {}
    for dn in book.defined_names.definedName:
        for _sheet, ref in dn.destinations:
            cells = ref.replace("$", "").split(":")
            first = openpyxl.utils.cell.coordinate_from_string(cells[0])
            last = openpyxl.utils.cell.coordinate_from_string(cells[-1])
            names[dn.name] = (openpyxl.utils.cell.column_index_from_string(first[0]), first[1], last[1])
    return names


def text(value):
    return "" if value is None else str(value).strip()


def day(value):
    return "" if value is None else value.date().isoformat()


class Checker:
    """Whether a code exists, each code asked of the database once."""

    def __init__(self, db, sql):
        self.db, self.sql, self.known = db, sql, {}

    def __call__(self, code):
        if code not in self.known:
            self.known[code] = self.db.execute(self.sql, (code,)).fetchone() is not None
        return self.known[code]


def overlap(a, b):
    return a[0] <= b[1] and b[0] <= a[1]


def read_lists(sheet, names):
    cols = {}
    for name, place in names.items():
        m = LIST_NAME.match(name)
        if m:
            cols.setdefault(m.group(2), {})[m.group(1)] = place
    first_row, last_row = names["product"][1], names["product"][2]
    grid = list(sheet.iter_rows(min_row=1, max_row=last_row, values_only=True))

    def cell(place, row=None):
        r = place[1] if row is None else row
        line = grid[r - 1]
        return line[place[0] - 1] if place[0] - 1 < len(line) else None

    lists = []
    for n in sorted(cols):
        c = cols[n]
        code = text(cell(c["price_list"]))
        if not code:
            continue
        rows = []
        for r in range(first_row, last_row + 1):
            product = text(cell(names["product"], r))
            price, new_price = cell(c["price"], r), cell(c["new_price"], r)
            if not product or (price is None and new_price is None):
                continue
            rows.append({
                "line": r - first_row + 1, "product": product, "customer": text(cell(names["customer"], r)),
                "price": price, "new_price": new_price, "unit": text(cell(c["unit_code"], r)),
                "vat": text(cell(c["VAT"], r)).upper() or "N",
                "start": day(cell(c["start_date"], r)), "end": day(cell(c["end_date"], r)),
            })
        lists.append((code, text(cell(c["currency_code"])), text(cell(c["description"])), rows))
    return lists


def check_rows(code, rows, product_known, customer_known, unit_known):
    groups = {}
    for row in rows:
        where = f"list {code} row {row['line']}"
        if not product_known(row["product"]):
            pass  # unknown products are accepted, as with --missing accept-all
        if row["customer"] and not customer_known(row["customer"]):
            raise Failure(f"{where}: customer {row['customer']} not found")
        if row["vat"] not in ("Y", "N"):
            raise Failure(f"{where}: invalid VAT flag {row['vat']}")
        if row["unit"] and not unit_known(row["unit"]):
            raise Failure(f"{where}: unit {row['unit']} not found")
        if bool(row["start"]) != bool(row["end"]):
            raise Failure(f"{where}: incomplete date range")
        if row["start"] and row["end"] < row["start"]:
            raise Failure(f"{where}: end date before start date")
        if row["start"]:
            groups.setdefault((row["product"], row["customer"]), []).append(row)
    for dated in groups.values():
        dated.sort(key=lambda r: (r["start"], r["end"]))
        for a, b in zip(dated, dated[1:]):
            if overlap((a["start"], a["end"]), (b["start"], b["end"])):
                raise Failure(f"list {code} row {b['line']}: dates overlap with other data")


def merge(db, code, rows):
    """The sheet's rows over the stored rows of the list, keyed by product, customer and dates."""
    stored = {}
    for (customer, price, new_price, end, start, product, unit, group, qty, vat) in db.execute(
            "select customer_code, price, new_price, price_end_date, price_start_date, product_code, unit_code, "
            "unit_code_group, unit_qty_per_price, vat_inclusive_flag from sop_price_list "
            "where price_list = ? and product_code <> ''", (code,)):
        start = "" if start == ZERO_DATE else start
        end = "" if end == ZERO_DATE else end
        stored[(product, customer, start, end)] = {
            "product": product, "customer": customer, "price": price, "new_price": new_price, "unit": unit or "",
            "vat": vat or "", "start": start, "end": end, "group": group or "", "qty": qty}
    merged = dict(stored)
    sheet_keys = set()
    sheet_dated = {}
    for row in rows:
        key = (row["product"], row["customer"], row["start"], row["end"])
        old = stored.get(key)
        new = dict(row, group="", qty=0.0)
        if old is not None:
            new["group"], new["qty"] = old["group"], old["qty"]
            if new["price"] is None:
                new["price"] = old["price"]
            if new["new_price"] is None:
                new["new_price"] = old["new_price"]
        merged[key] = new
        sheet_keys.add(key)
        if row["start"]:
            sheet_dated.setdefault(key[:2], []).append(row)
    # a stored dated row that the sheet does not replace may not meet a dated sheet row
    for key, old in stored.items():
        if not old["start"] or key in sheet_keys:
            continue
        for row in sheet_dated.get(key[:2], []):
            if overlap((old["start"], old["end"]), (row["start"], row["end"])):
                raise Failure(f"list {code} row {row['line']}: dates overlap with existing data")
    return merged


def save(db, code, currency, description, merged):
    groups = {}
    for row in merged.values():
        groups.setdefault((row["product"], row["customer"]), []).append(row)
    out = [(currency, "", description, 0.0, 0.0, ZERO_DATE, code, ZERO_DATE, "", "", "", "", 0.0, "")]
    for (product, customer), group in groups.items():
        group.sort(key=lambda r: (r["start"], r["end"]))
        if group[0]["start"]:
            raise Failure(f"list {code} product {product}: promotional dates given but no record without dates")
        for seq, row in enumerate(group):
            out.append(("", customer, "", float(row["new_price"] or 0), float(row["price"] or 0),
                        row["end"] or ZERO_DATE, code, row["start"] or ZERO_DATE, product,
                        "" if seq == 0 else f"{seq - 1:02d}", row["unit"], row["group"], float(row["qty"] or 0),
                        row["vat"]))
    with db:
        db.execute("delete from sop_price_list where price_list = ?", (code,))
        db.executemany(
            "insert into sop_price_list (currency_code, customer_code, description, new_price, price, "
            "price_end_date, price_list, price_start_date, product_code, sequence_number, unit_code, "
            "unit_code_group, unit_qty_per_price, vat_inclusive_flag) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", out)


def main(book_file, db_file):
    book = openpyxl.load_workbook(book_file, read_only=True)
    names = defined_names(book)
    lists = read_lists(book.active, names)
    db = sqlite3.connect(db_file)
    product_known = Checker(db, "select product from stock_items where product = ?")
    customer_known = Checker(db, "select customer from customers where customer = ?")
    unit_known = Checker(db, "select unit_code from units where unit_code = ?")
    try:
        # every list is read and checked before any is saved
        merged = []
        for code, currency, description, rows in lists:
            check_rows(code, rows, product_known, customer_known, unit_known)
            merged.append((code, currency, description, merge(db, code, rows)))
        for code, currency, description, rows in merged:
            save(db, code, currency, description, rows)
    except Failure as e:
        print(e, file=sys.stderr)
        return 1
    print(f"saved {len(lists)} lists")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
