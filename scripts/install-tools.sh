#!/usr/bin/env bash
# Installs the tools the three builds need, skipping what is present.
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
# the native build: clang with libFuzzer and the sanitizers, Google Benchmark, zlib and
# libdeflate for the inflate comparison, RapidJSON for the JSON one, python3 for the test
# fixtures
command -v clang++ >/dev/null 2>&1 || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
  || need+=(libclang-rt-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/zlib.h ] || need+=(zlib1g-dev)
[ -f /usr/include/libdeflate.h ] || need+=(libdeflate-dev)
[ -f /usr/include/rapidjson/document.h ] || need+=(rapidjson-dev)
command -v python3 >/dev/null 2>&1 || need+=(python3)

# the test build's HMAC-SHA256 (the seal of kept settings): the i386 libcrypto. Required.
need_required_i386=()
[ -f /usr/lib/i386-linux-gnu/libcrypto.so ] || need_required_i386+=(libssl-dev:i386)
# the native build links the machine's own
[ -f /usr/include/openssl/hmac.h ] && [ -f /usr/lib/x86_64-linux-gnu/libcrypto.so ] \
  || need+=(libssl-dev)

# the i386 inflate comparison (build/test/bench/inflate_bench_i386): the i386 zlib and
# libdeflate. Optional: without them that one program is left out of the test build.
need_i386=()
[ -f /usr/lib/i386-linux-gnu/libz.so ] || need_i386+=(zlib1g-dev:i386)
[ -f /usr/lib/i386-linux-gnu/libdeflate.so ] || need_i386+=(libdeflate-dev:i386)

# the texture writer: stb_image_write (header-only) for PNG, BMP and JPEG and libtiff for
# TIFF, i386 for the test build and x86-64 for the native one; the i386 libpng decodes in the
# tests what was written. Required.
[ -f /usr/include/stb/stb_image_write.h ] || need+=(libstb-dev)
[ -f /usr/lib/x86_64-linux-gnu/libtiff.so ] || need+=(libtiff-dev)
[ -f /usr/lib/i386-linux-gnu/libtiff.so ] || need_required_i386+=(libtiff-dev:i386)
[ -f /usr/lib/i386-linux-gnu/libpng.so ] || need_required_i386+=(libpng-dev:i386)

if [ ${#need[@]} -eq 0 ] && [ ${#need_i386[@]} -eq 0 ] && [ ${#need_required_i386[@]} -eq 0 ]; then
  exit 0
fi
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#need_required_i386[@]} -ne 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
elif [ ${#need_i386[@]} -ne 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386 ||
    echo "install-tools: cannot add the i386 architecture; inflate_bench_i386 will be skipped" >&2
fi
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#need[@]} -ne 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi
if [ ${#need_required_i386[@]} -ne 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -qq --no-remove "${need_required_i386[@]}"
fi
if [ ${#need_i386[@]} -ne 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y -qq --no-remove "${need_i386[@]}" ||
    echo "install-tools: the i386 zlib and libdeflate did not install; inflate_bench_i386 will be skipped" >&2
fi
