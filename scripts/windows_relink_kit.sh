#!/usr/bin/env bash
# Writes the relink kit that goes beside the Windows zip. Both programs link Qt statically; the
# LGPL-3.0 asks that a user can link them again against a Qt of their own (changed or newer, of
# the same version's interface). The kit holds the programs' own object files and libraries,
# without debugging data, and link.sh with the very commands that linked them, Qt's path
# replaced by $QT.
#
#   scripts/windows_relink_kit.sh <cross build folder> <static Qt prefix> <kit zip to write>
set -euo pipefail
out=$(cd "$1" && pwd) qt=$2 zipfile=$3
name=$(basename "$zipfile" .zip)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kit=$work/$name
mkdir -p "$kit"

{
    echo '#!/bin/sh'
    echo '# Links veltrane.exe and veltrane-cli.exe again from the files beside this script.'
    echo '#   QT=/path/to/a/static/Qt-6.4-for-mingw-w64 ./link.sh'
    echo '# MinGW-w64 (x86_64-w64-mingw32-g++-posix) as Debian 12 packages it; the Qt must be'
    echo '# configured as README.txt says.'
    echo 'set -e'
    echo ': "${QT:?set QT to the prefix of a static Qt 6.4 built for MinGW-w64}"'
    echo 'cd "$(dirname "$0")"'
    echo 'mkdir -p bin'
} > "$kit/link.sh"
for target in veltrane veltrane-cli; do
    command=$(ninja -C "$out" -t commands "$target" | tail -n 1)
    command=${command#: && }
    command=${command% && :}
    words=()
    for word in $command; do
        case $word in
            -Wl,--out-implib,*) continue ;;
            /usr/bin/*) word=${word#/usr/bin/} ;;
            "$qt"/*) word='"$QT"'${word#"$qt"} ;;
            *.obj | *.a | *.res)
                mkdir -p "$kit/$(dirname "$word")"
                cp "$out/$word" "$kit/$word"
                x86_64-w64-mingw32-strip --strip-debug "$kit/$word"
                ;;
        esac
        words+=("$word")
    done
    echo "${words[*]}" >> "$kit/link.sh"
done
chmod +x "$kit/link.sh"
cp "$(dirname "$0")/../resources/windows/RELINK.txt" "$kit/README.txt"
rm -f "$zipfile"
(cd "$work" && zip -q -r -X "$zipfile" "$name")

# The kit works: unpacked elsewhere, it links both programs against the Qt they were built with.
check=$work/check
mkdir -p "$check"
(cd "$check" && unzip -q "$zipfile" && QT=$qt "./$name/link.sh")
for exe in veltrane.exe veltrane-cli.exe; do
    [ -s "$check/$name/bin/$exe" ] || { echo "the relink kit did not link $exe" >&2; exit 1; }
done
echo "relink kit: both programs link again from $(basename "$zipfile")"
