#!/usr/bin/env bash
# The real Windows program under Wine on the virtual display that test.sh starts: console
# lines reach the terminal; a record entered through the window and the analysis run write a
# workbook openpyxl reads and PDFs with the fonts that travel with the program; the installer
# installs silently for the user, the installed program starts from its shortcut's folder, and
# the uninstaller keeps Ciktilar. Leaves docs/windows-pencere.png when ORVELIN_SCREENSHOT=1.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ORVELIN_ROOT"
PY=/usr/bin/python3  # Debian's, which has openpyxl
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  end_wine
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_check.sh: FAILED: $*"
  if [ -n "${output:-}" ]; then
    echo "window_check.sh: the program printed: $(cat "$output" 2>/dev/null)"
  fi
  echo "window_check.sh: Wine processes: $(pgrep -a -f 'wine|\.exe' | tr '\n' ';')"
  import -window root "$BUILD_WINDOWS/window_check_failed.png" 2>/dev/null || true
  exit 1
}
# Ends every Windows process of the prefix and the Wine server itself, so each program here
# starts with a server and desktop process of its own, on this display, whatever an earlier
# program (the test programs ran on another display) left behind.
end_wine() {
  "$WINESERVER" -k 2>/dev/null || true
  timeout 30 "$WINESERVER" -w 2>/dev/null || true
}
wait_for_window() {  # title -> window id; fails at once when the program has ended
  local i
  for i in $(seq 1 90); do
    xdotool search --name "$1" 2>/dev/null | head -1 && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || return 1
    sleep 1
  done
  return 1
}
start_program() {  # folder, exe, output file
  output=$3
  (cd "$1" && exec "$WINE" "$2" >"$3" 2>&1) &
  pids+=($!)
}
stop_program() {
  kill "${pids[-1]}" 2>/dev/null || true
  wait "${pids[-1]}" 2>/dev/null || true
  end_wine
}
click() { xdotool mousemove --window "$W" "$1" "$2" click 1; sleep 1; }
# Waits for the "Başarılı" box of a finished command and presses its OK button.
close_success_box() {
  local box i
  for i in $(seq 1 "$1"); do
    box=$(xdotool search --onlyvisible --name "^Ba" 2>/dev/null | head -1) && break
    sleep 1
  done
  [ -n "$box" ] || fail "no success box"
  xdotool windowactivate "$box" 2>/dev/null || true
  sleep 1
  xdotool key --window "$box" Return
  sleep 2
}

end_wine

# 1. Console: a start-up failure line reaches the terminal (Ciktilar is a file here).
mkdir -p "$work/console" && touch "$work/console/Ciktilar"
start_program "$work/console" "$STAGE/orvelin.exe" "$work/console.txt"
wait_for_window "Orvelin v01" >/dev/null || fail "the window did not open"
stop_program
grep -q "Excel cikarma hatasi" "$work/console.txt" || fail "no console line: $(cat "$work/console.txt")"
echo "window_check.sh: console line reached the terminal"

# 2. A record through the window, then the analysis.
mkdir -p "$work/run"
start=$SECONDS
start_program "$work/run" "$STAGE/orvelin.exe" "$work/run.txt"
W=$(wait_for_window "Orvelin v01") || fail "the window did not open"
echo "window_check.sh: window shown after $((SECONDS - start)) s"
sleep 3
# Places inside the 700 x 680 window: student, book and mail fields, then the buttons.
# (xdotool's typing of letters outside the virtual keyboard's map is unreliable, so the names
# are plain ASCII here; file_io_test covers names with Turkish letters.)
click 138 181 && xdotool type --delay 40 "Ayse Kaya"
click 384 181 && xdotool type --delay 40 "Beyaz Dis"
click 394 226 && xdotool type --delay 40 "veli@example.org"
[ "${ORVELIN_SCREENSHOT:-0}" = 1 ] && import -window "$W" -strip +dither -colors 256 \
  "PNG8:$ORVELIN_ROOT/docs/windows-pencere.png"
click 145 265  # Kaydet
close_success_box 60  # "Kayıt Tamamlandı!"
click 350 380  # ANALİZİ BAŞLAT
close_success_box 180  # "Genel rapor ve profesyonel karneler oluşturuldu!"
stop_program
C=$work/run/Ciktilar
$PY - "$C/Orvelin.xlsx" <<'PY' || fail "the workbook"
import sys, openpyxl
rows = list(openpyxl.load_workbook(sys.argv[1])["veriler"].iter_rows(min_row=2, values_only=True))
assert any(r[1] == "Ayse Kaya" for r in rows), rows
PY
card="$C/karneler/Ayse Kaya_Karne.pdf"
[ -f "$card" ] || fail "no card: $(ls "$C/karneler")"
for pdf in "$card" "$C/enler.pdf" "$C/surec_ve_gelisim.pdf" "$C"/Genel_Analiz_*.pdf; do
  fonts=$(pdffonts "$pdf" | tail -n +3)
  echo "$fonts" | grep -q "LiberationSans" || fail "$pdf: fonts: $fonts"
  echo "$fonts" | awk '{ if ($(NF-4) != "yes") exit 1 }' || fail "$pdf: a font not embedded"
done
echo "window_check.sh: record saved, analysis wrote $(find "$C" -name '*.pdf' | wc -l) PDFs with embedded report fonts"

# 3. The installer: silent, per user; the installed program starts in Documents\Orvelin.
installer=$(ls "$BUILD_WINDOWS"/Orvelin-*-Kurulum.exe | head -1)
output=
"$WINE" "$installer" /S
"$WINESERVER" -w
user_dir=$(ls -d "$WINEPREFIX"/drive_c/users/* | grep -v Public | head -1)
app_dir="$user_dir/AppData/Local/Programs/Orvelin"
[ -f "$app_dir/orvelin.exe" ] || fail "not installed in $app_dir"
[ -f "$app_dir/platforms/qwindows.dll" ] && [ -f "$app_dir/font/arial.ttf" ] || fail "plugins or fonts missing"
lnk=$(find "$user_dir" -name "Orvelin.lnk" | head -1)
[ -n "$lnk" ] || fail "no Start menu shortcut"
! find "$WINEPREFIX/drive_c/users/Public" -name "Orvelin.lnk" 2>/dev/null | grep -q . || fail "shortcut for all users"
docs=$(find "$user_dir" -maxdepth 2 -type d -name Orvelin -path "*Documents*" | head -1)
[ -n "$docs" ] || fail "no Documents\\Orvelin"
start_program "$docs" "$app_dir/orvelin.exe" "$work/installed.txt"
wait_for_window "Orvelin v01" >/dev/null || fail "the installed program did not open its window"
sleep 3
stop_program
[ -f "$docs/Ciktilar/Orvelin.xlsx" ] || fail "the installed program made no workbook in $docs"
"$WINE" "$app_dir/Kaldir.exe" /S
"$WINESERVER" -w
sleep 3
[ ! -f "$app_dir/orvelin.exe" ] || fail "the uninstaller left the program"
[ -f "$docs/Ciktilar/Orvelin.xlsx" ] || fail "the uninstaller removed the teacher's Ciktilar"
rm -rf "$docs"
echo "window_check.sh: installed silently, started, uninstalled with Ciktilar kept"
