// A file the player keeps, rewritten whole: the new bytes go to <path>.tmp beside it, and
// that replaces the file only once written in full and flushed. A failure at any step leaves
// the old file exactly as it was and removes the partial one. The bytes are written as they
// are given, so line ends are the caller's. A file someone else writes (an image encoder)
// goes the same way through WriteWith.
#pragma once

#include <string>

#include "platform/Platform.h"

namespace ReplacedFile {

// make(temporary) writes the whole new file at the temporary path and answers whether it
// committed it; only then does that file replace path.
template <typename Make>
bool WriteWith(const std::u16string& path, Make&& make) {
    const std::u16string written = path + u".tmp";
    if (make(written) && Platform::MoveFileOver(written, path)) return true;
    Platform::RemoveFile(written);
    return false;
}

// True when the file now holds exactly bytes.
bool Write(const std::u16string& path, const std::string& bytes);

}  // namespace ReplacedFile
