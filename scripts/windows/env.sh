# Shared by the Windows scripts: where the MinGW dependency prefix and the Wine prefix live.
# Sourced, not run.
ORVELIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ORVELIN_CACHE=${ORVELIN_CACHE:-$HOME/.cache/orvelin}
ORVELIN_WINDOWS_PREFIX=${ORVELIN_WINDOWS_PREFIX:-$ORVELIN_CACHE/prefix}
# The prebuilt archive, when the machine has one (see ../shared/windows/README.md).
ORVELIN_PREFIX_ARCHIVE=${ORVELIN_PREFIX_ARCHIVE:-$ORVELIN_ROOT/../shared/windows/mingw-prefix.tar.xz}
[ -f "$ORVELIN_PREFIX_ARCHIVE" ] || ORVELIN_PREFIX_ARCHIVE=/work/shared/windows/mingw-prefix.tar.xz
BUILD_WINDOWS=${BUILD_WINDOWS:-$ORVELIN_ROOT/build-windows}
# The folder that holds what the installer installs: orvelin.exe, its DLLs, plugins, fonts.
STAGE=$BUILD_WINDOWS/Orvelin
# Debian's wine64 package puts its loader and server outside PATH (the `wine` package would
# add the wrappers).
WINE=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINESERVER=${WINESERVER:-$(command -v wineserver || echo /usr/lib/wine/wineserver)}
export WINEPREFIX=${WINEPREFIX:-$ORVELIN_CACHE/wine}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko download prompts when Wine makes its prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export ORVELIN_WINDOWS_PREFIX

# The MinGW runtime DLLs that every program needs.
MINGW_RUNTIME_DIRS=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# Whether a usable prefix is present (Qt's CMake files are the last thing a build writes).
prefix_present() { [ -f "$ORVELIN_WINDOWS_PREFIX/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; }

# Wine sees only the fonts a Windows PC has in some form: Liberation Sans under Arial's name,
# DejaVu for the rest. The host's colour emoji font (a bitmap font) crashes Qt's Windows font
# engine under Wine 8, and fonts such as TeX's math faces end up in Qt's fallback chain.
export FONTCONFIG_FILE=$ORVELIN_CACHE/wine-fonts.conf

# A Wine prefix, made once (about half a minute).
wine_ready() {
  mkdir -p "$ORVELIN_CACHE"
  cat >"$FONTCONFIG_FILE" <<XML
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$ORVELIN_CACHE/fontconfig</cachedir>
</fontconfig>
XML
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot --init >/dev/null 2>&1
    # Windows' own report face is Arial: Liberation Sans has its metrics.
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/arial.ttf"
    cp /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/arialbd.ttf"
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f \
      >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  # Wine links Documents and Desktop to the Linux home: the tests' installs stay in the prefix.
  local d link
  for d in Documents Desktop; do
    for link in "$WINEPREFIX"/drive_c/users/*/"$d"; do
      if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
    done
  done
}

# Windows' search path for the DLLs of programs run from the build folder.
dll_path() {
  local d out=
  for d in "$ORVELIN_WINDOWS_PREFIX/bin" "${MINGW_RUNTIME_DIRS[@]}"; do out+="Z:${d//\//\\};"; done
  echo "$out"
}
