#!/usr/bin/env bash
# Installs what is missing, builds the DLL and the tests, and runs every test
# under 32-bit Wine (with Xvfb for windows).  Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${WYX_BUILD_DIR:-$root/build}
export WYX_BUILD_DIR=$build

"$root/tools/fuzz.sh"
"$root/tools/build-tests.sh"

# A prefix of the tests' own, and a home whose trash and settings are theirs.
source "$root/tools/wine-session.sh"
private_home "$build/test-home"
wine_session "$build/wineprefix"
# Drive J: is the tests' own scratch drive, for sweeps of a drive's root.
rm -rf "$build/test-drive-j"
mkdir -p "$build/test-drive-j"
ln -sfn "$build/test-drive-j" "$WINEPREFIX/dosdevices/j:"

# A test that fails is run once more before it counts as failed: Wine, rarely
# and under load, crashes a process on its way out after its test has passed.
ctest --test-dir "$build/tests" --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
