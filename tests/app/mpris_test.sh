#!/usr/bin/env bash
# The real program on a private session bus, driven and read by real
# clients: playerctl as a desktop's media controls use it, gdbus for what
# playerctl does not reach (the root interface, Seek, Raise, Quit) and for
# the signals. Then a start without any session bus.
#   mpris_test.sh PROGRAM
set -euo pipefail
program=$1
source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh" mpris_test "$program" "$0" "$@"

# The audio library's null output at the speed of a real one, so that a
# paused track stays where it is and a playing one is not over while it is
# read.
mkdir -p "$scratch/songs"
export OLVEX_AUDIO_OUTPUT=null OLVEX_AUDIO_SPEED=1 QT_QPA_PLATFORM=offscreen

# Songs: one with tags, one without (its title is its file name), and a VBR
# one without a VBR header, whose length only a full scan finds.
tone() { sox -V1 -R -n -r 22050 -c 1 -b 16 -t wav - synth "$1" sine 440 vol 0.5; }
tone 30 | lame --quiet -b 32 -m m --tt "Tagged Title" --ta "Some Artist" --tl "An Album" --tn 7 - "$scratch/songs/tagged.mp3"
tone 40 | lame --quiet -b 32 -m m - "$scratch/songs/plain song.mp3"
sox -V1 -R -n -r 44100 -c 1 -b 16 -t wav - synth 20 sine 200-4000 vol 0.5 |
  lame --quiet -V 2 -m m -t - "$scratch/songs/vbr.mp3"
url() { echo "file://$scratch/songs/${1// /%20}"; }

"$program" 2>"$scratch/player.err" &
player=$!
pids+=("$player")
gdbus wait --session --timeout 60 org.mpris.MediaPlayer2.olvex || fail "the player never came on the bus"

gdbus monitor --session --dest org.mpris.MediaPlayer2.olvex --object-path /org/mpris/MediaPlayer2 \
  >"$scratch/signals" 2>&1 &
pids+=($!)

dest=(--session --dest org.mpris.MediaPlayer2.olvex --object-path /org/mpris/MediaPlayer2)
get() { gdbus call "${dest[@]}" --method org.freedesktop.DBus.Properties.Get "org.mpris.MediaPlayer2$1" "$2"; }
call() { gdbus call "${dest[@]}" --method "org.mpris.MediaPlayer2$1" "${@:2}"; }
ctl() { playerctl --player=olvex "$@"; }
check() { # what, expected, actual
  [[ "$3" == "$2" ]] || fail "$1: expected '$2', got '$3'"
}
# Waits until `ctl ARGS...` prints `expected` (a hang guard of 30 s, not a
# measure of speed).
wait_for() {
  local expected=$1
  shift
  for _ in $(seq 600); do
    [[ "$(ctl "$@" 2>/dev/null)" == "$expected" ]] && return 0
    sleep 0.05
  done
  fail "playerctl $*: expected '$expected', got '$(ctl "$@" 2>&1)'"
}
# Waits until the monitor has seen a signal matching the pattern.
wait_signal() {
  for _ in $(seq 600); do
    grep -q -- "$1" "$scratch/signals" && return 0
    sleep 0.05
  done
  fail "no signal matching '$1'; seen:
$(cat "$scratch/signals")"
}
# The microseconds of a playerctl time in seconds ("15.000000").
micros() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000000 + 0.5 }'; }
near() { # what, expected µs, actual µs, tolerance µs
  local difference=$(($3 - $2))
  ((${difference#-} <= $4)) || fail "$1: expected $2 µs (within $4), got $3"
}

# --- The root interface.
ctl --list-all | grep -qx olvex || fail "playerctl does not list the player"
check Identity "(<'Olvex Payer'>,)" "$(get '' Identity)"
check DesktopEntry "(<'olvex-player'>,)" "$(get '' DesktopEntry)"
check CanQuit "(<true>,)" "$(get '' CanQuit)"
check CanRaise "(<true>,)" "$(get '' CanRaise)"
check HasTrackList "(<false>,)" "$(get '' HasTrackList)"
check Fullscreen "(<false>,)" "$(get '' Fullscreen)"
check SupportedUriSchemes "(<['file']>,)" "$(get '' SupportedUriSchemes)"
mimes=$(get '' SupportedMimeTypes)
for type in audio/mpeg audio/ogg audio/x-wav audio/x-ms-wma; do
  [[ "$mimes" == *"'$type'"* ]] || fail "SupportedMimeTypes lacks $type: $mimes"
done
call .Raise >/dev/null || fail "Raise"

# --- Nothing opened yet: stopped, no track, nothing to play, go to or seek.
check status Stopped "$(ctl status)"
check Metadata "(<@a{sv} {}>,)" "$(get .Player Metadata)"
for property in CanPlay CanPause CanSeek CanGoNext CanGoPrevious; do
  check "$property before a track" "(<false>,)" "$(get .Player "$property")"
done
check CanControl "(<true>,)" "$(get .Player CanControl)"
for property in Rate MinimumRate MaximumRate; do
  check "$property" "(<1.0>,)" "$(get .Player "$property")"
done
check loop Playlist "$(ctl loop)"
ctl loop None
check "loop after asking for None" Playlist "$(ctl loop)"
# Nothing selected: playerctl sees CanPlay false and refuses; the call made
# directly does nothing, and no menu waits for a user.
ctl play 2>/dev/null && fail "playerctl played without a track"
call .Player.Play >/dev/null
check "status after play without a track" Stopped "$(ctl status)"

# --- "Open with": the tagged song plays, with its tags.
ctl open "$(url tagged.mp3)"
wait_for Playing status
wait_signal "'PlaybackStatus': <'Playing'>"
check title "Tagged Title" "$(ctl metadata xesam:title)"
check artist "Some Artist" "$(ctl metadata xesam:artist)"
check album "An Album" "$(ctl metadata xesam:album)"
check trackNumber 7 "$(ctl metadata xesam:trackNumber)"
check url "$(url tagged.mp3)" "$(ctl metadata xesam:url)"
near "length of the tagged song" 30000000 "$(ctl metadata mpris:length)" 100000
first_track=$(ctl metadata mpris:trackid | tr -d "'")
[[ "$first_track" == /org/olvex/track/* ]] || fail "track id $first_track"
for property in CanPlay CanPause CanSeek CanGoNext CanGoPrevious; do
  check "$property with a track" "(<true>,)" "$(get .Player "$property")"
done

# --- Pause, resume, and seeks while paused (the position then stays put).
ctl pause
wait_for Paused status
wait_signal "'PlaybackStatus': <'Paused'>"
ctl play-pause
wait_for Playing status
ctl play-pause
wait_for Paused status
ctl position 15
check "position after seeking to 15 s" 15.000000 "$(ctl position)"
wait_signal "Seeked (int64 15000000,)"
ctl position 5-
check "position after 5 s back" 10.000000 "$(ctl position)"
call .Player.Seek -- -60000000 >/dev/null
check "position after seeking before the start" 0.000000 "$(ctl position)"
call .Player.SetPosition /org/olvex/track/0 20000000 >/dev/null
check "position after SetPosition on another track" 0.000000 "$(ctl position)"
call .Player.SetPosition "$first_track" 99000000 >/dev/null
check "position after SetPosition past the end" 0.000000 "$(ctl position)"
call .Player.SetPosition "$first_track" 20000000 >/dev/null
check "position after SetPosition" 20.000000 "$(ctl position)"
ctl play
wait_for Playing status
ctl play # already playing: the track goes on, it does not restart
[[ "$(micros "$(ctl position)")" -ge 20000000 ]] || fail "play while playing restarted the track"

# --- Volume, shuffle.
ctl volume 0.5
check volume 0.500000 "$(ctl volume)"
wait_signal "'Volume': <0.5>"
ctl volume 2
check "volume above 1" 1.000000 "$(ctl volume)"
ctl shuffle On
check shuffle On "$(ctl shuffle)"
wait_signal "'Shuffle': <true>"
ctl shuffle Off
check shuffle Off "$(ctl shuffle)"

# --- A second song: a change of track; its title is its file name.
ctl open "$(url "plain song.mp3")"
wait_for "plain song" metadata xesam:title
second_track=$(ctl metadata mpris:trackid | tr -d "'")
[[ "$second_track" != "$first_track" ]] || fail "the track id stayed $first_track"
wait_signal "'mpris:trackid': <objectpath '$second_track'>"
check "artist of an untagged song" "" "$(ctl metadata xesam:artist 2>/dev/null || true)"
check "status after opening while playing" Playing "$(ctl status)"

# --- Next and previous go round the playlist of two.
ctl previous
wait_for "Tagged Title" metadata xesam:title
ctl previous
wait_for "plain song" metadata xesam:title
ctl next
wait_for "Tagged Title" metadata xesam:title
# A seek past the end is the next track.
call .Player.Seek 1000000000 >/dev/null
wait_for "plain song" metadata xesam:title
# The track's own end, found by the window's end-of-track timer: the next
# track is announced though no request came from the bus.
changes=$(grep -c "'mpris:trackid'" "$scratch/signals" || true)
call .Player.SetPosition "$(ctl metadata mpris:trackid | tr -d "'")" 39500000 >/dev/null
wait_for "Tagged Title" metadata xesam:title
wait_for Playing status
for _ in $(seq 600); do
  (($(grep -c "'mpris:trackid'" "$scratch/signals") > changes)) && break
  sleep 0.05
done
(($(grep -c "'mpris:trackid'" "$scratch/signals") > changes)) || fail "the advance to the next track was not announced"

# --- Stop; play starts the selected song again.
ctl stop
wait_for Stopped status
wait_signal "'PlaybackStatus': <'Stopped'>"
ctl play
wait_for Playing status
check "title after play" "Tagged Title" "$(ctl metadata xesam:title)"

# --- The VBR song: its whole length, and a seek into its second half lands
# there.
ctl open "$(url vbr.mp3)"
wait_for vbr metadata xesam:title
near "length of the VBR song" 20000000 "$(ctl metadata mpris:length)" 60000
ctl pause
wait_for Paused status
ctl position 15
check "position in the VBR song" 15.000000 "$(ctl position)"
ctl play
wait_for Playing status
[[ "$(micros "$(ctl position)")" -ge 15000000 ]] || fail "the VBR song did not play on from 15 s"

# --- Quit ends the player as the exit picture does: the playlist is saved.
call .Quit >/dev/null
for _ in $(seq 600); do kill -0 "$player" 2>/dev/null || break; sleep 0.05; done
kill -0 "$player" 2>/dev/null && fail "the player did not end on Quit"
wait "$player" || fail "the player ended with $?"
grep -q "vbr.mp3" "$scratch/bin/options/2.txt" || fail "Quit did not save the playlist"
grep -qi "dbus" "$scratch/player.err" && fail "the player complained: $(cat "$scratch/player.err")"

# --- No session bus at all: the player starts as before and says nothing
# about it. Once it has put its window in the runtime folder's directory, a
# second start finds it and ends at once, and a termination signal ends it
# through its normal shutdown.
runtime="$scratch/nobus-runtime"
mkdir -m 700 "$runtime"
nobus=(env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime")
"${nobus[@]}" "$program" "$scratch/songs/tagged.mp3" 2>"$scratch/nobus.err" &
first=$!
pids+=("$first")
for _ in $(seq 600); do
  compgen -G "$runtime/windows/[!.]*" >/dev/null && break
  sleep 0.05
done
"${nobus[@]}" timeout 60 "$program" 2>/dev/null || fail "a second start did not find the player started without a bus"
kill -TERM "$first"
wait "$first" || fail "the player without a bus ended with $?"
# (The offscreen platform's own notes, such as that it cannot apply the
# window's mask, are not the player's.)
! grep -qi "bus" "$scratch/nobus.err" || fail "the player without a bus said: $(cat "$scratch/nobus.err")"
echo "mpris_test: passed"
