#!/usr/bin/env bash
# Makes the Debian package from a build tree, checks it with lintian, desktop-file-validate
# and appstreamcli, installs it, starts the installed program on an X server in an empty folder
# until the workbook and the window appear, checks the window's class and icon, then purges the
# package and checks that nothing of it is left:
#   package_test.sh [BUILD_DIR=build]
# CI passes the tree the tests were built in; a folder without a configured tree is configured
# as a Release build. Only the program is built here. Needs root (it installs and removes the
# package): CI runs it on a clean machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" build package
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
fail() { echo "package test: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' orvelin 2>/dev/null | grep -q "install ok installed"; then
    fail "a package named orvelin is installed already; remove it first"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELIN_BUILD_BENCH=OFF
fi
# cpack runs the install rules without building; they install the program and its data only.
cmake --build "$build" --target orvelin
rm -f "$build"/orvelin_*.deb "$build"/orvelin-*.tar.gz
(cd "$build" && cpack -G "DEB;TGZ")
deb="$(ls "$build"/orvelin_*.deb)"
ls "$build"/orvelin-*.tar.gz >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Errors fail the test; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

dpkg-deb -x "$deb" "$work/content"
desktop-file-validate "$work"/content/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/content/usr/share/metainfo/*.metainfo.xml

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "$deb"
dpkg -L orvelin >"$work/files"
for want in /usr/bin/orvelin /usr/share/orvelin/font/arial.ttf /usr/share/orvelin/font/arialbd.ttf \
    /usr/share/orvelin/font/DejaVuSans.ttf \
    /usr/share/applications/org.orvelin.Orvelin.desktop \
    /usr/share/icons/hicolor/scalable/apps/org.orvelin.Orvelin.svg \
    /usr/share/metainfo/org.orvelin.Orvelin.metainfo.xml /usr/share/doc/orvelin/copyright; do
    grep -qx "$want" "$work/files" || fail "$want is not in the package"
    [ -e "$want" ] || fail "$want was not installed"
done

# The installed program in an empty folder, with a home of its own, on a real X server (so the
# platform plugin the package depends on is the one that opens the window): it writes the
# workbook and stays open, so it is stopped once the file and the window are there.
mkdir -p "$work/class" "$work/home"
Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$work/xvfb-display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/xvfb-display" ] && break; sleep 0.1; done
display=":$(cat "$work/xvfb-display")"
(cd "$work/class" && HOME="$work/home" XDG_RUNTIME_DIR="$work/home" DISPLAY="$display" \
    exec /usr/bin/orvelin >"$work/console" 2>&1) &
pid=$!
window=""
for _ in $(seq 1 300); do
    window="$(DISPLAY="$display" xwininfo -root -tree 2>/dev/null | \
        awk '/\("orvelin" "orvelin"\)/ && /Orvelin v01/ {print $1; exit}')"
    [ -s "$work/class/Ciktilar/Orvelin.xlsx" ] && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
# A taskbar pairs the window with the menu entry by its class and shows the window's icon.
if [ -n "$window" ]; then
    DISPLAY="$display" xprop -id "$window" WM_CLASS _NET_WM_ICON >"$work/xprop" 2>&1 || true
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
[ -n "$window" ] || { cat "$work/console"; fail "no window opened"; }
wm_class="$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.orvelin.Orvelin.desktop)"
grep -q "^WM_CLASS(STRING) = \".*\", \"$wm_class\"$" "$work/xprop" ||
    { cat "$work/xprop"; fail "the window's class is not the menu entry's StartupWMClass ($wm_class)"; }
grep -q "^_NET_WM_ICON(CARDINAL) = " "$work/xprop" || fail "the window has no icon"
[ -s "$work/class/Ciktilar/Orvelin.xlsx" ] || { cat "$work/console"; fail "no workbook written"; }
/usr/bin/python3 -c 'import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])' \
    "$work/class/Ciktilar/Orvelin.xlsx" || fail "the workbook does not open"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove --purge -y orvelin
if dpkg-query -W -f='${Status}' orvelin 2>/dev/null | grep -q "ok installed\|config-files"; then
    fail "the package is still installed after the purge"
fi
left=0
while read -r path; do
    # Folders the package shares with others (/usr, /usr/share/icons/...) stay; its own go.
    if [ -e "$path" ] && ! [ -d "$path" ]; then echo "left behind: $path" >&2; left=1; fi
done <"$work/files"
for own in /usr/share/orvelin /usr/share/doc/orvelin; do
    [ -e "$own" ] && { echo "left behind: $own" >&2; left=1; }
done
leftovers="$(find "$work/home" -mindepth 1 2>/dev/null | head -20)"
[ -z "$leftovers" ] || { echo "written outside the working folder: $leftovers" >&2; left=1; }
[ $left -eq 0 ] || fail "the purged package left files behind"
echo "package test: passed ($(basename "$deb"))"
