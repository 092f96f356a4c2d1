#!/usr/bin/env bash
# Installs what the benchmarks need, builds them in a Release tree of their own (build-bench/,
# so the program's build/ keeps its settings) and runs them:
#   bench.sh [orvelin_bench arguments...]   e.g. bench.sh --benchmark_filter=BM_card_batch
# The Python peers run beside ours when ../shared/bench-peers (or ORVELIN_BENCH_PEERS) is
# there; without them each benchmark reports our figures alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" build bench
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVELIN_BUILD_BENCH=ON -DORVELIN_BUILD_APP=OFF
cmake --build "$root/build-bench" -j "$(nproc)" --target orvelin_bench
exec "$root/build-bench/bin/orvelin_bench" "$@"
