// A file the player keeps or a mod asks the loader to write is written beside itself under
// a temporary name and moved over the old one only once complete, so a write that fails at
// any point never leaves the old file cut short, replaced by a part, or gone.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace ReplaceFile {

// The temporary name beside path.
inline std::u16string TemporaryName(const std::u16string& path) { return path + u".tmp"; }

// write(temporary) makes the whole new file and answers whether it committed it; only then is
// it moved over path. On any failure the temporary file is removed and path stays as it was.
template <typename Write>
bool With(const std::u16string& path, Write&& write) {
    const std::u16string temporary = TemporaryName(path);
    if (write(temporary) && Platform::MoveFileOver(temporary, path)) return true;
    Platform::RemoveFile(temporary);
    return false;
}

// The bytes in one checked write, flushed before the move.
bool WithBytes(const std::u16string& path, const std::string& bytes);

}  // namespace ReplaceFile
