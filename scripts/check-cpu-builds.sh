#!/usr/bin/env bash
# Checks that a built program or library holds instructions beyond the build's baseline only
# inside the functions built for them, which run only when the processor has them: BMI2 in the
# BMI2 build of the inflate loops (InflateFast::Bmi2, from InflateLoops.h), PCLMULQDQ in the
# carry-less CRC-32 (Crc32::Carryless). Any other function holding one (an inline or template
# instance built for the extension that the linker kept for everyone) would fault on a
# processor without it. Also checks that each such build does use its instructions, so that
# the check cannot pass on a build that lost them.
# Usage: scripts/check-cpu-builds.sh path/to/binary [objdump]  (objdump: one that reads the binary)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 path/to/binary [objdump]" >&2
  exit 2
fi
binary=$1
objdump=${2:-objdump}

# One rule a line: the extension, its mnemonics, the functions allowed to hold them.
rules='BMI2 ^(shlx|shrx|sarx|bzhi|pdep|pext|rorx|mulx)$ InflateFast::Bmi2::
PCLMULQDQ ^pclmul Crc32::Carryless::'

"$objdump" -d -C --no-show-raw-insn "$binary" | awk -v rules="$rules" '
  BEGIN {
    n = split(rules, lines, "\n")
    for (i = 1; i <= n; i++) { split(lines[i], f, " "); ext[i] = f[1]; insn[i] = f[2]; home[i] = f[3] }
  }
  /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
  {
    for (i = 1; i <= n; i++) {
      if ($2 !~ insn[i]) continue
      if (index(name, home[i]) > 0) { inside[i, name]++; total[i]++ }
      else { printf "FAIL: %s instruction %s in %s\n", ext[i], $2, name; stray++ }
    }
  }
  END {
    for (key in inside) { split(key, k, SUBSEP); printf "  %4d %s in %s\n", inside[key], ext[k[1]], k[2] }
    for (i = 1; i <= n; i++) {
      if (total[i] == 0) { printf "FAIL: no %s instruction in %s\n", ext[i], home[i]; stray++ }
      else printf "OK: %d %s instructions, all in %s\n", total[i], ext[i], home[i]
    }
    if (stray > 0) exit 1
  }'
