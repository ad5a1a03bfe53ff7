#!/usr/bin/env bash
# Starts the program on a generated demonstration farm: makes the farm (300 milking cows, seed 1,
# its records running up to today, in build/demo-farm) when it is not there yet, points the
# program at it (DataLocation in the [Settings] section of build/bin/Config.Ini) and starts the
# program. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_BUILD_DIR:-$root/build}"
farm="${QW_DEMO_FARM:-$build/demo-farm}"

"$root/scripts/setup.sh"
QW_BUILD_DIR="$build" "$root/scripts/build.sh" --target quillowen --target farmgen

if [[ ! -f "$farm/Data/Master.db" ]]; then
  # Made beside its place and moved there whole, so an interrupted run leaves no half farm.
  rm -rf "$farm.new"
  "$build/bench/farmgen" --seed 1 --cows 300 --end "$(date +%F)" --program-folder "$build/bin" "$farm.new"
  rm -rf "$farm"
  mv "$farm.new" "$farm"
fi

# DataLocation=<farm> in [Settings], and the reminder periods and status ages a farm works with
# where they are not set yet (days after calving for no visible oestrus, after the last cycle for
# its repeat, after joining for the pregnancy test; months for the age statuses); the rest of
# Config.Ini is kept as it is (CR LF, Windows-1252).
python3 - "$build/bin/Config.Ini" "$farm" <<'PY'
import os, sys
path, farm = sys.argv[1], sys.argv[2]
lines = open(path, encoding="cp1252", newline="").read().splitlines() if os.path.exists(path) else []
start = next((i for i, l in enumerate(lines) if l.strip().lower() == "[settings]"), None)
if start is None:
    lines += ["[Settings]"]
    start = len(lines) - 1

def put(key, value, keep_set):
    end = next((i for i in range(start + 1, len(lines)) if lines[i].strip().startswith("[")), len(lines))
    found = [i for i in range(start + 1, end) if lines[i].split("=", 1)[0].strip().lower() == key.lower()]
    if found:
        if keep_set and lines[found[0]].split("=", 1)[-1].strip():
            return
        lines[found[0]] = key + "=" + value
    else:
        lines.insert(start + 1, key + "=" + value)

put("DataLocation", farm, False)
for key, value in [("NVO", "42"), ("RepeatNVO", "24"), ("PTDue", "42"),
                   ("YearlingAge", "7"), ("HeiferAge", "15"), ("DryAge", "36")]:
    put(key, value, True)
open(path, "w", encoding="cp1252", newline="").write("\r\n".join(lines) + "\r\n")
PY

echo "Starting Quillowen on the demonstration farm $farm"
exec "$build/bin/quillowen" "$@"
