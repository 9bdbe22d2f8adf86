#!/usr/bin/env bash
# `cmake --install` into a temporary prefix (with a space and a dollar sign
# in its path): the program folder, the launcher, a valid desktop entry that
# starts the launcher, and the icon in the hicolor sizes. Then the installed
# program, started through its launcher by a user who cannot write its
# folder, on a virtual display: it reads and keeps its state in
# $XDG_CONFIG_HOME/olvex-player and leaves the program folder alone.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/x11_test.sh"

chmod 755 "$scratch"
prefix="$scratch/the \$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
folder="$prefix/lib/olvex-player"
for file in olvex-player libbass.so libbasswma.so Plugins/in_flac.so; do
  [[ -f "$folder/$file" ]] || fail "no $file in the program folder"
done
[[ -x "$folder/olvex-player" ]] || fail "the program is not executable"
[[ "$(readlink -f "$prefix/bin/olvex-player")" == "$(readlink -f "$folder/olvex-player")" ]] ||
  fail "the launcher does not lead to the program"

entry="$prefix/share/applications/olvex-player.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
expected="Exec=\"$scratch/the \\\\\$prefix/bin/olvex-player\" %F"
grep -qxF "$expected" "$entry" || fail "Exec line: $(grep ^Exec= "$entry"), expected: $expected"
grep -qx 'MimeType=audio/mpeg;' "$entry" || fail "MP3 is not a handled type"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/olvex-player.png"
  [[ -f "$icon" ]] || fail "no ${size}x$size icon"
  [[ "$(identify -format '%wx%h' "$icon")" == "${size}x$size" ]] || fail "the ${size}x$size icon has another size"
done

# The user: as root, the unprivileged "nobody" (the installed files stay
# root's); as anyone else, the same user with the program folder made
# read-only.
mkdir -p "$scratch/home" "$scratch/config/olvex-player" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Position]\r\nX=100\r\nY=70\r\n' > "$scratch/config/olvex-player/Ini.ini"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  chown -R nobody:nogroup "$scratch/home" "$scratch/config" "$scratch/runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  chmod -R a-w "$folder"
fi

# -ac: the other user may connect to this root-started server.
start_virtual_display -screen 0 1280x1024x24 -ac || fail "no virtual display"
unset OLVEX_PROGRAM_DIR
"${as_user[@]}" env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  OLVEX_AUDIO_OUTPUT=null "$prefix/bin/olvex-player" &
player=$!
pids+=("$player")
window=$(wait_for_player_window)
[[ -n "$window" ]] || fail "the installed program's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "$X,$Y" == "100,70" ]] || fail "the window is at $X,$Y, not where the saved state puts it"
exit_through_exit_picture "$window" "$player" || fail "the installed program did not end cleanly"

for file in Ini.ini List.ini 1.txt 2.txt registry.ini; do
  [[ -f "$scratch/config/olvex-player/$file" ]] || fail "no $file in the configuration folder"
done
grep -q '^taglist=a' "$scratch/config/olvex-player/List.ini" || fail "List.ini holds no saved playlist marker"
[[ ! -e "$folder/options" ]] || fail "the program made options/ in its installed folder"
echo "install_test: ok"
