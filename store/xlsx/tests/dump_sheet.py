"""Prints what openpyxl sees in one sheet as JSON: values with their types, protection,
tab colour, widths, filter, header styles, quotePrefix.
usage: dump_sheet.py BOOK.xlsx SHEET"""
import json, sys
from openpyxl import load_workbook

wb = load_workbook(sys.argv[1])
ws = wb[sys.argv[2]]
rows = []
for row in ws.iter_rows():
    rows.append([[c.value if not hasattr(c.value, "isoformat") else c.value.isoformat(),
                  c.data_type, bool(c.quotePrefix)] for c in row])
p = ws.protection
print(json.dumps({
    "sheets": wb.sheetnames,
    "rows": rows,
    "max_row": ws.max_row,
    "protected": bool(p.sheet),
    "password": p.password,
    "tab": ws.sheet_properties.tabColor.rgb if ws.sheet_properties.tabColor else None,
    "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
    "filter": ws.auto_filter.ref,
    "header_bold": [bool(c.font.b) for c in ws[1]],
    "header_fill": [c.fill.fill_type for c in ws[1]],
    "header_border": [c.border.left.style for c in ws[1]],
    "header_align": [[c.alignment.horizontal, c.alignment.vertical] for c in ws[1]],
    "number_formats": [[c.number_format for c in r] for r in ws.iter_rows()],
    "defined_names": sorted((d.name, d.localSheetId, d.attr_text) for d in wb.defined_names.definedName)
        if hasattr(wb.defined_names, "definedName") else [],
}, ensure_ascii=False))
