#!/usr/bin/env bash
# Installs what is missing, builds Korvane and runs every test through ctest.
#   scripts/test.sh                 the normal build and its tests
#   scripts/test.sh --core          the core, the CLI and their tests alone, built without Qt
#   scripts/test.sh --sanitize      the tests built with AddressSanitizer + UndefinedBehaviorSanitizer
#   scripts/test.sh --fuzz [SECS]   builds the libFuzzer targets with clang and runs each for
#                                   SECS seconds (default 60) from its seed corpus
#   scripts/test.sh --fresh         clones the repository into a temporary folder and runs the
#                                   README's two commands there
# Every build makes compiler warnings errors (KORVANE_WERROR), as CI does.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-}"
jobs="$(nproc 2>/dev/null || echo 2)"

case "$mode" in
  "")
    "$top/scripts/install-deps.sh"
    build="$top/build"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=ON >/dev/null
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  --core)
    "$top/scripts/install-deps.sh"
    build="$top/build-core"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_WERROR=ON \
      -DKORVANE_BUILD_GUI=OFF >/dev/null
    if grep -q '^Qt6' "$build/CMakeCache.txt"; then
      echo "core build: Qt was looked for although the window is not built" >&2
      exit 1
    fi
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  --sanitize)
    "$top/scripts/install-deps.sh"
    build="$top/build-sanitize"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON >/dev/null
    cmake --build "$build"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    set +e
    ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$build/ctest.log"
    status=${PIPESTATUS[0]}
    set -e
    # LeakSanitizer's own tracer now and then crashes while a window test exits (Qt's threads are
    # still ending): "LeakSanitizer has encountered a fatal error" after every test case passed.
    # Only then are the failed tests run once more; any other failure stands.
    if [[ $status -ne 0 ]]; then
      if grep -q "LeakSanitizer has encountered a fatal error" "$build/ctest.log"; then
        echo "sanitize: LeakSanitizer's tracer failed at a program's exit; running the failed tests again" >&2
        ctest --test-dir "$build" --output-on-failure --rerun-failed
      else
        exit "$status"
      fi
    fi
    ;;
  --fuzz)
    seconds="${2:-60}"
    "$top/scripts/install-deps.sh" --fuzz
    build="$top/build-fuzz"
    CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVANE_FUZZ=ON -DKORVANE_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build"
    for target in "$build"/fuzz/fuzz_*; do
      name="$(basename "$target")"
      corpus="$build/corpus/$name"
      mkdir -p "$corpus"
      cp -n "$top/fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
      echo "fuzz: $name for ${seconds}s"
      "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus"
    done
    ;;
  --fresh)
    clone="$(mktemp -d)"
    trap 'rm -rf "$clone"' EXIT
    git clone --quiet "$top" "$clone/korvane"
    cd "$clone/korvane"
    scripts/test.sh
    # The program is a window: it must still be running after a few seconds.
    set +e
    QT_QPA_PLATFORM=offscreen timeout 20 scripts/run.sh >"$clone/run.log" 2>&1
    rc=$?
    set -e
    if [[ $rc -ne 124 ]]; then
      echo "fresh clone: scripts/run.sh ended with $rc:" >&2
      tail -n 20 "$clone/run.log" >&2
      exit 1
    fi
    scripts/run.sh --cli calc examples/survey_flight.txt >/dev/null
    echo "fresh clone: both README commands work"
    ;;
  *)
    echo "usage: scripts/test.sh [--core | --sanitize | --fuzz [SECONDS] | --fresh]" >&2
    exit 1
    ;;
esac
