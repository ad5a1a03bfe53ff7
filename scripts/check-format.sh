#!/usr/bin/env bash
# Checks that every C++ file of src/, tests/, bench/ and fuzz/ is as .clang-format lays it out,
# naming each file that is not (clang-format -i FILE formats it); --fix formats them instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
formatter="${QW_CLANG_FORMAT:-$(command -v clang-format || command -v clang-format-14 || true)}"
[[ -n "$formatter" ]] || { echo "needs clang-format (apt-get install clang-format)"; exit 2; }
cd "$root"
mapfile -d '' files < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [[ "${1:-}" == --fix ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
  exit 0
fi
# clang-format names each place a file differs ("FILE:LINE:COL: error: code should be
# clang-formatted"); one name a file is enough.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" \
  | xargs -0 -n 50 -P "$(nproc)" "$formatter" --dry-run --Werror 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if ((${#unformatted[@]})); then
  printf 'not formatted (scripts/check-format.sh --fix, or clang-format -i FILE):\n'
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files formatted"
