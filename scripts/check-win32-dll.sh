#!/usr/bin/env bash
# Checks the built Vestrel.dll the way the starter and the game will meet it: a PE32 i386
# image, exactly the three undecorated exports, no C++ or GCC runtime DLL to ship beside it,
# and our own DllMain as the entry routine (not the empty one mingw's CRT falls back to).
# Usage: scripts/check-win32-dll.sh path/to/Vestrel.dll
set -euo pipefail

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
expected_exports=(Vestrel_Boot Vestrel_HookD3d8 Vestrel_Shutdown)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if [ $# -ne 1 ]; then
  echo "usage: $0 path/to/Vestrel.dll" >&2
  exit 2
fi
dll=$1
if [ ! -f "$dll" ]; then
  echo "FAIL: no such file: $dll" >&2
  exit 1
fi

# ---- Image kind ------------------------------------------------------------------------------

# Read from the file before objdump, which only understands i386 PE and would reject
# anything else with no reason given: "MZ", e_lfanew at 0x3C, "PE\0\0", the 16-bit machine.
size=$(wc -c <"$dll")
byte_at() { od -An -tu1 -j "$1" -N 1 "$dll" | tr -d ' '; }
u16_at() { echo $(( $(byte_at "$1") | $(byte_at $(($1 + 1))) << 8 )); }
u32_at() { echo $(( $(u16_at "$1") | $(u16_at $(($1 + 2))) << 16 )); }
if [ "$size" -lt 64 ] || [ "$(od -An -c -N 2 "$dll" | tr -d ' ')" != "MZ" ]; then
  echo "FAIL: $dll is not a PE image (no MZ header)" >&2
  exit 1
fi
pe_offset=$(u32_at 60)
if [ $((pe_offset + 6)) -gt "$size" ] ||
   [ "$(od -An -c -j "$pe_offset" -N 4 "$dll" | tr -d ' ')" != 'PE\0\0' ]; then
  echo "FAIL: $dll is not a PE image (no PE signature at offset $pe_offset)" >&2
  exit 1
fi
machine=$(printf '%x' "$(u16_at $((pe_offset + 4)))")
if [ "$machine" != "14c" ]; then
  echo "FAIL: machine is 0x$machine, expected 0x14c (i386)" >&2
  exit 1
fi

if ! command -v "$objdump" >/dev/null 2>&1; then
  echo "FAIL: $objdump not found (scripts/install-tools.sh installs it)" >&2
  exit 1
fi
if ! headers=$("$objdump" -p "$dll" 2>&1); then
  echo "FAIL: $objdump cannot read $dll:" >&2
  echo "$headers" >&2
  exit 1
fi
format=$(sed -n 's/.*file format \([^ ]*\).*/\1/p' <<<"$headers" | head -n 1)
magic=$(awk '$1 == "Magic" { print $2; exit }' <<<"$headers")

echo "Format : ${format:-unknown}, optional header magic ${magic:-none}, machine ${machine}"
[ "$format" = "pei-i386" ] || fail "file format is '${format:-unknown}', expected pei-i386"
[ "$magic" = "010b" ] || fail "optional header magic is '${magic:-none}', expected 010b (PE32)"

# ---- Exports ---------------------------------------------------------------------------------

# Every slot of the export address table, named or not: an ordinal-only export counts too.
export_slots=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<<"$headers" |
  grep -c 'Export RVA\|Forwarder RVA' || true)
mapfile -t exports < <(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')

echo "Exports: ${#exports[@]} named, ${export_slots} in the address table"
for name in "${exports[@]}"; do echo "  $name"; done

if [ "${#exports[@]}" -eq 0 ]; then
  fail "the DLL exports nothing by name"
fi
is_expected() {
  local want
  for want in "${expected_exports[@]}"; do [ "$1" = "$want" ] && return 0; done
  return 1
}
for name in "${exports[@]}"; do
  is_expected "$name" && continue
  undecorated=${name#_}
  undecorated=${undecorated%@*}
  if is_expected "$undecorated"; then
    fail "export '$name' is decorated: it must come out as '$undecorated', C calling convention"
  else
    fail "unexpected export '$name'"
  fi
done
for want in "${expected_exports[@]}"; do
  found=0
  for name in "${exports[@]}"; do [ "$name" = "$want" ] && found=1; done
  [ "$found" -eq 1 ] || fail "missing export '$want'"
done
if [ "$export_slots" -ne "${#expected_exports[@]}" ]; then
  fail "the export address table has $export_slots entries, expected ${#expected_exports[@]}"
fi

# ---- Imports ---------------------------------------------------------------------------------

mapfile -t imports < <(sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' <<<"$headers")
echo "Imports: ${#imports[@]} DLLs"
for dll_name in "${imports[@]}"; do
  echo "  $dll_name"
  # The game's machines have the system DLLs (msvcrt.dll among them), never a compiler's
  # runtime: those must be linked in statically.
  case "${dll_name,,}" in
    libstdc++* | libc++* | libgcc_s* | libgcc* | libwinpthread* | libmcfgthread* | \
    libunwind* | libssp* | libatomic* | libgomp* | libquadmath* | \
    msvcp* | vcruntime* | concrt*)
      fail "imports the runtime DLL '$dll_name': link the C++ and GCC runtimes statically" ;;
  esac
done

# ---- Calling forms, from the symbol table ------------------------------------------------------

# dllcrt2.o calls _DllMain@12. When the loader's own is missing or has the wrong calling
# convention, the link still succeeds with libmingwex's empty dllmain.c, and the loader
# never learns its module handle. The symbol table says which file supplied it.
# Likewise ld's stdcall fixup lets a stdcall export leave under its bare .def name, so the
# export table alone cannot show that the caller and the callee would both pop arguments.
symbols=$("$objdump" -t "$dll" 2>/dev/null || true)
if grep -q '(scl 103)' <<<"$symbols"; then
  for want in "${expected_exports[@]}"; do
    if awk -v name="_${want}" '$NF ~ ("^" name "@[0-9]+$") { found = 1 } END { exit !found }' \
        <<<"$symbols"; then
      fail "'$want' is defined stdcall (_${want}@N): the exports use the C calling convention"
    fi
  done
  dllmain_file=$(awk '/\(scl 103\)/ { file = $NF } $NF == "_DllMain@12" { print file; exit }' \
    <<<"$symbols")
  echo "DllMain: ${dllmain_file:-not found} supplies _DllMain@12"
  if [ -z "$dllmain_file" ]; then
    fail "no _DllMain@12 in the symbol table"
  elif [ "$(basename "$dllmain_file")" = "dllmain.c" ]; then
    fail "DllMain is mingw's empty fallback: the loader's DllMain must be extern \"C\" and stdcall"
  fi
else
  echo "Symbols: none in the DLL, so DllMain's origin and the exports' calling form are not checked"
fi

if [ "$failures" -ne 0 ]; then
  echo "$dll: $failures check(s) failed" >&2
  exit 1
fi
echo "$dll: OK"
