"""Re-saves a workbook with LibreOffice, as a teacher's spreadsheet program would.
usage: libreoffice_resave.py IN OUT   (exit status 77 when LibreOffice is not installed)"""
import os, shutil, subprocess, sys, tempfile

soffice = shutil.which("soffice")
if soffice is None:
    sys.exit(77)
with tempfile.TemporaryDirectory() as home:
    out_dir = os.path.join(home, "out")
    subprocess.run([soffice, "-env:UserInstallation=file://" + home + "/profile", "--headless",
                    "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out_dir, sys.argv[1]],
                   check=True, capture_output=True, env=dict(os.environ, HOME=home), timeout=120)
    name = os.path.splitext(os.path.basename(sys.argv[1]))[0] + ".xlsx"
    shutil.move(os.path.join(out_dir, name), sys.argv[2])
