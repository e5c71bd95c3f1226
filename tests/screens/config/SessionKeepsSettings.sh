#!/usr/bin/env bash
# The scripted session played twice in one game folder: the sample settings mod changes the
# game's volume, a variable of its own and the player's F1 key and keeps all three. After each
# run Morvanth.cfg holds the player's values only (the sensitivity the player typed, the
# game's own volume and F1, nothing of the mod's); at the second start the kept values are
# back before the mod runs; after each shutdown the game's console has none of the mods'
# commands and its volume and F1 are the player's. The first run is the session the fixture
# played ($1); the second is played here in a copy of its game folder, by the build folder's
# stand-in ($2).
set -uo pipefail
source "$(dirname "$0")/../../SessionOutput.sh"
first=$(session_output "$1") || { echo "$first"; exit 1; }
build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vestrel-settings-XXXXXX")
trap 'rm -rf "$work"' EXIT
folder=$work/game

status=0
expect() {  # expect <run> <output> <fixed text>
  grep -qF -- "$3" <<<"$2" || { echo "run $1 lacks: $3"; status=1; }
}
players_file() {  # players_file <run> <game folder>
  local cfg
  cfg=$(tr -d '\r' <"$2/Morvanth.cfg" 2>/dev/null)
  for line in 'set sensitivity "7"' 'set volume "0.8"' 'bind F1 "version"'; do
    grep -qxF -- "$line" <<<"$cfg" || { echo "after run $1 Morvanth.cfg lacks: $line"; status=1; }
  done
  if grep -qE '"0\.3"|sample_speed|F1 "clear"' <<<"$cfg"; then
    echo "after run $1 Morvanth.cfg holds a mod's value:"; echo "$cfg"; status=1
  fi
}

expect 1 "$first" "[sample_settings] at start: volume is '0.8', sample_speed is '1'"
expect 1 "$first" "[sample_settings] set volume to '0.3' and sample_speed to '7', and kept both"
expect 1 "$first" "then the console shows: \"volume\" is \"0.3\""
expect 1 "$first" "[sample_settings] goodbye; the game's volume is '0.8' again"
expect 1 "$first" "[sample_settings] at start: F1 runs 'version'"
expect 1 "$first" "[sample_settings] bound F1 to 'clear' and kept it"
expect 1 "$first" "[sample_settings] and F1 runs 'version' again"
expect 1 "$first" "after the loader's shutdown the console knows only the game's own commands"
expect 1 "$first" "after the loader's shutdown the volume is '0.8'"
players_file 1 "$1/game"
[ -f "$1/game/mods/state/sample_settings.torve" ] || { echo "no kept settings file"; status=1; }

session_game_copy "$1" "$folder" || exit 1
second=$(qemu-i386-static "$build/standin/standin-game" "$folder" 2>&1) || { echo "$second"; exit 1; }
expect 2 "$second" "[sample_settings] at start: volume is '0.3', sample_speed is '7'"
expect 2 "$second" "[sample_settings] goodbye; the game's volume is '0.8' again"
expect 2 "$second" "[sample_settings] at start: F1 runs 'clear'"
expect 2 "$second" "[sample_settings] and F1 runs 'version' again"
expect 2 "$second" "after the loader's shutdown the console knows only the game's own commands"
expect 2 "$second" "after the loader's shutdown the volume is '0.8'"
players_file 2 "$folder"

for out in "$first" "$second"; do
  grep -qE "never freed|never deleted|the game's console:" <<<"$out" && { echo "$out"; status=1; }
done
[ $status -eq 0 ] || { echo "--- first run"; echo "$first"; echo "--- second run"; echo "$second"; }
exit $status
