# Sourced by the script tests that run the real program on a session bus of
# their own:
#   source program_session.sh NAME PROGRAM "$0" "$@"
# re-runs the calling script under dbus-run-session (a private bus, gone
# with the test), then gives it $scratch, a folder removed at the end once
# every process in $pids has ended, with a program folder of its own
# ($scratch/bin, the build's libraries linked beside the program), a runtime
# folder and a configuration folder, all in the environment the program
# reads. fail MESSAGE ends the test; a failure_details function, when the
# test defines one, adds what it knows.
session_name=$1
session_program=$2
shift 2
if [[ -z "${OLVEX_TEST_PRIVATE_BUS:-}" ]]; then
  OLVEX_TEST_PRIVATE_BUS=1 exec dbus-run-session -- "$@"
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A player ended by a signal still saves its state into the scratch folder.
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# Ended from outside (a test time-out): still end what it started.
trap 'exit 143' TERM INT HUP
fail() {
  echo "$session_name: $*" >&2
  if declare -F failure_details >/dev/null; then failure_details >&2; fi
  exit 1
}

mkdir -p "$scratch/bin" "$scratch/runtime" "$scratch/config"
chmod 700 "$scratch/runtime"
for library in "$(dirname "$session_program")"/lib*.so; do ln -s "$library" "$scratch/bin/"; done
export OLVEX_PROGRAM_DIR="$scratch/bin" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
unset DISPLAY WAYLAND_DISPLAY
# A sanitized build reports leaks when the program ends; those of the desktop
# libraries it reaches are not ours.
export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
