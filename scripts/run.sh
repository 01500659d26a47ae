#!/usr/bin/env bash
# Installs what is missing, builds Korvane and starts it.
#   scripts/run.sh                 the program
#   scripts/run.sh --cli ARGS...   korvane-cli with ARGS
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build"

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

if [[ "${1:-}" == "--cli" ]]; then
  shift
  exec "$build/src/cli/korvane-cli" "$@"
fi

if [[ -x "$build/src/gui/korvane" ]]; then
  # A worksheet named on the command line is found from the folder run.sh started in.
  if [[ $# -eq 1 && "$1" != /* && "$1" != -* ]]; then set -- "$PWD/$1"; fi
  # The program works in the folder it starts in: its icons, models and collection file live there.
  cd "$top"
  exec "$build/src/gui/korvane" "$@"
fi

echo "run: the window is not built yet; calculating the example worksheet with korvane-cli:" >&2
exec "$build/src/cli/korvane-cli" calc "$top/examples/survey_flight.txt"
