#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus and prints the executions.
# usage: run.sh <fuzz build folder> <seconds per target>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=${2:-30}
cmake --build "$build" --target vemplor_fuzzers

for target in state kitstore midi; do
    work=$(mktemp -d)
    cp -r "$here/corpus/$target/." "$work/" 2>/dev/null || true
    log="$build/fuzz-$target.log"
    if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$here/ubsan.supp \
        "$build/tests/fuzz/vemplor_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
        -artifact_prefix="$build/crash-$target-" "$work" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz target $target failed; the input is in $build/crash-$target-*"
        rm -rf "$work"
        exit 1
    fi
    runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | tail -n 1 | grep -Eo '[0-9]+' || echo "?")
    echo "fuzz $target: $runs executions in $seconds s, no crash"
    rm -rf "$work"
done
