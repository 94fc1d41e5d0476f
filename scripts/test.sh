#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds, checks the shipped assets
# and runs every test (the fuzz corpora's rerun included). Pass --preset asan (or debug) to use
# another build preset.
#
# With CI=true (or --all) it then runs the short kill test of the settings store, checks the
# install and the Debian package (scripts/check-install.sh --deb), plays the web build in headless
# Chromium (scripts/web-test.sh), and runs the whole suite again under the address and
# undefined-behaviour sanitizers, when the machine has the cores for that within CI's time; it
# says so when it skips a part.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=release
all=${CI:-false}
while [ $# -gt 0 ]; do
  case $1 in
    --preset) preset=${2:?--preset needs a name}; shift 2 ;;
    --all) all=true; shift ;;
    *) echo "usage: scripts/test.sh [--preset release|debug|asan] [--all]" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh

cores=$(nproc)
# Half the cores of a shared machine, all of them on a CI runner; MECHSHIFT_JOBS decides.
jobs=$cores
[ "$all" = true ] || jobs=$(( cores > 2 ? cores / 2 : 1 ))
jobs=${MECHSHIFT_JOBS:-$jobs}

# The desktop tests need a display: give them a virtual one when there is none.
with_display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  with_display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

# CI builds treat warnings as errors.
werror=OFF
[ "${CI:-false}" = true ] && werror=ON

build_and_test() {
  local p=$1
  cmake --preset "$p" -DMECHSHIFT_WERROR="$werror" >/dev/null
  cmake --build --preset "$p" -j "$jobs"
  ./build/"$p"/app/mechshift check-assets --assets assets
  "${with_display[@]}" ctest --preset "$p" -j "$jobs"
}

# The include rules: no cycle between engine modules, no engine -> game/app, no game -> backend.
python3 scripts/check-includes.py
# The house style of every C++ file (.clang-format).
bash scripts/check-format.sh

build_and_test "$preset"

[ "$all" = true ] || exit 0

echo "== kill test (short): SIGKILLs during autopiloted play, the store checked after each"
python3 tools/killtest.py --kills "${MECHSHIFT_KILLS:-50}" --binary "build/$preset/app/mechshift"

echo "== install: a temporary prefix, the installed game run from /, the Debian package and lintian"
bash scripts/check-install.sh --deb "build/$preset"

# The web version in headless Chromium (scripts/web-test.sh): emscripten's libraries are built
# once and kept in ~/.cache/mechshift-web, the game's web build and the test take about five
# minutes on four cores. MECHSHIFT_WEB=1 or 0 decides.
if [ "${MECHSHIFT_WEB:-}" = 0 ]; then
  echo "== browser test: SKIPPED (MECHSHIFT_WEB=0)"
elif [ "$cores" -lt 4 ] && [ "${MECHSHIFT_WEB:-}" != 1 ]; then
  echo "== browser test: SKIPPED: $cores cores, it needs 4 to fit CI's time (MECHSHIFT_WEB=1 forces it)"
else
  echo "== browser test: the web build played in headless Chromium"
  MECHSHIFT_JOBS=$jobs bash scripts/web-test.sh
fi

# A sanitizer build of everything takes about four times the CPU of a release build; below
# four cores it would not fit CI's 90 minutes beside the rest. MECHSHIFT_SANITIZE=1 or 0 decides.
if [ "$preset" = asan ]; then
  echo "== sanitizer run: already done (this run used the asan preset)"
elif [ "${MECHSHIFT_SANITIZE:-}" = 0 ]; then
  echo "== sanitizer run: SKIPPED (MECHSHIFT_SANITIZE=0)"
elif [ "$cores" -lt 4 ] && [ "${MECHSHIFT_SANITIZE:-}" != 1 ]; then
  echo "== sanitizer run: SKIPPED: $cores cores, it needs 4 to fit CI's time (MECHSHIFT_SANITIZE=1 forces it)"
else
  echo "== sanitizer run: every test again under the address and undefined-behaviour sanitizers"
  build_and_test asan
fi
