#!/usr/bin/env bash
# Builds the fuzz targets as libFuzzer programs with AddressSanitizer and UndefinedBehavior-
# Sanitizer (clang) in build-fuzz/ and runs each for a bounded time. A crash, a sanitizer report
# or a broken invariant fails the run; the input that did it is kept in build-fuzz/crashes/.
#   scripts/fuzz.sh                       every target for VELTRANE_FUZZ_SECONDS (30) seconds
#   scripts/fuzz.sh -t 3600 archive       one target (or several) for an hour each
#   scripts/fuzz.sh -p -t 3600            every target for an hour, all at the same time
#   scripts/fuzz.sh --seeds               rewrite tests/fuzz/corpus/ with the seed generator
# The inputs a run finds go to build-fuzz/corpus/<target>/; the committed seeds and the inputs
# that once broke a target (tests/fuzz/finds/<target>/, which --seeds leaves alone) are only read.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VELTRANE_FUZZ_DIR:-build-fuzz}
jobs=${VELTRANE_JOBS:-$(nproc)}
seconds=${VELTRANE_FUZZ_SECONDS:-30}
all_targets=(officerfile archive codetables conversion gametext commit csv importjson importcsv)

seeds=0
parallel=0
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    -t) seconds=$2; shift 2 ;;
    --seeds) seeds=1; shift ;;
    -p) parallel=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

# Large enough for an officer file with a tail and an archive with a few blocks.
declare -A max_len=([officerfile]=200000 [archive]=160000 [codetables]=24000 [conversion]=4096
    [gametext]=4096 [commit]=2048 [csv]=8192 [importjson]=65536 [importcsv]=65536)
# The editor's widgets keep Qt's caches from one input to the next, which sends libFuzzer's leak
# check after every input over the whole heap (ten times slower), and at exit Qt's statics are
# gone before the form could be torn down; leaks of that target are checked when the sanitizer
# build replays its corpus, tearing the form down in order.
declare -A leaks=([commit]=0)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

start=$(date +%s)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVELTRANE_SANITIZE=ON -DVELTRANE_FUZZ=ON -DVELTRANE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
if [ $seeds -eq 1 ]; then
    cmake --build "$dir" -j "$jobs" --target veltrane_fuzz_seeds
    rm -rf tests/fuzz/corpus
    "$dir/bin/veltrane_fuzz_seeds" tests/fuzz/corpus
    echo "seeds written to tests/fuzz/corpus/"
    exit 0
fi
cmake --build "$dir" -j "$jobs" --target $(printf 'veltrane_fuzz_%s ' "${targets[@]}")
echo "fuzz build $(($(date +%s) - start)) s"

mkdir -p "$dir/crashes"
run_target() {
    local t=$1 work="$dir/corpus/$1" log="$dir/fuzz-$1.log"
    local finds=()
    mkdir -p "$work"
    [ -d "tests/fuzz/finds/$t" ] && finds=("tests/fuzz/finds/$t")
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=${leaks[$t]:-1}" \
        "$dir/bin/veltrane_fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/crashes/$t-" "$work" "tests/fuzz/corpus/$t" "${finds[@]}" >"$log" 2>&1
}
report() {
    local t=$1 rc=$2 log="$dir/fuzz-$1.log" runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    runs=${runs:-0}
    total=$((total + runs))
    if [ "$rc" -ne 0 ]; then
        status=1
        echo "FAILED: $t (exit $rc) after $runs executions; the log ends:"
        tail -40 "$log"
    else
        echo "$t: $runs executions in $seconds s, no crash"
    fi
}

total=0
status=0
declare -A pids
for t in "${targets[@]}"; do
    echo "fuzzing $t for $seconds s"
    if [ $parallel -eq 1 ]; then
        run_target "$t" &
        pids[$t]=$!
    else
        rc=0
        run_target "$t" || rc=$?
        report "$t" $rc
    fi
done
if [ $parallel -eq 1 ]; then
    for t in "${targets[@]}"; do
        rc=0
        wait "${pids[$t]}" || rc=$?
        report "$t" $rc
    done
fi
echo "fuzzing done: $total executions in all, $(($(date +%s) - start)) s with the build"
exit $status
