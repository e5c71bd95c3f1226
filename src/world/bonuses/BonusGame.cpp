// Calls into the game at its fixed addresses. Every routine is checked mapped and every record
// checked readable before it is handed on: a game that moved on answers a failure, not a fault.
#include "world/bonuses/BonusGame.h"

#include "core/frame/GameStatic.h"
#include "core/game/GameRoutine.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/PropertyRow.h"
#include "world/access/World.h"
#include "world/shared/GameGlobal.h"

namespace {

using GrowRoutine = BonusType*(__attribute__((stdcall)) *)(BonusType** table, int32_t* count);
using ChainLookupRoutine = const uint8_t*(__attribute__((thiscall)) *)(void* table, int32_t count);
using PlayRoutine = void(__attribute__((cdecl)) *)(void* sound, const float* position,
                                                    int32_t zero, float volume, float pitch);

// On the 32-bit build this is a 4-byte sound pointer at +0 and a 4-byte float at +4, the two reads
// ChainSound makes.
constexpr size_t kChainSoundRecord = 8;  // {sound, float volume}

}  // namespace

namespace BonusGame {

void* Lookup(uint32_t resolver, const char* name) { return GameGlobal::Lookup(resolver, name); }

BonusType* FindByResId(const char* id) {
    using FindRoutine = BonusType*(__attribute__((cdecl)) *)(const char* id);
    const auto find = GameRoutineAt<FindRoutine>(WorldAddresses::kBonusFindByResId);
    return find != nullptr ? find(id) : nullptr;
}

// Adds one record through the game's own routine. It takes the addresses of the table pointer and
// the count, so it can change both; look up again any record pointer taken before the call.
BonusType* GrowTable() {
    const auto grow = GameRoutineAt<GrowRoutine>(BonusAddresses::kTableGrow);
    BonusType** table = GameStatic<BonusType*>::Now(BonusTable::kTableAddress);
    int32_t* count = GameStatic<int32_t>::Now(BonusTable::kCountAddress);
    // All three are tested before the call because a grow cannot be undone here.
    if (grow == nullptr || table == nullptr || count == nullptr) return nullptr;
    BonusType* record = grow(table, count);
    return Memory::IsCommitted(record, kBonusTypeSize) ? record : nullptr;
}

// True means the score routine was called; its return type is void, so nothing more is known.
bool AddScore(int32_t points, const float* position) {
    GameRun* run = World::Run();
    const auto score = GameRoutineAt<ScoreAddRoutine>(WorldAddresses::kScoreAdd);
    // World::Run vouches for 8 bytes only, enough for the player at +4. The score lies at 0xBDC,
    // so the record must be readable up to 0xBE0 (3040 bytes) before the routine may write it.
    if (run == nullptr || score == nullptr || !Memory::IsCommitted(run, kGameRunSize) ||
        run->player == nullptr) {
        return false;
    }
    score(run, points, position);
    return true;
}

// The caller keeps its own record, which may be a local, while the copy belongs to the game. Test
// the result for null before giving it to AddPlacement, which passes the placement on as it is.
BonusPlacement* CopyPlacement(const BonusPlacement& record) {
    const auto copy = GameRoutineAt<PlacementCopyRoutine>(WorldAddresses::kPlacementCopy);
    if (copy == nullptr) return nullptr;
    auto* placement = static_cast<BonusPlacement*>(copy(&record, kBonusPlacementSize));
    return Memory::IsCommitted(placement, kBonusPlacementSize) ? placement : nullptr;
}

bool AddPlacement(RoomBody* body, BonusPlacement* placement) {
    const auto add = GameRoutineAt<PlacementAddRoutine>(WorldAddresses::kPlacementAdd);
    if (add == nullptr || body == nullptr) return false;
    add(body, placement);
    return true;
}

// Lets a caller ask before it starts: a copy made while the adder is unmapped could not be put in
// a room.
bool PlacementRoutinesMapped() {
    return GameRoutineAt<PlacementCopyRoutine>(WorldAddresses::kPlacementCopy) != nullptr &&
           GameRoutineAt<PlacementAddRoutine>(WorldAddresses::kPlacementAdd) != nullptr;
}

GameEntity* NewEntity() {
    const auto allocate = GameRoutineAt<NewEntityRoutine>(WorldAddresses::kEntityAlloc);
    if (allocate == nullptr) return nullptr;
    GameEntity* entity = allocate();
    // The whole 1492-byte entity must be readable, since a caller may fill fields as far as the
    // last one, next at +0x5D0.
    return Memory::IsCommitted(entity, kGameEntitySize) ? entity : nullptr;
}

// Read the outputs only on true: an early failure leaves them untouched, while a record with a
// null sound has already written both.
bool ChainSound(int32_t count, void*& sound, float& volume) {
    const auto lookup = GameRoutineAt<ChainLookupRoutine>(BonusAddresses::kChainSoundLookup);
    // The lookup takes the table's address as its object, so the address itself is passed on, not
    // the word stored there.
    void* table = GameStatic<uint32_t>::Now(BonusAddresses::kChainSoundTable);
    if (lookup == nullptr || table == nullptr) return false;
    const uint8_t* found = lookup(table, count);
    if (!Memory::IsCommitted(found, kChainSoundRecord)) return false;
    std::memcpy(&sound, found, sizeof sound);
    std::memcpy(&volume, found + 4, sizeof volume);
    return sound != nullptr;
}

bool PlaySound(void* sound, const float* position, float volume) {
    // The address names a word that holds the routine's pointer, not the routine's code, hence
    // HeldAt here and At elsewhere.
    const auto play = GameRoutineHeldAt<PlayRoutine>(BonusAddresses::kSoundPlay);
    if (play == nullptr) return false;
    play(sound, position, 0, volume, 1.0f);
    return true;
}

void CountDown(uint32_t counter) {
    // There is no floor: 3 becomes 2, but 0 becomes -1, so call it once for each item taken. An
    // unmapped counter is skipped without a sign to the caller.
    if (int32_t* left = GameStatic<int32_t>::Now(counter)) --*left;
}

}  // namespace BonusGame
