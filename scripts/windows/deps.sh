#!/usr/bin/env bash
# The Windows build's libraries, once per machine, into a cache folder outside the checkout
# ($HOME/.cache/orvelin/prefix): Qt 6.4.2 (Core, Gui, Widgets, Network; schannel TLS), zlib,
# libzip, pugixml, libdeflate, FreeType, ICU and googletest, cross-compiled with MinGW-w64 from
# Debian's own source packages. When the prebuilt archive is on the machine it is unpacked and
# only what it lacks is built.
set -euo pipefail
source "$(dirname "$0")/env.sh"

# The Debian tools the Windows build and its tests use.
TOOLS=(g++-mingw-w64-x86-64-posix wine64 nsis xvfb xauth xdotool x11-apps ninja-build cmake
  pkg-config qt6-base-dev-tools python3-openpyxl poppler-utils librsvg2-2)
missing=()
for p in "${TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if prefix_present; then
  echo "deps.sh: prefix present: $ORVELIN_WINDOWS_PREFIX"
  exit 0
fi
mkdir -p "$ORVELIN_CACHE"
if [ -f "$ORVELIN_PREFIX_ARCHIVE" ]; then
  echo "deps.sh: unpacking $ORVELIN_PREFIX_ARCHIVE"
  tar -C "$(dirname "$ORVELIN_WINDOWS_PREFIX")" -xJf "$ORVELIN_PREFIX_ARCHIVE"
  # The archive's top folder is prefix/.
  [ -d "$(dirname "$ORVELIN_WINDOWS_PREFIX")/prefix" ] && [ ! -e "$ORVELIN_WINDOWS_PREFIX" ] &&
    mv "$(dirname "$ORVELIN_WINDOWS_PREFIX")/prefix" "$ORVELIN_WINDOWS_PREFIX"
fi

P=$ORVELIN_WINDOWS_PREFIX
SRC=$ORVELIN_CACHE/src
TOOLCHAIN=$ORVELIN_ROOT/cmake/mingw-w64-x86_64.cmake
JOBS=$(nproc)
mkdir -p "$P" "$SRC"

# Debian's sources of the same release: a deb-src line beside the existing deb one.
debian_source() {  # package -> prints the unpacked folder
  local pkg=$1
  if ! ls -d "$SRC/$pkg"-*/ >/dev/null 2>&1; then
    if ! grep -rqs '^deb-src .*bookworm main' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      echo "deb-src http://deb.debian.org/debian bookworm main" >/etc/apt/sources.list.d/orvelin-src.list
      apt-get update -qq
    fi
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null)
  fi
  ls -d "$SRC/$pkg"-*/ | head -1
}

cmake_lib() {  # source folder, then CMake options
  local src=$1
  shift
  cmake -S "$src" -B "$src/build-mingw" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DORVELIN_WINDOWS_PREFIX="$P" \
    -DCMAKE_INSTALL_PREFIX="$P" "$@"
  cmake --build "$src/build-mingw" -j "$JOBS"
  cmake --install "$src/build-mingw"
}

have() { ls $P/$1 >/dev/null 2>&1; }

have bin/libzlib.dll || cmake_lib "$(debian_source zlib)"
have lib/libpugixml.dll.a || cmake_lib "$(debian_source pugixml)" -DBUILD_SHARED_LIBS=ON
have lib/libzip.dll.a || cmake_lib "$(debian_source libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
have lib/libfreetype.dll.a || cmake_lib "$(debian_source freetype)" -DBUILD_SHARED_LIBS=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
have lib/libgtest.a || cmake_lib "$(debian_source googletest)" -Dgtest_disable_pthreads=OFF
if ! have lib/libdeflate.dll.a; then
  src=$(debian_source libdeflate)
  make -C "$src" -j "$JOBS" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
    libdeflate.dll libdeflate.a
  cp "$src/libdeflate.h" "$P/include/"
  cp "$src/libdeflate.dll" "$P/bin/"
  cp "$src/libdeflate.dll.a" "$src/libdeflate.a" "$P/lib/"
fi
if ! have bin/icuuc*.dll; then
  # ICU cross-builds against a native build of its own tools.
  src=$(debian_source icu)/source
  mkdir -p "$src/build-native" "$src/build-mingw"
  (cd "$src/build-native" && ../configure --disable-tests --disable-samples && make -j "$JOBS")
  (cd "$src/build-mingw" && ../configure --host=x86_64-w64-mingw32 \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    --with-cross-build="$src/build-native" --prefix="$P" --disable-tests --disable-samples \
    --disable-tools --disable-extras && make -j "$JOBS" && make install)
fi
if ! prefix_present; then
  # About an hour on two cores. Debian's 6.4.2 needs one line mended to build its Windows
  # platform plugin without OpenGL.
  src=$(debian_source qt6-base)
  sed -i 's/#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
  cmake_lib "$src" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_schannel=ON -DFEATURE_openssl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
fi
echo "deps.sh: prefix ready: $P"
