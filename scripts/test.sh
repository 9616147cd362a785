#!/usr/bin/env bash
# Installs what the tests need, then builds and runs every suite two ways: warnings as errors;
# under AddressSanitizer and UndefinedBehaviorSanitizer. First it checks that no file includes a
# header of a folder above its own. Then the parallel run of veltrano-rotate
# under ThreadSanitizer (which cannot be combined with AddressSanitizer), the benchmarks (figures
# only, never a verdict), the fuzzer for a bounded time over the test fixtures, and the Debian
# package built, installed, used and removed again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
jobs="$(nproc)"

echo "== includes follow the folders' one direction"
scripts/check-includes.sh

echo "== build with warnings as errors"
cmake -S . -B build-ci -DVELTRANO_WERROR=ON >/dev/null
cmake --build build-ci -j"$jobs"
ctest --test-dir build-ci --output-on-failure -j"$jobs"

echo "== build under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DVELTRANO_WERROR=ON -DVELTRANO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
# The interop suite only drives LibreOffice; it runs once, in the first build.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE interop

echo "== threads under ThreadSanitizer"
# The parallel suite (veltrano-rotate's workers) and the package and presentation suites (a save
# reads pages ahead and deflates on a second thread), with only what they need.
cmake -S . -B build-tsan -DVELTRANO_GUI=OFF -DVELTRANO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target rotate_parallel_tests veltrano-rotate engine_package_tests engine_presentation_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tool/tsan.supp" \
  ctest --test-dir build-tsan --output-on-failure -R '^(rotate_parallel_tests|engine_package_tests|engine_presentation_tests)$'

echo "== benchmarks"
build-ci/bench/rotate_tool_bench 3
build-ci/bench/engine_bench
build-ci/bench/window_run_bench 1

if [[ -f fuzz/run.sh ]]; then
  echo "== fuzzer"
  fuzz/run.sh "${VELTRANO_FUZZ_SECONDS:-120}"
fi

echo "== the Debian package"
scripts/package-check.sh
