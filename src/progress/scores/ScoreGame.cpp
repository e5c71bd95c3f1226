// ScoreTable_Insert takes the table in ECX, 0 in EDX and (points, castle) on the stack; the
// castle lookup its object in ECX, 0 in EDX and the path on the stack. Both remove their stack
// arguments, as fastcall routines do.
#include "progress/scores/ScoreGame.h"

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "progress/scores/ScoreWalk.h"

namespace ScoreGame {

namespace {

using InsertRoutine = ScoreRecords::Entry*(__attribute__((fastcall))*)(
    const ScoreRecords::Table*, uint32_t, int32_t, int32_t);
using SaverRoutine = void(__attribute__((thiscall))*)(const ScoreRecords::Table*);
using LookupRoutine = int32_t(__attribute__((fastcall))*)(void*, uint32_t, const char*);

}  // namespace

const ScoreRecords::Table* TableRecord() {
    return reinterpret_cast<const ScoreRecords::Table*>(HostModule::GameAddress(kTableAddress));
}

const ScoreRecords::Table* Table() { return ScoreWalk::Up(TableRecord()); }

bool InsertMapped() { return GameRoutineAt<InsertRoutine>(kInsertAddress) != nullptr; }

bool Save() {
    const ScoreRecords::Table* table = Table();
    const auto save = GameRoutineAt<SaverRoutine>(kSaverAddress);
    if (table == nullptr || save == nullptr) return false;
    save(table);
    return true;
}

ScoreRecords::Entry* Insert(int32_t points, int32_t castle,
                            std::optional<ScoreRecords::Entry>* pushedOff) {
    const ScoreRecords::Table* table = Table();
    const auto insert = GameRoutineAt<InsertRoutine>(kInsertAddress);
    if (table == nullptr || insert == nullptr) return nullptr;
    const int32_t before = ScoreWalk::CastleEntries(table, castle);
    std::optional<ScoreRecords::Entry> last;
    if (before > 0) {
        const ScoreRecords::Entry* entries = table->castles[castle]->entries;
        if (Memory::IsCommittedArray(entries, before, sizeof(ScoreRecords::Entry))) {
            last = entries[before - 1];
        }
    }
    ScoreRecords::Entry* entry = insert(table, 0, points, castle);
    // A castle that made room without growing let its last entry go.
    if (pushedOff != nullptr) {
        const bool inCastle = entry != nullptr && before > 0 &&
                              ScoreWalk::CastleEntries(table, castle) == before &&
                              entry >= table->castles[castle]->entries &&
                              entry < table->castles[castle]->entries + before;
        *pushedOff = inCastle ? last : std::nullopt;
    }
    return entry;
}

std::optional<int32_t> Lookup(const std::string& normalized) {
    void* object = reinterpret_cast<void*>(HostModule::GameAddress(kCastlesObjectAddress));
    const auto lookup = GameRoutineAt<LookupRoutine>(kLookupAddress);
    if (!Memory::IsCommitted(object, 4) || lookup == nullptr) return std::nullopt;
    return lookup(object, 0, normalized.c_str());
}

}  // namespace ScoreGame
