// Fills a mod's OxelHost record: the size, the API version, the handle, the ten core
// operations and one entry per interface table. A table entry is taken once, when the mod is
// loaded: a table installed or withdrawn later does not change a loaded mod's record.
#pragma once

#include <cstddef>

struct ModHandle;

namespace ModApi {

// Makes a capability's interface table known to Build, by the offset of its entry in OxelHost
// (offsetof(OxelHost, world)); a null table withdraws it (the shader entry, which is always
// given, then gets a zeroed table again, its size word saying it is not installed). Each capability's code calls this
// for its own table; whether the table is installed is its size word, read at each Build.
// fill: for the block-document and mods tables only, which the first Build of the process
// fills (Build calls it while their size word is 0); null elsewhere. False, and nothing kept,
// for an offset that is not a table entry.
bool SetTable(size_t hostOffset, const void* table, void (*fill)() = nullptr);

// Writes the tag again and fills the handle's OxelHost record. Null does nothing.
void Build(ModHandle* handle);

}  // namespace ModApi
