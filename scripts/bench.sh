#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-bench"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target overpass_bench
"$build/bench/overpass_bench" "${1:-$(mktemp -d)}"
