#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program the way the
# desktop entry does, for a user whose home is a temporary folder.
set -u
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install check: $*"; exit 1; }
cmake --install "$build" --prefix "$tmp/usr" >/dev/null || fail "cmake --install failed"
for f in bin/korvane bin/korvane-cli bin/korvane-launch share/applications/korvane.desktop \
         share/icons/hicolor/64x64/apps/korvane.png share/korvane/img/1.gif share/korvane/img/100.gif \
         share/korvane/img/sun.png share/korvane/models/b203ff57.dae; do
  [[ -e "$tmp/usr/$f" ]] || fail "missing $f"
done
grep -q '^Exec=korvane-launch\( %f\)\?$' "$tmp/usr/share/applications/korvane.desktop" || fail "the desktop entry does not start korvane-launch"

# The launcher makes the per-user program folder with links to the installed data and starts
# the program in it; the program keeps running (a window) until it is stopped.
HOME="$tmp/home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen timeout 5 "$tmp/usr/bin/korvane-launch" >/dev/null 2>&1
rc=$?
[[ $rc -eq 124 ]] || fail "the installed program ended at once (exit $rc)"
[[ -e "$tmp/home/.local/share/korvane/img/1.gif" ]] || fail "no img/ in the user's program folder"
[[ -e "$tmp/home/.local/share/korvane/models/ff0055ff.dae" ]] || fail "no models/ in the user's program folder"
# A second start keeps the folder as it is.
HOME="$tmp/home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen timeout 3 "$tmp/usr/bin/korvane-launch" >/dev/null 2>&1
[[ -L "$tmp/home/.local/share/korvane/img" ]] || fail "img/ is no longer a link after a second start"

# A worksheet named with a path relative to where the launcher starts is opened: the window
# shows it in its status bar (the window lists it among the recent worksheets).
mkdir -p "$tmp/plans"
printf 'h\r\n1, 2, 3\r\n\r\n' >"$tmp/plans/leg.txt"
(cd "$tmp/plans" && HOME="$tmp/home" XDG_DATA_HOME= XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$tmp/usr/bin/korvane-launch" leg.txt >/dev/null 2>&1)
grep -q "$tmp/plans/leg.txt" "$tmp/config/Korvane/korvane.conf" 2>/dev/null ||
  fail "a worksheet given to the launcher was not opened"

# The installed command-line tool works from anywhere, with the data of the program folder.
cd "$tmp/home/.local/share/korvane"
"$tmp/usr/bin/korvane-cli" kml "$(dirname "$0")/data/five_waypoints.txt" -o "$tmp/t" >/dev/null 2>&1 || fail "korvane-cli kml failed"
grep -q "$tmp/home/.local/share/korvane/img/1.gif" "$tmp/t.kml" || fail "the track does not refer to the program folder's icons"
echo "install check: ok"
