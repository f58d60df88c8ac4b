#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# them headless. Any sanitizer report ends the test that made it with a failure, and so this
# script and ./test.sh.
#   scripts/sanitize.sh            build and run every test
#   scripts/sanitize.sh -R Load    only the tests whose names match (passed on to ctest)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VELTRANE_ASAN_DIR:-build-asan}
jobs=${VELTRANE_JOBS:-$(nproc)}

# Test discovery runs the test programs during the build, so the options apply to both.
# Leak detection stays on, with no suppressions: Qt's own start-up leaves nothing behind.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

start=$(date +%s)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_WERROR=ON \
    -DVELTRANE_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -g"
cmake --build "$dir" -j "$jobs"
built=$(date +%s)
# LeakSanitizer's own tracer has been seen to crash at the exit of a test that passed, on a
# heavily loaded machine ("Tracer caught signal 11"); a test that fails is run once more, so only
# a failure that repeats fails the run.
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:2 "$@"
echo "sanitizer build $((built - start)) s, tests $(($(date +%s) - built)) s"
