// First-change backups of level data a mod changes, each carrying the LevelStamp of the level
// it was taken in: one per owner and key within a level. A backup from an earlier level is
// stale and is dropped, never written into whatever level is loaded now. Key holds what names
// the changed thing (a room and an index, an entity pointer, the array a count belongs to).
#pragma once

#include "core/mods/FirstChangeBackups.h"
#include "world/access/World.h"

template <typename Key, typename Value>
class StampedBackups : public FirstChangeBackups<Key, Value> {
public:
    using Base = FirstChangeBackups<Key, Value>;
    StampedBackups() : Base(Base::First::OfEachMod, &World::LevelStamp) {}
};
