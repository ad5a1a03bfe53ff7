#!/usr/bin/env bash
# Builds, generates the two benchmark farms into build/benchfarms/ when they are not there yet
# (1,000 and 10,000 milking cows, seed 1), runs every benchmark program of build/bench/ and prints
# their figures. The programs run on two CPUs (QW_BENCH_CPUS, default "0,1"; empty for all), as
# on the two-core machines the targets are set for. A benchmark that fails does not stop the
# others: the ones that failed are named at the end, and the script then ends with status 1.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_BUILD_DIR:-$root/build}"
cpus="${QW_BENCH_CPUS-0,1}"

QW_BUILD_DIR="$build" "$root/scripts/build.sh"

run=()
if [[ -n "$cpus" ]] && command -v taskset >/dev/null; then
  run=(taskset -c "$cpus")
fi

farms="$build/benchfarms"
mkdir -p "$farms"
for size in 1000 10000; do
  farm="$farms/farm$((size / 1000))k"
  if [[ ! -f "$farm/Data/Master.db" ]]; then
    # Made beside its place and moved there whole, so an interrupted run leaves no half farm.
    rm -rf "$farm.new"
    "$build/bench/farmgen" --seed 1 --cows "$size" --program-folder "$build/bin" "$farm.new"
    rm -rf "$farm"
    mv "$farm.new" "$farm"
  fi
done

failed=()
for program in "$build"/bench/*; do
  [[ -f "$program" && -x "$program" ]] || continue
  name="$(basename "$program")"
  [[ "$name" == farmgen ]] && continue
  echo "== $name"
  if ! "${run[@]}" "$program" "$farms/farm1k" "$farms/farm10k"; then
    failed+=("$name")
  fi
  echo
done

if ((${#failed[@]})); then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
