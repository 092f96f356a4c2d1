#!/usr/bin/env bash
# Makes the README's pictures again: docs/pencere.png (the main window with the sample class
# loaded) and docs/karne.png (the first page of a sample student's report card).
# Needs a configured build/ (scripts/run.sh or scripts/test.sh makes one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" build pictures
cmake --build "$root/build" --target orvelin_screenshots
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && QT_QPA_PLATFORM=offscreen "$root/build/bin/orvelin_screenshots" window.png)
card="$(ls "$work"/Ciktilar/karneler/*_Karne.pdf | head -1)"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$card" "$work/card"
mkdir -p "$root/docs"
# Fewer colours keep the pictures small; both are flat drawings.
convert "$work/window.png" -strip +dither -colors 256 "PNG8:$root/docs/pencere.png"
convert "$work/card.png" -strip +dither -colors 64 "PNG8:$root/docs/karne.png"
ls -l "$root/docs/pencere.png" "$root/docs/karne.png"
