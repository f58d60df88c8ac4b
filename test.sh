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

# The core and veltrane-cli alone, without Qt Gui and Widgets: they build and pass their tests.
cmake -S . -B build-core -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_WERROR=ON -DVELTRANE_GUI=OFF \
    -DVELTRANE_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Gui=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Widgets=ON
cmake --build build-core -j "$jobs"
ctest --test-dir build-core --output-on-failure -j "$jobs"

# The downloads: the portable Linux folder, started in a minimal Debian root without Qt, and the
# Windows programs, cross-built and run under Wine (their static Qt is built once and cached).
scripts/linux-portable.sh --test
scripts/windows.sh

# The same tests again with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then
# every fuzz target for a short run (build-fuzz/); a report from either fails the run.
scripts/sanitize.sh
scripts/fuzz.sh
