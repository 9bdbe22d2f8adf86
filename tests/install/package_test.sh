#!/usr/bin/env bash
# The Debian package: lintian reports no error, and its contents, unpacked
# with dpkg-deb, start on a virtual display and end cleanly through the exit
# picture, with the program folder, the launcher, the desktop entry and the
# icon where a system install puts them.
#   package_test.sh PACKAGE.deb
set -euo pipefail
package=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/x11_test.sh"

echo "package_test: lintian"
lintian --fail-on error --tag-display-limit 0 "$package" || fail "lintian reports errors"

dpkg-deb -x "$package" "$scratch/root"
usr="$scratch/root/usr"
for file in lib/olvex-player/olvex-player lib/olvex-player/libbass.so lib/olvex-player/libbasswma.so \
  lib/olvex-player/Plugins/in_flac.so share/applications/olvex-player.desktop \
  share/icons/hicolor/48x48/apps/olvex-player.png; do
  [[ -f "$usr/$file" ]] || fail "no /usr/$file in the package"
done
grep -qx 'Exec=/usr/bin/olvex-player %F' "$usr/share/applications/olvex-player.desktop" || fail "Exec line"

start_virtual_display -screen 0 1280x1024x24 || fail "no virtual display"
mkdir -p "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
unset OLVEX_PROGRAM_DIR
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" OLVEX_AUDIO_OUTPUT=null \
  "$usr/bin/olvex-player" &
player=$!
pids+=("$player")
window=$(wait_for_player_window)
[[ -n "$window" ]] || fail "the unpacked program's window did not appear"
exit_through_exit_picture "$window" "$player" || fail "the unpacked program did not end cleanly"
echo "package_test: ok"
