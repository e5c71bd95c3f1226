// The game's data files as the stand-in keeps them: a few small files of its own that its
// Package_OpenFile answers in file records from the tracked allocator, and the game's side of
// opening one, which checks that the record it was handed is one the game can free: the
// record and its data both live blocks of the tracked allocator, of the right sizes, the data
// ending in a zero byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// What Package_OpenFile answers (268 bytes).
struct GameFileRecord {
    uint32_t first;    // +0    as the allocator left it
    char name[256];    // +4
    uint32_t size;     // +260
    uint8_t* data;     // +264  size + 1 bytes, the last one 0
};
#pragma pack(pop)
static_assert(sizeof(GameFileRecord) == 268);

namespace PackageFiles {

// The files the game itself holds, by name as the game spells them.
struct File {
    const char* name;
    const char* text;
};
const std::vector<File>& Own();
// The game's own copy of a file, as Package_OpenFile finds it (slashes either way, any case).
std::optional<std::string> OwnCopy(const std::string& name);

// The names the game's own routine was asked for since the last Reset, in order: a request
// that a mod answered never reaches it.
std::vector<std::string> GameRequests();
void Reset();

// The game opening a file: Package_OpenFile called at its address with the package object in
// ECX, then the record checked, copied and closed through the game's close routine.
struct Opened {
    bool found = false;
    std::string name;   // the record's name buffer
    std::string bytes;  // the record's data
    // Empty when the record is sound; else what is wrong with it (it is then not closed,
    // since the game could not free it).
    std::string problem;
};
Opened Open(const GameImage& image, const char* name);

}  // namespace PackageFiles

}  // namespace Standin
