#!/usr/bin/env bash
# Runs two builds of `veltrane-cli check` on the same files and fails at the first difference in
# standard output, standard error or exit code: a change meant to make the check faster must not
# change a byte of what it says.
#   scripts/compare_check.sh REFERENCE_CLI [NEW_CLI] [BUILD_DIR]
# REFERENCE_CLI is a veltrane-cli built before the change (with the code tables beside it); NEW_CLI
# defaults to BUILD_DIR/bin/veltrane-cli, BUILD_DIR to build. The files: the sample, the 100 files
# of the command-line benchmark (written by it through VELTRANE_BENCH_CLI_FILES), and
# VELTRANE_COMPARE_MUTANTS (default 400) copies of them with random bytes changed, records
# cleared, copied over each other, and the file cut short or made longer. Each file is checked on
# its own, with and without --errors-only, and all of them in one run.
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:?usage: scripts/compare_check.sh REFERENCE_CLI [NEW_CLI] [BUILD_DIR]}
build=${3:-build}
new=$(realpath "${2:-$build/bin/veltrane-cli}")
ref=$(realpath "$ref")
build=$(realpath "$build")
mutants=${VELTRANE_COMPARE_MUTANTS:-400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/veltrane_sample" "$work/sample" "$build/bin"
cp "$work/sample/SaveData/MakeData.s11" "$work/sample.s11"
VELTRANE_BENCH_CLI_FILES="$work/bench" "$build/bin/veltrane_bench_cli" \
    --benchmark_filter=BM_Check_AllFiles >/dev/null 2>&1
mkdir -p "$work/files"
cp "$work/sample.s11" "$work"/bench/*.s11 "$work/files/"

python3 - "$work/files" "$mutants" <<'EOF'
import os, random, sys

folder, count = sys.argv[1], int(sys.argv[2])
seeds = sorted(os.listdir(folder))
header, record, slots = 90, 757, 150
rng = random.Random(27)
for n in range(count):
    data = bytearray(open(os.path.join(folder, rng.choice(seeds)), 'rb').read())
    for _ in range(rng.randint(1, 40)):
        kind = rng.randrange(10)
        if kind < 6:  # a few random bytes anywhere
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind < 7:  # a record cleared: an empty slot others may still point at
            s = rng.randrange(slots)
            data[header + s * record:header + (s + 1) * record] = bytes(record)
        elif kind < 8:  # a record copied over another: names shared, relations crossed
            a, b = rng.randrange(slots), rng.randrange(slots)
            data[header + b * record:header + (b + 1) * record] = \
                data[header + a * record:header + (a + 1) * record]
        elif kind < 9:  # a small value written over a reference or a year
            at = header + rng.randrange(slots) * record + rng.randrange(record - 1)
            v = rng.choice([0, 1, 849, 850, 851, 999, 1000, 1001, 0xFFFF, rng.randrange(1100)])
            data[at:at + 2] = v.to_bytes(2, 'little')
        else:  # a byte of a text field: zero, control, lead byte or ASCII
            at = header + rng.randrange(slots) * record + rng.randrange(40)
            data[at] = rng.choice([0, 1, 9, 10, 13, 0x20, 0x41, 0x7F, 0x80, 0x81, 0xA0, 0xFE, 0xFF])
    r = rng.randrange(20)
    if r == 0:
        data = data[:rng.randrange(len(data))]
    elif r == 1:
        data += bytes(rng.randrange(256) for _ in range(rng.randint(1, 3000)))
    open(os.path.join(folder, 'mutant-%04d.s11' % n), 'wb').write(data)
EOF

compare() {
    local name=$1
    shift
    local rc_ref=0 rc_new=0
    "$ref" check "$@" >"$work/ref.out" 2>"$work/ref.err" || rc_ref=$?
    "$new" check "$@" >"$work/new.out" 2>"$work/new.err" || rc_new=$?
    # The program's own path names the program in its messages; the two paths differ.
    sed -i "s|$ref|veltrane-cli|g" "$work/ref.err"
    sed -i "s|$new|veltrane-cli|g" "$work/new.err"
    if [ "$rc_ref" != "$rc_new" ] || ! cmp -s "$work/ref.out" "$work/new.out" ||
        ! cmp -s "$work/ref.err" "$work/new.err"; then
        echo "differs: check $* ($name): exit $rc_ref against $rc_new" >&2
        diff <(cat "$work/ref.out" "$work/ref.err") <(cat "$work/new.out" "$work/new.err") |
            head -20 >&2
        exit 1
    fi
}

cd "$work/files"
files=(*.s11)
for f in "${files[@]}"; do
    compare "$f" "$f"
    compare "$f" "$f" --errors-only
done
compare "all" "${files[@]}"
compare "all" "${files[@]}" --errors-only
compare "missing" sample.s11 missing.s11 "${files[0]}"
echo "the same output on ${#files[@]} files"
