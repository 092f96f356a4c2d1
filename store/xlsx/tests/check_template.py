"""Reads a template workbook with openpyxl and checks what the program's template promises.
usage: check_template.py BOOK.xlsx PASSWORD_HASH   -> prints OK or fails with the difference"""
import sys
from openpyxl import load_workbook

SHEETS = [("ogrenci_listesi", "00FF00", ["ogrenci_Adi", "veli_mail"]),
          ("kitaplar_listesi", "0000FF", ["kitaplar"]),
          ("veriler", "FF0000", ["kitaplar", "okuyanlar", "tarih"]),
          ("ogrenci_veri", "FFC0CB", ["ogrenci_adi", "toplam", "tarih"]),
          ("ogrenci_denetim", "808080", ["ogrenciler", "son_2_ay"]),
          ("analiz_denetim", "00FFFF", ["en_cok_okunan", "tarih", "ortalama"]),
          ("ogrenci_toplam", "FFA500", ["ogrenci_Adi", "toplam"]),
          ("enler", "800080", ["ogrenci", "encok_okunan", "enaz_okunan", "aylar"])]
LOCKED = ["formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
          "insertHyperlinks", "deleteColumns", "deleteRows", "sort", "autoFilter", "pivotTables"]
OPEN = ["selectLockedCells", "selectUnlockedCells", "objects", "scenarios"]

path, expected_hash = sys.argv[1], sys.argv[2]
wb = load_workbook(path)
assert wb.sheetnames == [s[0] for s in SHEETS], wb.sheetnames
assert wb.active.title == "ogrenci_listesi", wb.active.title
assert wb.security is None or not wb.security.lockStructure
for i, (name, colour, headers) in enumerate(SHEETS):
    ws = wb[name]
    assert ws.sheet_properties.tabColor.rgb == "FF" + colour, (name, ws.sheet_properties.tabColor)
    assert ws.max_row == 1, (name, ws.max_row)
    assert [c.value for c in ws[1]] == headers, (name, [c.value for c in ws[1]])
    for c in ws[1]:
        assert c.data_type == "s", (name, c.coordinate)
        assert c.font.b, (name, c.coordinate)
        assert c.font.color.rgb == "FFFFFFFF", (name, c.font.color)
        assert c.fill.fill_type == "solid" and c.fill.fgColor.rgb == "FF4F81BD", (name, c.fill)
        assert c.alignment.horizontal == "center", (name, c.alignment)
        b = c.border
        assert not any([b.left.style, b.right.style, b.top.style, b.bottom.style]), (name, b)
        dim = ws.column_dimensions[c.column_letter]
        assert dim.width == 25 and dim.customWidth, (name, c.column_letter, dim.width)
    last = chr(ord("A") + len(headers) - 1)
    assert ws.auto_filter.ref == f"A1:{last}1", (name, ws.auto_filter.ref)
    p = ws.protection
    if i < 2:
        assert not p.sheet, name
    else:
        assert p.sheet, name
        assert (p.password or "").upper() == expected_hash.upper(), (name, p.password)
        for flag in LOCKED:
            assert getattr(p, flag) is True, (name, flag)
        for flag in OPEN:
            assert getattr(p, flag) is False, (name, flag)
    views = ws.views.sheetView
    assert bool(views[0].tabSelected) == (i == 0), (name, views[0].tabSelected)
# the hidden filter names, each local to its own sheet
import zipfile, re
xml = zipfile.ZipFile(path).read("xl/workbook.xml").decode()
names = re.findall(r'<definedName name="_xlnm._FilterDatabase" localSheetId="(\d+)" hidden="1">([^<]*)<', xml)
assert len(names) == 8, names
for idx, ref in names:
    name, _, headers = SHEETS[int(idx)]
    last = chr(ord("A") + len(headers) - 1)
    assert ref == f"{name}!$A$1:${last}$1", (idx, ref)
print("OK")
