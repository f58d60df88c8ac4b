#!/usr/bin/env bash
# Checks what Windows shows of the two programs, read from the PE files themselves: veltrane.exe
# is a window program (no console opens beside it) carrying its icon in six sizes, the
# visual-style manifest and a version record with product name, version and copyright;
# veltrane-cli.exe is a console program.
#
#   scripts/check_windows_exe.sh build-windows/bin/veltrane.exe build-windows/bin/veltrane-cli.exe
set -euo pipefail
gui=$1 cli=$2
version=$(sed -n 's/^project(Veltrane VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
failed=0
fail() {
    echo "check_windows_exe: $1" >&2
    failed=1
}
subsystem() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p'
}

[ "$(subsystem "$gui")" = "(Windows GUI)" ] || fail "$gui is not a window program: $(subsystem "$gui")"
[ "$(subsystem "$cli")" = "(Windows CUI)" ] || fail "$cli is not a console program: $(subsystem "$cli")"

# windres reads the resources back out of the executable as a resource script.
rc=$(x86_64-w64-mingw32-windres -i "$gui" -J coff -O rc | grep -v '^  0x')
grep -q '^"IDI_ICON1" 14 /\* RT_GROUP_ICON \*/' <<<"$rc" || fail "$gui has no icon group"
grep -q 'Has 6 elements' <<<"$rc" || fail "$gui's icon does not hold the six drawn sizes"
grep -q '24 /\* RT_MANIFEST \*/' <<<"$rc" || fail "$gui has no manifest"
for value in "ProductName\", \"Veltrane\"" "FileDescription\", \"Veltrane\"" \
    "FileVersion\", \"$version\"" "ProductVersion\", \"$version\"" "LegalCopyright\", \"Copyright"; do
    grep -qF "VALUE \"$value" <<<"$rc" || fail "$gui's version record lacks $value"
done
grep -q "FILEVERSION ${version//./, }" <<<"$rc" || fail "$gui's numeric file version is not $version"
grep -q 'BLOCK "080403a8"' <<<"$rc" || fail "$gui's version record is not Chinese (PRC), code page 936"

[ "$failed" -eq 0 ] || exit 1
echo "veltrane.exe: window program, icon (6 sizes), manifest, version record $version; veltrane-cli.exe: console program"
