#!/usr/bin/env bash
# The scripted session pictures a frame beside the log and prints its path; the PNG, kept in
# the session folder's saved-textures, decodes and shows the game's triangle over the cleared
# screen.
set -uo pipefail
session=$1
here=$(dirname "$0")
source "$here/../SessionOutput.sh"
out=$(session_output "$session") || { echo "$out"; exit 1; }
grep -E "the picture of frame 45 \(640x480, 0 draw\(s\) left out\) is .*/frame-45\.png" <<<"$out" ||
  { echo "$out"; exit 1; }
# The triangle's red top and blue left corners, black beside it.
python3 "$here/FramePictureDecodes.py" "$session/saved-textures/frame-45.png" 640 480 \
  320,82=ff0000 125,398=0000ff 300,60=000000 630,10=000000
