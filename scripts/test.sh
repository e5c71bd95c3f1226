#!/usr/bin/env bash
# Builds everything and runs every test: the Win32 DLL is built and its export table
# checked; the test build runs all test programs under qemu-i386-static; the native build
# runs the portable readers' tests under the sanitizers and each fuzz target for a short
# budget (FUZZ_SECONDS, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-tools.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32
scripts/check-win32-dll.sh build/win32/Vestrel.dll

cmake --preset test >/dev/null
cmake --build --preset test
ctest --preset test

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native
scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
