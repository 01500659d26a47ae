#!/usr/bin/env bash
# Builds the Debian package of Korvane (build-package/korvane_VERSION_ARCH.deb).
#   scripts/package.sh            build it
#   scripts/package.sh --check    also install it into a fresh Debian 12 (debootstrap, as
#                                 root) with only its declared dependencies, and run it there
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$top/build-package"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
(cd "$build" && cpack >/dev/null)
deb="$(ls -t "$build"/korvane_*.deb | head -n 1)"
echo "package: $deb"
[[ "${1:-}" == "--check" ]] || exit 0

command -v debootstrap >/dev/null || apt-get install -y --no-install-recommends debootstrap >/dev/null
root="$(mktemp -d)"
chmod 755 "$root"  # a system root that every user can enter
trap 'umount "$root/proc" 2>/dev/null || true; rm -rf "$root"' EXIT
debootstrap --variant=minbase bookworm "$root" >/dev/null
cp "$deb" "$top/tests/data/five_waypoints.txt" "$root/tmp/"
mount -t proc proc "$root/proc"
chroot "$root" sh -c "apt-get update >/dev/null && apt-get install -y /tmp/$(basename "$deb") >/dev/null"
chroot "$root" sh -c 'cd /tmp && korvane-cli kml /tmp/five_waypoints.txt -o /tmp/t' >/dev/null
chroot "$root" sh -c 'useradd -m pilot && su pilot -c "HOME=/home/pilot QT_QPA_PLATFORM=offscreen timeout 5 korvane-launch"' || [[ $? -eq 124 ]]
chroot "$root" test -e /home/pilot/.local/share/korvane/img/1.gif
echo "package check: installs and runs on a fresh Debian 12"
