#!/usr/bin/env bash
# Holds docs/standin.md and the README to the session the fixture played.
# usage: SessionPages.sh <session folder> <source dir>
set -euo pipefail
source "$(dirname "$0")/../SessionOutput.sh"
output=$(mktemp)
trap 'rm -f "$output"' EXIT
session_output "$1" > "$output"
python3 "$(dirname "$0")/SessionPages.py" "$output" "$2"
