#!/usr/bin/env bash
# Installs what Veltrano needs, builds it and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DVELTRANO_TESTS=OFF >/dev/null
cmake --build build --target veltrano -j"$(nproc)"
exec build/veltrano "$@"
