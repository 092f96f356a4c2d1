#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a normal build and an
# AddressSanitizer + UBSan build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
status=0

bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$root/build" && ctest --output-on-failure -j 2) || status=1

bash "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DORVELIN_SANITIZE=ON \
  -DORVELIN_BUILD_BENCH=OFF
(cd "$root/build-asan" && ctest --output-on-failure -j 2) || status=1

# Every platform-specific file operation lies in one file; its Windows branch must compile.
x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wshadow -Wold-style-cast \
  -I"$root" "$root/common/file_io.cpp" "$root/common/system_error_text.cpp" || status=1

# libFuzzer targets (clang, ASan + UBSan), a fixed short time each.
bash "$root/scripts/fuzz.sh" 45 || status=1

exit $status
