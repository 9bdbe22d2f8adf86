# Sourced by the tests that run the real program on a virtual X display.
# They keep the processes they start in the array `pids` and kill them when
# they end.

# start_virtual_display [XVFB_OPTIONS...]: starts Xvfb on a free display
# number (with -noreset: the server must outlive the test's first client) and
# exports DISPLAY. Two tests may race for a number: the loser's Xvfb exits,
# and it tries the next one.
start_virtual_display() {
  local number server
  for number in $(seq 150 250); do
    [[ -e "/tmp/.X11-unix/X$number" || -e "/tmp/.X$number-lock" ]] && continue
    Xvfb ":$number" -noreset "$@" >/dev/null 2>&1 &
    server=$!
    pids+=("$server")
    export DISPLAY=":$number"
    for _ in $(seq 100); do
      kill -0 "$server" 2>/dev/null || break
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    unset DISPLAY
  done
  return 1
}

# wait_for_player_window: prints the id of the player's window once it shows
# (empty after 30 s).
wait_for_player_window() {
  timeout 30 xdotool search --sync --onlyvisible --name '^Olvex Payer$' 2>/dev/null | head -1
}

# window_under X Y: prints the id of the window the pointer is over at (X, Y)
# on the screen, after moving it there.
window_under() (
  xdotool mousemove --sync "$1" "$2"
  eval "$(xdotool getmouselocation --shell)"
  echo "$WINDOW"
)

# exit_through_exit_picture WINDOW PID [RATIO]: clicks the exit picture (at
# 488, 8 in window pixels, RATIO device pixels each) and waits for the
# program to end; fails unless it ends with status 0.
exit_through_exit_picture() {
  local window=$1 player=$2 ratio=${3:-1} X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 494 * ratio)) $((Y + 14 * ratio)) click 1
  for _ in $(seq 200); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$player" 2>/dev/null; then
    echo "the exit picture did not end the program" >&2
    return 1
  fi
  wait "$player"
}
