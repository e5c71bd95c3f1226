#!/usr/bin/env bash
# The README's session with one more mod ($2), which asks the launcher to skip the game's own
# run: the game starts without its dialog, says so, and plays the session to its end. The
# session's pictures go to a folder of its own ($3).
set -uo pipefail
out=$(VESTREL_PICTURES=$3 bash "$(dirname "$0")/../../scripts/run-standin.sh" "$1" "$2" 2>&1) ||
  { echo "$out"; exit 1; }
status=0
expect() { grep -qE "$1" <<<"$out" || { echo "missing: $1"; status=1; }; }
expect "\[launcher_skipper\] asked the launcher to skip its own run: 1"
expect "the launcher's own run was skipped, so the dialog never showed"
expect "the game's App_Shutdown ran 1 time\(s\)"
grep -qE "the launcher ended with Play|never freed" <<<"$out" && status=1
[ $status -eq 0 ] || echo "$out"
exit $status
