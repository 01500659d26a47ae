#!/usr/bin/env bash
# The window program started with standard output and error closed (as some launchers do) has
# them on /dev/null: a file it opens later must not take their numbers and receive Qt's warnings.
set -u
prog="$1"
tmp="$(mktemp -d)"
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "closed streams: $*"; exit 1; }
cd "$tmp" || fail "no scratch folder"
HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen "$prog" </dev/null >&- 2>&- &
pid=$!
# Once the window is up, every standard stream is /dev/null.
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the program ended"
for fd in 1 2; do
  target="$(readlink "/proc/$pid/fd/$fd" 2>/dev/null)"
  [[ "$target" == /dev/null ]] || fail "descriptor $fd is '${target:-closed}', not /dev/null"
done
echo "closed streams: standard output and error are /dev/null"
