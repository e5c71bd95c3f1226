// The files mods serve while the game runs, through the files interface: each a copy of the
// mod's bytes under a path, in the order first served. A request takes the newest copy of
// any mod; a mod has at most one entry a path, and its entries go when it unloads.
//
// The package hook reads the list on whatever game thread opens files while mods change it
// on the main thread, so every access holds the list's lock, and a copy is used only inside
// the call that found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ModHandle;

struct ServedFile {
    const ModHandle* owner;
    std::string path;  // NormaliseServedPath form
    std::vector<uint8_t> bytes;
};

namespace ServedFiles {

// Backslashes turned into slashes and A to Z lowered, nothing else: a leading "./" stays.
// Null is taken as "".
std::string NormaliseServedPath(const char* path);

// A name from a mod or the game that may be read whole: its zero byte comes within the
// longest path Windows knows, and every byte up to it is committed. Checking only the first
// byte would let a text that runs to the end of its memory be read past it.
bool IsReadableName(const char* name);

// Runs use on the newest entry of any mod with that (normalised) path, with the lock held.
// False, use not run, when there is none.
bool FindServedFile(const std::string& path, const std::function<void(const ServedFile&)>& use);

// Replaces the bytes of the owner's entry for the path, or appends a new entry; true when it
// was appended.
bool Serve(const ModHandle* owner, const std::string& path, const uint8_t* bytes, size_t size);
// Removes the owner's entry for the path, keeping the order of the rest; false when none.
bool Unserve(const ModHandle* owner, const std::string& path);
size_t CountServed(const ModHandle* owner);
// The index-th path the owner serves, in list order: the entry's own text, valid until the
// list changes; null when out of range.
const char* ServedPath(const ModHandle* owner, size_t index);
// Every entry of the owner (its unload).
void DropMod(const ModHandle* owner);

}  // namespace ServedFiles
