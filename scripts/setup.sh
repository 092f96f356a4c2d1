#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvelin needs.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libzip-dev libdeflate-dev libpugixml-dev libfreetype-dev fonts-liberation2 fonts-noto-color-emoji
  qt6-base-dev qt6-translations-l10n
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  python3 python3-openpyxl python3-aiosmtpd python3-reportlab python3-matplotlib python3-fonttools
  poppler-utils mupdf-tools qpdf openssl unzip zip xvfb xauth
  libicu-dev fonts-dejavu-core locales
  lintian desktop-file-utils appstream dpkg-dev file imagemagick x11-apps
  clang libclang-rt-14-dev g++-mingw-w64-x86-64 libreoffice-calc-nogui
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
