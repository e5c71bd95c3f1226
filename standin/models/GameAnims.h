// The game's animations as the stand-in keeps them: tagged, counted records in a pool of its
// data section, linked from the list head the game keeps at its fixed address, loaded by name
// from the game's own few animation files with their sequences and box sets (from the tracked
// allocator, as the game's are), and the routines over them: LoadOrFindAnim,
// Anim_SetSequence on an entity's animation block, and the release routine whose address the
// game keeps in a data word. A released record leaves the list, its sets are freed and its
// slot is the next one loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "standin/image/Routine.h"

namespace Standin {

class GameImage;
struct GameEntity;

#pragma pack(push, 1)

struct AnimSequenceRecord {
    uint8_t game0[0x40];
    float speed;           // +0x40
    float direction;       // +0x44
    int32_t values[5];     // +0x48: first frame, frame count, index, loops, flags
    uint8_t game5C[4];
    char name[0x58];       // +0x60
};
static_assert(sizeof(AnimSequenceRecord) == 184);

struct AnimBoxWords {
    uint32_t word0;
    float values[6];
};

struct AnimBoxFrameRecord {
    uint8_t ownBox;        // non-zero: the frame has a box of its own
    uint8_t game1[3];
    AnimBoxWords box;
};
static_assert(sizeof(AnimBoxFrameRecord) == 32);

struct AnimBoxSetRecord {
    AnimBoxWords defaultBox;
    uint32_t frames;       // +28 AnimBoxFrameRecord*
    int32_t frameCount;    // +32
};
static_assert(sizeof(AnimBoxSetRecord) == 36);

struct GameAnimRecord {
    uint32_t tag;          // +0    kAnimTag
    char name[256];        // +4
    uint32_t sequences;    // +0x104 AnimSequenceRecord*
    int32_t sequenceCount; // +0x108
    uint32_t boxes;        // +0x10C AnimBoxSetRecord*: $anim_bbox
    uint32_t entityBoxes;  // +0x110 AnimBoxSetRecord*: $anim_bbox_entity
    uint8_t game114[4];
    uint32_t next;         // +0x118 GameAnimRecord*
    int32_t references;    // +0x11C
};
static_assert(sizeof(GameAnimRecord) == 288);

// The animation block of an entity, at entity +0x4A0.
struct EntityAnimBlock {
    uint8_t game0[4];
    uint32_t anim;         // +4   GameAnimRecord*
    uint32_t sequence;     // +8   AnimSequenceRecord*
    uint8_t game0C[0x2C - 0x0C];
    uint32_t handed[3];    // +0x2C
    uint8_t game38[0x40 - 0x38];
    uint32_t flags;        // +0x40
    float time;            // +0x44
    int32_t frame;         // +0x48
    int32_t sequenceIndex; // +0x4C
    int32_t loops;         // +0x50
    float speed;           // +0x54
};
static_assert(offsetof(EntityAnimBlock, flags) == 0x40);
static_assert(offsetof(EntityAnimBlock, speed) == 0x54);

#pragma pack(pop)

namespace GameAnims {

constexpr uint32_t kAnimTag = 0x5555;
constexpr size_t kEntityBlockOffset = 0x4A0;
constexpr int32_t kPoolSize = 16;

// The game's own animation files: "anims/walker.anm" (idle, walk, run; a $anim_bbox of four
// frames, the second and fourth with boxes of their own), "anims/door.anm" (shut, open; a
// $anim_bbox of two frames without boxes and a $anim_bbox_entity without frames) and
// "anims/bare.anm" (still; no box sets).
const std::vector<std::string>& OwnFiles();

void SetUp(const GameImage& image);

// The game's routines, called at their addresses (so detours placed on them run).
GameAnimRecord* LoadOrFind(const GameImage& image, const char* path);
void Release(const GameImage& image, GameAnimRecord* anim);
// Anim_SetSequence on the entity's block: the named sequence (null: the first); false when
// the animation has none of that name.
bool SetSequence(const GameImage& image, GameAnimRecord* anim, const char* sequence,
                 GameEntity* entity);
// Loads the file and starts its first sequence on the entity, as the game does when it builds
// an entity with an animation.
bool Dress(const GameImage& image, GameEntity* entity, const char* path);

// The game's exit: every animation it holds freed with its sets, its list and records as they
// were before it loaded any.
void FreeAll(const GameImage& image);

// The list in order, as the game walks it.
std::vector<GameAnimRecord*> List(const GameImage& image);
EntityAnimBlock* BlockOf(GameEntity* entity);
AnimBoxSetRecord* SetOf(const GameAnimRecord* anim, int which);  // 1: $anim_bbox_entity

// Every listed animation's boxes byte for byte (whether each set is there, its default box,
// its frames with their flag bytes): what a mod's changes must leave as they were.
struct Snapshot {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> pieces;
};
Snapshot Take(const GameImage& image);
// Texts naming each difference; empty when the two are the same.
std::vector<std::string> Differences(const Snapshot& before, const Snapshot& now);

}  // namespace GameAnims

// LoadOrFindAnim, Anim_SetSequence, the release routine and the texture-by-name routine.
std::vector<Routine> AnimRoutines();

}  // namespace Standin
