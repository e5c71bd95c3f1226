// What a game record held before a mod first changed it, kept under that mod (its owner) and a
// key naming the changed thing, and put back when the owner unloads. A store keeps either the
// first change by any mod (a later mod's change saves nothing, so the game's own state comes
// back) or each mod's first (each puts back what it found). Backups of records that live only
// as long as a level carry the stamp of the level they were taken in; one of another level is
// stale and is dropped, never written into whatever level is loaded now.
// Key compares with ==.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct ModHandle;

template <typename Key, typename Saved>
class FirstChangeBackups {
public:
    enum class First { OfAnyMod, OfEachMod };
    // The loaded level's stamp, never 0 while one is loaded; null for a store whose records
    // outlive levels.
    using Stamp = uint32_t (*)();

    struct Backup {
        ModHandle* owner;
        Key key;
        uint32_t stamp;
        Saved saved;
    };

    explicit FirstChangeBackups(First first = First::OfAnyMod, Stamp stamp = nullptr)
        : first_(first), stamp_(stamp) {}

    // Keeps current under (owner, key) unless a backup of the key that counts has it already
    // (of any mod or of this owner, as the store keeps); a stale one of the key is replaced.
    // True when a backup was taken. May throw std::bad_alloc, nothing kept.
    bool SaveFirst(ModHandle* owner, const Key& key, const Saved& current) {
        const uint32_t stamp = Now();
        for (Backup& backup : backups_) {
            if (!(backup.key == key) || (first_ == First::OfEachMod && backup.owner != owner)) {
                continue;
            }
            if (Current(backup)) return false;
            backup = Backup{owner, key, stamp, current};
            return true;
        }
        backups_.push_back(Backup{owner, key, stamp, current});
        return true;
    }

    // Owner's backups taken out, the latest first: those that still count are passed to
    // putBack(key, saved), stale ones are dropped unapplied. Answers how many were put back.
    template <typename PutBack>
    size_t Restore(const ModHandle* owner, PutBack&& putBack) {
        return PutBackWhere([owner](const Backup& b) { return b.owner == owner; }, putBack);
    }

    // Every backup taken out and put back as Restore does, for when no mod is left.
    template <typename PutBack>
    size_t RestoreAll(PutBack&& putBack) {
        return PutBackWhere([](const Backup&) { return true; }, putBack);
    }

    // Whether a backup of key that counts is held, by any mod.
    bool Holds(const Key& key) const {
        for (const Backup& backup : backups_) {
            if (backup.key == key && Current(backup)) return true;
        }
        return false;
    }
    // ... by owner.
    bool Holds(const ModHandle* owner, const Key& key) const {
        for (const Backup& backup : backups_) {
            if (backup.owner == owner && backup.key == key && Current(backup)) return true;
        }
        return false;
    }

    // Backups forgotten unapplied where drop(key) answers true; drop may rename the key of
    // one it keeps (the thing it names moved).
    template <typename Drop>
    void DropWhere(Drop&& drop) {
        for (size_t i = backups_.size(); i-- > 0;) {
            if (drop(backups_[i].key)) {
                backups_.erase(backups_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    // Every backup forgotten, nothing put back.
    void Forget() { backups_.clear(); }
    size_t Size() const { return backups_.size(); }

private:
    uint32_t Now() const { return stamp_ != nullptr ? stamp_() : 0; }
    bool Current(const Backup& backup) const {
        return stamp_ == nullptr || (backup.stamp != 0 && backup.stamp == stamp_());
    }

    template <typename Taken, typename PutBack>
    size_t PutBackWhere(Taken&& taken, PutBack& putBack) {
        std::vector<Backup> out;
        for (size_t i = backups_.size(); i-- > 0;) {
            if (!taken(backups_[i])) continue;
            out.push_back(std::move(backups_[i]));
            backups_.erase(backups_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        size_t restored = 0;
        for (const Backup& backup : out) {
            if (!Current(backup)) continue;
            putBack(backup.key, backup.saved);
            ++restored;
        }
        return restored;
    }

    First first_;
    Stamp stamp_;
    std::vector<Backup> backups_;
};
