#!/usr/bin/env bash
# Takes the README's pictures of the windows (main window with the example flight
# calculated, profile plot, hints, satellite panel, the coincidence table of the dated example
# flight) in real windows under Xvfb.
#   scripts/screenshot.sh [WORKSHEET] [OUTDIR]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sheet="$(realpath "${1:-$top/examples/survey_flight.txt}")"
out="$(realpath -m "${2:-$top/docs}")"
build="$top/build"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target korvane-screenshot

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for d in img models; do
  if [[ -d "$top/$d" ]]; then ln -s "$top/$d" "$work/$d"; else mkdir "$work/$d"; fi
done
mkdir -p "$out"
cd "$work"
xvfb-run -a -s '-screen 0 1280x800x24' "$build/tools/korvane-screenshot" "$sheet" "$out" \
  "$top/examples/overpass_flight.txt" "$top/examples/Lumo_UBE_FOV_prediction_20120815T000000.txt"
echo "screenshots in $out"
