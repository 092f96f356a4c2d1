#!/usr/bin/env bash
# Builds the Windows program on Debian: orvelin.exe (a GUI program with its icon and version
# information), the test programs, the folder the installer installs (build-windows/Orvelin/)
# and the Turkish installer build-windows/Orvelin-<version>-Kurulum.exe.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ORVELIN_ROOT"

bash scripts/windows/deps.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ORVELIN_ROOT} CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_WINDOWS" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DORVELIN_WINDOWS_PREFIX="$ORVELIN_WINDOWS_PREFIX" \
  -DORVELIN_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_WINDOWS"

version=$(sed -n 's/^project(orvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash scripts/windows/stage.sh
makensis -V2 -DVERSION="$version" -DSTAGE="$STAGE" \
  -DOUTFILE="$BUILD_WINDOWS/Orvelin-$version-Kurulum.exe" packaging/windows/orvelin.nsi
echo "build.sh: $BUILD_WINDOWS/Orvelin-$version-Kurulum.exe"
