"""Writes a class workbook in the shape a recent Excel saves: r declared on the root,
mc:Ignorable with the x14ac/xr namespaces, revision and uid attributes, extLst blocks, a theme
part, shared and inline strings, and a shared formula.
usage: make_excel_shaped_book.py OUT SHEETS_JSON
SHEETS_JSON maps each sheet name (in order) to its rows, a list of lists of texts and numbers."""
import json, sys, zipfile
from openpyxl.writer.theme import theme_xml

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
X14AC = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac"
XR = "http://schemas.microsoft.com/office/spreadsheetml/2014/revision"
XR2 = "http://schemas.microsoft.com/office/spreadsheetml/2015/revision2"
XR3 = "http://schemas.microsoft.com/office/spreadsheetml/2016/revision3"
X15 = "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main"
X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def col(n):
    s = ""
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


sheets = json.loads(sys.argv[2], object_pairs_hook=list)
shared = []  # header names go to the shared strings, as Excel writes them; values inline


def sheet_xml(index, rows, formula):
    width = max([len(r) for r in rows] + [1])
    out = [DECL, '<worksheet xmlns="%s" xmlns:r="%s" xmlns:mc="%s" mc:Ignorable="x14ac xr xr2 xr3" '
           'xmlns:x14ac="%s" xmlns:xr="%s" xmlns:xr2="%s" xmlns:xr3="%s" '
           'xr:uid="{00000000-0001-0000-%04d-000000000000}">' % (MAIN, REL, MC, X14AC, XR, XR2, XR3, index)]
    last = len(rows) + (2 if formula else 0)
    out.append('<dimension ref="A1:%s%d"/>' % (col(width + (1 if formula else 0)), max(last, 1)))
    out.append('<sheetViews><sheetView %sworkbookViewId="0"/></sheetViews>'
               % ('tabSelected="1" ' if index == 0 else ""))
    out.append('<sheetFormatPr defaultRowHeight="15" x14ac:dyDescent="0.25"/>')
    out.append('<cols><col min="1" max="%d" width="18.7109375" customWidth="1"/></cols>' % width)
    out.append("<sheetData>")
    for r, row in enumerate(rows, start=1):
        out.append('<row r="%d" spans="1:%d" x14ac:dyDescent="0.25">' % (r, width))
        for c, value in enumerate(row, start=1):
            ref = "%s%d" % (col(c), r)
            if isinstance(value, (int, float)):
                out.append('<c r="%s"><v>%s</v></c>' % (ref, value))
            elif r == 1:
                shared.append(value)
                out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, len(shared) - 1))
            else:
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, esc(value)))
        out.append("</row>")
    if formula:
        # Two rows below the table: numbers and a shared formula over them.
        for r in (len(rows) + 1, len(rows) + 2):
            n = r - len(rows)
            f = ('<f t="shared" ref="%s%d:%s%d" si="0">A%d*2</f>' % (col(width + 1), r, col(width + 1), r + 1, r)
                 if n == 1 else '<f t="shared" si="0"/>')
            out.append('<row r="%d" spans="1:%d" x14ac:dyDescent="0.25"><c r="A%d"><v>%d</v></c>'
                       '<c r="%s%d">%s<v>%d</v></c></row>' % (r, width + 1, r, n, col(width + 1), r, f, 2 * n))
    out.append("</sheetData>")
    out.append('<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>')
    out.append('<extLst><ext uri="{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}" xmlns:x14="%s">'
               '<x14:dataValidations count="0" xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"/>'
               "</ext></extLst>" % X14)
    out.append("</worksheet>")
    return "".join(out)


parts = {}
for i, (name, rows) in enumerate(sheets):
    parts["xl/worksheets/sheet%d.xml" % (i + 1)] = sheet_xml(i, rows, name == "ogrenci_veri")

wb = [DECL, '<workbook xmlns="%s" xmlns:r="%s" xmlns:mc="%s" mc:Ignorable="x15 xr xr6 xr10 xr2" '
      'xmlns:x15="%s" xmlns:xr="%s" xmlns:xr6="http://schemas.microsoft.com/office/spreadsheetml/2016/revision6" '
      'xmlns:xr10="http://schemas.microsoft.com/office/spreadsheetml/2016/revision10" xmlns:xr2="%s">'
      % (MAIN, REL, MC, X15, XR, XR2)]
wb.append('<fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="27328"/>')
wb.append('<workbookPr defaultThemeVersion="166925"/>')
wb.append('<mc:AlternateContent xmlns:mc="%s"><mc:Choice Requires="x15"><x15ac:absPath url="C:\\Users\\ogretmen\\Belgeler\\" '
          'xmlns:x15ac="http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac"/></mc:Choice></mc:AlternateContent>' % MC)
wb.append('<xr:revisionPtr revIDLastSave="0" documentId="8_{6F1C2B9E-0D1A-4C5B-9E7F-1A2B3C4D5E6F}" '
          'xr6:coauthVersionLast="47" xr6:coauthVersionMax="47" xr10:uidLastSave="{00000000-0000-0000-0000-000000000000}"/>')
wb.append('<bookViews><workbookView xWindow="-120" yWindow="-120" windowWidth="29040" windowHeight="15840" '
          'xr2:uid="{00000000-000D-0000-FFFF-FFFF00000000}"/></bookViews><sheets>')
for i, (name, _) in enumerate(sheets):
    wb.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, i + 1, i + 1))
wb.append('</sheets><calcPr calcId="191029"/><extLst>'
          '<ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" xmlns:x15="%s"><x15:workbookPr chartTrackingRefBase="1"/></ext>'
          '<ext uri="{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}" xmlns:xcalcf="http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures">'
          '<xcalcf:calcFeatures><xcalcf:feature name="microsoft.com:RD"/></xcalcf:calcFeatures></ext>'
          "</extLst></workbook>" % X15)
parts["xl/workbook.xml"] = "".join(wb)

n = len(sheets)
rels = [DECL, '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
for i in range(n):
    rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, REL, i + 1))
rels.append('<Relationship Id="rId%d" Type="%s/theme" Target="theme/theme1.xml"/>' % (n + 1, REL))
rels.append('<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>' % (n + 2, REL))
rels.append('<Relationship Id="rId%d" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % (n + 3, REL))
rels.append("</Relationships>")
parts["xl/_rels/workbook.xml.rels"] = "".join(rels)

parts["xl/sharedStrings.xml"] = DECL + '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (
    MAIN, len(shared), len(shared), "".join("<si><t>%s</t></si>" % esc(s) for s in shared))
parts["xl/theme/theme1.xml"] = theme_xml
parts["xl/styles.xml"] = DECL + (
    '<styleSheet xmlns="%s" xmlns:mc="%s" mc:Ignorable="x14ac x16r2 xr" xmlns:x14ac="%s" '
    'xmlns:x16r2="http://schemas.microsoft.com/office/spreadsheetml/2015/02/main" xmlns:xr="%s">'
    '<fonts count="1" x14ac:knownFonts="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/>'
    '<family val="2"/><scheme val="minor"/></font></fonts>'
    '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
    '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    '<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>'
    '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
    '<dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>'
    '<extLst><ext uri="{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}" xmlns:x14="%s">'
    '<x14:slicerStyles defaultSlicerStyle="SlicerStyleLight1"/></ext></extLst></styleSheet>' % (MAIN, MC, X14AC, XR, X14))

ct = [DECL, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>']
for i in range(n):
    ct.append('<Override PartName="/xl/worksheets/sheet%d.xml" '
              'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1))
ct.append('<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
          '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
          '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
          '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
          '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
          "</Types>")
parts["[Content_Types].xml"] = "".join(ct)
parts["_rels/.rels"] = DECL + (
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId3" Type="%s/extended-properties" Target="docProps/app.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
    '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (REL, REL))
parts["docProps/app.xml"] = DECL + (
    '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" '
    'xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">'
    "<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><AppVersion>16.0300</AppVersion></Properties>")
parts["docProps/core.xml"] = DECL + (
    '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
    'xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
    '<dc:creator>ogretmen</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2026-01-05T08:00:00Z</dcterms:created>'
    "</cp:coreProperties>")

order = ["[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels"]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name in order + sorted(p for p in parts if p not in order):
        z.writestr(name, parts[name].encode("utf-8"))
