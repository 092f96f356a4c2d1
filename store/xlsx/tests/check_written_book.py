"""Checks workbooks the program has written with readers nobody here wrote: every XML part
parses with a namespace-aware parser (libxml2 through lxml) and declares each prefix that
mc:Ignorable lists, openpyxl loads the file, and both openpyxl and LibreOffice (every sheet
converted to CSV, all files in one run) read the expected cells.
usage: check_written_book.py CASES_JSON   (prints OK, else one line per problem)
CASES_JSON: a list of {"file": path, "sheets": {name: [[cell text, ...], ...]},
"formulas": {"sheet!A1": "=..."}}; rows from row 1, trailing empty cells and rows left out."""
import csv, json, os, shutil, subprocess, sys, tempfile, warnings, zipfile
from lxml import etree
from openpyxl import load_workbook

MC = "http://schemas.openxmlformats.org/markup-compatibility/2006"
warnings.simplefilter("ignore")  # openpyxl's notes on extensions it drops
cases = json.loads(sys.argv[1])
problems = []


def check_parts(path):
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            if not name.endswith((".xml", ".rels", ".vml")):
                continue
            try:
                root = etree.fromstring(z.read(name))
            except etree.XMLSyntaxError as e:
                problems.append("%s: %s: %s" % (path, name, e))
                continue
            for element in root.iter(etree.Element):
                for prefix in (element.get("{%s}Ignorable" % MC) or "").split():
                    if prefix not in element.nsmap:
                        problems.append("%s: %s: mc:Ignorable names undeclared prefix %s"
                                        % (path, name, prefix))


def text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def trimmed(rows):
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def check_openpyxl(case):
    path = case["file"]
    try:
        book = load_workbook(path)
    except Exception as e:  # any refusal is the finding
        problems.append("%s: openpyxl refuses the file: %r" % (path, e))
        return
    for sheet, rows in case.get("sheets", {}).items():
        got = trimmed([[text(c.value) for c in row] for row in book[sheet].iter_rows()])
        if got != rows:
            problems.append("%s: openpyxl reads %s as %r" % (path, sheet, got))
    for ref, formula in case.get("formulas", {}).items():
        sheet, cell = ref.split("!")
        if book[sheet][cell].value != formula:
            problems.append("%s: openpyxl reads %s as %r" % (path, ref, book[sheet][cell].value))


def check_libreoffice(cases):
    soffice = shutil.which("soffice")
    if soffice is None:
        problems.append("LibreOffice is not installed")
        return
    with tempfile.TemporaryDirectory() as home:
        sources = []
        for i, case in enumerate(cases):
            sources.append(os.path.join(home, "book%d.xlsx" % i))
            shutil.copy(case["file"], sources[-1])
        out_dir = os.path.join(home, "out")
        # Field 12 = -1: every sheet into its own file, book<i>-<sheet>.csv.
        run = subprocess.run([soffice, "-env:UserInstallation=file://" + home + "/profile", "--headless",
                              "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                              "--outdir", out_dir] + sources,
                             capture_output=True, text=True, env=dict(os.environ, HOME=home), timeout=600)
        for i, case in enumerate(cases):
            for sheet, rows in case.get("sheets", {}).items():
                csv_path = os.path.join(out_dir, "book%d-%s.csv" % (i, sheet))
                if not os.path.exists(csv_path):
                    problems.append("%s: LibreOffice wrote no CSV of %s: %s %s"
                                    % (case["file"], sheet, run.stdout, run.stderr))
                    continue
                with open(csv_path, newline="", encoding="utf-8") as f:
                    got = trimmed(csv.reader(f))
                if got != rows:
                    problems.append("%s: LibreOffice reads %s as %r" % (case["file"], sheet, got))


for case in cases:
    check_parts(case["file"])
    check_openpyxl(case)
check_libreoffice(cases)
print("\n".join(problems) if problems else "OK")
