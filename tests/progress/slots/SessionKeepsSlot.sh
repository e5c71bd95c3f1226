#!/usr/bin/env bash
# The scripted session with the sample saves mod: the game saves slot 1 in its own folder
# during the second level and the mod keeps its bytes and a level change in it; play changes
# the level and the mod's change; the game loads the slot, the level is as it was saved and
# the mod reads back what it kept.
set -uo pipefail
source "$(dirname "$0")/../../SessionOutput.sh"
out=$(session_output "$1") || { echo "$out"; exit 1; }
status=0
expect() { grep -qE "$1" <<<"$out" || { echo "missing: $1"; status=1; }; }
expect "\[sample_saves\] keeps its bytes in every save slot, and remembers lamps_lit = 3"
expect "\[sample_saves\] kept 'lantern 7, keys 2' in slot 1, with lamps_lit at 3"
expect "frame 490, the game saved saves/save001.sav: [0-9]+ bytes of its own and [1-9][0-9]* after them"
expect "\[sample_saves\] lit two more lamps since the save: lamps_lit is 5 now"
expect "frame 510, the game loaded saves/save001.sav"
expect "\[sample_saves\] read back 'lantern 7, keys 2' from slot 1, and lamps_lit is 3 again"
expect "frame 510, the level is as it was saved"
grep -qE "is not as it was saved|could not (save|load)|no mod section could be added" \
  <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
