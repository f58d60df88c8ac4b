#!/usr/bin/env bash
# Makes the screenshots of the user guide again: starts a built editor under a virtual X server on
# a copy of the sample game folder, walks through the first start, opening a file, the portrait
# chooser and the About window, and saves each step as a PNG. It builds nothing: pass the build
# folder (default build/) after `cmake --build`; the pictures go to docs/images/ (or the second
# argument). Needs Xvfb, xdotool and ImageMagick's import (scripts/deps.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/images}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "make_screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$build/bin/veltrane" ] || { echo "make_screenshots: no $build/bin/veltrane" >&2; exit 1; }
[ -f "$build/sample-game/SaveData/MakeData.s11" ] ||
    { echo "make_screenshots: no sample game in $build/sample-game" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The program keeps its setting beside itself, so it runs from a copy of its folder; the game is a
# copy too, and home is a scratch folder, so nothing of the build or the user's own is touched.
work=$(mktemp -d -t veltrane-screenshots.XXXXXX)
xvfb=""
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/program" "$work/home"
cp "$build/bin/veltrane" "$build/bin/jis2gbk.tbl" "$build/bin/jis2gbk-addon.tbl" "$work/program/"
cp -r "$build/sample-game" "$work/San11"

# A screen of the Steam Deck's size; -displayfd picks a free display number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home"
export QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8
unset QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR

settle() { sleep "${1:-1}"; }
# Waits for a visible window of the program whose title is exactly $1 and prints its id.
window() {
    for _ in $(seq 100); do
        local id
        id=$(xdotool search --onlyvisible --pid "$app" --name "^$1\$" 2>/dev/null | tail -1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "make_screenshots: no window '$1' appeared" >&2
    exit 1
}
# The program's visible windows, and the first one to appear that is not among those given (for
# windows without a title of their own).
visible_windows() {
    xdotool search --onlyvisible --pid "$app" --name '' 2>/dev/null || true
}
new_window() {
    for _ in $(seq 100); do
        local id
        for id in $(visible_windows); do
            case " $* " in *" $id "*) ;; *) echo "$id"; return ;; esac
        done
        sleep 0.1
    done
    echo "make_screenshots: no new window appeared" >&2
    exit 1
}
# Saves the screen inside the given window's rectangle (menus are windows of their own, so the
# rectangle is cut from the whole screen).
shoot() {
    local id=$1 name=$2 X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$name.png"
    echo "make_screenshots: $out/$name.png"
}
# Keys go to the window with the input focus, and with no window manager nobody hands it over.
focus() {
    xdotool windowfocus --sync "$1"
}
type_line() {
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 5 "$1"
    xdotool key Return
}

# 1. The first start: no setting yet, so the folder browser asks for the game folder.
(cd "$work" && exec "$work/program/veltrane") >"$work/program.log" 2>&1 &
app=$!
browser=$(window '请选择三国志11的安装目录')
settle
shoot "$browser" 01-first-start-folder
focus "$browser"
type_line "$work/San11/"
settle
xdotool key Return # the folder is open in the browser: choose it

# 2. The main window, then the open dialog, then the window with the sample file open.
main=$(window 'Veltrane1.10')
settle 2
shoot "$main" 02-main-window-empty
focus "$main"
before=$(visible_windows)
xdotool key ctrl+o
dialog=$(new_window $before)
settle
shoot "$dialog" 03-open-dialog
focus "$dialog"
type_line "$work/San11/SaveData/MakeData.s11"
settle 2
shoot "$main" 04-main-window-open
focus "$main"

# 3. The file menu, opened from the keyboard.
xdotool key alt+f
settle
shoot "$main" 05-file-menu
xdotool key Escape Escape
settle

# 4. The About window (Ctrl+A); its OK button has the focus.
xdotool key ctrl+a
about=$(window '关于 Veltrane')
settle
shoot "$about" 06-about
focus "$about"
xdotool key Return
settle

# 5. The portrait chooser, from the 选择头像 button of the 个人 group (left 376 + 152, top 128 +
# 101 in the client area, which starts below the menu bar).
eval "$(xdotool getwindowgeometry --shell "$main")"
# The menu bar above the client area and the status bar below it share the rest of the height
# about equally; a click 12 px into the 25 px button stays on it either way.
menu_height=$(((HEIGHT - 602) / 2))
before=$(visible_windows)
xdotool mousemove $((X + 376 + 152 + 32)) $((Y + menu_height + 128 + 101 + 12)) click 1
chooser=$(new_window $before)
settle 2
shoot "$chooser" 07-portrait-chooser

# 6. 查看 → 关系图… on the sample file, after the chooser is closed: the window opens sized to the
# screen with the whole graph in view.
focus "$chooser"
xdotool key Escape
settle
focus "$main"
xdotool key alt+v
settle
xdotool key Return
relations=$(window '关系图')
settle 2
shoot "$relations" 08-relations
