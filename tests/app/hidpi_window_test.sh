#!/usr/bin/env bash
# The real program on a virtual X display at device pixel ratio 2
# (QT_SCALE_FACTOR=2): the window covers twice the device pixels, its
# pictures, shape and title are those drawn for that density (hidpi_check),
# and the saved position stays in window pixels, both when read and when
# written.
#   hidpi_window_test.sh PROGRAM CHECKER SKIN_FOLDER
set -euo pipefail
program=$1 checker=$2 skin=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/x11_test.sh"
private_program_folder "$program"
mkdir "$scratch/bin/options"
printf '[Position]\r\nX=100\r\nY=60\r\n' > "$scratch/bin/options/Ini.ini"
export QT_SCALE_FACTOR=2
# A black root window shows through the see-through parts.
start_virtual_display -screen 0 2560x1600x24 -br || fail "no virtual display"

"$program" &
player=$!
pids+=("$player")
window=$(wait_for_player_window)
[[ -n "$window" ]] || fail "the window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")" # X, Y, WIDTH, HEIGHT in device pixels
[[ "$WIDTH,$HEIGHT" == "1012,926" ]] || fail "window of ${WIDTH}x$HEIGHT device pixels"
[[ "$X,$Y" == "200,120" ]] || fail "the saved position 100,60 put the window at $X,$Y device pixels"

# The pointer away from the window (no hint, no hover), then the screen as
# the window has painted it: a few tries while the first paint lands.
xdotool mousemove --sync 2500 1500
for try in $(seq 20); do
  import -window root "$scratch/screen.png"
  if "$checker" "$scratch/screen.png" "$X" "$Y" "$skin" > "$scratch/check.txt"; then
    break
  fi
  [[ $try == 20 ]] && { cat "$scratch/check.txt" >&2; fail "the window does not show the 2x pictures"; }
  sleep 0.5
done
cat "$scratch/check.txt"

# The body takes the pointer; the see-through corner does not (the shape).
[[ "$(window_under $((X + 506)) $((Y + 462)))" == "$window" ]] || fail "the body is not the player's"
[[ "$(window_under $((X + 1)) $((Y + 1)))" != "$window" ]] || fail "the see-through corner catches the pointer"

exit_through_exit_picture "$window" "$player" 2 || fail "the program did not end cleanly"
grep -q '^X=100' "$scratch/bin/options/Ini.ini" && grep -q '^Y=60' "$scratch/bin/options/Ini.ini" ||
  fail "saved position: $(tr '\r\n' '  ' < "$scratch/bin/options/Ini.ini")"
echo "hidpi_window_test: ok"
