#!/usr/bin/env bash
# Fails when a file includes a header of a folder above its own. Each folder may include only the
# folders listed for it, so dependencies run one way: the window on the components, the components
# on the procedures, everything on the platform's interfaces, only the program on their
# implementations.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [src/common]="common"
  [src/engine]="common engine"
  [src/platform]="common platform"
  [src/platform/implementations]="common engine platform platform/implementations"
  [src/procedures]="common platform procedures"
  [src/filelist]="common platform procedures filelist"
  [src/rotation]="common platform procedures filelist rotation"
  [src/app]="common platform procedures filelist rotation app"
  [tools/veltrano-rotate]="common engine platform"
)
folderOf() { [[ $1 == platform/implementations/* ]] && echo platform/implementations || echo "${1%%/*}"; }
status=0
for folder in "${!allowed[@]}"; do
  while IFS=: read -r file header; do
    [[ $file == src/platform/implementations/* && $folder == src/platform ]] && continue
    [[ " ${allowed[$folder]} " == *" $(folderOf "$header") "* ]] && continue
    echo "$file includes $header, from a folder above $folder" >&2
    status=1
  done < <(grep -rHo --include='*.h' --include='*.cpp' '^#include "[^"]*/[^"]*"' "$folder" | sed 's/#include "\(.*\)"/\1/')
done
exit "$status"
