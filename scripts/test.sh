#!/usr/bin/env bash
# Builds everything and runs every test: the Win32 DLL is built and its export table
# checked, and both loader libraries are checked to hold BMI2 and PCLMULQDQ code only where
# it is chosen; the test build runs all test programs under qemu-i386-static; the native build
# runs the portable readers' tests under the sanitizers and each fuzz target for a short
# budget (FUZZ_SECONDS, default 30). Tests run as many at a time as the machine has cores
# (TEST_JOBS to change that).
#
# Each GoogleTest program is one ctest entry, started once and labelled unit, hostile
# or native; the stand-in's scripted sessions are labelled session. The fast part, once the
# test build is built (cmake --preset test && cmake --build --preset test):
#   ctest --preset test -L unit -j "$(nproc)"
# and -L hostile or -L session for the others; -R <program> for one program.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${TEST_JOBS:-$(nproc)}"

scripts/install-tools.sh
scripts/check-layout.py
scripts/check-test-expectations.py

cmake --preset win32 >/dev/null
cmake --build --preset win32
scripts/check-win32-dll.sh build/win32/Vestrel.dll
scripts/check-cpu-builds.sh build/win32/Vestrel.dll i686-w64-mingw32-objdump

cmake --preset test >/dev/null
cmake --build --preset test
scripts/check-links.py build/test
scripts/check-cpu-builds.sh build/test/Vestrel.so
ctest --preset test -j "$jobs"

cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j "$jobs"
scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
