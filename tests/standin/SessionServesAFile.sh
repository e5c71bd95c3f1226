#!/usr/bin/env bash
# The scripted session and its file requests: the sample greeter's copy of data/motd.txt is
# served and counted at shutdown (with the sample menus mod's script, read twice, the
# sample switcher's two reads of the greeter's copy, the models mod's gem and the replays mod's
# demo script, read at each round of the menus' demo), and every record
# the game got was one it could free.
set -uo pipefail
source "$(dirname "$0")/../SessionOutput.sh"
out=$(session_output "$1") || { echo "$out"; exit 1; }
status=0
grep -qF "'data/motd.txt' served by 'sample_greeter'" <<<"$out" || status=1
grep -qF "Package_OpenFile restored, 11 request(s) were served by mods" <<<"$out" || status=1
grep -qE "never freed|cannot free" <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
