#!/usr/bin/env bash
# Builds Vestrel.dll, then boots the loader inside the stand-in game with the sample mods,
# plays the scripted session and prints the torve.log it wrote, ending with the session's
# verdict (the exit status too). Of the test build only what the session needs is built: the
# loader library, the stand-in and the sample mods.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-tools.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Vestrel >/dev/null
echo "Built $(pwd)/build/win32/Vestrel.dll"

cmake --preset test >/dev/null
cmake --build --preset test --target session >/dev/null
scripts/run-standin.sh build/test
