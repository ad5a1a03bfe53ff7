#!/usr/bin/env bash
# Retakes the pictures of the user guide (docs/images/*.png): the program on the demonstration farm
# of scripts/demo.sh, on a virtual screen of 1366x768 (Xvfb), driven with xdotool and photographed
# with ImageMagick's import. The clicks are at the places the windows have at that size; a page
# whose layout moves needs its coordinates here updated.
#
#   scripts/screenshots.sh            # every picture
#   scripts/screenshots.sh drugs      # the pictures whose names are given
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_BUILD_DIR:-$root/build}"
out="$root/docs/images"

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool imagemagick)"; exit 2; }
done
if [[ -z "${QW_SCREENSHOTS_DISPLAY:-}" ]]; then
  exec env QW_SCREENSHOTS_DISPLAY=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi

mkdir -p "$out"
log="$build/screenshots.log"
"$root/scripts/demo.sh" >"$log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

wanted=("$@")
want() { ((${#wanted[@]} == 0)) || [[ " ${wanted[*]} " == *" $1 "* ]]; }
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-2}"; }
type_text() { xdotool type --delay 50 "$1"; sleep 1; }
shot() { want "$1" && import -window root -define png:compression-level=9 "$out/$1.png" && echo "$1.png"; true; }
window_named() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" | head -1; }
shot_window() {
  local id
  id="$(window_named "$2")"
  want "$1" && import -window "$id" -define png:compression-level=9 "$out/$1.png" && echo "$1.png"
  true
}
# Page buttons along the top of the main window.
page() {
  case "$1" in
    herd) click 56 14 ;; bulls) click 132 14 ;; cows) click 180 14 ;; lactation) click 240 14 ;;
    events) click 305 14 ;; calendar) click 406 14 ;; drugs) click 504 14 ;; transfer) click 579 14 ;;
  esac
}

# demo.sh may build and make the farm first.
window_named '^Quillowen Desktop 2024$' 3600 >/dev/null || { echo "the program did not start, see $log"; exit 1; }
sleep 3
if news="$(window_named "What's New" 10)" && [[ -n "$news" ]]; then
  xdotool windowfocus --sync "$news" key alt+c
  sleep 1
fi

page herd
shot main-window
click 292 111 1
shot print-menu
xdotool key Escape
sleep 1

page bulls
click 443 140 1
type_text SHO
click 100 306
shot bulls

page cows
shot cows

page lactation
shot lactation

page events
click 1105 141 1
type_text TI
xdotool key Tab
sleep 2
shot events

page calendar
shot calendar

page drugs
shot drugs
click 176 89
click 103 112 1   # Display: In Milk
xdotool key Down Return
sleep 2
shot withholding

page transfer
shot data-transfer

# Help, Diary & Settings: Configuration
click 711 14 1
click 705 79
shot_window configuration '^Quillowen Configuration$'
xdotool key alt+c
sleep 1

# Help, Diary & Settings: Diary
click 711 14 1
click 681 57
shot_window diary '^Diary$'
