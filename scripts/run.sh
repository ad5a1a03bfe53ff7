#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program from its program folder (build/bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target quillowen --target quillowen-sql --target farmgen
build="${QW_BUILD_DIR:-$root/build}"
exec "$build/bin/quillowen" "$@"
