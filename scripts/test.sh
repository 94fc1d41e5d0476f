#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds, checks the shipped assets
# and runs every test. Pass --preset asan (or debug) to use another build preset.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
if [ "${1:-}" = "--preset" ] && [ -n "${2:-}" ]; then preset=$2; fi

bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

./build/"$preset"/app/mechshift check-assets --assets assets

# The desktop tests need a display: give them a virtual one when there is none.
run_ctest=(ctest --preset "$preset")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run_ctest=(xvfb-run -a -s "-screen 0 1280x720x24" "${run_ctest[@]}")
fi
"${run_ctest[@]}"
