#!/usr/bin/env bash
# Playback through a real sound server, as on a desktop: a PulseAudio daemon
# of the test's own with a null sink, the real program on its default output
# (the audio library's SDL output, SDL picking the server as it would on a
# desktop), played, paused, resumed and sought through its media controls,
# and the sink's monitor recorded with parec. recording_check then compares
# the recording with the file as mpg123 decodes it.
#
# PulseAudio is meant to run as a user's daemon; run as root (as CI runs) it
# warns and goes on with --system=false. It runs in the foreground
# (--daemonize=no), never exits by itself (--exit-idle-time=-1), reads no
# configuration (-n) and listens on a socket in a private runtime folder.
#   sound_server_test.sh PROGRAM RECORDING_CHECK
set -euo pipefail
program=$1
check=$2
source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh" sound_server_test "$program" "$0" "$@"
failure_details() {
  [[ -s "$scratch/pulse.log" ]] && sed 's/^/  pulseaudio: /' "$scratch/pulse.log"
  [[ -s "$scratch/player.err" ]] && sed 's/^/  player: /' "$scratch/player.err"
  true
}

mkdir -p "$scratch/pulse" "$scratch/home" "$scratch/bin/options"
chmod 700 "$scratch/pulse"
# Full volume, so that the level heard is the file's.
printf '[player]\r\nmode=100\r\n' >"$scratch/bin/options/Ini.ini"
export QT_QPA_PLATFORM=offscreen PULSE_SERVER="unix:$scratch/pulse/native"
unset OLVEX_AUDIO_OUTPUT OLVEX_AUDIO_SPEED

# The file: a sweep (every place of it sounds different) of 12 s, at the
# sink's rate, so nothing is resampled on the way.
sox -V1 -R -n -r 44100 -c 1 -b 16 -t wav - synth 12 sine 100-3000 vol 0.5 |
  lame --quiet -b 128 -m m - "$scratch/sweep.mp3"
mpg123 -q --mono -s "$scratch/sweep.mp3" >"$scratch/reference.raw"

# A desktop schedules its audio ahead of other work (PulseAudio and its
# clients through rtkit): the server, the recorder and the player get a
# raised priority where the test may give one, so that builds running beside
# the test do not starve them into dropouts.
priority=()
nice -n -15 true 2>/dev/null && priority=(nice -n -15)

HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/pulse" "${priority[@]}" pulseaudio -n --daemonize=no --system=false \
  --exit-idle-time=-1 --use-pid-file=false --log-target=stderr --log-level=warning \
  -L "module-null-sink sink_name=olvex rate=44100 channels=2 format=s16le" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$scratch/pulse/native" \
  -L "module-always-sink" 2>"$scratch/pulse.log" &
pids+=($!)
for _ in $(seq 600); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || fail "the sound server did not start"
pactl set-default-sink olvex

"${priority[@]}" parec --device=olvex.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 --raw \
  >"$scratch/recording.raw" &
recorder=$!
pids+=("$recorder")

"${priority[@]}" "$program" 2>"$scratch/player.err" &
player=$!
pids+=("$player")
gdbus wait --session --timeout 60 org.mpris.MediaPlayer2.olvex || fail "the player never came on the bus"

ctl() { playerctl --player=olvex "$@"; }
seconds() { ctl position 2>/dev/null || echo 0; }
# Waits until the player's position passes `seconds` (a hang guard of 60 s).
wait_position() {
  for _ in $(seq 1200); do
    awk -v p="$(seconds)" -v s="$1" 'BEGIN { exit !(p >= s) }' && return 0
    sleep 0.05
  done
  fail "the position never passed $1 s (at $(seconds) s)"
}
# Waits until the recording has grown by `seconds` of sound server time.
recorded() { stat -c %s "$scratch/recording.raw"; }
wait_recorded() {
  local until=$(($(recorded) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 44100 * 4 }')))
  for _ in $(seq 1200); do
    (($(recorded) >= until)) && return 0
    sleep 0.05
  done
  fail "the recording stopped growing"
}

wait_recorded 0.5 # silence before the first sound
ctl open "file://$scratch/sweep.mp3"
wait_position 3
ctl pause
paused_at=$(ctl position)
wait_recorded 1.5 # the pause
ctl play
wait_position 5.5
ctl position 9
wait_position 10.5
ctl stop
wait_recorded 0.5
kill "$recorder"
wait "$recorder" 2>/dev/null || true
ctl metadata mpris:length >/dev/null || fail "the player is gone"

echo "paused at $paused_at s, sought to 9 s"
"$check" "$scratch/reference.raw" "$scratch/recording.raw" "$paused_at" 9 || fail "the recording differs from the file"
echo "sound_server_test: passed"
