// First-change backups of level data a mod changes, each carrying the LevelStamp of the level
// it was taken in. A backup is taken once per owner and key within a level; a backup from an
// earlier level is stale and is dropped, never written into whatever level is loaded now.
// Key holds what names the changed thing (a room and an index, an entity pointer, the array
// a count belongs to) and compares with ==.
#pragma once

#include <cstdint>
#include <vector>

#include "world/access/World.h"

struct ModHandle;

template <typename Key, typename Value>
class StampedBackups {
public:
    struct Backup {
        ModHandle* owner;
        Key key;
        uint32_t stamp;
        Value saved;
    };

    // Keeps current under (owner, key) unless a backup of this level has it already; a stale
    // one of the same key is replaced. True when a backup was taken. May throw
    // std::bad_alloc, nothing kept: callers run under Guard and change nothing then.
    bool SaveFirst(ModHandle* owner, const Key& key, const Value& current) {
        const uint32_t stamp = World::LevelStamp();
        for (Backup& backup : backups_) {
            if (backup.owner != owner || !(backup.key == key)) continue;
            if (backup.stamp == stamp) return false;
            backup.stamp = stamp;
            backup.saved = current;
            return true;
        }
        backups_.push_back(Backup{owner, key, stamp, current});
        return true;
    }

    // The owner's backups, the latest first: those of the loaded level are passed to
    // restore(key, saved), stale ones are dropped unapplied. Answers how many were restored.
    template <typename PutBack>
    size_t Restore(const ModHandle* owner, PutBack&& restore) {
        const uint32_t stamp = World::LevelStamp();
        std::vector<Backup> owned;
        for (size_t i = backups_.size(); i-- > 0;) {
            if (backups_[i].owner != owner) continue;
            owned.push_back(backups_[i]);
            backups_.erase(backups_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        size_t restored = 0;
        for (const Backup& backup : owned) {
            if (backup.stamp != stamp || backup.stamp == 0) continue;
            restore(backup.key, backup.saved);
            ++restored;
        }
        return restored;
    }

    // Whether owner holds a backup of key taken in the loaded level.
    bool Holds(const ModHandle* owner, const Key& key) const {
        const uint32_t stamp = World::LevelStamp();
        for (const Backup& backup : backups_) {
            if (backup.owner == owner && backup.key == key && backup.stamp == stamp) return true;
        }
        return false;
    }

    // The world's uninstall: nothing restored.
    void Forget() { backups_.clear(); }
    size_t Size() const { return backups_.size(); }

private:
    std::vector<Backup> backups_;
};
