#!/usr/bin/env bash
# The README's scripted session with the sample mods, played once for every check of it (the
# fixture standin_session): its output (output.txt), its exit status (status), its game folder
# (game/), its pictures (saved-textures/) and the editor's files (editor-files/) are kept in
# <session folder> for the checks to read. Fails when the session did not hold.
set -uo pipefail
build=$1
session=$2
rm -rf "$session"
mkdir -p "$session/editor-files"
status=0
VESTREL_GAME_FOLDER="$session/game" VESTREL_PICTURES="$session/saved-textures" \
  STANDIN_EDITOR_FILES="$session/editor-files" \
  bash "$(dirname "$0")/../../scripts/run-standin.sh" "$build" >"$session/output.txt" 2>&1 ||
  status=$?
echo "$status" >"$session/status"
if [ $status -ne 0 ]; then
  cat "$session/output.txt"
else
  grep -E '^(standin-game: the session held|run-standin: )' "$session/output.txt"
fi
exit $status
