#!/usr/bin/env bash
# Gathers what the installer installs into build-windows/Orvelin/: orvelin.exe, every DLL it
# and its Qt plugins load (found by reading their import tables), the report fonts and the
# licence texts.
set -euo pipefail
source "$(dirname "$0")/env.sh"

rm -rf "$STAGE"
mkdir -p "$STAGE"/{platforms,styles,tls,imageformats,font,lisanslar}
cp "$BUILD_WINDOWS/bin/orvelin.exe" "$STAGE/"
x86_64-w64-mingw32-strip "$STAGE/orvelin.exe"
cp "$BUILD_WINDOWS"/bin/font/*.ttf "$STAGE/font/"
P=$ORVELIN_WINDOWS_PREFIX
cp "$P/plugins/platforms/qwindows.dll" "$STAGE/platforms/"
cp "$P/plugins/styles/qwindowsvistastyle.dll" "$STAGE/styles/"
cp "$P/plugins/tls/qschannelbackend.dll" "$STAGE/tls/"
cp "$P/plugins/imageformats/qico.dll" "$STAGE/imageformats/"
# Qt's Turkish button texts, found through qt.conf (plugins in the program's own folder).
mkdir -p "$STAGE/translations"
cp "$BUILD_WINDOWS/bin/translations/qtbase_tr.qm" "$STAGE/translations/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\nTranslations=translations\r\n' >"$STAGE/qt.conf"

# The DLLs a file imports that are ours to ship (the rest are Windows' own).
search=("$P/bin" "${MINGW_RUNTIME_DIRS[@]}")
declare -A shipped=()
ship_imports() {
  local dll found dir
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "${shipped[$dll]:-}" ] && continue
    found=
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then found=$dir/$dll; break; fi
    done
    [ -z "$found" ] && continue
    shipped[$dll]=1
    cp "$found" "$STAGE/"
    ship_imports "$found"
  done
}
for f in "$STAGE/orvelin.exe" "$STAGE"/*/*.dll; do ship_imports "$f"; done
for dll in "${!shipped[@]}"; do
  case $dll in icudt*) ;; *) x86_64-w64-mingw32-strip --strip-unneeded "$STAGE/$dll" ;; esac
done

# Licence texts: ours, the fonts', the libraries' and the MinGW runtime's, as Debian ships them.
L=$STAGE/lisanslar
cp "$ORVELIN_ROOT/LICENSE" "$L/Orvelin.txt"
for pkg in fonts-liberation2 fonts-dejavu-core libqt6core6 libicu72 libzip4 libpugixml1v5 \
  libfreetype6 libdeflate0 zlib1g gcc-mingw-w64-base mingw-w64-common; do
  [ -f "/usr/share/doc/$pkg/copyright" ] && cp "/usr/share/doc/$pkg/copyright" "$L/$pkg.txt"
done
echo "stage.sh: $(find "$STAGE" -type f | wc -l) files, $(du -sh "$STAGE" | cut -f1) in $STAGE"
