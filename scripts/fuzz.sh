#!/usr/bin/env bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers) into build-fuzz/
# and runs every target, or those named, for the given number of seconds (default 60), side by
# side (QW_FUZZ_JOBS at once, default the number of CPUs).
#
#   scripts/fuzz.sh [seconds] [target...]      e.g. scripts/fuzz.sh 600, scripts/fuzz.sh 30 jet_run
#
# Each target starts from its seeds (fuzz/seeds/<target> and the shipped files it reads, copied
# into build-fuzz/seeds/<target>) and keeps what it learns in build-fuzz/corpus/<target>, so a
# later run goes on from there. An input that crashes, leaks, runs too long or trips a sanitizer
# is kept as build-fuzz/findings/<target>/crash-* (or leak-, timeout-, oom-) with the log in
# build-fuzz/logs/<target>.log, and the script fails. Reproduce with
# build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<target>/<file>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
jobs="${QW_FUZZ_JOBS:-$(nproc)}"

all=(jet_translate jet_run csv_import ini_reader report_definition report_template group_file
  dif_reader farm_csv_import)
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")

build_started=$SECONDS
if [[ ! -f "$build/build.ninja" ]]; then
  # -O1 with line tables: quick to build, fast enough to fuzz, and findings name their lines.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
    -DCMAKE_C_FLAGS="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
    -DQW_FUZZ=ON -DQW_BUILD_TESTS=OFF -DQW_BUILD_BENCH=OFF >/dev/null
fi
# As in scripts/build.sh: warnings fail the fuzz build when QW_WARNINGS_AS_ERRORS is ON.
if [[ -n "${QW_WARNINGS_AS_ERRORS:-}" ]] \
    && ! grep -qx "QW_WARNINGS_AS_ERRORS:BOOL=$QW_WARNINGS_AS_ERRORS" "$build/CMakeCache.txt"; then
  cmake "$build" -DQW_WARNINGS_AS_ERRORS="$QW_WARNINGS_AS_ERRORS" >/dev/null
fi
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" --target fuzzers -j "$(nproc)"
echo "== fuzz build took $((SECONDS - build_started)) s"

# The shipped files (and hand-written seeds) each target starts from.
seed() {
  local target="$1" dir="$build/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  local own="$target" framed=0
  [[ "$target" == jet_* ]] && own=jet
  # These two targets read a choice from their input's first bytes: their seeds are framed below.
  [[ "$target" == dif_reader || "$target" == farm_csv_import ]] && framed=1
  if ((!framed)) && [[ -d "$root/fuzz/seeds/$own" ]]; then
    cp "$root/fuzz/seeds/$own"/* "$dir"/
  fi
  local n=0 f line i name
  case "$target" in
    jet_translate | jet_run)
      # one statement per line of the shipped scripts; a group's query joined into one
      for f in "$root"/resources/Settings/*.SQL; do
        while IFS= read -r line; do
          line="${line%$'\r'}"
          [[ -z "$line" || "$line" == /* ]] && continue
          printf '%s' "$line" >"$dir/script-$((n++))"
        done <"$f"
      done
      for f in "$root"/resources/Groups/*.txt; do
        tr '\r\n' '  ' <"$f" >"$dir/group-$((n++))"
      done
      ;;
    ini_reader) cp "$root"/resources/Settings/*.Ini "$root"/resources/Groups/*.ini "$dir"/ ;;
    report_definition) cp "$root"/resources/Groups/*.ini "$dir"/ ;;
    report_template) cp "$root"/resources/Reports/*.json "$dir"/ ;;
    group_file)
      cp "$root"/resources/Groups/*.txt "$dir"/
      # A hand-picked list of cows at the largest size a group file may have, and one byte over.
      python3 - "$dir" <<'PY'
import sys
limit = 1024 * 1024
head = b"SELECT Cow.*\r\nFROM Cow,Options\r\nWHERE ((Cow.CowID) IN ("
tail = b"))\r\nORDER BY Cow.CowID\r\n"
ids = b",".join(str(i).encode() for i in range(1, 200000))
body = (head + ids)[: limit - len(tail)]
body = body[: body.rfind(b",")] + tail
body += b" " * (limit - len(body))
open(sys.argv[1] + "/largest", "wb").write(body)
open(sys.argv[1] + "/too-large", "wb").write(body + b" ")
PY
      ;;
    dif_reader)
      # The hand-written record files split and read ("1"), and read with each of the shipped
      # definitions the target chooses from (20; "0" and the choice); the shipped definitions,
      # and the layout lookup, reading the file of one record line per type ("2", "3").
      local records="$root/fuzz/seeds/dif_reader/records.dif"
      for f in "$root"/fuzz/seeds/dif_reader/*; do
        name="$(basename "$f")"
        { printf 1; cat "$f"; } >"$dir/split-$name"
        for ((i = 0; i < 20; i++)); do
          { printf "0\\x$(printf %02x "$i")"; cat "$f"; } >"$dir/read-$i-$name"
        done
      done
      for f in "$root"/resources/Defs/*.Ini; do
        { printf 2; cat "$f"; printf '\0'; cat "$records"; } >"$dir/def-$(basename "$f")"
      done
      { printf 3; cat "$root/resources/Defs/DIFLookup.Ini"; printf '\0\x02'; cat "$records"; } >"$dir/lookup"
      ;;
    farm_csv_import)
      # "<n>-<name>.csv": the farmer's file for import n of the target.
      for f in "$root"/fuzz/seeds/farm_csv_import/*.csv; do
        name="$(basename "$f")"
        { printf '%s' "${name%%-*}"; cat "$f"; } >"$dir/$name"
      done
      ;;
  esac
}

run() {
  local target="$1" max_len=65536
  # The program's INI files are a few kilobytes; its readers look keys up from the top each time.
  [[ "$target" == ini_reader || "$target" == report_definition ]] && max_len=8192
  # Group files are refused above 1 MB: the inputs reach past it.
  [[ "$target" == group_file ]] && max_len=$((1024 * 1024 + 4096))
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/logs"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/findings/$target/" \
      "$build/corpus/$target" "$build/seeds/$target" >"$build/logs/$target.log" 2>&1; then
    echo "$target: $(grep -a -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" \
      | grep -o '[0-9]*$') runs, $(ls "$build/corpus/$target" | wc -l) inputs in corpus, nothing found"
  else
    echo "$target: FOUND A FAULT, see $build/logs/$target.log and $build/findings/$target/"
    grep -a -m3 -E 'ERROR|runtime error|SUMMARY' "$build/logs/$target.log" || true
    return 1
  fi
}

for t in "${targets[@]}"; do
  [[ -x "$build/fuzz/fuzz_$t" ]] || { echo "no fuzz target $t (known: ${all[*]})"; exit 2; }
  seed "$t"
done

echo "Fuzzing ${targets[*]} for $seconds s each, $jobs at a time"
export -f run
export build seconds
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
runs_started=$SECONDS
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run "$@"' _ {}
echo "== fuzz runs took $((SECONDS - runs_started)) s"
