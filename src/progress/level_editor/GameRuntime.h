// The game's own C runtime (fopen, fprintf, fclose) as the level and room writers print
// through it, so their files are what the game would write with the same calls. A file is
// composed beside its place and put there only after a clean close, so a write cut short
// (a mod's handler faulting, a full disk) leaves the file that was there before.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "progress/level_editor/TextSink.h"

namespace GameRuntime {

using Fopen = void*(__attribute__((cdecl))*)(const char* path, const char* mode);
using Fprintf = int(__attribute__((cdecl))*)(void* file, const char* format, ...);
using Fclose = int(__attribute__((cdecl))*)(void* file);

struct Routines {
    Fopen fopen = nullptr;
    Fprintf fprintf = nullptr;
    Fclose fclose = nullptr;
};

// The three routines where the game has them; false when any is missing.
bool Find(Routines& routines);

// Prints each piece with the format "%s"; remembers a print that failed.
class FileSink final : public LevelEditorFiles::TextSink {
public:
    FileSink(const Routines& routines, void* file) : routines_(routines), file_(file) {}
    void Print(const char* text) override;
    bool Failed() const { return failed_; }
    void* File() const { return file_; }

private:
    const Routines& routines_;
    void* file_;
    bool failed_ = false;
};

// The file at path, written by compose into a temporary file beside it through the game's
// runtime and moved over path once closed cleanly. The temporary name is "<path>.tmp", or
// "<path>.<n>.tmp" when a file of that name is there already, so no file but path is ever
// written over. False, path untouched and the partial file removed, when no temporary file
// can be made or opened, a print or the close fails, or the move does.
bool WriteReplacing(const Routines& routines, const std::string& path,
                    const std::function<void(FileSink&)>& compose);

}  // namespace GameRuntime
