#!/usr/bin/env bash
# Fuzzes every loader of outside input: builds the libFuzzer targets (the "fuzz" preset, clang
# with address and undefined-behaviour sanitizers) and runs each for SECONDS (default 60).
#   bash scripts/fuzz.sh 600
#   bash scripts/fuzz.sh 60 scene_loader      # one target
# New inputs go to build/fuzz/corpus/<target>; a crash is saved in build/fuzz/crashes/<target>/.
# Copy a crashing input into fuzz/corpus/<target>/ with the fix: every test build reruns it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
case $seconds in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
shift || true
targets=("$@")
# Every target has a corpus folder of its name.
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "no target $t (fuzz/corpus/$t is missing)" >&2; exit 2; }
done

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build --preset fuzz -j "$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))" --target "${build_targets[@]}"

status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t crashes=build/fuzz/crashes/$t
  mkdir -p "$work" "$crashes"
  echo "== $t: ${seconds}s"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  [ "$t" = scene_loader ] && [ -f fuzz/scene.dict ] && dict=(-dict=fuzz/scene.dict)
  if ! "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/" "${dict[@]}" "$work" "fuzz/corpus/$t"; then
    echo "== $t: CRASH, input saved in $crashes/" >&2
    status=1
  fi
done
exit $status
