// The operations on the monsters living in the current room: describing, handles, finding by
// name and cell, boxes, moving, killing and animating them.
#include <algorithm>
#include <cstring>

#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ObjectAnim.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/access/PlacementRules.h"
#include "world/access/World.h"
#include "world/monsters/CellName.h"
#include "world/monsters/LivingMonsters.h"
#include "world/monsters/MonsterGame.h"
#include "world/monsters/MonsterInfo.h"
#include "world/monsters/MonsterOperations.h"
#include "world/monsters/SpawnHooks.h"

namespace {

using KillRoutine = int32_t(__attribute__((cdecl)) *)(GameEntity* entity);

constexpr size_t kKillRow = SignatureTable::RowOf("Monster_Kill");
// The row is looked up while compiling, so a name missing from the table stops the build instead
// of giving Kill a bad row at run time.
static_assert(kKillRow < SignatureTable::kRowCount, "Monster_Kill is a table row");

// Offsets from the scene's address. The numbers fit together: 512 records of 104 bytes take 0xD000
// bytes, and 0x1538 + 0xD000 = 0xE538, so the count lies directly behind the last record. Changing
// one of the four means checking the others.
constexpr uint32_t kDrawRecords = 0x1538;
constexpr uint32_t kDrawCount = 0xE538;
constexpr uint32_t kDrawSize = 104;
constexpr int32_t kMaxDraws = 512;

// The living monster at index, with the operation's error when there is none.
GameEntity* Living(ModHandle* handle, int index, const char* format) {
    GameEntity* entity = LivingMonsters::At(index);
    // The index is the only value passed along, so a format given to this function must hold
    // exactly one integer placeholder.
    if (entity == nullptr) ModError::Set(handle, OXEL_ERROR_NOT_FOUND, format, index);
    return entity;
}

// The placement was found readable whole, its name with it: no second check for the name.
bool Matches(const MonsterPlacement* placement, const char* name, int32_t cx, int32_t cy) {
    // IsName comes first, so strcmp runs only on a field that passed as a name; a placement whose
    // name does not pass matches nothing.
    if (!PlacementRules::IsName(placement->name) || std::strcmp(placement->name, name) != 0) {
        return false;
    }
    // Without a cell the name alone decides, so the callers get the first match in their order.
    // Testing cx is enough because ParseCellName sets both numbers or leaves both at -1.
    if (cx < 0) return true;
    // The placement's position is compared, not the entity's own, so the cell in the text is the
    // one the placement names, not necessarily where the monster is now.
    const float dx = placement->position[0] - World::CellCentreX(cx);
    const float dy = placement->position[1] - World::CellCentreY(cy);
    // The placement must lie less than 0.05 from the cell's centre on both axes. One set 0.1 off
    // centre is not found by its cell, though it is still found by its name alone.
    return dx > -0.05f && dx < 0.05f && dy > -0.05f && dy < 0.05f;
}

int BoxOut(ModHandle* handle, const RoomBox& box, MonsterBox* out) {
    if (out == nullptr) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                             "GetBox was given nowhere to put the box");
    }
    MonsterBox answer{};
    // The size goes in before the record is handed to ModRecord::Write, and the values are copied
    // by the size of the answer's own array.
    answer.size = sizeof answer;
    std::memcpy(answer.values, box.values, sizeof answer.values);
    return ModRecord::Write(out, answer) != 0 ? 1 : 0;
}

int BoxIn(ModHandle* handle, RoomBox& box, const MonsterBox* record) {
    MonsterBox given{};
    // The record is read into a local first, so a refused one leaves the box of the living monster
    // as it was.
    if (!ModRecord::Read(record, sizeof given, given)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetBox was given no box to write");
    }
    std::memcpy(box.values, given.values, sizeof given.values);
    return 1;
}

// Box 0 the main box, 2 the object box; any other number with the table's error.
RoomBox* LivingBox(ModHandle* handle, GameEntity* entity, int box) {
    // The pointer leads into the entity itself. What BoxIn writes through it changes the living
    // monster at once, and it must not be kept beyond the operation.
    if (box == 0) return &entity->mainBox;
    if (box == 2) return &entity->objectBox;
    ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                  "a living monster carries the main box and the object box, not %d", box);
    return nullptr;
}

// The draw's index in the game's draw array; -1 when it is not one of its records.
int32_t DrawIndex(const void* draw) {
    const uintptr_t scene = HostModule::GameAddress(GraphicsGame::kScene);
    const auto* count = reinterpret_cast<const int32_t*>(scene + kDrawCount);
    // The count must be committed before it is read, and a value outside 1 to 512 is taken to mean
    // there is no usable draw array.
    if (!Memory::IsCommitted(count, sizeof *count) || *count < 1 || *count > kMaxDraws) return -1;
    const auto address = reinterpret_cast<uintptr_t>(draw);
    const uintptr_t first = scene + kDrawRecords;
    // The lower bound is tested before the subtraction, which would wrap round for a smaller
    // unsigned address. A pointer into the middle of a record is refused: first + 208 gives index
    // 2, while first + 210 leaves a remainder of 2 and gives -1.
    if (address < first || (address - first) % kDrawSize != 0) return -1;
    const auto index = static_cast<int64_t>((address - first) / kDrawSize);
    // A whole record can still lie beyond the draws in use, so the index is held against the
    // current count as well.
    return index < *count ? static_cast<int32_t>(index) : -1;
}

// The entity of the level's list that owns draw index: each shown entity with a model owns one
// draw, and a second one with a second model.
GameEntity* DrawOwner(int32_t index) {
    // This is the address of the game's pointer to the first entity, not the entity, so the
    // pointer's own storage is checked before it is followed.
    auto* const* first =
        reinterpret_cast<GameEntity* const*>(HostModule::GameAddress(MonsterAddresses::kFirstEntity));
    if (!Memory::IsCommitted(first, sizeof *first)) return nullptr;
    int32_t draws = 0;
    GameEntity* entity = *first;
    for (int32_t walked = 0; entity != nullptr && walked < kMaxEntityWalk; ++walked) {
        if (!Memory::IsCommitted(entity, kGameEntitySize)) return nullptr;
        if ((entity->flags & kEntityHidden) == 0 && entity->model != nullptr) {
            // A running total stands for the draw numbers, which relies on the draws being in the
            // order of the list. If shown entities own 1, 2 and 1 draws, the totals are 1, 3 and
            // 4, so index 2 belongs to the second entity, the first whose total exceeds it. Hidden
            // entities and those without a model add nothing.
            draws += entity->model2 != nullptr ? 2 : 1;
            if (index < draws) return entity;
        }
        entity = entity->next;
    }
    return nullptr;
}

}  // namespace

namespace MonsterOps {

int OXEL_CALL GetCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(LivingMonsters::Count()); });
}

int OXEL_CALL Get(ModHandle* handle, int index, MonsterInfo* out) {
    return Operation::Run("a mod's call of Get", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        // The index is judged before the output pointer, so a bad index is reported as such even
        // when out is null. The count in the message costs a second walk, but only on this path.
        if (entity == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no monster %d; the room has %d", index,
                                 LivingMonsters::Count());
        }
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "Get was given nowhere to put the monster");
        }
        return ModRecord::Write(out, MonsterInfos::OfLiving(entity, index)) != 0 ? 1 : 0;
    });
}

int OXEL_CALL Kill(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of Kill", handle, 0, LastError::Clear, [&] {
        const uintptr_t address = Signatures::Resolved(kKillRow);
        GameEntity* entity = LivingMonsters::At(index);
        // The monster is looked for before the routine's address is judged, so a wrong index
        // answers "not found" whether or not killing is available.
        if (entity == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no monster %d to kill",
                                 index);
        }
        // Without the hook the kill is not offered, as the table's kill slots are not.
        if (address == 0 || !SpawnHooks::KillPlaced()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "there is no monster %d to kill", index);
        }
        // Read before the routine runs, because the entity is not touched again after that call. A
        // placement marked as decor is killed like the rest but left out of the kill count.
        const bool decor = LivingMonsters::PlacementOf(entity)->decor != 0;
        reinterpret_cast<KillRoutine>(address)(entity);
        // The count is raised here, after the game's routine has returned, so a kill refused above
        // does not change it.
        if (!decor) MonsterGame::CountKill();
        return 1;
    });
}

int OXEL_CALL Move(ModHandle* handle, int index, int a, int b, int c) {
    return Operation::Run("a mod's call of Move", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        if (entity == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no monster %d to move", index);
            // Failure is -1 and not 0, because every result of Step from 0 upwards is passed on to
            // the mod as it is.
            return -1;
        }
        const int32_t stepped = MonsterGame::Step(entity, a, b, c);
        // A negative step is reported as not available in this build, which keeps it apart from
        // the missing monster above even though the text is the same.
        if (stepped < 0) {
            ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD, "there is no monster %d to move",
                          index);
            return -1;
        }
        return stepped;
    });
}

int OXEL_CALL GetKillCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetKillCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(MonsterGame::KillCount()); });
}

int OXEL_CALL GetBox(ModHandle* handle, int index, MonsterBox* out) {
    // Fixed to box 2, the object box; the main box is reached only through GetBoxAt. The handle
    // check and the error handling happen in there, so this wrapper needs none of its own.
    return GetBoxAt(handle, index, 2, out);
}

int OXEL_CALL SetBox(ModHandle* handle, int index, const MonsterBox* record) {
    // Uses the same box number as GetBox, so a box that was read can be changed and written back
    // to the same place.
    return SetBoxAt(handle, index, 2, record);
}

int OXEL_CALL GetBoxAt(ModHandle* handle, int index, int box, MonsterBox* out) {
    return Operation::Run("a mod's call of GetBox", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = Living(handle, index, "there is no monster %d to read a box off");
        if (entity == nullptr) return 0;
        const RoomBox* found = LivingBox(handle, entity, box);
        // A wrong box number has already set its error in LivingBox, so the null is simply turned
        // into 0.
        return found != nullptr ? BoxOut(handle, *found, out) : 0;
    });
}

int OXEL_CALL SetBoxAt(ModHandle* handle, int index, int box, const MonsterBox* record) {
    return Operation::Run("a mod's call of SetBox", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = Living(handle, index, "there is no monster %d to write a box on");
        if (entity == nullptr) return 0;
        RoomBox* found = LivingBox(handle, entity, box);
        // LivingBox settles the box number before BoxIn looks at the record, so with both wrong
        // the mod is told about the box number.
        return found != nullptr ? BoxIn(handle, *found, record) : 0;
    });
}

uint32_t OXEL_CALL GetHandle(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of GetHandle", handle, 0u, LastError::Clear, [&] {
        GameEntity* entity = Living(handle, index, "there is no monster %d in this room");
        // HandleOf refreshes the table before searching it, so a monster that appeared since the
        // last refresh can be given its handle here.
        return entity != nullptr ? LivingMonsters::HandleOf(entity) : 0u;
    });
}

int OXEL_CALL IndexOfHandle(ModHandle* handle, uint32_t monster) {
    return Operation::Run("a mod's call of IndexOfHandle", handle, 0, LastError::Clear, [&] {
        constexpr char kGone[] = "monster %u is not in this room any more";
        // Handle numbers start at 1, so 0 cannot name a monster that has left. It is reported as a
        // bad argument, while a number without a living owner is reported as not found.
        if (monster == 0) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, kGone, monster);
            return -1;
        }
        // A handle without an entity passes null on to IndexOf, which answers -1, so a single test
        // below covers both a forgotten handle and an entity that is no longer a living monster.
        const int32_t index = LivingMonsters::IndexOf(LivingMonsters::EntityOfHandle(monster));
        if (index < 0) ModError::Set(handle, OXEL_ERROR_NOT_FOUND, kGone, monster);
        return static_cast<int>(index);
    });
}

uint32_t OXEL_CALL Find(ModHandle* handle, const char* text) {
    return Operation::Run("a mod's call of Find", handle, 0u, LastError::Clear, [&]() -> uint32_t {
        char name[Monsters::kCellNameSpan];
        int32_t cx = -1, cy = -1;
        size_t length = 0;
        // The text is checked before the parser reads it, so the order of the two tests matters.
        // "spider_15_7" gives "spider" with 15 and 7; "j_skull" has only one '_', so it stays
        // whole with -1 and -1; "j_skull_3_4" gives "j_skull" with 3 and 4.
        if (!Memory::IsCommittedText(text, 4096, length) || !Monsters::ParseCellName(text, name, cx, cy)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                          "Find wants a name and a cell, like 'spider_15_7'");
            return 0;
        }
        // One walk, however many monsters stand before the one asked for: mods ask every
        // frame.
        for (const LivingWalk::HandleEntry& entry : LivingMonsters::Handles()) {
            if (Matches(entry.placement, name, cx, cy)) return entry.handle;
        }
        // The message names a cell only when the text held one; otherwise it would show -1,-1.
        if (cx < 0) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "no '%s' is standing in this room", name);
        } else {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "no '%s' is standing on %d,%d in this room",
                          name, cx, cy);
        }
        return 0;
    });
}

int OXEL_CALL FindPlaced(ModHandle* handle, int room, const char* text) {
    return Operation::Run("a mod's call of FindPlaced", handle, 0, LastError::Clear, [&] {
        char name[Monsters::kCellNameSpan];
        int32_t cx = -1, cy = -1;
        size_t length = 0;
        // The text follows the same rules as in Find, but the search runs over the room's
        // placements, so a monster need not be living to be found.
        if (!Memory::IsCommittedText(text, 4096, length) || !Monsters::ParseCellName(text, name, cx, cy)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                          "FindPlaced wants a name and a cell, like 'spider_15_7'");
            return -1;
        }
        for (int32_t n = 0;; ++n) {
            const MonsterPlacement* placement = LivingMonsters::PlacedAt(room, n);
            // Null is the end of the placements and also the answer for a room that cannot be
            // resolved, so such a room ends in the not-found message below.
            if (placement == nullptr) break;
            // The answer is the number PlacedAt takes for the same room, counted over monster
            // placements only. Since 0 is the first of them, a failed search returns -1.
            if (Matches(placement, name, cx, cy)) return static_cast<int>(n);
        }
        if (cx < 0) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d was given no '%s'", room, name);
        } else {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d was given no '%s' on %d,%d", room,
                          name, cx, cy);
        }
        return -1;
    });
}

uint32_t OXEL_CALL HandleFromDraw(ModHandle* handle, const void* draw) {
    return Operation::Run("a mod's call of HandleFromDraw", handle, 0u, LastError::Clear,
                          [&]() -> uint32_t {
        const int32_t index = DrawIndex(draw);
        // The guard is needed: DrawOwner compares index with a running total, so -1 would be below
        // the first total and name the first shown entity as the owner.
        GameEntity* owner = index >= 0 ? DrawOwner(index) : nullptr;
        if (owner == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                          "that draw is not one of the world's entities - a room's own mesh, or "
                          "a mod's own");
            return 0;
        }
        // The owner comes from a list that holds more than monsters, so it must be found among the
        // living monsters before a handle is asked for. This gets its own message, apart from a
        // draw without an owner.
        if (LivingMonsters::IndexOf(owner) < 0) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                          "that draw belongs to something that is not a monster");
            return 0;
        }
        return LivingMonsters::HandleOf(owner);
    });
}

int OXEL_CALL PlayAnimation(ModHandle* handle, int index, const char* sequence) {
    return Operation::Run("a mod's call of PlayAnimation", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        size_t length = 0;
        // Refusals here answer 0 without an error text. An empty sequence name is refused along
        // with an unreadable one.
        if (entity == nullptr || !Memory::IsCommittedText(sequence, 256, length) || length == 0) {
            return 0;
        }
        void* anim = entity->animBlock.anim;
        // An entity without an animation object has nothing to play the sequence on, so it ends
        // here before SetSequence gets the pointer.
        if (anim == nullptr) return 0;
        return MonsterGame::SetSequence(anim, sequence, entity) ? 1 : 0;
    });
}

int OXEL_CALL GetAnimation(ModHandle* handle, int index, ObjectAnimInfo* out) {
    return Operation::Run("a mod's call of GetAnimation", handle, 0, LastError::Clear, [&] {
        GameEntity* entity = LivingMonsters::At(index);
        if (entity == nullptr || out == nullptr) return 0;
        // The block belongs to the entity and exists even without an animation, so its anim
        // pointer decides whether there is anything to describe.
        if (entity->animBlock.anim == nullptr) return 0;
        const ObjectAnimInfo info = ObjectAnim::Describe(&entity->animBlock);
        return ModRecord::Write(out, info) != 0 ? 1 : 0;
    });
}

}  // namespace MonsterOps
