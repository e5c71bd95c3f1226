#!/usr/bin/env bash
# Runs every fuzz target of the native build for a fixed budget each (seconds, default 30),
# seeded with its corpus: fuzz/corpus/<name> and build/native/fuzz-seeds/<name> where present,
# with the flags its fuzz-<name>.options file (written by fuzz/CMakeLists.txt) holds.
# As many targets run at once as the machine has cores (FUZZ_JOBS to change that); each
# keeps its log in build/native/fuzz-work/<name>/log.txt.
# A crash, a sanitizer report or a leak fails the run, and the log's end is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
budget="${1:-30}"
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build/native

# One target for the budget; its exit status is the fuzzer's.
fuzz_one() {
  local target="$1" name="${1##*/fuzz-}"
  local work="$build/fuzz-work/$name"
  mkdir -p "$work"
  local seeds=() options=() dir flag
  for dir in "fuzz/corpus/$name" "$build/fuzz-seeds/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  if [ -f "$target.options" ]; then
    while read -r flag; do
      [ -n "$flag" ] && options+=("$flag")
    done <"$target.options"
  fi
  "$target" -max_total_time="$budget" -print_final_stats=1 -artifact_prefix="$work/" \
    "${options[@]}" "$work" "${seeds[@]}" >"$work/log.txt" 2>&1
}

# Reports one finished target: its figures, or the end of its log when it failed.
report() {
  local name="$1" code="$2" log="$build/fuzz-work/$1/log.txt"
  echo "== fuzz-$name for ${budget}s: exit $code"
  if [ "$code" -ne 0 ]; then
    tail -n 40 "$log"
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$log" | tail -n 2 || true
  fi
}

status=0
declare -A running=()
# Waits for one running target and reports it.
reap() {
  local pid code=0
  wait -n -p pid "${!running[@]}" || code=$?
  report "${running[$pid]}" "$code"
  [ "$code" -eq 0 ] || status=1
  unset "running[$pid]"
}

for target in "$build"/fuzz/fuzz-*; do
  [ -x "$target" ] || continue
  while [ "${#running[@]}" -ge "$jobs" ]; do reap; done
  fuzz_one "$target" &
  running[$!]="${target##*/fuzz-}"
done
while [ "${#running[@]}" -gt 0 ]; do reap; done
exit $status
