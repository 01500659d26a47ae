#!/usr/bin/env bash
# The layers, lowest first: core (standard C++ only) -> widgets -> plot, hints -> gui -> the
# programs (gui/main.cpp, cli, tools). A file may include headers of its own layer and of the
# layers below it, never of a layer above. Exits 1 and names every include that runs upwards.
set -uo pipefail
src="${1:?usage: check_layers.sh SOURCE_DIR}/src"
failed=0

headers_of() {  # the header names a folder offers, as they are included
  local dir
  for dir in "$@"; do
    (cd "$src/$dir" && find . -name '*.h' | sed 's|^\./||') | while read -r h; do
      echo "$h"
      echo "$dir/$h"
    done
  done
}

check() {  # check LAYER_DIR FORBIDDEN_DIR...
  local layer="$1"
  shift
  local forbidden
  forbidden="$(headers_of "$@" | sort -u)"
  while IFS= read -r line; do
    local file="${line%%:*}" header
    header="$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"$line")"
    if grep -qxF "$header" <<<"$forbidden"; then
      echo "layers: $file includes \"$header\" from a higher layer" >&2
      failed=1
    fi
  done < <(grep -rnE '^[[:space:]]*#include[[:space:]]*"' "$src/$layer" --include='*.h' --include='*.cpp' || true)
}

# The core knows no Qt at all.
if grep -rnE '^[[:space:]]*#include[[:space:]]*<Q' "$src/core"; then
  echo "layers: the core includes Qt" >&2
  failed=1
fi
check core widgets plot hints gui
check widgets plot hints gui
check plot hints gui
check hints plot gui
exit "$failed"
