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

# A Wine prefix, made once (about half a minute).
wine_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" -w
  fi
}
