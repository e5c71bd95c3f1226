// What the hostile-call sweep is made of: the hostile pointers and integers, the real things a
// call names beside them, and one table slot with the value it answers when it fails and
// when it must fail. Each table's slots are listed in a file of their own, which the sweep
// gathers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "api/OxelHost.h"

// What a hostile pointer argument points at.
enum class Pointer { Null, Unmapped, Reserved, ReadOnly, Unterminated };

// The real things a call names besides its hostile argument.
struct Real {
    GameTexture* texture;
    void* element;    // a text button of "main"
    void* table;      // a table element of "main"
    BlockNode* node;  // a root of the sweeping mod's own, holding the int key "k"
};

// What a call answers when it fails.
enum class Failure { Zero, EmptyText, None };
// When a real handle's call with hostile arguments must fail: always, unless the hostile text
// is the read-only page's "" (a valid empty text there) or null as well (which the operation
// reads as ""), or unless the integer is 0 (a valid index or a value the operation accepts).
enum class When { Always, UnlessEmptyText, UnlessNullOrEmptyText, UnlessZero, Never };

// A slot's call: (handle, p the hostile pointer, n the hostile integer, the real things).
using Call = std::function<uintptr_t(ModHandle*, void*, int, const Real&)>;

struct Slot {
    const char* name;
    Failure failure;
    When when;
    Call call;
};

template <typename T>
uintptr_t Answer(T value) {
    return (uintptr_t)(value);
}

// A hostile pointer as the record a slot reads, or as the one it fills.
template <typename Record>
const Record* In(void* p) {
    return static_cast<const Record*>(p);
}
template <typename Record>
Record* Out(void* p) {
    return static_cast<Record*>(p);
}
// A hostile pointer as the text a slot reads.
inline const char* AsText(void* p) { return static_cast<const char*>(p); }

// The hostile integer as an index into count items: 0 becomes the first one past the end.
inline int PastTheEnd(int n, int count) { return n == 0 ? count : n; }

// The mods installed for the mods table, and the capabilities the one mod declares.
constexpr int kInstalledMods = 1;
constexpr int kDeclared = 2;

// The first tables' slots, each in the file of its name (LauncherSlots.cpp and on): launcher,
// box menu, objects menu, render, textures, console, config, input, mods, sprite font, stage.
std::vector<Slot> LauncherSlots();
std::vector<Slot> BoxMenuSlots();
std::vector<Slot> ObjectsMenuSlots();
std::vector<Slot> RenderSlots();
std::vector<Slot> TexturesSlots();
std::vector<Slot> ConsoleSlots();
std::vector<Slot> ConfigSlots();
std::vector<Slot> InputSlots();
std::vector<Slot> ModsSlots();
std::vector<Slot> SpriteFontSlots();
std::vector<Slot> StageSlots();

// The block-document table's slots (BlockDocumentSlots.cpp).
std::vector<Slot> BlockDocumentSlots();
// The world table's level, room, entity and level-control slots (LevelSlots.cpp).
std::vector<Slot> LevelSlots();
// The world table's room slots (RoomSlots.cpp).
std::vector<Slot> RoomSlots();
// The world table's light, static and room-texture slots (LightingSlots.cpp).
std::vector<Slot> LightingSlots();
// The mmd table's model, mesh, property and served-name slots (MmdSlots.cpp).
std::vector<Slot> MmdSlots();
// The models a sweep may find present, 0 where one is not: the sweeping mod's load of a game
// model, its load of a served model file that carries a material trailer, and a model the
// other mod built.
struct PresentModels {
    uint32_t loaded;
    uint32_t served;
    uint32_t theirs;
};
// The mmd table's slots that name a model, aimed at each present model (MmdModelSlots.cpp).
std::vector<Slot> MmdModelSlots(const PresentModels& present);
// The mmd table's vertex-tool, colour and draw-watcher slots (VertexSlots.cpp).
std::vector<Slot> VertexSlots();
// The mmd table's drawing, room-model, matrix, tint and light slots (DrawingSlots.cpp).
std::vector<Slot> DrawingSlots();
// The mmd table's animation, box, model-file and material slots (AnimationSlots.cpp).
std::vector<Slot> AnimationSlots();
// The progress table's slots (ProgressSlots.cpp).
std::vector<Slot> ProgressSlots();
// The camera, sound and particles tables' slots (CameraSlots.cpp, SoundSlots.cpp,
// ParticleSlots.cpp).
std::vector<Slot> CameraSlots();
std::vector<Slot> SoundSlots();
std::vector<Slot> ParticleSlots();
// The HUD table's slots (HudSlots.cpp).
std::vector<Slot> HudSlots();
// The shader table's slots (ShaderSlots.cpp).
std::vector<Slot> ShaderSlots();
// Its model draw aimed at each present model (ShaderSlots.cpp).
std::vector<Slot> ShaderModelSlots(const PresentModels& present);
// The ulk table's slots, their indices naming parts of the given model of the sweeping mod's,
// or none for 0 (UlkSlots.cpp).
std::vector<Slot> UlkSlots(int32_t model);
// The scores table's slots (ScoresSlots.cpp).
std::vector<Slot> ScoresSlots();
// The player table's slots (PlayerSlots.cpp).
std::vector<Slot> PlayerSlots();
// The bonuses table's slots (BonusSlots.cpp).
std::vector<Slot> BonusSlots();
// The inventory table's slots (InventorySlots.cpp).
std::vector<Slot> InventoryTableSlots();
// The monsters table's spawning, kind, take-over, touch and kill slots (MonsterSpawnSlots.cpp).
std::vector<Slot> MonsterSpawnSlots();
// Its type, living-monster, placement, box and animation slots (MonsterSlots.cpp).
std::vector<Slot> MonsterSlots();
// The ctrls table's slots (CtrlsSlots.cpp).
std::vector<Slot> CtrlsSlots();
// The demo table's slots (DemoSlots.cpp).
std::vector<Slot> DemoSlots();
// The level editor table's slots (EditorSlots.cpp).
std::vector<Slot> EditorSlots();
// Its grid, maze and file slots (EditorFileSlots.cpp).
std::vector<Slot> EditorFileSlots();
