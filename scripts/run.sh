#!/usr/bin/env bash
# Installs what is needed, builds Orvelin and starts it in the current working directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release -DORVELIN_BUILD_BENCH=OFF
exec "$root/build/bin/orvelin"
