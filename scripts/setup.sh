#!/usr/bin/env bash
# Installs the Debian packages one job needs, and only those:
#   setup.sh [GROUP...]   (no group: build)
#   build    building and running the program (the configure step also finds GoogleTest,
#            as the tests are part of the tree, but nothing is built with it unless asked)
#   test     the tests' real readers and servers, the sanitizer and fuzzer compiler, the
#            benchmarks (the test build compiles them)
#   format   the format check (scripts/format_check.sh)
#   bench    the benchmarks and the Python peers they run beside (the peers are optional)
#   package  the package test: lintian, the desktop and AppStream checkers, an X server
#   pictures the README's pictures (scripts/screenshots.sh)
set -euo pipefail
[ $# -gt 0 ] || set -- build
packages=()
for group in "$@"; do
  case "$group" in
    build) packages+=(
      build-essential cmake ninja-build pkg-config
      libzip-dev libdeflate-dev libpugixml-dev libfreetype-dev libicu-dev libgtest-dev libssl-dev
      libfontconfig-dev python3 python3-fonttools python3-pil
      qt6-base-dev qt6-qpa-plugins qt6-translations-l10n
      fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji) ;;
    test) packages+=(
      clang libclang-rt-14-dev libbenchmark-dev
      python3 python3-openpyxl python3-lxml python3-aiosmtpd python3-fonttools openssl
      poppler-utils mupdf-tools qpdf libreoffice-calc-nogui locales
      g++-mingw-w64-x86-64) ;;
    format) packages+=(clang-format) ;;
    bench) packages+=(
      libbenchmark-dev python3 python3-openpyxl python3-aiosmtpd python3-reportlab
      python3-matplotlib openssl) ;;
    package) packages+=(
      lintian desktop-file-utils appstream dpkg-dev file xvfb x11-utils python3-openpyxl) ;;
    pictures) packages+=(poppler-utils imagemagick) ;;
    *) echo "setup.sh: unknown group '$group' (build, test, format, bench, package, pictures)" >&2
       exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
