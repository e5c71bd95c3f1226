// The spawning and placing slots of the monsters table, their hooks, and their part of a mod's
// unload and of the uninstall. Each operation admits the handle and clears the last error;
// OnAppear sets one, and so does a change to a room the game is building.
#include "core/mods/Operation.h"
#include "core/mods/ReleaseSlots.h"
#include "world/monsters/MonsterListeners.h"
#include "world/monsters/MonsterPlacing.h"
#include "world/monsters/SpawnHooks.h"
#include "world/monsters/SpawningAndKinds.h"
#include "world/monsters/TaughtNames.h"
#include "world/shared/ListenerRelease.h"
#include "world/shared/ModRecord.h"
#include "world/shared/WalkedRoom.h"

namespace {

// Passed for the room the player is in. RemovePlaced reads every negative room that way, not just
// this value.
constexpr int32_t kCurrentRoom = -1;

// The table's own Kill, which RemovePlaced of the current room answers with.
int(OXEL_CALL* tableKill)(ModHandle* handle, int index) = nullptr;

bool CopyInfo(const MonsterPlaceInfo* info, MonsterPlaceInfo& out) {
    return ModRecord::ReadUpTo(info, out);
}

// Shared by Place and PlaceInRoom. The mod's record is copied before anything else, so placing
// works from a local copy, and a record that cannot be read is turned away before the room is
// asked about. Either refusal answers 0.
int PlaceFrom(ModHandle* handle, int room, const MonsterPlaceInfo* info) {
    MonsterPlaceInfo copy{};
    if (!CopyInfo(info, copy) || WalkedRoom::Refuse(handle, room)) return 0;
    return MonsterPlacing::PlaceOfType(room, copy);
}

}  // namespace

namespace MonsterOps {

using ListenerRelease::Listen;

int OXEL_CALL TeachSpawnName(ModHandle* handle, const char* name, const char* movement) {
    return Operation::Run("a mod's call of TeachSpawnName", handle, 0, LastError::Clear, [&] {
        // Taught names are spawned by the detour of Monster_SpawnPlacement, so without that hook a
        // name is not accepted at all.
        return SpawnHooks::SpawnPlaced() ? TaughtNames::Teach(handle, name, movement) : 0;
    });
}

int OXEL_CALL SetSpawnNameCallback(ModHandle* handle, const char* name, MonsterThinkFunction fn,
                                   void* user) {
    return Operation::Register("a mod's call of SetSpawnNameCallback", handle, 0, LastError::Clear,
                               [&] { return TaughtNames::SetCallback(handle, name, fn, user); });
}

int OXEL_CALL Spawn(ModHandle* handle, const char* type, int cx, int cy) {
    return Operation::Run("a mod's call of Spawn", handle, 0, LastError::Clear, [&] {
        // The short form of Place: it builds the record itself, with every field but size, type,
        // cx and cy left at zero. As the record is already local, it skips CopyInfo and goes
        // straight to PlaceOfType, after the same room check PlaceFrom makes.
        MonsterPlaceInfo info{};
        info.size = sizeof info;
        info.type = type;
        info.cx = cx;
        info.cy = cy;
        if (WalkedRoom::Refuse(handle, kCurrentRoom)) return 0;
        return MonsterPlacing::PlaceOfType(kCurrentRoom, info);
    });
}

int OXEL_CALL Place(ModHandle* handle, const MonsterPlaceInfo* info) {
    return Operation::Run("a mod's call of Place", handle, 0, LastError::Clear,
                          [&] { return PlaceFrom(handle, kCurrentRoom, info); });
}

int OXEL_CALL PlaceInRoom(ModHandle* handle, int room, const MonsterPlaceInfo* info) {
    return Operation::Run("a mod's call of PlaceInRoom", handle, 0, LastError::Clear,
                          [&] { return PlaceFrom(handle, room, info); });
}

int OXEL_CALL SetMovement(ModHandle* handle, int index, const char* species) {
    return Operation::Run("a mod's call of SetMovement", handle, 0, LastError::Clear,
                          [&] { return MonsterPlacing::SetMovement(index, species); });
}

int OXEL_CALL Unplace(ModHandle* handle, int room, int index) {
    return Operation::Run("a mod's call of Unplace", handle, 0, LastError::Clear,
                          [&] { return MonsterPlacing::Unplace(room, index); });
}

int OXEL_CALL RemovePlaced(ModHandle* handle, int room, int index) {
    return Operation::Run("a mod's call of RemovePlaced", handle, 0, LastError::Clear, [&] {
        // The game's kill takes the monster out of the entity list the walk is building.
        if (WalkedRoom::Refuse(handle, room)) return 0;
        // In the current room the monster is alive, so removing it means killing it:
        // RemovePlaced(handle, -1, 4) becomes tableKill(handle, 4). The pointer is null before
        // FillSlots and after Uninstall, and the answer is then 0.
        if (room < 0) return tableKill != nullptr ? tableKill(handle, index) : 0;
        return MonsterPlacing::RemovePlaced(room, index);
    });
}

uint32_t OXEL_CALL OnSpawn(ModHandle* handle, MonsterSpawnFunction fn, void* user) {
    return Operation::Register(
        "a mod's call of OnSpawn", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            // A null routine is refused without setting an error, unlike in OnAppear. The hook
            // needs no check here, because FillSlots fills this slot only when the spawn is
            // hooked.
            if (fn == nullptr) return 0;
            // ReleaseSpawn and ReleaseAppear share one routine, ReleaseSlots::Release, so the
            // matching remove function is handed over here, along with the one that adds the
            // listener.
            return Listen(
                handle, [&] { return MonsterListeners::AddSpawn(handle, fn, user); },
                &MonsterListeners::RemoveSpawn);
        });
}

uint32_t OXEL_CALL OnAppear(ModHandle* handle, MonsterAppearFunction fn, void* user) {
    return Operation::Register(
        "a mod's call of OnAppear", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            // This slot is filled even when the hook failed, so the hook is checked on each call
            // and the mod gets an error it can read. The null routine is judged first: with both
            // wrong, the code is OXEL_ERROR_BAD_ARGUMENT.
            if (fn == nullptr || !SpawnHooks::SpawnPlaced()) {
                return ModError::Set(
                    handle, fn == nullptr ? OXEL_ERROR_BAD_ARGUMENT : OXEL_ERROR_NOT_IN_THIS_BUILD,
                    "the spawner is not hooked, so nothing can be told about a "
                    "monster appearing");
            }
            return Listen(
                handle, [&] { return MonsterListeners::AddAppear(handle, fn, user); },
                &MonsterListeners::RemoveAppear);
        });
}

}  // namespace MonsterOps

namespace MonsterSpawning {

bool FillSlots(MonstersInterface& table) {
    using namespace MonsterOps;
    // Kill has to be in the table before this runs. It is read once, so a later change to the slot
    // does not reach RemovePlaced.
    tableKill = table.Kill;
    const bool spawn = SpawnHooks::PlaceSpawnPlacement();
    // Monster_ParseSpawn is tried only when the spawn hook is in. If the spawn holds and the parse
    // fails, the two name slots stay null while OnSpawn and Unplace below are still filled; if the
    // spawn fails, all of these stay null.
    if (spawn && SpawnHooks::PlaceParseSpawn()) {
        table.TeachSpawnName = &TeachSpawnName;
        table.SetSpawnNameCallback = &SetSpawnNameCallback;
    }
    // These seven do not depend on a hook to be filled; what they can do without one is settled
    // when they are called.
    table.Spawn = &Spawn;
    table.Place = &Place;
    table.SetMovement = &SetMovement;
    table.OnAppear = &OnAppear;
    table.ReleaseAppear = &ReleaseSlots::Release;
    table.PlaceInRoom = &PlaceInRoom;
    table.RemovePlaced = &RemovePlaced;
    if (spawn) {
        table.OnSpawn = &OnSpawn;
        table.ReleaseSpawn = &ReleaseSlots::Release;
        table.Unplace = &Unplace;
    }
    return spawn;
}

void RestoreTaughtThinks(ModHandle* mod) { TaughtNames::RestoreThinks(mod); }
void DropSpawnListeners(ModHandle* mod) { MonsterListeners::DropSpawn(mod); }
void DropTaughtNames(ModHandle* mod) { TaughtNames::DropMod(mod); }

// Goes by the address of the routine and not by the mod, so it covers the handlers of taught names
// as well as the spawn and appear listeners.
void DropCode(const CodeRange& code) {
    TaughtNames::DropCode(code);
    MonsterListeners::DropCode(code);
}

void Uninstall() {
    // The hooks go first, so that the game no longer enters the detours by the time the lists they
    // read are emptied.
    SpawnHooks::RemoveSpawnHooks();
    TaughtNames::Forget();
    MonsterListeners::Forget();
    tableKill = nullptr;
}

}  // namespace MonsterSpawning
