#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite without a display,
# then each fuzz target briefly on its corpus (QW_FUZZ_SECONDS each, default 20; 0 skips them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${QW_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 900 "$@"
fuzz_seconds="${QW_FUZZ_SECONDS:-20}"
if ((fuzz_seconds > 0)); then
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
