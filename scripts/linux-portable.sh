#!/usr/bin/env bash
# Makes the portable Linux folder, for systems that cannot install the .deb (SteamOS's system is
# read-only): the editor, veltrane-cli, the code tables, and the Qt libraries and plugins they load,
# taken from Debian's packages, with run paths that point into the folder. It writes
# dist/Veltrane-<version>-linux-x64.tar.gz.
#
# What comes from the host instead, as portable Linux programs usually do: glibc, libstdc++ and
# libgcc_s (a newer host's GL driver needs its own, newer ones), the X and xcb client libraries
# (libX11, libxcb), OpenGL (libGL, libEGL, libGLX, libOpenGL, libGLdispatch), and fontconfig with
# freetype and expat, which must match the host's font configuration.
#
#   scripts/linux-portable.sh          build and pack
#   scripts/linux-portable.sh --test   also start it in a minimal Debian root that has only those
#                                      host libraries (no Qt), headless and under Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh
for p in patchelf debootstrap; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "$p"
    fi
done

version=$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=${version%.0}
name=Veltrane-$version-linux-x64
build=$root/build-portable
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_TESTS=OFF -DVELTRANE_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target veltrane veltrane-cli veltrane_sample_game

out=$root/dist/$name
rm -rf "$out"
mkdir -p "$out/lib" "$out/plugins" "$out/translations"
cp "$build/bin/veltrane" "$build/bin/veltrane-cli" "$build/bin/jis2gbk.tbl" \
    "$build/bin/jis2gbk-addon.tbl" "$out/"

qtplugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
qttranslations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)
for p in platforms/libqxcb.so platforms/libqoffscreen.so platforms/libqminimal.so \
    xcbglintegrations/libqxcb-glx-integration.so xcbglintegrations/libqxcb-egl-integration.so \
    imageformats/libqjpeg.so platforminputcontexts/libcomposeplatforminputcontextplugin.so \
    platforminputcontexts/libibusplatforminputcontextplugin.so; do
    mkdir -p "$out/plugins/$(dirname "$p")"
    cp "$qtplugins/$p" "$out/plugins/$p"
done
[ -f "$qttranslations/qtbase_zh_CN.qm" ] && cp "$qttranslations/qtbase_zh_CN.qm" "$out/translations/"

# Every library the programs and plugins load, less the host's own.
host='^(ld-linux|linux-vdso|libc|libm|libdl|librt|libpthread|libresolv|libutil|libstdc\+\+|libgcc_s|libX11|libX11-xcb|libXau|libXdmcp|libxcb|libGL|libEGL|libGLX|libGLdispatch|libOpenGL|libfontconfig|libfreetype|libexpat)\.so'
mapfile -t objects < <(find "$out" -maxdepth 1 -type f -perm -u+x; find "$out/plugins" -name '*.so')
ldd "${objects[@]}" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' | sort -u |
    while read -r soname path; do
        if ! [[ $soname =~ $host ]]; then
            cp -L "$path" "$out/lib/$soname"
        fi
    done

# The folder finds its own libraries wherever it is unpacked.
for f in "$out/veltrane" "$out/veltrane-cli"; do
    patchelf --set-rpath '$ORIGIN/lib' "$f"
done
for f in "$out"/lib/*.so*; do
    patchelf --set-rpath '$ORIGIN' "$f"
done
find "$out/plugins" -name '*.so' -exec patchelf --set-rpath '$ORIGIN/../../lib' {} \;
strip --strip-unneeded "$out/veltrane" "$out/veltrane-cli" "$out"/lib/*.so* || true
find "$out/plugins" -name '*.so' -exec strip --strip-unneeded {} \;

# Qt finds its plugins and translations beside the program, not in /usr.
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' > "$out/qt.conf"
cat > "$out/veltrane.sh" <<'EOF'
#!/bin/sh
# Starts Veltrane from wherever this folder was unpacked.
here=$(dirname "$(readlink -f "$0")")
exec "$here/veltrane" "$@"
EOF
chmod +x "$out/veltrane.sh"
tar -C "$root/dist" -czf "$root/dist/$name.tar.gz" "$name"
echo "Wrote dist/$name.tar.gz ($(du -h "$root/dist/$name.tar.gz" | cut -f1))"

[ "${1:-}" = "--test" ] || exit 0

# A minimal Debian root with only the host libraries above: the folder must run there.
cache=${VELTRANE_CACHE:-$HOME/.cache/veltrane}
minroot=$cache/minroot-bookworm
hostpackages=libx11-6,libx11-xcb1,libxcb1,libgl1,libegl1,libopengl0,libfontconfig1,fonts-wqy-microhei
if [ ! -x "$minroot/usr/bin/apt-get" ] || [ ! -f "$minroot/.veltrane-ready" ]; then
    rm -rf "$minroot"
    mirror=$(awk '/^URIs:/ { u = $2 } /^Suites:/ && / bookworm( |$)/ { print u; exit }' \
        /etc/apt/sources.list.d/*.sources)
    debootstrap --variant=minbase --include="$hostpackages" bookworm "$minroot" "$mirror"
    touch "$minroot/.veltrane-ready"
fi
if chroot "$minroot" sh -c 'ls /usr/lib/x86_64-linux-gnu/ | grep -q libQt6'; then
    echo "The test root holds Qt; it must not." >&2
    exit 1
fi
rm -rf "$minroot/opt/$name" "$minroot/tmp/sample"
tar -C "$minroot/opt" -xzf "$root/dist/$name.tar.gz"
cp -r "$build/sample-game" "$minroot/tmp/sample"
officers=/tmp/sample/SaveData/MakeData.s11
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
mkdir -p "$minroot/tmp/.X11-unix"
mount -t proc proc "$minroot/proc"
mount --bind /dev "$minroot/dev"
mount --bind /tmp/.X11-unix "$minroot/tmp/.X11-unix"
cleanup() {
    umount "$minroot/tmp/.X11-unix" "$minroot/dev" "$minroot/proc" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

listed=$(chroot "$minroot" "/opt/$name/veltrane-cli" list "$officers" | wc -l)
[ "$listed" -eq 150 ] || { echo "veltrane-cli listed $listed officers, not 150" >&2; exit 1; }
echo "veltrane-cli in the minimal root: 150 officers listed"
printf '%s' /tmp/sample/ > "$minroot/opt/$name/Qorvendal.ini"
for platform in offscreen xcb; do
    shown=$(chroot "$minroot" env DISPLAY="$display" QT_QPA_PLATFORM=$platform \
        VELTRANE_REPORT_SHOWN=1 timeout 60 "/opt/$name/veltrane.sh" "$officers" || true)
    # The probe may print the thread count first; its last line is "shown".
    [ "$(printf '%s\n' "$shown" | tail -n 1)" = shown ] ||
        { echo "the editor did not show its window ($platform)" >&2; exit 1; }
    echo "the editor in the minimal root ($platform): window shown"
done
