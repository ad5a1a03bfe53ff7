#!/usr/bin/env bash
# Configures (once) and builds into build/ with Ninja; ccache keeps rebuilds fast.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_BUILD_DIR:-$root/build}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QW_BUILD_TYPE:-RelWithDebInfo}"
fi
# QW_WARNINGS_AS_ERRORS=ON (scripts/test.sh sets it) makes every warning in the project's own code
# fail the build; OFF goes back. Unset, the build folder keeps what it has.
if [[ -n "${QW_WARNINGS_AS_ERRORS:-}" ]] \
    && ! grep -qx "QW_WARNINGS_AS_ERRORS:BOOL=$QW_WARNINGS_AS_ERRORS" "$build/CMakeCache.txt"; then
  cmake "$build" -DQW_WARNINGS_AS_ERRORS="$QW_WARNINGS_AS_ERRORS" >/dev/null
fi
# Qt's moc step keeps a timestamp and misses headers that a new file added to a library; dropping
# the timestamps makes it look again (it rewrites nothing that did not change).
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j "$(nproc)" "$@"
