# Sourced by the tests that run the real program on a virtual X display.
# Each gets a scratch folder ($scratch), removed when the test ends together
# with every process it lists in the array `pids`, and `fail MESSAGE`, which
# ends it with that message.
test_name=$(basename "$0" .sh)
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "$test_name: $*" >&2; exit 1; }

# A sanitized build reports leaks when the program ends; those of the desktop
# libraries it reaches here are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../app" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# private_program_folder PROGRAM: a program folder of the test's own
# ($scratch/bin, its libraries linked from PROGRAM's folder) with a runtime
# and a configuration folder beside it; OLVEX_PROGRAM_DIR and the XDG folders
# point at them, and the sound goes to the null output.
private_program_folder() {
  mkdir -p "$scratch/bin" "$scratch/runtime" "$scratch/config"
  chmod 700 "$scratch/runtime"
  local library
  for library in "$(dirname "$1")"/lib*.so; do ln -s "$library" "$scratch/bin/"; done
  export OLVEX_PROGRAM_DIR="$scratch/bin" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
  export OLVEX_AUDIO_OUTPUT=null
}

# start_virtual_display [XVFB_OPTIONS...]: starts Xvfb on a free display
# number (with -noreset: the server must outlive the test's first client) and
# exports DISPLAY. Tests run side by side may race for a number: the server
# that holds the display's lock file (its process id inside) has it, and the
# other test tries the next number.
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
      if xdpyinfo >/dev/null 2>&1; then
        [[ "$(tr -d ' \n' < "/tmp/.X$number-lock" 2>/dev/null)" == "$server" ]] && return 0
        break
      fi
      sleep 0.1
    done
    kill "$server" 2>/dev/null || true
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
