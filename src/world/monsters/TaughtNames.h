// Names a mod teaches the game: a new monster name that moves like one of the game's ten
// movement kinds, optionally driven by the mod's handler in place of that movement. Also the
// movement fields a kind of movement needs in a placement (the skull-like extents, a bat's
// circle), which the room reader and the loader's own placements fill alike.
#pragma once

#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "world/monsters/MonsterRecords.h"

namespace TaughtNames {

struct Name {
    ModHandle* owner;
    std::string name;
    std::string kind;          // the movement kind it moves like
    uintptr_t speciesRoutine;  // that species' think, shifted; 0 when the kind is no species
    MonsterThinkFunction handler;
    void* user;
};

bool Any();
// The taught name of that exact text, or null. The pointer lives until the list changes.
const Name* Find(const char* name);

// 1 when taught; 0 for an empty text, a name taught already or a kind the game does not have
// (logged).
int Teach(ModHandle* owner, const char* name, const char* kind);
// 1 when the owner taught the name and the handler is set.
int SetCallback(ModHandle* owner, const char* name, MonsterThinkFunction handler, void* user);

// The game's spawn routine of that movement kind, as its table holds it; 0 when none.
uintptr_t MovementSpawnRoutine(const char* kind);

// The current room's monsters of the owner's names get their species movement back.
void RestoreThinks(const ModHandle* owner);
void DropMod(const ModHandle* owner);
// Handlers in the code are cleared; their monsters get their species movement back.
void DropCode(const CodeRange& code);
void Forget();

}  // namespace TaughtNames

namespace MovementFields {

// "skull", "j_skull", "mummy" and "mummy2".
bool SkullLike(const char* kind);
// A's and b's meaning by the kind: the skull-like extents in cells, a bat's circle around the
// cell (a, b); any other kind leaves the placement as it is.
void Fill(MonsterPlacement* placement, const char* kind, float a, float b);

}  // namespace MovementFields
