#!/usr/bin/env bash
# The smoke run of the real veltrane.exe: under Wine, on Wine's own window driver, on a virtual X
# server. It starts on the sample game folder with the sample officer file named on its command
# line, changes one officer's 统率 with the mouse and the keyboard, saves with Ctrl+S, and checks
# the bytes on disk: exactly that field differs from the file before. The screenshot after the
# save goes to <cross bin>/../smoke-windows.png.
#
#   scripts/windows_smoke.sh <cross build bin/> <native build folder>
set -euo pipefail
. "$(dirname "$0")/lib/desktop.sh"
bin=$(cd "$1" && pwd) host=$(cd "$2" && pwd)
for tool in Xvfb openbox xdotool xwininfo xprop import wine; do
    command -v "$tool" >/dev/null || { echo "windows_smoke: $tool is missing" >&2; exit 1; }
done
demo=$(mktemp -d /tmp/veltrane-wine-smoke.XXXXXX)
xvfb="" wm="" app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$demo"
}
trap cleanup EXIT

# The program folder with its tables and a Qorvendal.ini naming the game folder; the officer
# file in a save folder of its own. Wine's drive Z: is the root of this machine.
program=$demo/Veltrane
mkdir -p "$program" "$demo/SaveData"
cp "$bin/veltrane.exe" "$bin/jis2gbk.tbl" "$bin/jis2gbk-addon.tbl" "$program/"
cp -r "$host/sample-game" "$demo/game"
cp "$host/sample-game/SaveData/MakeData.s11" "$demo/SaveData/"
cp "$demo/SaveData/MakeData.s11" "$demo/before.s11"
printf 'Z:%s/game/' "$demo" > "$program/Qorvendal.ini"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

start_desktop windows_smoke 1366x768 "$demo"
unset QT_QPA_PLATFORM # the windows platform plugin, drawing through Wine's X11 driver

# A Wine server started earlier without a display (the headless runs before this) keeps a desktop
# process without one, which would take this program's windows: this run gets a server of its own.
wineserver -k 2>/dev/null || true
wineserver -w
(cd "$program" && exec wine ./veltrane.exe "$(winpath "$demo/SaveData/MakeData.s11")") \
    >"$demo/veltrane.log" 2>&1 &
app=$!
# The main window with the given title (compared here: xdotool's own pattern is not reliable for
# these titles), or nothing.
titled() {
    local -x LC_ALL=C.UTF-8 id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return; }
    done
    return 0
}
main=""
# Wine's first start of a program in a prefix can take a minute (its desktop, its font cache).
for _ in $(seq 1800); do
    main=$(titled 'Veltrane1.10 - MakeData.s11')
    [ -n "$main" ] && break
    sleep 0.1
done
if [ -z "$main" ]; then
    echo "windows_smoke: the main window did not open the file; windows shown:" >&2
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        echo "  $(xdotool getwindowname "$id" 2>/dev/null)" >&2
    done
    cat "$demo/veltrane.log" >&2
    exit 1
fi
sleep 2

# The client area below the menu bar (the status bar below it is about as high).
info=$(LC_ALL=C xwininfo -id "$main")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
client_x=$X client_y=$((Y + (HEIGHT - 602) / 2))
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
# The third officer of the list (rows about 18 px apart below its header), then 统率 (the first
# box of the 能力 group: 608 + 40, 8 + 16 in the client area), 77, Enter confirms.
xdotool mousemove $((client_x + 60)) $((client_y + 30 + 18 * 3)) click 1
sleep 0.5
xdotool mousemove $((client_x + 608 + 40 + 16)) $((client_y + 8 + 16 + 10)) click 1
sleep 0.3
xdotool key End shift+Home
xdotool type --delay 20 77
xdotool key Return
sleep 0.5
xdotool key ctrl+s
# Saved: the title loses its "*" and the file differs from before.
for _ in $(seq 100); do
    if [ -n "$(titled 'Veltrane1.10 - MakeData.s11')" ] &&
        ! cmp -s "$demo/before.s11" "$demo/SaveData/MakeData.s11"; then
        break
    fi
    sleep 0.1
done
sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -dither None -colors 256 \
    -define png:compression-level=9 "PNG8:$bin/../smoke-windows.png"

# The bytes on disk: one officer's 统率 is 77 now, and nothing else changed.
changes=$("$host/bin/veltrane-cli" diff "$demo/before.s11" "$demo/SaveData/MakeData.s11" || true)
echo "$changes"
if [ "$(grep -c . <<<"$changes")" -ne 1 ] || ! grep -q $'统率\t[0-9]* → 77$' <<<"$changes"; then
    echo "windows_smoke: the saved file does not hold the one change" >&2
    cat "$demo/veltrane.log" >&2
    exit 1
fi
echo "windows_smoke: veltrane.exe under Wine opened, changed and saved the sample file"
