#!/usr/bin/env bash
# Fails when a C++ file of the project is not in the house style (.clang-format), naming the
# files. `bash scripts/check-format.sh --fix` rewrites them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "not in the house style (bash scripts/check-format.sh --fix rewrites them):" >&2
  grep -oE '^[^:]+\.(cpp|h)' <<<"$out" | sort -u | sed 's/^/  /' >&2
  exit 1
fi
