/*
 * Fills one static table of score functions and passes it to ModApi once both game addresses
 * resolve. A nonzero table.size shows that Install got past that check, and PutBackKept does
 * nothing without it. When a mod is dropped, its logged writes go to the kept scores first and are
 * then withdrawn.
 */
#include "progress/scores/ScoresCapability.h"

#include <cstddef>
#include <vector>

#include "core/frame/FrameLists.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/mods/ModApi.h"
#include "progress/scores/KeptScores.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreOperations.h"
#include "progress/scores/ScoreSaverHook.h"
#include "progress/scores/ScoreWrites.h"

namespace ScoresCapability {

namespace {

::ScoresInterface table{};

constexpr uint32_t kTableSize = 60;
static_assert(sizeof(::ScoresInterface) == kTableSize, "the scores table's size word");

}  // namespace

bool Install() {
    if (HostModule::GameAddress(ScoreGame::kTableAddress) == 0 ||
        HostModule::GameAddress(ScoreGame::kSaverAddress) == 0) {
        Log::Write(LogLevel::Error,
                   "The score table is not where it was expected, scores are not offered");
        return false;
    }
    table.size = kTableSize;
    ScoreOperations::FillSlots(table);
    ScoreSaverHook::Place();
    PostUpdateCallbackList::Append(&KeptScores::Tick);
    table.Keep = &ScoreOperations::Keep;
    ModApi::SetTable(offsetof(OxelHost, scores), &table);
    Log::Write(LogLevel::Info, "Scores interface installed");
    return true;
}

void PutBackKept(ModHandle* handle) {
    if (handle == nullptr || table.size == 0) return;
    KeptScores::Apply(handle);
}

void DropMod(ModHandle& handle) {
    // Copied up front, since Withdraw takes these writes out of the log. A second drop finds none
    // and stops after Unqueue.
    const std::vector<ScoreWrites::Write> writes = ScoreWrites::Of(&handle);
    KeptScores::Unqueue(&handle);
    if (writes.empty()) return;
    // Held until the return, so table changes made by Refresh and Withdraw are not logged as new
    // writes.
    const ScoreWrites::Undoing undoing;
    KeptScores::Refresh(&handle, writes);
    ScoreWrites::Withdraw(&handle);
}

void RemoveHooks() { ScoreSaverHook::Remove(); }

void Uninstall() {
    RemoveHooks();
    ScoreWrites::Forget();
    KeptScores::Forget();
    table = ::ScoresInterface{};
}

const ::ScoresInterface& Table() { return table; }

}  // namespace ScoresCapability
