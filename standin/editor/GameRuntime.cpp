// The game's C runtime as its editor writes files with it: fopen, fprintf and fclose at their
// addresses, caller-cleaned, over the stand-in's own C library as the game's paths name files.
#include <cstdarg>
#include <cstdio>

#include "standin/editor/Editor.h"
#include "standin/files/CRuntime.h"
#include "standin/image/GameAddresses.h"

namespace Standin {

namespace {

__attribute__((cdecl, force_align_arg_pointer)) std::FILE* Open(const char* path,
                                                                const char* mode) {
    return CRuntime::Open(path, mode);
}

__attribute__((cdecl, force_align_arg_pointer)) int Print(std::FILE* file, const char* format,
                                                          ...) {
    if (file == nullptr || format == nullptr) return -1;
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(file, format, arguments);
    va_end(arguments);
    return written;
}

__attribute__((cdecl, force_align_arg_pointer)) int Close(std::FILE* file) {
    return CRuntime::Close(file);
}

}  // namespace

std::vector<Routine> GameRuntimeRoutines() {
    return {JumpRoutine("fopen", kGameFopenAddress, &Open),
            JumpRoutine("fprintf", kGameFprintfAddress, &Print),
            JumpRoutine("fclose", kGameFcloseAddress, &Close)};
}

}  // namespace Standin
