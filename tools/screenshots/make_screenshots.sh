#!/usr/bin/env bash
# Makes the screenshots of the user guide again: starts a built editor under a virtual X server
# with a window manager, on a copy of the sample game laid out as in a player's Steam library, and
# walks through the first start, opening a file, the file and edit menus, the filter, edits and
# the status bar, the change view, the history, saving, restoring from a backup, importing, the
# About window and the portrait chooser, saving each step as a PNG. It builds nothing: pass the
# build folder (default build/) after `cmake --build`; the pictures go to docs/images/ (or the
# second argument). Needs Xvfb, openbox, xdotool,
# xprop and xwininfo, xclip and ImageMagick's import (scripts/deps.sh
# installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/desktop.sh"
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/images}
for tool in Xvfb openbox xdotool xprop xwininfo xclip import python3 flock; do
    command -v "$tool" >/dev/null || { echo "make_screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$build/bin/veltrane" ] || { echo "make_screenshots: no $build/bin/veltrane" >&2; exit 1; }
[ -x "$build/bin/veltrane-cli" ] || { echo "make_screenshots: no $build/bin/veltrane-cli" >&2; exit 1; }
[ -f "$build/sample-game/SaveData/MakeData.s11" ] ||
    { echo "make_screenshots: no sample game in $build/sample-game" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The pictures show paths, so everything lies under one fixed, plain folder rather than a random
# temporary one: a player's home "玩家" with Steam in its usual place, the game in the library and
# its save folder in the game's Proton prefix. The program keeps its setting beside itself, so it
# runs from a copy of its folder. Nothing of the build or the user's own is touched.
demo=/tmp/veltrane-demo
# A second run at the same time would remove the first one's folder: it waits for the first.
exec 9>"$demo.lock"
flock -w 900 9 || { echo "make_screenshots: another run still uses $demo" >&2; exit 1; }
if [ -e "$demo" ]; then
    [ -f "$demo/.made-by-make_screenshots" ] ||
        { echo "make_screenshots: $demo exists and is not ours" >&2; exit 1; }
    rm -rf "$demo"
fi
mkdir -p "$demo"
touch "$demo/.made-by-make_screenshots"
home="$demo/home/玩家"
steam="$home/.local/share/Steam/steamapps"
game="$steam/common/San11"
savedata="$steam/compatdata/2345670/pfx/drive_c/users/steamuser/Documents/Koei/San11/SaveData"
documents="$home/文档"
program="$demo/Veltrane"
xvfb=""
wm=""
app=""
clip=""
cleanup() {
    [ -n "$clip" ] && kill "$clip" 2>/dev/null || true
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$demo"
}
trap cleanup EXIT
mkdir -p "$program" "$home/.config" "$demo/run" "$documents" "$home/下载" "$savedata"
chmod 700 "$demo/run"
cp "$build/bin/veltrane" "$build/bin/jis2gbk.tbl" "$build/bin/jis2gbk-addon.tbl" "$program/"
mkdir -p "$steam/common"
cp -r "$build/sample-game" "$game"
mv "$game/SaveData/MakeData.s11" "$savedata/"
rmdir "$game/SaveData" 2>/dev/null || true
# A Chinese desktop names the documents folder 文档.
printf 'XDG_DOCUMENTS_DIR="$HOME/文档"\nXDG_DOWNLOAD_DIR="$HOME/下载"\n' \
    >"$home/.config/user-dirs.dirs"

# Something to import: three officers exported by veltrane-cli, with new values in two columns.
csv="$documents/新武将-850-852.csv"
"$build/bin/veltrane-cli" export "$savedata/MakeData.s11" --officers 850-852 -o "$csv"
python3 - "$csv" <<'EOF'
import csv, sys
path = sys.argv[1]
with open(path, encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
head = rows[0]
for row, (force, wit) in zip(rows[1:], [(96, 81), (58, 93), (91, 77)]):
    row[head.index("武力")] = str(force)
    row[head.index("智力")] = str(wit)
with open(path, "w", encoding="utf-8-sig", newline="") as f:
    csv.writer(f, lineterminator="\r\n").writerows(rows)
EOF

# A screen of the Steam Deck's size.
start_desktop make_screenshots 1280x800 "$demo"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$demo/run" LANG=zh_CN.UTF-8
unset QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR XDG_CURRENT_DESKTOP

settle() { sleep "${1:-1}"; }
# Waits for a visible window of the program whose title matches the pattern $1 as a whole and
# prints its id. The titles are compared here: xdotool's own --name pattern was seen to match the
# main window for a Chinese title.
window() {
    local -x LC_ALL=C.UTF-8
    for _ in $(seq 100); do
        local id
        for id in $(xdotool search --onlyvisible --pid "$app" --name '' 2>/dev/null); do
            [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ ^$1$ ]] && { echo "$id"; return; }
        done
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
# Waits until the window is gone.
gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --pid "$app" --name '' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    echo "make_screenshots: window $1 did not close" >&2
    exit 1
}
# Sets X, Y, WIDTH and HEIGHT to the window's inner rectangle on the screen (xdotool's own
# geometry counts the window manager's frame offset twice).
geometry() {
    local info
    info=$(LC_ALL=C xwininfo -id "$1" 2>/dev/null)
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
    [ -n "$X" ] && [ -n "$HEIGHT" ] || { echo "make_screenshots: no window $1" >&2; exit 1; }
}
# The window the window manager put around the given one, title bar and border included (the
# given one itself when it has none, as menus).
toplevel() {
    local id=$1 parent root
    root=$(LC_ALL=C xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    for _ in 1 2 3 4 5 6 7 8; do
        parent=$(LC_ALL=C xwininfo -children -id "$id" 2>/dev/null |
            sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
        [ -z "$parent" ] || [ $((parent)) -eq $((root)) ] && break
        id=$parent
    done
    echo "$id"
}
# Saves the screen inside the given window's frame (menus are windows of their own, so the
# rectangle is cut from the whole screen).
shoot() {
    local name=$2 X Y WIDTH HEIGHT
    geometry "$(toplevel "$1")"
    # A window holds few colours: a palette of 256 keeps the files small.
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -dither None -colors 256 \
        -define png:compression-level=9 "PNG8:$out/$name.png"
    echo "make_screenshots: $out/$name.png"
}
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}
# xdotool types a character outside the keyboard's map by remapping a key just before pressing
# it, and the program does not always see the new map in time: such text is pasted instead
# (Shift+Insert, which the menu does not take), from a clipboard that xclip holds until then.
type_text() {
    if LC_ALL=C grep -q '^[ -~]*$' <<<"$1"; then
        xdotool type --delay 5 "$1"
        return
    fi
    printf %s "$1" | xclip -selection clipboard -quiet 2>/dev/null &
    clip=$!
    settle 0.3
    xdotool key shift+Insert
    settle 0.3
    kill "$clip" 2>/dev/null || true
    wait "$clip" 2>/dev/null || true
    clip=""
}
type_line() {
    xdotool key --clearmodifiers ctrl+a
    type_text "$1"
    xdotool key Return
}
# Opens a menu from the keyboard and picks its item number $2, counted from 1 among the items that
# can be chosen. With a file open, the file menu's are 打开, 最近打开 (which holds that file), 重新载入,
# 保存, 查看改动, 从备份恢复, 导出, 导入, 退出; the edit menu's 撤销, (重做 once something was undone),
# 历史记录, 复制武将, 粘贴武将. A wrong pick shows as a window that does not appear.
menu_item() {
    xdotool key "$1"
    settle 0.5
    xdotool key Home
    for _ in $(seq 2 "$2"); do xdotool key Down; done
    xdotool key Return
}

# 1. The first start: no setting yet, so the folder browser asks for the game folder; it starts in
#    the game folder it found in the Steam library.
(cd "$home" && exec "$program/veltrane") >"$demo/program.log" 2>&1 &
app=$!
browser=$(window '请选择三国志11的安装目录')
settle
shoot "$browser" 01-first-start-folder
focus "$browser"
type_line "$game/"
settle
xdotool key Return # the folder is open in the browser: choose it

# 2. The main window, then the open dialog, then the window with the sample file open.
main=$(window 'Veltrane1\.10')
settle 2
shoot "$main" 02-main-window-empty
focus "$main"
before=$(visible_windows)
xdotool key ctrl+o
dialog=$(new_window $before)
settle
shoot "$dialog" 03-open-dialog
focus "$dialog"
type_line MakeData.s11 # the dialog starts in the save folder it found
main=$(window 'Veltrane1\.10 - MakeData\.s11')
settle 2
shoot "$main" 04-main-window-open
focus "$main"

# 3. The file menu, opened from the keyboard.
xdotool key alt+f
settle
shoot "$main" 05-file-menu
xdotool key Escape Escape
settle

# 4. The About window (Ctrl+A); its 确定 button has the focus.
xdotool key ctrl+a
about=$(window '关于 Veltrane')
settle
shoot "$about" 06-about
focus "$about"
xdotool key Return
gone "$about"
settle

# Where the client area lies: the menu bar above it and the status bar below it share the rest of
# the window's height about equally.
geometry "$main"
menu_height=$(((HEIGHT - 602) / 2))
client_x=$X
client_y=$((Y + menu_height))

# 5. The portrait chooser, from the 选择头像 button of the 个人 group (left 376 + 152, top 128 +
#    101 in the client area); a click 12 px into the 25 px button stays on it.
focus "$main"
before=$(visible_windows)
xdotool mousemove $((client_x + 376 + 152 + 32)) $((client_y + 128 + 101 + 12)) click 1
chooser=$(new_window $before)
settle 2
shoot "$chooser" 07-portrait-chooser
focus "$chooser"
xdotool key Escape
gone "$chooser"
settle

# 6. The filter: Ctrl+F, then a condition as a Chinese input method types it.
focus "$main"
xdotool key ctrl+f
settle 0.5
type_text '武力 ≥ 90'
settle 1.5
shoot "$main" 08-filter
xdotool key Escape
settle

# 7. Two edits: a row of the list, Tab to 姓, a new family name, Enter confirms. The rows lie
#    below the list's header, about 18 px apart.
edit_row() {
    xdotool mousemove $((client_x + 60)) $((client_y + 30 + 18 * $1)) click 1
    settle 0.5
    xdotool key Tab
    # Ctrl+A is the About window's key in the main window: the text is selected by hand.
    xdotool key End shift+Home
    type_text "$2"
    xdotool key Return
    settle 0.5
}
edit_row 2 陆
edit_row 4 孙
# Back to the list (the same row), so the status bar shows the file instead of the name's bytes.
xdotool mousemove $((client_x + 60)) $((client_y + 30 + 18 * 4)) click 1
main=$(window 'Veltrane1\.10 - MakeData\.s11\*')
xdotool mousemove $((client_x + 600)) $((client_y + 590))
settle
shoot "$main" 09-edited

# 8. The edit menu, with the step 撤销 would undo.
xdotool key alt+e
settle
shoot "$main" 10-edit-menu
xdotool key Escape Escape
settle

# 9. The change view (文件 → 查看改动…).
menu_item alt+f 5
changes=$(window '查看改动')
settle
shoot "$changes" 11-changes
focus "$changes"
xdotool key Escape
gone "$changes"

# 10. The history (编辑 → 历史记录…; nothing was undone, so 重做 cannot be chosen).
focus "$main"
menu_item alt+e 2
history=$(window '历史记录')
settle
shoot "$history" 12-history
focus "$history"
xdotool key Escape
gone "$history"

# 11. Saving: the first save makes a backup, and the status bar says so for a few seconds.
focus "$main"
xdotool key ctrl+s
main=$(window 'Veltrane1\.10 - MakeData\.s11')
settle 0.5
shoot "$main" 13-saved
settle 5

# 12. Restoring from that backup: 文件 → 从备份恢复…, the first backup chosen for its preview.
menu_item alt+f 6
restore=$(window '从备份恢复')
settle
focus "$restore"
xdotool key Down
settle
shoot "$restore" 14-restore
xdotool key Escape
gone "$restore"

# 13. Importing the CSV: 文件 → 导入武将…, its file, then the preview.
focus "$main"
before=$(visible_windows)
menu_item alt+f 8
dialog=$(new_window $before)
settle
focus "$dialog"
type_line "$csv"
preview=$(window '导入武将')
settle
focus "$preview"
xdotool key Right End Right # the first and the last officer opened
settle
shoot "$preview" 15-import-preview
focus "$preview"
xdotool key Escape
gone "$preview"

# 14. 查看 → 关系图… on the sample file: the window opens sized to the screen with the whole graph
#     in view.
focus "$main"
xdotool key alt+v
settle
xdotool key Return
relations=$(window '关系图')
settle 2
shoot "$relations" 16-relations

# 15. The check: veltrane-cli gives 852 a spouse who is married to another, the editor reloads the
#     file (重新载入, Ctrl+R), and 文件 → 检查武将档… lists what it finds.
"$build/bin/veltrane-cli" set "$savedata/MakeData.s11" --where 852 配偶=850 >/dev/null
focus "$main"
xdotool key ctrl+r
settle 1
menu_item alt+f 9
check=$(window '检查武将档')
settle
shoot "$check" 17-check
focus "$check"
xdotool key Escape
gone "$check"

# 16. 编辑 → 批量修改…. After the reload nothing can be undone or redone, so the menu's items from
#     the top are 历史记录, 复制武将, 粘贴武将, 选择所有显示的武将, 批量修改…, 移动到….
focus "$main"
menu_item alt+e 5
batch=$(window '批量修改')
settle
shoot "$batch" 18-batch
focus "$batch"
xdotool key Escape
gone "$batch"

# 17. 编辑 → 移动到…: the selected officer to the first empty number the dialog offers, then the
#     preview of the moved record and of every reference rewritten.
focus "$main"
menu_item alt+e 6
ask=$(window '移动武将')
settle
focus "$ask"
xdotool key Return
gone "$ask"
preview=$(window '移动武将')
settle
shoot "$preview" 19-move-preview
focus "$preview"
xdotool key Escape
gone "$preview"
