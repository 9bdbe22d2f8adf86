#!/usr/bin/env bash
# Synthesises one demo track of our own: a melody over a bass line, with a
# little echo and a fade at the end, encoded to MP3 with its tags.
#
#   synthesise.sh OUT.mp3 TITLE BEAT_SECONDS VOICE "MELODY" "BASS"
#
# MELODY and BASS are notes "name:beats" separated by spaces ("C4:1 E4:0.5"),
# "r" for a rest; VOICE is a sox synth type for the melody (pluck, sine, ...).
set -euo pipefail
out=$1 title=$2 beat=$3 voice=$4 melody=$5 bass=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One sox effects chain per note, joined with ":" so that they follow each other.
render() {
  local file=$1 type=$2 notes=$3 volume=$4
  local -a chain=()
  for note in $notes; do
    local name=${note%%:*} beats=${note##*:}
    local seconds
    seconds=$(awk -v b="$beats" -v s="$beat" 'BEGIN { printf "%.4f", b * s }')
    [[ ${#chain[@]} -gt 0 ]] && chain+=(":")
    if [[ $name == r ]]; then
      chain+=(synth "$seconds" sine 100 vol 0)
    else
      chain+=(synth "$seconds" "$type" "$name" fade h 0.01 "$seconds" 0.05 vol "$volume")
    fi
  done
  sox -q -n -r 44100 -c 2 -b 16 "$file" "${chain[@]}"
}

render "$work/melody.wav" "$voice" "$melody" 0.6
render "$work/bass.wav" triangle "$bass" 0.5
sox -q -m "$work/melody.wav" "$work/bass.wav" "$work/mix.wav" echo 0.8 0.7 180 0.25
sox -q "$work/mix.wav" "$work/track.wav" fade 0 -0 1.5 norm -3
lame --quiet -b 128 --tt "$title" --ta "Olvex Demo Band" --tl "Olvex Player demo" --ty 2024 \
  --tg "Electronic" "$work/track.wav" "$out"
