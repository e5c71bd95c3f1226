// The level's clocks and statistics, pause, carrying the player over, and the level starts
// and exits mods ask for: queued, and run by the game's own routines after the next present,
// where no frame of the level is under way.
#include <cstring>
#include <string>

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/render/RenderCapability.h"
#include "world/access/LevelEvents.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/WorldGame.h"
#include "world/world/WorldOperations.h"

namespace {

// At most one request waits at a time: StartLevel clears the leave flag and LeaveLevel clears the
// path, so the later of the two calls wins. An empty path means no start is waiting.
std::string pendingLevel;
bool leaveRequested = false;
// What the last PollBonusClock saw. Comparing it with the present state is how the end of the
// clock is noticed.
bool clockWasRunning = false;

// The longest level path a mod may queue.
constexpr size_t kMaxLevelPath = 1024;

// How many words GetLevelStats gathers, each from its own entry in WorldGame::kStatsOffsets.
constexpr uint32_t kStatsWords = 16;

bool OnBonusLevel() {
    const uint8_t* bonusLevel = WorldGame::BonusLevel();
    return bonusLevel != nullptr && *bonusLevel != 0;
}

// Render's present detour runs the after-present list; without it nothing queued would run.
bool PresentHooked() { return RenderCapability::Table().size != 0; }

// The lists keep the routines after the world's uninstall; they do nothing from then on.
bool Installed() { return World::Level() != nullptr; }

// A number below 0 (or none at all) counts as 0.
float AtLeastZero(float seconds) { return seconds >= 0.0f ? seconds : 0.0f; }

// The room step of each side Step answers: 1 right, 2 left, 3 up the grid, 4 down.
constexpr int32_t kStepX[5] = {0, 1, -1, 0, 0};
// Read together with kStepX at the same index: side 3 gives (0, -1) and side 4 gives (0, 1). Entry
// 0 only fills the place so that sides can index directly.
constexpr int32_t kStepY[5] = {0, 0, 0, -1, 1};

}  // namespace

namespace WorldOps {

float OXEL_CALL GetBonusClock(ModHandle* handle) {
    return Operation::Run("a mod's call of GetBonusClock", handle, 0.0f, LastError::Clear,
                          []() -> float {
                              const float* clock = WorldGame::BonusClock();
                              // Off a bonus level the answer is 0 even if the clock's memory holds
                              // a number, so a mod cannot tell that case from a clock that has run
                              // out.
                              return OnBonusLevel() && clock != nullptr ? *clock : 0.0f;
                          });
}

// Setting 0 on a clock the last poll saw running makes the next PollBonusClock find it stopped,
// which fires the clock-ended event just as running out does.
int OXEL_CALL SetBonusClock(ModHandle* handle, float seconds) {
    return Operation::Run("a mod's call of SetBonusClock", handle, 0, LastError::Clear,
                          [&]() -> int {
                              float* clock = WorldGame::BonusClock();
                              if (!OnBonusLevel() || clock == nullptr) {
                                  return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                                       "only a bonus level runs a clock");
                              }
                              *clock = AtLeastZero(seconds);
                              return 1;
                          });
}

float OXEL_CALL GetLevelTime(ModHandle* handle) {
    return Operation::Run("a mod's call of GetLevelTime", handle, 0.0f, LastError::Clear,
                          []() -> float {
                              const float* time = WorldGame::LevelTime();
                              return time != nullptr ? *time : 0.0f;
                          });
}

// Needs only the level's time to be reachable, not a bonus level. A negative number is stored as
// 0.
int OXEL_CALL SetLevelTime(ModHandle* handle, float seconds) {
    return Operation::Run("a mod's call of SetLevelTime", handle, 0, LastError::Clear,
                          [&]() -> int {
                              float* time = WorldGame::LevelTime();
                              if (time == nullptr) {
                                  return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                                       "there is no level running to time");
                              }
                              *time = AtLeastZero(seconds);
                              return 1;
                          });
}

int OXEL_CALL CarryOver(ModHandle* handle, int side) {
    return Operation::Run("a mod's call of CarryOver", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* player = World::FindPlayer();
        GameRun* run = World::Run();
        // The run is checked over its whole size because the pointer alone does not show that the
        // record behind it can be read.
        if (player == nullptr || run == nullptr ||
            !Memory::IsCommitted(run, kGameRunSize)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no player in a room to carry over");
        }
        // Also keeps the two step tables in range, which hold entries 0 to 4. It must stay ahead
        // of the lookups below.
        if (side < 1 || side > 4) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "%d is not a side Step answers with", side);
        }
        if (!WorldGame::CarryOver(run, player, side, kStepX[side], kStepY[side])) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "the game's room change was not found");
        }
        return 1;
    });
}

int OXEL_CALL GetLevelStats(ModHandle* handle, LevelStatsRecord* out) {
    return Operation::Run("a mod's call of GetLevelStats", handle, 0, LastError::Clear,
                          [&]() -> int {
        // A null pointer is told apart before the statistic is looked for. One that is not null
        // but cannot be written is caught by ModRecord::Write at the end.
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetLevelStats wants somewhere to answer");
        }
        const uint8_t* stats = WorldGame::LevelStats();
        if (stats == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the level statistic is not up yet");
        }
        LevelStatsRecord record{};
        record.size = sizeof record;
        // The game's numbers do not come as one block in the record's order, so each is copied
        // from its own offset. A local record is filled first and handed over in one write.
        for (uint32_t i = 0; i < kStatsWords; ++i) {
            std::memcpy(&record.words[i], stats + WorldGame::kStatsOffsets[i], sizeof(int32_t));
        }
        if (ModRecord::Write(out, record) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetLevelStats wants somewhere to answer");
        }
        return 1;
    });
}

int OXEL_CALL SetLevelStats(ModHandle* handle, const LevelStatsRecord* in) {
    return Operation::Run("a mod's call of SetLevelStats", handle, 0, LastError::Clear,
                          [&]() -> int {
        uint8_t* stats = WorldGame::LevelStats();
        // Only the size word is checked at first, since the size must be read before it is known
        // how much more of the record there is.
        if (stats == nullptr || !ModRecord::Readable(in, sizeof(uint32_t))) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the level statistic is not up yet");
        }
        // A shorter record writes the words it holds and nothing past its end.
        const uint32_t size = in->size < sizeof *in ? in->size : sizeof *in;
        // A size of 12 gives (12 - 4) / 4 = 2 words, and 14 gives 2 as well, since a part of a
        // word is dropped. A size above this build's record was cut down to it above, so the
        // offsets table is not overrun.
        const uint32_t words = (size - sizeof(uint32_t)) / sizeof(int32_t);
        if (!RangeCommitted(in, sizeof(uint32_t) + words * sizeof(int32_t), Access::kReadMask)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the level statistic is not up yet");
        }
        // Statistics beyond the words given keep the values they have, so a mod can change the
        // leading ones alone.
        for (uint32_t i = 0; i < words; ++i) {
            std::memcpy(stats + WorldGame::kStatsOffsets[i], &in->words[i], sizeof(int32_t));
        }
        return 1;
    });
}

int OXEL_CALL IsPaused(ModHandle* handle) {
    return Operation::Run("a mod's call of IsPaused", handle, 0, LastError::Keep, []() -> int {
        bool paused = false;
        // The && is taken before the ?:, so 1 needs both a query that worked and a game that is
        // paused. A pause state that cannot be read answers 0.
        return WorldGame::QueryPause(paused) && paused ? 1 : 0;
    });
}

// Any value but 0 pauses. The answer tells whether the switch was made, not whether the game is
// now paused.
int OXEL_CALL SetPaused(ModHandle* handle, int paused) {
    return Operation::Run("a mod's call of SetPaused", handle, 0, LastError::Keep,
                          [&] { return WorldGame::SwitchPause(paused != 0) ? 1 : 0; });
}

int OXEL_CALL StartLevel(ModHandle* handle, const char* path) {
    // The last error is set on failure but not cleared on success.
    return Operation::Run("a mod's call of StartLevel", handle, 0, LastError::Keep, [&]() -> int {
        if (!PresentHooked()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "Render_Present is not hooked, so no level can be started");
        }
        std::string_view text;
        if (path == nullptr || ModText::Read(path, kMaxLevelPath, text) != ModText::Status::Read ||
            text.empty()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "StartLevel wants a level path");
        }
        // The level starts after this call has returned, when the mod's own text may be gone, so
        // the request holds a copy. CheckLevel needs the ending null as well.
        const std::string copy(text);
        bool known = false;
        // Checked now so that the mod hears of a wrong path in this call. A check that could not
        // be made counts the same as an unknown level.
        if (!WorldGame::CheckLevel(copy.c_str(), known) || !known) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no level '%s'",
                                 copy.c_str());
        }
        // Reached only when every check has passed, so a refused StartLevel leaves an earlier
        // request standing. A second good one replaces the first.
        leaveRequested = false;
        pendingLevel = copy;
        return 1;
    });
}

// Only notes the wish, so 1 means the request was queued and not that the level has been left. It
// drops a start that was still waiting.
int OXEL_CALL LeaveLevel(ModHandle* handle) {
    return Operation::Run("a mod's call of LeaveLevel", handle, 0, LastError::Keep, [&]() -> int {
        if (!PresentHooked()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "Render_Present is not hooked, so no level can be left");
        }
        pendingLevel.clear();
        leaveRequested = true;
        return 1;
    });
}

}  // namespace WorldOps

namespace LevelRequests {

void StartPendingLevel() {
    Guard::Run("a level start a mod asked for", [] {
        // While no level object is there the request is not dropped; it waits for a later call or
        // for Forget.
        if (pendingLevel.empty() || !Installed()) return;
        const std::string path = pendingLevel;
        // Cleared before the game runs the level, so a start that goes wrong is not tried again at
        // each call, and a path queued while PlayFile is running is not wiped afterwards.
        pendingLevel.clear();
        WorldGame::PlayFile(path.c_str());
    });
}

void LeaveLevelNow() {
    Guard::Run("leaving the level as a mod asked", [] {
        if (!leaveRequested || !Installed()) return;
        // Cleared before the exit path is tried: a request whose exit path is missing logs one
        // warning rather than one for every call.
        leaveRequested = false;
        if (!WorldGame::RunExitPath()) {
            Log::Write(LogLevel::Warn, "LeaveLevel: the game's exit path was not found");
        }
    });
}

// Fires on the change from running to stopped, not on the state. With 0.4 seen at one poll and 0
// at the next, the event goes out once; the poll after that finds clockWasRunning false and stays
// quiet.
void PollBonusClock() {
    Guard::Run("the bonus clock's watch", [] {
        if (!Installed()) return;
        const float* clock = WorldGame::BonusClock();
        const bool bonusLevel = OnBonusLevel();
        const bool running = bonusLevel && clock != nullptr && *clock > 0.0f;
        // Being on a bonus level still is part of the test, so leaving one while its clock has
        // time left does not count as the clock's end.
        if (clockWasRunning && !running && bonusLevel) {
            World::FireLevelEvent(OXEL_BONUS_CLOCK_ENDED, -1, 0, -1, -1, -1);
        }
        // Updated on each poll that finds the world installed, also off a bonus level, so a clock
        // left behind there is forgotten at once.
        clockWasRunning = running;
    });
}

// Drops whatever is queued without running it. With clockWasRunning reset, the first poll
// afterwards cannot report an end of a clock seen before.
void Forget() {
    pendingLevel.clear();
    leaveRequested = false;
    clockWasRunning = false;
}

}  // namespace LevelRequests
