#!/usr/bin/env bash
# Runs the stand-in game's scripted session against a built loader: a temporary game folder
# with a copy of <build dir>/Vestrel.so and the sample mods built into <build dir>/mods/ (and
# any further archives named) in its mods/, then torve.log on stdout, the stand-in's lines and
# its verdict on stderr, and last a line saying whether the session held. The exit status is
# the stand-in's: non-zero when a check of the session failed or the stand-in crashed, and then
# the temporary game folder is kept (its torve.log, a crash report) and its path printed.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <build dir> [archive.oxel...]" >&2
  exit 1
fi
build=$1
shift
# VESTREL_GAME_FOLDER names a folder to play in and keep, for a session played again in the
# same game folder (its scores.dat and the mods' kept settings stay).
keep=no
if [ -n "${VESTREL_GAME_FOLDER:-}" ]; then
  folder=$VESTREL_GAME_FOLDER
  mkdir -p "$folder"
  keep=yes
else
  folder=$(mktemp -d "${TMPDIR:-/tmp}/vestrel-game-XXXXXX")
fi
trap '[ "$keep" = yes ] || rm -rf "$folder"' EXIT
cp "$build/Vestrel.so" "$folder/Vestrel.so"
mkdir -p "$folder/mods"
shopt -s nullglob
for archive in "$build"/mods/*.oxel; do
  cp "$archive" "$folder/mods/"
done
shopt -u nullglob
for archive in "$@"; do
  cp "$archive" "$folder/mods/"
done
status=0
qemu-i386-static "$build/standin/standin-game" "$folder" || status=$?
# The pictures the mods saved into the game folder outlive it in VESTREL_PICTURES, by default
# <build dir>/saved-textures, where a person can look at them.
pictures=${VESTREL_PICTURES:-$build/saved-textures}
shopt -s globstar nullglob
for image in "$folder"/**/*.png "$folder"/**/*.bmp "$folder"/**/*.jpg "$folder"/**/*.tif; do
  kept="$pictures/${image#"$folder"/}"
  mkdir -p "$(dirname "$kept")"
  cp "$image" "$kept"
  echo "Saved texture: $kept ($(file -b "$kept" 2>/dev/null || wc -c <"$kept"))"
done
shopt -u globstar nullglob
if [ $status -eq 0 ]; then
  echo "run-standin: the session held"
  exit 0
fi
if [ $status -gt 128 ]; then
  how="died of signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
else
  how="exited with status $status"
fi
keep=yes
echo "run-standin: the session failed: standin-game $how; its game folder is kept in $folder"
exit $status
