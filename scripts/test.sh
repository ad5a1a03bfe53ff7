#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite without a display,
# then each fuzz target briefly on its corpus (QW_FUZZ_SECONDS each, default 20; 0 skips them).
# Each step says how long it took, so a slow CI run shows where its time went. A compiler warning
# in the project's own code fails the build (QW_WARNINGS_AS_ERRORS=OFF lets it pass).
set -euo pipefail
export QW_WARNINGS_AS_ERRORS="${QW_WARNINGS_AS_ERRORS:-ON}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
started=$SECONDS
took() { echo "== $1 took $((SECONDS - $2)) s"; }

t=$SECONDS; "$root/scripts/setup.sh"; took "setup" $t
t=$SECONDS; "$root/scripts/build.sh"; took "build" $t
build="${QW_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
t=$SECONDS
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 900 "$@"
took "tests" $t
fuzz_seconds="${QW_FUZZ_SECONDS:-20}"
if ((fuzz_seconds > 0)); then
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
took "whole run" $started
