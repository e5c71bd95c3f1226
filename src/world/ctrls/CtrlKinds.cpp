// The kind, record, borrow and block-text slots of the ctrls table, and what the capability's
// install, drop, code withdrawal and shutdown ask of them. Each slot admits the handle and
// clears the last error; failures are ApiErrors.
#include "world/ctrls/CtrlKinds.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/GameRoutine.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlKindList.h"
#include "world/ctrls/CtrlWalk.h"
#include "world/ctrls/GridWalkedBlocks.h"
#include "world/ctrls/KindRoutines.h"
#include "world/ctrls/MadeRecords.h"
#include "world/ctrls/RoomBlocks.h"
#include "world/shared/WalkedRoom.h"

namespace {

// Block text longer than this is refused as no text.
constexpr size_t kMaxBlockText = 1u << 20;

// The block text a mod passed, or null when it is null, empty or unreadable.
const char* BlockText(const char* text) {
    size_t length = 0;
    // IsCommittedText fills length, so it has to run before length is compared with 0.
    return Memory::IsCommittedText(text, kMaxBlockText, length) && length != 0 ? text : nullptr;
}

// Whether a record may be added to the room now: not while the game walks its records to build
// its entities, and not once it holds as many as the game frees entities of. The game builds
// one entity for each record and frees, as it leaves the room, only the first kMaxEntityWalk
// of its list: a record past them would leave its entity in the game's allocator for good.
bool Refused(ModHandle* handle, int room, const RoomBody* body) {
    // Callers simply return 0 on true and set no error of their own. The body is read below, so
    // they must have ruled out a null one first.
    if (WalkedRoom::Refuse(handle, room)) return true;
    // The player stands at the head of the list.
    if (body->placementCount + 1 < kMaxEntityWalk) return false;
    // Reached from a placementCount of kMaxEntityWalk - 1, where the player already makes the list
    // full. At kMaxEntityWalk - 2 one more record still fits.
    ModError::Set(handle, OXEL_ERROR_REFUSED,
                  "room %d holds as many things as the game keeps track of (%d)", room,
                  kMaxEntityWalk);
    return true;
}

// The null test matters: without it a null room would count as current whenever there is no
// current room body either.
bool IsCurrent(const RoomBody* room) {
    return room != nullptr && World::RoomBodyAt(World::CurrentRoomIndex()) == room;
}

// Entering ties each record to the mod and the room, which is what lets DropMod withdraw records
// by mod alone.
void EnterAll(ModHandle* owner, RoomBody* room, const std::vector<Placement*>& records) {
    for (Placement* record : records) MadeRecords::Enter(owner, room, record);
}

uint32_t IdOf(RoomBody* room, Placement* record) {
    CtrlIds::RebuildIfStale();
    return CtrlIds::IdOf(room, record);
}

// Owns the characters NameOf returns, since the list itself only gives out a temporary string.
std::string lastName;

}  // namespace

namespace CtrlKinds {

// Room -1 stands for the current room; CreateOn pairs the same number with the current room's
// body.
int OXEL_CALL Create(ModHandle* handle, const char* blockText) {
    return CreateInRoom(handle, -1, blockText);
}

// Answers how many records the text made, which can be more than one, or 0 on failure. Each
// refusal comes before the text is parsed, so a refused call leaves the room as it was.
int OXEL_CALL CreateInRoom(ModHandle* handle, int room, const char* blockText) {
    return Operation::Run("a mod's call of CreateInRoom", handle, 0, LastError::Clear, [&]() -> int {
        const char* text = BlockText(blockText);
        if (text == nullptr)
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Create was given no block to read");
        RoomBody* body = CtrlWalk::Room(room);
        if (body == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to put a ctrl in", room);
        }
        if (Refused(handle, room, body)) return 0;
        std::string walked;
        if (GridWalkedBlocks::Find(text, std::strlen(text), walked)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "$%s is found by a walk of the room's grid, not placed, so it "
                                 "needs CreateOn and the cells it is to be found on",
                                 walked.c_str());
        }
        const std::vector<Placement*> made = RoomBlocks::ParseIntoRoom(body, text);
        if (made.empty()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "the block made no ctrl; a missing $model or an unknown name "
                                 "does that");
        }
        EnterAll(handle, body, made);
        return static_cast<int>(made.size());
    });
}

// Builds in the current room only. The answer 1 says that the text was read, and is not a count as
// in CreateInRoom.
int OXEL_CALL CreateOn(ModHandle* handle, const char* blockText, const char* cells,
                       int cellCount) {
    return Operation::Run("a mod's call of CreateOn", handle, 0, LastError::Clear, [&]() -> int {
        const char* text = BlockText(blockText);
        if (text == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "CreateOn was given no block to read");
        }
        // The range is tested before the cast to size_t, where a negative count would turn into a
        // huge one. Fewer cells than the room has are fine: the rest count as not given.
        if (cells == nullptr || cellCount < 1 || cellCount > kRoomCells ||
            !Memory::IsCommitted(cells, static_cast<size_t>(cellCount))) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "CreateOn wants a grid of up to %d cells to build on", kRoomCells);
        }
        RoomBody* body = World::RoomBodyAt(World::CurrentRoomIndex());
        if (body == nullptr || body->tag != kRoomBodyTag) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room to put a ctrl in");
        }
        if (Refused(handle, -1, body)) return 0;
        // The grid is treated as one flat run of kRoomCells, so cells[i] follows the order the
        // rows lie in memory.
        RoomCell* grid = &body->cells[0][0];
        // The game's walk of the grid finds only the cells given; the others are blank
        // while it reads.
        std::vector<uint8_t> saved(kRoomCells);
        // With a count of 3 and the cells 'A', 0, 'B', the grid reads 'A', blank, 'B' and is blank
        // from cell 3 on. The characters replaced are saved for all cells, before any parsing
        // starts.
        for (int32_t i = 0; i < kRoomCells; ++i) {
            saved[i] = grid[i].character;
            const bool given = i < cellCount && cells[i] != 0;
            grid[i].character = given ? static_cast<uint8_t>(cells[i]) : ' ';
        }
        RoomBlocks::ParseIntoRoom(body, text);
        // Only the blanked cells get their old character back. In the example above cell 1 and
        // those from 3 on are restored, while cells 0 and 2 are left as they stand after the
        // parse.
        for (int32_t i = 0; i < kRoomCells; ++i) {
            if (i >= cellCount || cells[i] == 0) grid[i].character = saved[i];
        }
        return 1;
    });
}

// A kind lives in two places joined by its id: KindRegistry holds the name with the shared
// KindRoutines, and CtrlKindList holds the mod's own handler and user pointer. The registry goes
// first because it gives out the id and turns down a name already registered.
uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char* name, CtrlKindFunction fn,
                                void* user) {
    return Operation::Register(
        "a mod's call of RegisterKind", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            size_t length = 0;
            if (fn == nullptr || !Memory::IsCommittedText(name, KindRegistry::kMaxNameBytes, length) ||
                length == 0) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                              "a kind wants a name and a way to answer for it");
                return 0;
            }
            const uint32_t id =
                KindRegistry::Register(handle, name, &KindRoutines::Create, &KindRoutines::Take);
            if (id == 0) {
                ModError::Set(handle, OXEL_ERROR_REFUSED,
                              "'%s' is a kind something already registered", name);
                return 0;
            }
            CtrlKindList::Add({handle, id, name, fn, user});
            Log::Write(LogLevel::Info, "Ctrls: '%s' is kind %d", name, static_cast<int>(id));
            return id;
        });
}

// Answers the record's ctrl id, not its kind. The bytes are copied twice, here and by the game's
// copier, so the mod's buffer is neither changed nor kept by this call.
uint32_t OXEL_CALL MakeRecord(ModHandle* handle, int room, uint32_t kind, const void* bytes,
                              int length) {
    return Operation::Register(
        "a mod's call of MakeRecord", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            RoomBody* body = CtrlWalk::Room(room);
            CtrlKindList::Kind owned{};
            // Ownership is checked as well as existence, so one mod cannot make records of
            // another's kind.
            if (!CtrlKindList::Find(kind, owned) || owned.owner != handle) {
                ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "%d is not a kind this mod registered",
                              static_cast<int>(kind));
                return 0;
            }
            // The kind takes four bytes at the front, so 4 is the smallest length that holds it.
            // This also keeps zero and negative lengths from the size_t cast further down.
            if (bytes == nullptr || length <= 3) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                              "a record has to be at least its own kind wide");
                return 0;
            }
            if (length > CtrlKinds::kMaxRecordBytes) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                              "a record can be at most %d bytes wide", CtrlKinds::kMaxRecordBytes);
                return 0;
            }
            if (!Memory::IsCommitted(bytes, static_cast<size_t>(length))) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                              "MakeRecord was given bytes it cannot read");
                return 0;
            }
            if (body == nullptr) {
                ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                              "there is no room %d to put one in", room);
                return 0;
            }
            if (Refused(handle, room, body)) return 0;
            std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes),
                                      static_cast<const uint8_t*>(bytes) + length);
            // Whatever the mod put in the first four bytes is overwritten, so the record carries
            // the kind just checked for ownership.
            std::memcpy(copy.data(), &kind, sizeof kind);
            // Both routines are looked up before either is called. Otherwise a missing add would
            // leave a copied record that belongs to no room.
            const auto copier = GameRoutineAt<PlacementCopyRoutine>(WorldAddresses::kPlacementCopy);
            const auto add = GameRoutineAt<PlacementAddRoutine>(WorldAddresses::kPlacementAdd);
            auto* record = copier != nullptr && add != nullptr
                               ? static_cast<Placement*>(
                                     copier(copy.data(), static_cast<uint32_t>(length)))
                               : nullptr;
            if (record == nullptr) {
                ModError::Set(handle, OXEL_ERROR_REFUSED, "the game would not keep the record");
                return 0;
            }
            // The record joins the room's list before Dispatch, so a handler that is called from
            // there already finds it in its room.
            add(body, record);
            MadeRecords::Enter(handle, body, record);
            // A record made while a room file is read is built with that room's others.
            if (IsCurrent(body) && World::RoomBeingBuilt() == nullptr) {
                KindRegistry::Dispatch(body, record);
            }
            // If the record was given an id during Dispatch, IdOf returns that same one; otherwise
            // it gets the next.
            return IdOf(body, record);
        });
}

// Lets the game parse the block and ties a new nameless kind to the first record made. The answer
// is that record's ctrl id; the kind's own id appears only in the log.
uint32_t OXEL_CALL Borrow(ModHandle* handle, int room, const char* blockText, CtrlKindFunction fn,
                          void* user) {
    return Operation::Register(
        "a mod's call of Borrow", handle, 0u, LastError::Clear, [&]() -> uint32_t {
            const char* text = BlockText(blockText);
            if (text == nullptr || fn == nullptr) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                              "Borrow wants a block and a handler to hear it");
                return 0;
            }
            RoomBody* body = CtrlWalk::Room(room);
            if (body == nullptr) {
                ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                              "there is no room %d to borrow into", room);
                return 0;
            }
            if (Refused(handle, room, body)) return 0;
            const std::vector<Placement*> made = RoomBlocks::ParseIntoRoom(body, text);
            if (made.empty()) {
                ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "the block made nothing to borrow");
                return 0;
            }
            // All the records are entered for the mod before the kind is registered, so they are
            // still withdrawn with it if registration fails.
            EnterAll(handle, body, made);
            Placement* record = made.front();
            // Eight hex digits, not %p: the two C runtimes print %p differently.
            char name[32];
            // The address keeps names apart among live records. A record at 0x00A41C20 gives
            // "borrowed.00A41C20", 17 characters and a terminator, well inside the 32.
            std::snprintf(name, sizeof name, "borrowed.%08X",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(record)));
            const uint32_t id =
                KindRegistry::Register(handle, name, &KindRoutines::Create, &KindRoutines::Take);
            if (id == 0) return 0;
            // The empty name makes the list's Named pass over this kind, so a room file cannot
            // reach it even by writing the name registered above.
            CtrlKindList::Add({handle, id, "", fn, user});
            Log::Write(LogLevel::Info,
                       "Ctrls: borrowed kind %d, %d record(s) made, first at %p (kind %d)",
                       static_cast<int>(id), static_cast<int>(made.size()),
                       static_cast<void*>(record), static_cast<int>(record->placementClass));
            KindRegistry::AddBorrow(record, id);
            // The id is handed to Take directly, since nothing here writes it into the record as
            // MakeRecord does. The kind is listed by now, so a lookup by id finds its handler.
            if (IsCurrent(body)) KindRoutines::Take(body, record, id);
            return IdOf(body, record);
        });
}

void HookParseFile() { RoomBlocks::Hook(); }

// The pointer lasts until the next call, which overwrites the string; a caller that needs the name
// longer must copy it. An unknown or borrowed kind gives an empty string, never null.
const char* NameOf(uint32_t kind) {
    lastName = CtrlKindList::NameOf(kind);
    return lastName.c_str();
}

// The kinds go first, so a lookup made while the records are being withdrawn no longer finds a
// handler of this mod.
void DropMod(ModHandle* mod) {
    CtrlKindList::DropMod(mod);
    MadeRecords::Withdraw(mod);
}

// Drops just the kinds whose handler lies in the range; the records made of them are not touched
// here.
void DropCode(const CodeRange& code) { CtrlKindList::DropCode(code); }

void ForgetRecord(const Placement* record) { MadeRecords::ForgetRecord(record); }

// The hook goes before the lists it stands in front of are emptied.
void Shutdown() {
    RoomBlocks::Unhook();
    CtrlKindList::Forget();
    MadeRecords::Forget();
}

}  // namespace CtrlKinds
