#!/usr/bin/env bash
# Refreshes docs/screenshot.png: builds Veltrano, starts the real window on a virtual X display and
# grabs it from outside the program. Needs the Debian packages xvfb, xauth, imagemagick (import) and
# x11-utils (xwininfo). The run keeps its settings in a throw-away folder, never the user's.
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in xvfb-run:xvfb xauth:xauth import:imagemagick xwininfo:x11-utils; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "screenshot.sh: ${tool%%:*} is missing; install the Debian package ${tool#*:}" >&2
    exit 1
  fi
done

build="${1:-build}"
cmake -S . -B "$build" -DVELTRANO_TESTS=OFF >/dev/null
cmake --build "$build" --target veltrano -j"$(nproc)"

settings="$(mktemp -d)"
trap 'rm -rf "$settings"' EXIT

unset QT_QPA_PLATFORM
XDG_CONFIG_HOME="$settings" xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96" \
  bash -c '
    set -euo pipefail
    "$1" &
    program=$!
    window=""
    for _ in $(seq 100); do
      window=$(xwininfo -root -tree | awk "/\"Veltrano\": / { print \$1; exit }")
      [[ -n "$window" ]] && break
      sleep 0.1
    done
    [[ -n "$window" ]] || { echo "screenshot.sh: the window did not appear" >&2; kill "$program"; exit 1; }
    sleep 1  # let it finish drawing
    import -window "$window" "$2"
    kill "$program"
  ' screenshot "$build/veltrano" docs/screenshot.png
echo "docs/screenshot.png refreshed"
