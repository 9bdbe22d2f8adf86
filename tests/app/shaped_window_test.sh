#!/usr/bin/env bash
# The real program on a virtual X display: a click on the window's
# see-through corner passes to what lies beneath (the pointer is over the
# root window there), a click on its body lands on it, a drag by its title
# moves it within the screen, and a click on the exit picture ends the
# program cleanly.
#   shaped_window_test.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/x11_test.sh"
private_program_folder "$program"
start_virtual_display -screen 0 1280x1024x24 || fail "no virtual display"

"$program" &
player=$!
pids+=("$player")
window=$(wait_for_player_window)
[[ -n "$window" ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT
[[ "$WIDTH" == 506 && "$HEIGHT" == 463 ]] || fail "window of ${WIDTH}x$HEIGHT"

[[ "$(window_under $((X + 253)) $((Y + 231)))" == "$window" ]] || fail "the body is not the player's"
[[ "$(window_under "$X" "$Y")" != "$window" ]] || fail "the see-through corner catches the pointer"

# Dragged by its title: it follows the pointer, and stops with its right
# edge on the screen's right edge.
drag_title_by() {
  xdotool mousemove --sync $((X + 250)) $((Y + 10)) mousedown 1
  xdotool mousemove --sync $((X + 250 + $1 / 2)) $((Y + 10 + $2 / 2))
  xdotool mousemove --sync $((X + 250 + $1)) $((Y + 10 + $2)) mouseup 1
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
}
start_x=$X start_y=$Y
drag_title_by 60 40
[[ "$X,$Y" == "$((start_x + 60)),$((start_y + 40))" ]] || fail "dragged to $X,$Y from $start_x,$start_y"
drag_title_by 900 0
[[ "$X" == $((1280 - 506)) ]] || fail "dragged past the right edge to $X"

exit_through_exit_picture "$window" "$player" || fail "the program did not end cleanly"
[[ -f "$scratch/bin/options/Ini.ini" ]] || fail "no state saved at the exit"
echo "shaped_window_test: ok"
