#!/usr/bin/env bash
# The scripted session with the sample saves mod: the mod marks the tower open and renames the
# castle as it comes up, the game writes packs.sav with only the player's levels, and nothing
# of the mod's changes is left in the game's open list once the player switched it off and
# after the loader's shutdown.
set -uo pipefail
source "$(dirname "$0")/../../SessionOutput.sh"
out=$(session_output "$1") || { echo "$out"; exit 1; }
status=0
expect() { grep -qE "$1" <<<"$out" || { echo "missing: $1"; status=1; }; }
expect "\[INFO \] Progress interface installed"
expect "\[sample_saves\] marked 'tower' open: it is open level [0-9]+"
expect "\[sample_saves\] renamed open level 0 from 'castle' to 'the old castle'"
expect "\[sample_saves\] after my changes the open levels are: the old castle, tower"
expect "frame 482, the game wrote packs.sav, which holds only the player's levels: castle, keep"
expect "frame 552, with sample_saves switched off the game's open list holds only the player's"
expect "after the loader's shutdown the game's open list holds only the player's levels"
expect "as it exits the game wrote packs.sav, which holds only the player's levels"
grep -qE "not only the player's levels|not available and mods needing them.*\bsav\b" \
  <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
