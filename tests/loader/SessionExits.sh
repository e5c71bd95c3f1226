#!/usr/bin/env bash
# The scripted session ends with the game's own exit: the App_Shutdown detour runs the whole
# teardown (the mods unloaded, the package hook restored) before the game's routine, the
# starter's Vestrel_Shutdown afterwards finds nothing to do, and the stand-in then finds its
# image and Direct3D tables as before boot and nothing of the session in the cache.
set -uo pipefail
source "$(dirname "$0")/../SessionOutput.sh"
out=$(session_output "$1") || { echo "$out"; exit 1; }
status=0
expect() { grep -qE "$1" <<<"$out" || { echo "missing: $1"; status=1; }; }
expect "App_Shutdown hooked at 0x00424EF0, the loader will be torn down with the game"
expect "the game's App_Shutdown ran 1 time\(s\)"
expect "the game's image and Direct3D tables are byte for byte as before boot"
expect "after the loader's shutdown the console knows only the game's own commands"
# The teardown's lines, in order, from the log's own lines (the stand-in's are left out).
teardown=$(tr -d '\r' <<<"$out" | grep -E '\[[0-9:.]+\] \[' | sed -E 's/^.*\[[0-9:.]+\] //' |
  sed -n '/^\[INFO \] Vestrel shutting down$/,$p' |
  grep -E '^\[INFO \] (Vestrel shutting down|Unloading|Package_OpenFile restored)' |
  sed -E 's/Unloading [0-9]+ mod libraries/Unloading N mod libraries/')
expected=$(printf '%s\n' "[INFO ] Vestrel shutting down" "[INFO ] Unloading N mod libraries" \
  "[INFO ] Package_OpenFile restored, 11 request(s) were served by mods")
[ "$teardown" = "$expected" ] || { echo "the teardown's lines:"; echo "$teardown"; status=1; }
grep -qE "not as before boot|left in the cache|never freed|the game's console:" <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
