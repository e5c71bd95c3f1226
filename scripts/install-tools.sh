#!/usr/bin/env bash
# Installs the cross tools the win32 and test builds need, skipping what is present.
set -euo pipefail

need=()
command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || need+=(g++-mingw-w64-i686)
command -v qemu-i386-static >/dev/null 2>&1 || need+=(qemu-user-static)
# -m32 needs the i386 multilib headers and libraries
if ! echo 'int main(){return 0;}' | g++ -m32 -x c++ - -o /dev/null >/dev/null 2>&1; then
  need+=(g++-multilib)
fi
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v ninja >/dev/null 2>&1 || need+=(ninja-build)
[ -d /usr/src/googletest ] || need+=(googletest)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
