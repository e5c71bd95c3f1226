// The game's animation records as the loader reads them: a singly linked list whose head the
// game keeps at a fixed address, each record tagged and counted by the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GameAnimAddresses {
constexpr uint32_t kAnimList = 0x5176EC;  // GameAnim*: the first animation
}  // namespace GameAnimAddresses

#pragma pack(push, 1)
struct GameAnim {
    uint32_t tag;            // +0     kGameAnimTag
    char name[256];          // +4
    void* sequences;         // +0x104 AnimSequence array
    int32_t sequenceCount;   // +0x108
    void* boxes;             // +0x10C the $anim_bbox set
    void* entityBoxes;       // +0x110 the $anim_bbox_entity set
    uint8_t game114[4];      // +0x114
    GameAnim* next;          // +0x118
    int32_t references;      // +0x11C
};
#pragma pack(pop)

constexpr uint32_t kGameAnimTag = 0x5555;
constexpr size_t kGameAnimSize = 288;
constexpr size_t kMaxGameAnims = 16384;

static_assert(sizeof(void*) != 4 || sizeof(GameAnim) == kGameAnimSize, "GameAnim");
static_assert(sizeof(void*) != 4 || offsetof(GameAnim, next) == 0x118, "GameAnim");
static_assert(sizeof(void*) != 4 || offsetof(GameAnim, references) == 0x11C, "GameAnim");
