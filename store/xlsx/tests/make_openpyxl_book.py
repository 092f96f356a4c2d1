"""Writes a workbook the way openpyxl does: the program's first three sheets, a date cell, an extra
sheet of its own, a workbook-wide defined name and a filter.  usage: make_openpyxl_book.py OUT"""
import datetime, sys
from openpyxl import Workbook
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName

wb = Workbook()
ws = wb.active
ws.title = "ogrenci_listesi"
ws.append(["ogrenci_Adi", "veli_mail"])
ws.append(["Ali", "ali@example.org"])
wb.create_sheet("kitaplar_listesi").append(["kitaplar"])
v = wb.create_sheet("veriler")
v.append(["kitaplar", "okuyanlar", "tarih"])
v.append(["Heidi", "Ali", "05.01.2026"])
v.append(["Kim", "Ali", datetime.datetime(2025, 9, 1, 8, 30)])
v["A1"].font = Font(bold=True)
v.auto_filter.ref = "A1:C3"
v.protection.sheet = True
v.protection.password = "1234"
extra = wb.create_sheet("notlar")
extra["A1"] = "kendi notum"
extra["B2"] = 42
wb.defined_names.append(DefinedName("hedef", attr_text="notlar!$B$2"))
wb.save(sys.argv[1])
