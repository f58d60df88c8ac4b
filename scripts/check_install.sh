#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what the desktop will read there: the menu
# entry, the software-centre description, the file type, the icons, and that the installed
# program starts through its bin/ link. Usage: scripts/check_install.sh [build folder]
set -euo pipefail
build=${1:-build}
id=org.veltrane.Veltrane
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

# desktop-file-validate exits 0 on hints; the entry must draw none at all.
[ -f "$desktop" ] || fail "no $desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects $metainfo"

key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "veltrane %f" ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)'"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# Every size the icon theme looks up, under the name the entry gives.
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "no $png"
    # A PNG keeps its width and height as big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dims" = "${size}x$size" ] || fail "$png is $dims"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The entry's file type must be one the installed type database knows by the file's name
# (in any case: the game runs where names are not told apart by case).
mime=$(key MimeType)
mime=${mime%;}
[ -n "$mime" ] || fail "the entry names no MimeType"
errors=$(XDG_DATA_DIRS=$share update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $errors"
[ -z "$errors" ] || fail "update-mime-database: $errors"
grep -qi ":$mime:MakeData.s11$" "$share/mime/globs2" || fail "no glob MakeData.s11 for $mime"

# The program and its tables live together; the bin/ link reaches them and the program starts.
for f in veltrane jis2gbk.tbl jis2gbk-addon.tbl; do
    [ -f "$prefix/lib/veltrane/$f" ] || fail "no lib/veltrane/$f"
done
# Asked in a terminal without any display, as over ssh: --version needs no window system.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/veltrane" --version) ||
    fail "the program fails"
[ "$version" = "Veltrane 1.0.0.0" ] || fail "the program answers '$version'"
echo "check_install: the installed desktop files, icons and program are in order"
