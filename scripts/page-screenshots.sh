#!/usr/bin/env bash
# Photographs every page and tab of the main window, maximised on the demonstration farm of
# scripts/demo.sh, on a virtual screen (Xvfb) of each size asked, into
# build/page-screenshots/<size>/<page>-<tab>.png: a look at each shows whether the page keeps its
# buttons and columns in view without scrolling. The clicks are at the places the page buttons
# and tabs have at each size (beside scripts/screenshots.sh, which takes the user guide's
# pictures); a page whose layout moves needs its coordinates here updated.
#
#   scripts/page-screenshots.sh                      # 1366x768 and 1920x1080
#   scripts/page-screenshots.sh 1366x768             # one size
#   QW_SCREENSHOTS_DISPLAY=:15 scripts/page-screenshots.sh 1366x768
#                                                    # on an X server already running at that size
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_BUILD_DIR:-$root/build}"

for tool in Xvfb xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool imagemagick)"; exit 2; }
done

sizes=("$@")
((${#sizes[@]})) || sizes=(1366x768 1920x1080)

# One size at a time, each on a screen of its own, the program started afresh (one copy runs at a
# time), with a settings folder of its own so that no window place kept from another run applies.
if [[ -z "${QW_SCREENSHOTS_INNER:-}" ]]; then
  for size in "${sizes[@]}"; do
    [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "a size is WIDTHxHEIGHT, not $size"; exit 2; }
    if [[ -n "${QW_SCREENSHOTS_DISPLAY:-}" ]]; then
      QW_SCREENSHOTS_INNER=1 DISPLAY="$QW_SCREENSHOTS_DISPLAY" "$0" "$size"
    else
      QW_SCREENSHOTS_INNER=1 xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$size"
    fi
  done
  exit 0
fi

size="$1"
width="${size%x*}"
out="$build/page-screenshots/$size"
mkdir -p "$out"
log="$build/page-screenshots/$size.log"
home="$(mktemp -d)"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$root/scripts/demo.sh" >"$log" 2>&1 &
program=$!
trap 'kill "$program" 2>/dev/null || true; rm -rf "$home"' EXIT

click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-2}"; }
shot() { import -window root -define png:compression-level=9 "$out/$1.png" && echo "$size/$1.png"; }
window_named() { timeout "${2:-20}" xdotool search --sync --onlyvisible --name "$1" | head -1; }

# Where a control is at this size: the page buttons and the tabs of a page are at its left and
# stay put; the tabs of a right-hand panel move with the screen's width.
at() {
  local place
  case "$1" in
    # Page buttons.
    herd) place="56 14" ;; bulls) place="132 14" ;; cows) place="180 14" ;;
    lactation) place="240 14" ;; events) place="305 14" ;; calendar) place="406 14" ;;
    drugs) place="504 14" ;; transfer) place="579 14" ;;
    # Tabs of the pages.
    bulls.bulls) place="26 80" ;; bulls.team) place="93 80" ;; bulls.preferred) place="191 80" ;;
    cows.details) place="50 84" ;; cows.pedigree) place="137 84" ;;
    cows.liveweight) place="220 84" ;; cows.classification) place="316 84" ;;
    weights.add) place="56 116" ;; weights.report) place="151 116" ;;
    lactation.production) place="65 80" ;; lactation.lactation) place="171 80" ;;
    lactation.averages) place="279 80" ;; lactation.receipts) place="408 80" ;;
    lactation.season) place="538 80" ;;
    events.events) place="41 89" ;; events.report) place="124 89" ;;
    calendar.calendar) place="40 82" ;; calendar.stats) place="123 82" ;; calendar.fertility) place="202 82" ;;
    drugs.stocks) place="57 89" ;; drugs.withholding) place="175 89" ;;
    *)
      # Tabs of the right-hand panels, by the screen's width.
      case "$width:$1" in
        1366:bull.daughters) place="863 367" ;; 1366:bull.pedigree) place="945 367" ;;
        1920:bull.daughters) place="1140 367" ;; 1920:bull.pedigree) place="1222 367" ;;
        1366:team.due) place="788 115" ;; 1366:team.inbreeding) place="884 115" ;;
        1366:team.semen) place="961 115" ;; 1366:team.daughters) place="1038 115" ;;
        1920:team.due) place="788 115" ;; 1920:team.inbreeding) place="884 115" ;;
        1920:team.semen) place="961 115" ;; 1920:team.daughters) place="1038 115" ;;
        1366:details.statistics) place="592 119" ;; 1366:details.daughters) place="675 119" ;;
        1366:details.abv) place="764 119" ;; 1366:details.image) place="840 119" ;;
        1920:details.statistics) place="814 119" ;; 1920:details.daughters) place="897 119" ;;
        1920:details.abv) place="986 119" ;; 1920:details.image) place="1062 119" ;;
        *) echo "no place for $1 at the width $width" >&2; return 1 ;;
      esac
      ;;
  esac
  echo "$place"
}
go() { local place; place="$(at "$1")" && click $place "${2:-2}"; }

# demo.sh may build and make the farm first.
window_named '^Quillowen Desktop 2024$' 3600 >/dev/null || { echo "the program did not start, see $log"; exit 1; }
sleep 3
if news="$(window_named "What's New" 10)" && [[ -n "$news" ]]; then
  xdotool windowfocus --sync "$news" key alt+c
  sleep 1
fi

go herd; shot herd
go bulls; go bulls.bulls
go bull.daughters; shot bulls-bulls-daughters
go bull.pedigree; shot bulls-bulls-pedigree
go bulls.team
go team.due; shot bulls-team-calvings-due
go team.inbreeding 3; shot bulls-team-inbreeding
go team.semen; shot bulls-team-semen
go team.daughters; shot bulls-team-daughters
go bulls.preferred; shot bulls-preferred-sires
go cows; go cows.details
go details.statistics; shot cows-details-statistics
go details.daughters; shot cows-details-daughters
go details.abv; shot cows-details-abv
go details.image; shot cows-details-image
go cows.pedigree; shot cows-pedigree
go cows.liveweight; go weights.add; shot cows-liveweight-add
go weights.report 3; shot cows-liveweight-report
go weights.add
go cows.classification; shot cows-classification
go lactation
for tab in production lactation averages receipts season; do
  go "lactation.$tab" 3; shot "lactation-$tab"
done
go events; go events.events; shot events-events
go events.report; shot events-report
go events.events
go calendar
for tab in calendar stats fertility; do
  go "calendar.$tab" 3; shot "calendar-$tab"
done
go drugs; go drugs.stocks; shot drugs-stocks
go drugs.withholding 3; shot drugs-withholding
go transfer; shot data-transfer
