#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs each for a fixed
# time on seeds made by the program and by real spreadsheet programs:
#   fuzz.sh [SECONDS_PER_TARGET=45] [BUILD_DIR=build-asan]
# The tree is configured as scripts/test.sh configures its sanitizer build, so both share it.
set -euo pipefail
seconds="${1:-45}"
dir="${2:-build-asan}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVELIN_SANITIZE=ON -DORVELIN_FUZZ=ON -DORVELIN_BUILD_BENCH=OFF
cmake --build "$root/$dir" -j "$(nproc)" --target workbook_fuzz card_file_name_fuzz \
  parse_record_date_fuzz write_seeds

corpus="$root/$dir/corpus"
mkdir -p "$corpus/workbook" "$corpus/card_file_name" "$corpus/parse_record_date"
seeds="$(mktemp -d)"
export ORVELIN_FUZZ_DIR="$(mktemp -d)"  # the targets' scratch files
trap 'rm -rf "$seeds" "$ORVELIN_FUZZ_DIR"' EXIT
"$root/$dir/bin/write_seeds" "$seeds"
cp "$seeds"/*.xlsx "$corpus/workbook/"
/usr/bin/python3 "$root/store/xlsx/tests/make_openpyxl_book.py" "$corpus/workbook/openpyxl.xlsx"
/usr/bin/python3 -c 'import sys, openpyxl; openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])' \
  "$seeds/edited.xlsx" "$corpus/workbook/openpyxl_resave.xlsx"
# The same workbook with the link of each sheet under another prefix, declared on the element.
/usr/bin/python3 - "$corpus/workbook/openpyxl_resave.xlsx" "$corpus/workbook/openpyxl_ns2.xlsx" <<'PY'
import sys, zipfile
source, out = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED)
for item in source.infolist():
    data = source.read(item.filename)
    if item.filename == "xl/workbook.xml":
        data = data.replace(b"xmlns:r=", b"xmlns:ns2=").replace(b"r:id=", b"ns2:id=")
    out.writestr(item.filename, data)
out.close()
PY
if command -v soffice >/dev/null; then
  mkdir -p "$seeds/lo"
  HOME="$seeds" soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$seeds/lo" \
    "$seeds/edited.xlsx" >/dev/null 2>&1 || true
  [ -f "$seeds/lo/edited.xlsx" ] && cp "$seeds/lo/edited.xlsx" "$corpus/workbook/libreoffice_resave.xlsx"
fi
# The parts form of the workbook target: veriler, NUL, shared strings, NUL, styles.
/usr/bin/python3 - "$corpus/workbook" <<'PY'
import glob, os, posixpath, sys, zipfile
import xml.etree.ElementTree as ET
for book in glob.glob(os.path.join(sys.argv[1], "*.xlsx")):
    z = zipfile.ZipFile(book)
    names = set(z.namelist())
    rels = {r.get("Type").rsplit("/", 1)[1]: posixpath.normpath(posixpath.join("xl", r.get("Target")))
            for r in ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))}
    sheet = "xl/worksheets/sheet3.xml"
    if sheet not in names:
        continue
    pieces = [z.read(sheet), z.read(rels["sharedStrings"]) if rels.get("sharedStrings") in names else b"",
              z.read(rels["styles"]) if rels.get("styles") in names else b""]
    open(book[:-5] + ".parts", "wb").write(b"\0".join(pieces))
PY
printf '%s' 'Ayşe Yılmaz' >"$corpus/card_file_name/name"
printf '%s' 'CON.x' >"$corpus/card_file_name/device"
printf '%s' '05.01.2026' >"$corpus/parse_record_date/date"
printf '%s' '29.02.2024' >"$corpus/parse_record_date/leap"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
status=0
for target in workbook card_file_name parse_record_date; do
  echo "== ${target}_fuzz for ${seconds}s"
  "$root/$dir/bin/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
    -artifact_prefix="$root/$dir/${target}-" -print_final_stats=1 "$corpus/$target" || status=1
done
exit $status
