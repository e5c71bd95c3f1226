// The game's points table for bonuses and the routine that reads it, Bonus_PointsFor: a small
// routine of the game's own code with a table of constants right after it, which mods with
// raw access detour, read and patch. Beside it the score routine, which adds points to the
// running game's score, and the chain sound lookup (their bodies are in Bonuses.cpp).
#pragma once

#include <cstdint>

namespace Standin {

class GameImage;

// Bonus_PointsFor, cdecl: (block class) -> the points a bonus of that class is worth from
// the table; 0 for a class beyond the table.
using BonusPointsForRoutine = int32_t(__attribute__((cdecl))*)(uint32_t blockClass);

// Its first 7 bytes, whole instructions that do not depend on their address:
// MOV EAX,[ESP+4] / CMP EAX,11.
constexpr uint8_t kBonusPointsForPrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x83, 0xF8, 0x11};

// The block classes the points table holds an entry for (0 to 17).
constexpr uint32_t kBonusPointsClasses = 18;

}  // namespace Standin
