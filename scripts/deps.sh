#!/usr/bin/env bash
# Installs the Debian packages Veltrano needs. "--test" adds what the test suites use:
# LibreOffice for the interop checks, clang for the fuzzer, Xvfb and xdotool for the screenshot and
# the installed window, and what building and checking the Debian package takes.
set -euo pipefail

packages=(build-essential cmake pkg-config qt6-base-dev qt6-svg-dev
          libzip-dev libpugixml-dev libdeflate-dev libturbojpeg0-dev libpng-dev zlib1g-dev nlohmann-json3-dev fonts-liberation)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libgmock-dev clang libclang-rt-dev libreoffice-impress-nogui poppler-utils
             xvfb xauth imagemagick x11-utils xdotool unzip
             dpkg-dev desktop-file-utils appstream man-db)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
