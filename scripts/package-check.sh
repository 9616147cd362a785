#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, uses the installed programs as a user
# would, validates the desktop entry and the AppStream metadata, and removes the package again.
# Needs root or sudo (apt-get), Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"

build=build-pkg
cmake -S . -B "$build" -DVELTRANO_TESTS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && rm -f veltrano_*.deb && cpack -G DEB >/dev/null)
package="$(ls "$build"/veltrano_*.deb)"
echo "== $package"
dpkg-deb --info "$package" | sed -n '/Depends/p'

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$package" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq veltrano >/dev/null' EXIT

desktop-file-validate /usr/share/applications/example.veltrano.Veltrano.desktop
appstreamcli validate --no-net /usr/share/metainfo/example.veltrano.Veltrano.metainfo.xml
# Minimal images keep dpkg from unpacking manuals; the package must carry the page either way.
dpkg-deb --contents "$package" | grep 'usr/share/man/man1/veltrano-rotate\.1' >/dev/null
[[ ! -e /usr/share/man/man1/veltrano-rotate.1 ]] || man -w veltrano-rotate >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"; DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq veltrano >/dev/null' EXIT
cp "/usr/lib/veltrano/Samples/Quarterly Review 4x3.pptx" "$work/cli.pptx"
cp "/usr/lib/veltrano/Samples/Quarterly Review 4x3.pptx" "$work/window.pptx"
chmod u+w "$work"/*.pptx

# The installed command-line tool.
veltrano-rotate --portrait "$work/cli.pptx"
unzip -p "$work/cli.pptx" ppt/presentation.xml | grep '<p:sldSz cx="6858000" cy="9144000"' >/dev/null

# The installed window, started from bin/ with the deck as its argument as a file manager does:
# the deck is listed, "Change Landscape To Portrait" and "Start Rotating" re-orient it.
XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" xvfb-run --auto-servernum \
  --server-args="-screen 0 1024x768x24 -dpi 96" bash -c '
    set -euo pipefail
    unset QT_QPA_PLATFORM
    veltrano "$1" &
    program=$!
    window=""
    for _ in $(seq 100); do
      window=$(xdotool search --name "^Veltrano$" 2>/dev/null | head -1) && [[ -n "$window" ]] && break
      sleep 0.1
    done
    [[ -n "$window" ]] || { echo "package-check: the window did not appear" >&2; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 60)) $((Y + 335)) click 1     # Change Landscape To Portrait
    xdotool mousemove $((X + 268)) $((Y + 378)) click 1    # Start Rotating
    sleep 2
    xdotool key Return                                    # "Done."
    sleep 0.5
    kill "$program" 2>/dev/null || true
  ' check "$work/window.pptx"
unzip -p "$work/window.pptx" ppt/presentation.xml | grep '<p:sldSz cx="6858000" cy="9144000"' >/dev/null \
  || { echo "package-check: the deck given to the installed window was not re-oriented" >&2; exit 1; }
echo "== the installed package works"
