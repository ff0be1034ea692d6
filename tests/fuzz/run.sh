#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus, with its dictionary when it
# has one, and prints the executions and coverage.
# usage: run.sh <fuzz build folder> <seconds per target>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-30}
cmake --build "$build" --target vemplor_fuzzers

# Everything a run puts into the temporary folder (the targets' scratch homes) goes here, and goes
# away however the run ends, a crash included.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for target in state kitstore midi; do
    work="$scratch/corpus-$target"
    mkdir -p "$work" "$scratch/tmp"
    cp -r "$here/corpus/$target/." "$work/" 2>/dev/null || true
    dict=()
    if [ -f "$here/$target.dict" ]; then
        dict=(-dict="$here/$target.dict")
    fi
    log="$build/fuzz-$target.log"
    if ! TMPDIR="$scratch/tmp" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$here/ubsan.supp \
        "$build/tests/fuzz/vemplor_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
        "${dict[@]}" -artifact_prefix="$build/crash-$target-" "$work" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $target failed; the input is in $build/crash-$target-*"
        exit 1
    fi
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 | grep -Eo '[0-9]+' || echo "?")
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || echo "cov: ? ft: ?")
    echo "fuzz $target: $runs executions in $seconds s, $coverage, no crash"
    rm -rf "$work"
done
