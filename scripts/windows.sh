#!/usr/bin/env bash
# Makes the Windows download from this Debian machine: cross-builds the program with MinGW-w64
# against a static Qt of the same version as Debian's, runs the tests under Wine, and writes
# dist/Veltrane-<version>-windows-x64.zip.
#
# The static Qt is built once from Debian's own source package of qtbase and kept in
# $VELTRANE_CACHE (default ~/.cache/veltrane), keyed by the Qt version, so later runs take
# minutes. The source is fetched through an apt configuration of our own, made from the
# machine's configured bookworm entries; the machine's apt configuration is left alone.
#
#   scripts/windows.sh             build, test under Wine, package
#   scripts/windows.sh --qt-only   only make sure the static Qt (and GoogleTest) are in the cache
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 ninja-build xz-utils zip googletest)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cache=${VELTRANE_CACHE:-$HOME/.cache/veltrane}
# The static Qt remembers the toolchain file it was built with, so it is kept beside the cache,
# not in a clone that may be gone by the next run; each configure names it again as well.
mkdir -p "$cache"
toolchain=$cache/mingw-w64-x86_64.cmake
cp "$root/cmake/toolchains/mingw-w64-x86_64.cmake" "$toolchain"
qtversion=$(dpkg-query -W -f='${Version}' qt6-base-dev | sed 's/[+~-].*//')
qt=$cache/qt-$qtversion-mingw-static
jobs=$(nproc)

fetch_qt_source() {
    local apt=$cache/apt src=$cache/src
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$src"
    # A deb-src entry for each deb entry of bookworm main that the machine already has.
    awk '
        /^Types:/ { deb = ($0 ~ /(^| )deb( |$)/) }
        /^URIs:/ { uri = $2 }
        /^Suites:/ { bookworm = ($0 ~ /[ ]bookworm( |$)/) }
        /^Signed-By:/ { key = $2 }
        /^$/ { if (deb && bookworm && uri != "") printf "Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n\n", uri, key; deb = 0; uri = ""; bookworm = 0 }
        END { if (deb && bookworm && uri != "") printf "Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n", uri, key }
    ' /etc/apt/sources.list.d/*.sources > "$apt/veltrane-src.sources"
    if ! grep -q deb-src "$apt/veltrane-src.sources"; then
        echo "No bookworm entry in /etc/apt/sources.list.d/*.sources to fetch qtbase's source from." >&2
        exit 1
    fi
    local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "APT::Sandbox::User=root")
    apt-get "${opts[@]}" update -q
    (cd "$src" && apt-get "${opts[@]}" source --download-only qt6-base)
}

build_qt() {
    local src=$cache/src tarball
    tarball=$(ls "$src"/qt6-base_"$qtversion"*.orig.tar.xz 2>/dev/null | head -n 1 || true)
    [ -n "$tarball" ] || fetch_qt_source
    tarball=$(ls "$src"/qt6-base_"$qtversion"*.orig.tar.xz | head -n 1)
    rm -rf "$src/qtbase-everywhere-src-$qtversion" "$cache/qt-build"
    tar -C "$src" -xf "$tarball"
    # Debian's tarball drops 3rdparty/wintab, hence no tablet events; the windows plugin of this
    # Qt does not compile without OpenGL, hence desktop GL. The bundled zlib, pcre2, libpng,
    # libjpeg, freetype and harfbuzz make the program self-contained.
    cmake -S "$src/qtbase-everywhere-src-$qtversion" -B "$cache/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_icu=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
        -DINPUT_opengl=desktop -DFEATURE_tabletevent=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
    cmake --build "$cache/qt-build" --parallel "$jobs"
    cmake --install "$cache/qt-build"
    rm -rf "$cache/qt-build" "$src/qtbase-everywhere-src-$qtversion"
}

build_gtest() {
    rm -rf "$cache/googletest-build"
    cmake -S /usr/src/googletest -B "$cache/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt"
    cmake --build "$cache/googletest-build" --parallel "$jobs"
    cmake --install "$cache/googletest-build"
    rm -rf "$cache/googletest-build"
}

[ -x "$qt/bin/qt-cmake" ] || build_qt
# GoogleTest goes into the same prefix, where the cross build finds it.
[ -f "$qt/lib/libgtest.a" ] || build_gtest
[ "${1:-}" = "--qt-only" ] && exit 0

# The generators run here, so a native build of them comes first.
host=$root/build
cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$host" -j "$jobs" --target veltrane_art veltrane_sample veltrane_code_tables

# Wine runs the programs and tests headless: its own window driver needs no display for them.
export WINEPREFIX=${WINEPREFIX:-$cache/wineprefix} WINEDEBUG=${WINEDEBUG:--all}
export QT_QPA_PLATFORM=offscreen
out=$root/build-windows
"$qt/bin/qt-cmake" -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DVELTRANE_BENCH=OFF -DVELTRANE_TESTS=OFF -DVELTRANE_HOST_BIN="$host/bin" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine
cmake --build "$out" -j "$jobs" --target veltrane veltrane-cli

# A first check that the programs run: the command-line tool lists the sample file's officers.
sample=$host/sample-game/SaveData/MakeData.s11
cmake --build "$host" -j "$jobs" --target veltrane_sample_game
listed=$(wine "$out/bin/veltrane-cli.exe" list "$sample" | wc -l)
if [ "$listed" -ne 150 ]; then
    echo "veltrane-cli.exe listed $listed officers of the sample file, not 150" >&2
    exit 1
fi
echo "veltrane-cli.exe under Wine: 150 officers listed"
# Not yet: the test suite under Wine and the zip (see the README's Windows section).
