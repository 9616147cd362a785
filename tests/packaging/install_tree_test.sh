#!/usr/bin/env bash
# Installs the build into a temporary prefix and compares what lands there with the expected
# tree: the program folder with everything the window looks for beside itself, the links in bin/,
# and the desktop integration. Usage: install_tree_test.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail
build="$1"
expected="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
actual="$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)"
if ! diff -u <(grep -v '^#' "$expected" | LC_ALL=C sort) <(echo "$actual"); then
  echo "install_tree_test: the installed tree differs from $expected (- expected, + installed)" >&2
  exit 1
fi

# bin/veltrano reaches the program in its folder, where its files are.
target="$(readlink "$prefix/bin/veltrano")"
[[ "$target" == "../lib/veltrano/veltrano" ]] || { echo "bin/veltrano points at $target" >&2; exit 1; }
[[ -x "$prefix/lib/veltrano/veltrano" && -x "$prefix/bin/veltrano-rotate" ]] || { echo "programs not executable" >&2; exit 1; }
echo "install_tree_test: $(echo "$actual" | wc -l) paths as expected"
