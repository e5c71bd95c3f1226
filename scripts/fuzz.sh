#!/usr/bin/env bash
# Runs every fuzz target of the native build for a fixed budget each (seconds, default 30),
# seeded with its corpus: fuzz/corpus/<name> and build/native/fuzz-seeds/<name> where present,
# with the flags its fuzz-<name>.options file (written by fuzz/CMakeLists.txt) holds.
# A crash, a sanitizer report or a leak fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-30}"
build=build/native
status=0
for target in "$build"/fuzz/fuzz-*; do
  [ -x "$target" ] || continue
  name="${target##*/fuzz-}"
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  seeds=()
  for dir in "fuzz/corpus/$name" "$build/fuzz-seeds/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  options=()
  if [ -f "$target.options" ]; then
    while read -r flag; do
      [ -n "$flag" ] && options+=("$flag")
    done <"$target.options"
  fi
  echo "== fuzz-$name for ${budget}s ${options[*]}"
  if ! "$target" -max_total_time="$budget" -print_final_stats=1 -artifact_prefix="$work/" \
      "${options[@]}" "$work" "${seeds[@]}" >"$work/log.txt" 2>&1; then
    tail -n 40 "$work/log.txt"
    status=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$work/log.txt" | tail -n 2 || true
  fi
done
exit $status
