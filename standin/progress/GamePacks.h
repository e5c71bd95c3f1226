// The game's level packs as the stand-in keeps them: the pack list at its game address (the
// current pack, the packs, the open-level names), the game's packs with their new-game menu
// scripts, and the game's progress file packs.sav in the game folder, written by
// GamePacks_Write and read back at the game's start. GamePacks_OpenLevel adds a level to the
// open list; GamePacks_GetPack answers a pack's record. Each routine runs at its game
// address, so a detour the loader placed there answers first when the game or a test calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;

#pragma pack(push, 1)
// The pack list (24 bytes).
struct GamePackList {
    uint32_t unknown0;
    int32_t current;          // +4
    int32_t packCount;        // +8
    uint32_t unknown12;
    char (*names)[256];       // +16 the open levels
    int32_t openCount;        // +20
};
// A pack (580 bytes).
struct GamePack {
    uint32_t first;
    char name[64];            // +4
    char newGameMenu[256];    // +68
    char text[256];           // +324
};
#pragma pack(pop)
static_assert(sizeof(GamePackList) == 24 && sizeof(GamePack) == 580);

// GamePacks_Write, GamePacks_OpenLevel and GamePacks_GetPack.
std::vector<Routine> PackRoutines();

namespace Packs {

constexpr const char* kProgressFileName = "packs.sav";
// The open list has room for this many levels; the game opens no more.
constexpr int32_t kOpenCapacity = 64;

// A new image: the game's packs, the first one current, its first level open; no folder.
void SetUp(const GameImage& image);
// Where GamePacks_Write puts the file it is named; empty: it writes nothing and answers 0.
void SetGameFolder(const std::string& folder);
std::string ProgressPath();
// The game's start: packs.sav, when there is one, gives the current pack and the open levels.
void ReadProgress(const GameImage& image);

// The game calling its routines at their addresses (through any detour placed there).
uint32_t Write(const GameImage& image, const char* name = kProgressFileName);
uint8_t OpenLevel(const GameImage& image, const char* level);
const GamePack* GetPack(const GameImage& image, int32_t index);

GamePackList* List(const GameImage& image);
std::vector<std::string> OpenLevels(const GameImage& image);
// packs.sav's open levels in file order; nullopt when there is no file.
std::optional<std::vector<std::string>> FileLevels();
// A list of levels as one text: "castle, keep".
std::string Joined(const std::vector<std::string>& levels);

}  // namespace Packs

}  // namespace Standin
