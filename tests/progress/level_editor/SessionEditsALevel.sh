#!/usr/bin/env bash
# The scripted session with the sample editor mod: the game opens its level editor after the
# play, the player reaches the mod's brush group with the game's own key and paints a star
# that the game then draws through the mod; the mod draws over the editor and puts its texture
# on an icon; switched off, it leaves the game's palette and icons; after the shutdown the key
# slot and every detoured routine are the game's again. The level and room files the session
# wrote are kept in the session folder's editor-files and read back by the loader's
# block-document reader ($2), apart from the game's own reader.
set -uo pipefail
source "$(dirname "$0")/../../SessionOutput.sh"
out=$(session_output "$1") || { echo "$out"; exit 1; }
status=0
read_back=$(qemu-i386-static "$2" "$1/editor-files" 2>&1) || { echo "$read_back"; status=1; }
expect() { grep -qE "$1" <<<"$out" || { echo "missing: $1"; status=1; }; }
expect "Level editor interface installed"
expect "\[sample_editor\] added brush group 2 'Marks' with the brush 'Star' painting '\*'"
expect "\[sample_editor\] status line 3 now reads 'sample_editor: G to Marks, P paints a star'"
expect "frame 720, the game opened its level editor"
expect "\[sample_editor\] draws over the editor"
expect "\[sample_editor\] put a 4x4 texture of its own on the editor's first icon"
expect "frame 730, the editor's palette shows group 'Marks'; the player painted '\*' at 5,5"
expect "\[sample_editor\] the game drew my star at [0-9]+,[0-9]+"
expect "frame 740, the game grew its maze from 1 to 4 rows in 3 call\(s\)"
expect "frame 740, F2 wrote the level; the game read back 2 of 2 room\(s\) whole, the star in layer 1, the mod's block at the end of the level, and the saved room keeps layer 1 and holds the mod's lamp"
expect "\[sample_editor\] writes its block at the end of a level"
expect "frame 810, with sample_editor switched off, the palette is the game's own and its icons are the game's"
expect "after the loader's shutdown the palette is the game's own and the editor's key slot holds the game's routine"
expect "the game's image and Direct3D tables are byte for byte as before boot"
grep -qE "palette differs|not the game's|not as before boot" <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
