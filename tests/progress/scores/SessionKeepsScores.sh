#!/usr/bin/env bash
# The scripted session twice in one game folder. The first run is the session the fixture
# played ($1): the game enters the player's score after the replays window's level and saves
# scores.dat; the sample replays mod submits a score named like the player's, keeps it and has
# the game save again; scores.dat holds only the player's scores, and the table is the player's
# byte for byte once the mod is switched off and after the loader's shutdown. The second run,
# played here in a copy of the first run's game folder with the build folder's loader ($2):
# the game starts from that scores.dat, and the mod finds its kept score back in the table at
# its load.
set -uo pipefail
source "$(dirname "$0")/../../SessionOutput.sh"
first=$(session_output "$1") || { echo "$first"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vestrel-scores-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/game
status=0
expect() { grep -qE "$2" <<<"$1" || { echo "missing: $2"; status=1; }; }
expect "$first" "\[INFO \] Scores interface installed"
expect "$first" "the game starts with 13 score\(s\) in its table, from its own defaults"
expect "$first" "\[sample_replays\] no kept score of mine in the table at my load"
expect "$first" "frame 1240, the game entered the player's score of -?[0-9]+ point\(s\) for 'levels/keep.lvl'"
expect "$first" "frame 1240, scores.dat holds only the player's scores"
expect "$first" "\[sample_replays\] submitted a score named like the player's, 'Player' with -?[0-9]+ points on 'levels/keep.lvl'"
expect "$first" "\[sample_replays\] kept score [0-9]+ for my next runs"
expect "$first" "\[sample_replays\] had the game save scores.dat: yes"
expect "$first" "frame 1240, after the mods' turn scores.dat holds only the player's scores"
expect "$first" "frame 1262, with sample_replays switched off the score table is byte for byte the player's, 14 score"
expect "$first" "after the loader's shutdown the score table is byte for byte the player's, 14 score"
expect "$first" "as it exits the game saved scores.dat; scores.dat holds only the player's scores"
# The player switched the mod off in the first run; it is on again for the second.
session_game_copy "$1" "$folder" || exit 1
second=$(VESTREL_GAME_FOLDER=$folder VESTREL_PICTURES=$work/saved-textures \
  bash "$(dirname "$0")/../../../scripts/run-standin.sh" "$2" 2>&1) || { echo "$second"; exit 1; }
expect "$second" "the game starts with 14 score\(s\) in its table, from scores.dat"
expect "$second" "\[sample_replays\] my kept score is back in the table at my load: 'Player' with -?[0-9]+ points on 'levels/keep.lvl'"
expect "$second" "\[sample_replays\] submitted a score named like the player's"
expect "$second" "frame 1262, with sample_replays switched off the score table is byte for byte the player's, 15 score"
expect "$second" "as it exits the game saved scores.dat; scores.dat holds only the player's scores"
for out in "$first" "$second"; do
  grep -qE "not only the player's scores|score table is NOT the player's|not available and mods needing them.*\bscores\b" \
    <<<"$out" && { echo "a check failed"; status=1; }
done
[ $status -eq 0 ] || { echo "$first"; echo "==== second run"; echo "$second"; }
exit $status
