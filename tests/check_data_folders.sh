#!/usr/bin/env bash
# The data that comes with the program: waypoint icons 1..100, the overpass markers, and a
# satellite model for each catalogue colour that assimp (a real COLLADA reader) can read.
set -u
top="$1"
fail=0
for k in $(seq 1 100); do
  [[ -s "$top/img/$k.gif" ]] || { echo "missing img/$k.gif"; fail=1; }
done
for f in sun.png moon.png arrow.png; do
  [[ -s "$top/img/$f" ]] || { echo "missing img/$f"; fail=1; }
done
head -c 6 "$top/img/1.gif" | grep -q 'GIF8' || { echo "img/1.gif is not a GIF"; fail=1; }
# The model colours of the satellite catalogue (the core tests check the list against it).
colours="$(grep -v '^#' "$top/models/model-colours.txt" 2>/dev/null)"
[[ -n "$colours" ]] || { echo "missing or empty models/model-colours.txt"; fail=1; }
for colour in $colours; do
  model="$top/models/$colour.dae"
  [[ -s "$model" ]] || { echo "missing models/$colour.dae"; fail=1; continue; }
  grep -q 'version="1.4.1"' "$model" || { echo "$model is not COLLADA 1.4.1"; fail=1; }
  if command -v assimp >/dev/null 2>&1; then
    assimp info "$model" >/dev/null 2>&1 || { echo "assimp cannot read $model"; fail=1; }
  fi
done
exit $fail
