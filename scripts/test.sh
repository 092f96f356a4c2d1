#!/usr/bin/env bash
# Installs what building and testing need, then builds and runs every test:
#   1. build/ (GCC, RelWithDebInfo, the benchmarks too): the whole suite.
#   2. build-asan/ (clang, AddressSanitizer + UBSan, libFuzzer coverage): the suite again
#      without its three heaviest tests, which gain nothing from a second run (the 300 killed
#      saves, the LibreOffice round trip, the 200,000 generated dates; the last one runs as a
#      real fuzzer below), then each libFuzzer target for a fixed short time.
# The Debian package is made from build/ by scripts/package_test.sh. Both builds keep line
# tables only (-g1): a failure, a backtrace and a sanitizer report still name file and line, and
# the compilers spend clearly less time than with full debug information.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" build test || exit 1
export QT_QPA_PLATFORM=offscreen
status=0
step() { echo "== $(date -u +%H:%M:%S) $*"; }
TIMEFORMAT='== took %0R s (CPU: %0U s user, %0S s system)'
config=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

step "build/: GCC RelWithDebInfo"
if time bash "$root/scripts/build.sh" build "${config[@]}" -DORVELIN_BUILD_BENCH=ON; then
  step "build/: tests"
  time (cd "$root/build" && ctest --output-on-failure -j 2) || status=1
else
  status=1
fi

# Every platform-specific file operation lies in one file; its Windows branch must compile.
step "Windows branch syntax check"
x86_64-w64-mingw32-g++ -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wshadow -Wold-style-cast \
  -I"$root" "$root/common/file_io.cpp" "$root/common/system_error_text.cpp" || status=1

step "build-asan/: clang AddressSanitizer + UBSan + libFuzzer coverage"
if time bash "$root/scripts/build.sh" build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "${config[@]}" -DORVELIN_SANITIZE=ON -DORVELIN_FUZZ=ON -DORVELIN_BUILD_BENCH=OFF; then
  step "build-asan/: tests"
  time (cd "$root/build-asan" && ctest --output-on-failure -j 2 \
    -E '^(SaveCrash|LibreOfficeWorkbook|RecordDateFuzz)\.') || status=1
  step "build-asan/: fuzzers"
  time bash "$root/scripts/fuzz.sh" 45 build-asan || status=1
else
  status=1
fi
step "done, status $status"
exit $status
