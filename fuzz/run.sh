#!/usr/bin/env bash
# Builds the engine's fuzzer with clang in build-fuzz, seeds it with decks the tests' deck builder
# writes (and ../shared/corpus when present) and runs it for SECONDS (default 60) with memory and
# time limits. Exits non-zero when the fuzzer finds a crash, a leak, a timeout or runs out of memory.
set -euo pipefail
seconds="${1:-60}"
cd "$(dirname "$0")/.."

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVELTRANO_GUI=OFF -DVELTRANO_TESTS=OFF -DVELTRANO_FUZZ=ON \
  -DVELTRANO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target engine_fuzzer engine_fuzz_seeds

seeds=build-fuzz/seeds
corpus=build-fuzz/corpus
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
build-fuzz/fuzz/engine_fuzz_seeds "$seeds"
folders=("$corpus" "$seeds")
if [[ -d ../shared/corpus ]]; then
  folders+=(../shared/corpus)
fi

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-fuzz/fuzz/engine_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 \
  -timeout=20 -max_len=1048576 -print_final_stats=1 -artifact_prefix=build-fuzz/ "${folders[@]}"
