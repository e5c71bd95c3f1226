#!/usr/bin/env bash
# Checks that a built program or library holds BMI2 instructions only inside the BMI2 build
# of the inflate loops (InflateFast::Bmi2, from InflateLoops.h), which runs only when the
# processor has BMI2: any other function holding one (an inline or template instance built
# for BMI2 that the linker kept for everyone) would fault on a processor without it. Also
# checks that the BMI2 build does use BMI2, so that the check cannot pass on a build that
# lost it.
# Usage: scripts/check-bmi2.sh path/to/binary [objdump]  (objdump: one that reads the binary)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 path/to/binary [objdump]" >&2
  exit 2
fi
binary=$1
objdump=${2:-objdump}

"$objdump" -d -C --no-show-raw-insn "$binary" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
  $2 ~ /^(shlx|shrx|sarx|bzhi|pdep|pext|rorx|mulx)$/ {
    if (name ~ /InflateFast::Bmi2::/) { inside[name]++; total++ }
    else { outside[name]++; stray++ }
  }
  END {
    for (f in inside) printf "  %4d in %s\n", inside[f], f
    for (f in outside) printf "FAIL: %d BMI2 instructions in %s\n", outside[f], f
    if (total == 0) { print "FAIL: no BMI2 instruction in the BMI2 build of the inflate loops"; exit 1 }
    if (stray > 0) exit 1
    printf "OK: %d BMI2 instructions, all in the BMI2 build of the inflate loops\n", total
  }'
