#!/usr/bin/env bash
# Checks that every C++ source and header in the repository is formatted by the repository's
# .clang-format. Nothing is skipped: each file that differs is named, and any one fails the check.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "format check: no sources found" >&2; exit 1; }
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
    echo "format check: ${#bad[@]} of ${#files[@]} files differ from .clang-format" \
        "(clang-format -i FILE):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format check: ${#files[@]} files formatted"
