#!/usr/bin/env bash
# Builds Vestrel.dll, then boots the loader inside the stand-in game with the sample mods,
# plays the scripted session and prints the torve.log it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-tools.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
echo "Built $(pwd)/build/win32/Vestrel.dll"

cmake --preset test >/dev/null
cmake --build --preset test >/dev/null
scripts/run-standin.sh build/test
