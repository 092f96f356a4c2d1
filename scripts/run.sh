#!/usr/bin/env bash
# Installs what building and running need, builds the program alone (no tests, no benchmarks)
# into build/ and starts it in the current working directory. It opens a window: it needs a
# desktop session (without a display the toolkit stops with its own message).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVELIN_BUILD_BENCH=OFF
cmake --build "$root/build" -j "$(nproc)" --target orvelin
exec "$root/build/bin/orvelin"
