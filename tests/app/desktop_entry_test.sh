#!/usr/bin/env bash
# scripts/install-desktop writes the desktop entry and the icon into the
# user's data folder only, with MP3 as a handled type and the program's path
# quoted (a program folder with a space and a dollar sign in its name).
#   desktop_entry_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1 program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder="$scratch/my \$player"
mkdir -p "$folder" "$scratch/home"
ln -s "$program" "$folder/olvex-player"

HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" "$source_dir/scripts/install-desktop" "$folder" >/dev/null

entry="$scratch/data/applications/olvex-player.desktop"
fail() { echo "desktop_entry_test: $*" >&2; cat "$entry" >&2; exit 1; }
[[ -f "$scratch/data/icons/hicolor/22x22/apps/olvex-player.png" ]] || fail "no icon"
grep -qx 'Name=Olvex Payer' "$entry" || fail "name"
grep -qx 'MimeType=audio/mpeg;' "$entry" || fail "MP3 is not a handled type"
grep -qx 'Icon=olvex-player' "$entry" || fail "icon name"
expected="Exec=\"$scratch/my \\\\\$player/olvex-player\" %F"
grep -qxF "$expected" "$entry" || fail "Exec line, expected: $expected"
# Nothing lands in the home folder when XDG_DATA_HOME names the data folder.
[[ -z "$(ls -A "$scratch/home")" ]] || fail "wrote into the home folder"
echo "desktop_entry_test: ok"
