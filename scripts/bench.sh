#!/usr/bin/env bash
# Builds korvane-cli and the benchmark with optimisation and measures the overpass run against
# a dd-like write of the same bytes (see bench/overpass_bench.cpp): a day of 1-second records
# with swath edges, a day of the ground track only, a week with swath edges; 9 rounds.
#   scripts/bench.sh [--rounds N] [--case NAME]... [WORKDIR]
# WORKDIR (default build-bench/work) keeps the generated inputs between runs; it should be on
# the disk the documents are meant for, not a tmpfs.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-bench"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_GUI=OFF \
  -DKORVANE_WERROR=ON >/dev/null
cmake --build "$build" --target korvane-cli overpass_bench
args=()
work="$build/work"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds|--case) args+=("$1" "$2"); shift 2 ;;
    *) work="$1"; shift ;;
  esac
done
# The reference syncs its file when the program's safe writer does.
if grep -q 'fsync *(' "$top/src/core/safe_file.cpp"; then args+=(--fsync); fi
mkdir -p "$work"
"$build/bench/overpass_bench" --cli "$build/src/cli/korvane-cli" "${args[@]}" "$work"
