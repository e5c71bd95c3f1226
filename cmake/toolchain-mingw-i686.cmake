# The product: Vestrel.dll for i386 Windows, built with mingw-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The instruction-set baseline is SSE2 (Pentium 4, Athlon 64 and every later x86 CPU; every
# Windows since 8 requires it). mingw's own default, the Pentium Pro, has no 16-byte moves,
# so every wide copy would become four 4-byte ones. Floating point stays on the x87 unit
# (-mfpmath=387 is the i386 default) so the loader's arithmetic is unchanged; with SSE on,
# mingw realigns the stack where 16-byte locals need it (-mstackrealign is its default then),
# because the game calls in with only 4-byte alignment.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
