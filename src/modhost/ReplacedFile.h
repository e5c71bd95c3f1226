// A file the player keeps, rewritten whole: the new bytes go to <path>.tmp beside it, and
// that replaces the file only once written in full and flushed. A failure at any step leaves
// the old file exactly as it was and removes the partial one. The bytes are written as they
// are given, so line ends are the caller's.
#pragma once

#include <string>

namespace ReplacedFile {

// True when the file now holds exactly bytes.
bool Write(const std::u16string& path, const std::string& bytes);

}  // namespace ReplacedFile
