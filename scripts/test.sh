#!/usr/bin/env bash
# Sets up the machine (once), builds everything and runs every test:
#   release   the whole suite on the Release build (the app end to end included)
#   asan      the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan      the thread stress tests under ThreadSanitizer
#   fuzz      each libFuzzer target for a bounded time (VEMPLOR_FUZZ_SECONDS, default 30)
# VEMPLOR_TEST_STAGES picks stages (default: all of them, in this order). Build folders are kept
# and reused, so a second run only rebuilds what changed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
VEMPLOR_EXTRA_PACKAGES="clang libclang-rt-14-dev" "$here/scripts/setup.sh"

stages=${VEMPLOR_TEST_STAGES:-release asan tsan fuzz}
jobs=$(nproc)
juce_dir_arg=${JUCE_DIR:+-DJUCE_DIR=$JUCE_DIR}

configure() { # folder, cmake options...
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" -G Ninja $juce_dir_arg "$@" >/dev/null
}

stage() {
    local name=$1 start=$SECONDS
    shift
    echo "=== $name"
    "$@"
    echo "=== $name passed in $((SECONDS - start)) s"
}

release() {
    local dir=${VEMPLOR_BUILD_DIR:-$here/build}
    configure "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$jobs"
}

asan() {
    local dir=$here/build-asan
    configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMPLOR_SANITIZERS=address,undefined
    cmake --build "$dir" -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$jobs" -LE no-sanitizer
}

tsan() {
    local dir=$here/build-tsan
    configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMPLOR_SANITIZERS=thread
    cmake --build "$dir" -j "$jobs"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/tests/tsan.supp" \
        ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$jobs" -R "Stress"
}

fuzz() {
    local dir=$here/build-fuzz
    if [ ! -d "$here/tests/fuzz" ]; then
        echo "no fuzz targets"
        return 0
    fi
    configure "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DVEMPLOR_FUZZ=ON -DVEMPLOR_BUILD_TESTS=OFF
    cmake --build "$dir" -j "$jobs"
    "$here/tests/fuzz/run.sh" "$dir" "${VEMPLOR_FUZZ_SECONDS:-30}"
}

for s in $stages; do
    stage "$s" "$s"
done
