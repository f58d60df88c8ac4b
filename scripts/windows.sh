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
#   scripts/windows.sh                build with the whole test suite, run it and check the programs
#                                     under Wine, package (what ./test.sh runs)
#   scripts/windows.sh --no-tests     the same without the test suite: the programs and the zips
#   scripts/windows.sh --qt-only      only make sure the static Qt (and GoogleTest) are in the cache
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
wine_tests=ON
[ "${1:-}" = "--no-tests" ] && wine_tests=OFF
# With the tests, their discovery and ctest run each test program under Wine.
"$qt/bin/qt-cmake" -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DVELTRANE_BENCH=OFF -DVELTRANE_TESTS=$wine_tests -DVELTRANE_HOST_BIN="$host/bin" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine
# One Wine server for the whole run, instead of one started and stopped per test program; one
# already running for the prefix is used and left running.
if wineserver -p 2>/dev/null; then
    trap 'wineserver -k || true' EXIT
fi
# Wine's services start with the first program of a server and keep that program's standard
# streams open; started here, they hold none of the pipes through which the build lists tests.
wine wineboot >/dev/null 2>&1 </dev/null || true
cmake --build "$out" -j "$jobs"

# A first check that the programs run: the command-line tool lists the sample file's officers.
sample=$host/sample-game/SaveData/MakeData.s11
cmake --build "$host" -j "$jobs" --target veltrane_sample_game veltrane-cli # the smoke run diffs with it
listed=$(wine "$out/bin/veltrane-cli.exe" list "$sample" | wc -l)
if [ "$listed" -ne 150 ]; then
    echo "veltrane-cli.exe listed $listed officers of the sample file, not 150" >&2
    exit 1
fi
echo "veltrane-cli.exe under Wine: 150 officers listed"

# The whole suite under Wine. What cannot mean anything on Windows (named pipes, /dev, POSIX
# modes, file-size limits) skips itself and says why; everything else must pass.
if [ "$wine_tests" = ON ]; then
    log=$out/ctest-wine.log
    status=0
    ctest --test-dir "$out" -j "$jobs" --output-on-failure --timeout 300 >"$log" 2>&1 || status=$?
    total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log")
    skipped=$(grep -c '\*\*\*Skipped' "$log" || true)
    failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log")
    echo "Tests under Wine: $((total - skipped)) ran ($failed failed), $skipped skipped, of $total (see $log)"
    [ "$status" -eq 0 ] || exit 1
fi

# The programs are what a Windows user expects: veltrane.exe a window program with its icon
# and version record, veltrane-cli.exe a console program.
scripts/check_windows_exe.sh "$out/bin/veltrane.exe" "$out/bin/veltrane-cli.exe"

# The smoke run: the real veltrane.exe on Wine's own display driver under Xvfb.
scripts/windows_smoke.sh "$out/bin" "$host"

# The zip.
version=$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=${version%.0}
name=Veltrane-$version-windows-x64
stage=$out/zip/$name
rm -rf "$out/zip"
mkdir -p "$stage/translations" "$stage/licenses" "$root/dist"
cp "$out/bin/veltrane.exe" "$out/bin/veltrane-cli.exe" "$out/bin/jis2gbk.tbl" \
    "$out/bin/jis2gbk-addon.tbl" "$stage/"
x86_64-w64-mingw32-strip "$stage/veltrane.exe" "$stage/veltrane-cli.exe"
cp "$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)/qtbase_zh_CN.qm" "$stage/translations/"
# A static Qt looks for its translations below its build prefix unless told otherwise.
printf '[Paths]\r\nPrefix = .\r\nTranslations = translations\r\n' > "$stage/qt.conf"
# Windows' Notepad reads UTF-8 with a byte-order mark and CR LF line ends everywhere.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$root/resources/windows/说明.txt"; } > "$stage/说明.txt"
# The guide with its pictures, which 说明.txt points to.
mkdir -p "$stage/docs/images"
cp "$root/docs/使用说明.md" "$stage/docs/"
cp "$root"/docs/images/*.png "$stage/docs/images/"

# The licences the static link brings in: Qt's LGPL-3.0 (with the GPL-3.0 it builds on), the
# libraries Qt bundles into the program, and the MinGW-w64 runtime.
tarball=$(ls "$cache"/src/qt6-base_"$qtversion"*.orig.tar.xz | head -n 1)
src=qtbase-everywhere-src-$qtversion
licences=(LICENSES/LGPL-3.0-only.txt LICENSES/GPL-3.0-only.txt
    src/3rdparty/zlib/LICENSE src/3rdparty/pcre2/LICENCE src/3rdparty/libpng/LICENSE
    src/3rdparty/libjpeg/LICENSE src/3rdparty/libjpeg/ijg-license.txt
    src/3rdparty/libjpeg/zlib-license.txt src/3rdparty/freetype/LICENSE.txt
    src/3rdparty/freetype/docs/FTL.TXT src/3rdparty/harfbuzz-ng/COPYING
    src/3rdparty/md4c/LICENSE.md src/3rdparty/double-conversion/LICENSE
    src/3rdparty/tinycbor/LICENSE src/3rdparty/pixman/LICENSE src/3rdparty/easing/LICENSE)
licencetmp=$(mktemp -d)
tar -C "$licencetmp" -xJf "$tarball" "${licences[@]/#/$src/}"
for f in "${licences[@]}"; do
    case $f in
        LICENSES/*) target=Qt-$(basename "$f") ;;
        *) part=${f#src/3rdparty/}; target=${part%%/*}-$(basename "$f") ;;
    esac
    cp "$licencetmp/$src/$f" "$stage/licenses/$target"
done
rm -rf "$licencetmp"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime-copyright" 2>/dev/null ||
    cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-runtime-copyright"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime-copyright"
cp "$root/resources/windows/LICENSES.txt" "$stage/licenses/README.txt"
rm -f "$root/dist/$name.zip"
(cd "$out/zip" && zip -q -r -X "$root/dist/$name.zip" "$name")

# The LGPL lets a user relink the program against a Qt of their own: the second zip holds the
# program's own object files and libraries and the link commands that made the two programs.
scripts/windows_relink_kit.sh "$out" "$qt" "$root/dist/$name-relink.zip"

echo "dist/$name.zip: $(du -k "$root/dist/$name.zip" | cut -f1) KB"
echo "dist/$name-relink.zip: $(du -k "$root/dist/$name-relink.zip" | cut -f1) KB"
