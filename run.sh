#!/usr/bin/env bash
# Builds the editor and starts it. Without a game folder set up, it starts on the sample game
# folder that the build generates.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target veltrane veltrane_sample_game

ini=build/bin/Qorvendal.ini
if [ ! -e "$ini" ]; then
    # The program keeps the game folder as a plain prefix, so it ends in a separator.
    printf '%s' "$PWD/build/sample-game/" > "$ini"
    echo "No game folder was set up: using the sample game folder $PWD/build/sample-game/"
    echo "Its officer file is $PWD/build/sample-game/SaveData/MakeData.s11 (文件 → 打开新武将档)."
    echo "Choose your real game folder with 设置路径 → 选择三国志11的安装路径."
fi
exec build/bin/veltrane "$@"
