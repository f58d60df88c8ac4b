#!/usr/bin/env bash
# Builds everything and runs every test headless; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

# Every source is formatted as .clang-format says.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_WERROR=ON
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
# What `cmake --install` lays down must pass the desktop's own validators.
scripts/check_install.sh build

# The same tests again with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then
# every fuzz target for a short run (build-fuzz/); a report from either fails the run.
scripts/sanitize.sh
scripts/fuzz.sh
