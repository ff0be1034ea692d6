#!/usr/bin/env bash
# Sets up the machine (once), builds the standalone app and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build="${VEMPLOR_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${JUCE_DIR:+-DJUCE_DIR="$JUCE_DIR"} >/dev/null
cmake --build "$build" --target Vemplor_Standalone
exec "$build/Vemplor_artefacts/Release/Standalone/Vemplor" "$@"
