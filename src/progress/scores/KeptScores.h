// The "scores" section of a mod's kept settings: key level + "|" + name, values [level, name,
// value, points]. Kept entries are written back into the table at the mod's load, or on the
// first frame after the game has built its table.
#pragma once

#include <vector>

#include "progress/scores/ScoreWalk.h"
#include "progress/scores/ScoreWrites.h"

struct ModHandle;

namespace KeptScores {

// Keep's body for the entry at place: 1, or 0 with the mod's last error set.
int Keep(ModHandle* handle, int32_t index, const ScoreRecords::Entry& entry, bool keep,
         bool sealed);
// At the mod's load, before its OxelInit: each kept entry written into the table, or the
// handle queued (once) until the table is up.
void Apply(ModHandle* handle);
// The post-update entry: the queued handles applied, in order, once the table is up.
void Tick();
// At the mod's unload, before its writes are undone: each kept entry it changed takes the
// values the entry has now.
void Refresh(ModHandle* handle, const std::vector<ScoreWrites::Write>& writes);
// The handle out of the queue.
void Unqueue(ModHandle* handle);
void Forget();

}  // namespace KeptScores
