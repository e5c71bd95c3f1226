// A mod library's transient copy in the cache, kept on its handle: the file the library is
// loaded from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mods/ModHandle.h"

namespace TransientCopy {

// Writes the library's bytes to path and holds the file open with delete-on-close, so it
// disappears once the handle and the loaded image are gone. False with the reason.
bool Make(ModHandle& handle, const std::u16string& path, const std::vector<uint8_t>& bytes,
          std::string& error);
// Lets the held file go and removes it; nothing when there is none.
void Drop(ModHandle& handle);

}  // namespace TransientCopy
