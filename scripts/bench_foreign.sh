#!/usr/bin/env bash
# The workbook benchmarks on workbooks saved by other programs: makes a 10,000-record workbook
# with openpyxl (the peers' own make_workbook.py) and a LibreOffice re-save of it, then runs the
# store benchmarks on copies of each, every one against its openpyxl peer in the same run.
#   bench_foreign.sh [BUILD_DIR=build-bench] [RECORDS=10000]
# Needs the benchmark build of scripts/bench.sh; installs LibreOffice Calc when soffice is
# missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build-bench}"
records="${2:-10000}"
peers="${ORVELIN_BENCH_PEERS:-$root/../shared/bench-peers}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bench="$build/bin/orvelin_bench"
[ -x "$bench" ] || { echo "no $bench: bash scripts/bench.sh --benchmark_list_tests" >&2; exit 1; }
command -v soffice >/dev/null || apt-get install -y --no-install-recommends libreoffice-calc-nogui

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$peers/make_workbook.py" "$records" "$work/openpyxl.xlsx"
mkdir -p "$work/lo"
HOME="$work" soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/lo" \
  "$work/openpyxl.xlsx" >/dev/null
for book in "$work/openpyxl.xlsx" "$work/lo/openpyxl.xlsx"; do
  echo "== $( [ "$book" = "$work/openpyxl.xlsx" ] && echo openpyxl || echo LibreOffice )-saved, $records records"
  "$bench" --workbook="$book" --benchmark_filter='BM_inplace_edit|BM_read_tally|BM_delete_last'
done
