/*
 * Notices when the world's level stamp changes and has the kind and take-over lists keep what
 * belongs to the new one; the last stamp seen makes repeated calls cheap.
 */
#include "world/monsters/MonsterLevel.h"

#include "world/access/World.h"
#include "world/monsters/MonsterKindList.h"
#include "world/monsters/TakeOvers.h"

namespace {

uint32_t stampSeen = 0;

}  // namespace

namespace MonsterLevel {

void Catch() {
    const uint32_t stamp = World::LevelStamp();
    if (stamp == stampSeen) return;
    stampSeen = stamp;
    // At stamp 8 the window is 7 with a level loaded, else 8.
    const uint32_t window = World::HasLevel() ? stamp - 1 : stamp;
    MonsterKindList::KeepLevel(stamp, window);
    TakeOvers::KeepLevel(stamp, window);
}

void Reset() { stampSeen = World::LevelStamp(); }

}  // namespace MonsterLevel
