// A capability's registrations: each entry an owner, an id and what the mod registered, in
// registration order. Dispatch walks a copy, so a handler may add or remove handlers (its own
// included) while it runs; a removal takes effect from the next dispatch. A mod's entries are
// withdrawn when it unloads, safely twice and for a mod that registered nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/hooks/CodeRange.h"

struct ModHandle;

// Ids handed out by one counter from 1, never reset while the process runs. Several lists of
// one interface may share a counter (render's callback lists do).
class HandlerIds {
public:
    uint32_t Take() { return next_++; }

private:
    uint32_t next_ = 1;
};

template <typename Payload>
class HandlerList {
public:
    struct Entry {
        uint32_t id;
        ModHandle* owner;
        Payload payload;
    };

    // Appends an entry with the next id of ids and answers that id. May throw std::bad_alloc,
    // nothing appended and no id used: callers run under Guard.
    uint32_t Add(HandlerIds& ids, ModHandle* owner, const Payload& payload) {
        entries_.push_back(Entry{0, owner, payload});
        entries_.back().id = ids.Take();
        return entries_.back().id;
    }

    // Removes the entry with this id; false when there is none.
    bool Remove(uint32_t id) {
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [id](const Entry& entry) { return entry.id == id; });
        if (found == entries_.end()) return false;
        entries_.erase(found);
        return true;
    }

    // Every entry that drop(entry) picks, walking from the end; answers how many went.
    template <typename Drop>
    size_t DropWhere(Drop&& drop) {
        size_t dropped = 0;
        for (size_t i = entries_.size(); i-- > 0;) {
            if (!drop(entries_[i])) continue;
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            ++dropped;
        }
        return dropped;
    }

    // Every entry of owner.
    size_t DropMod(const ModHandle* owner) {
        return DropWhere([owner](const Entry& entry) { return entry.owner == owner; });
    }

    // Every entry whose routine (the payload's fn) lies in a library's code, whoever's handle
    // came with it.
    size_t DropCode(const CodeRange& code) {
        return DropWhere([&code](const Entry& entry) { return code.Holds(entry.payload.fn); });
    }

    // The entries as they stand, for a dispatch that must not see its own changes. May throw
    // std::bad_alloc.
    std::vector<Entry> Copy() const { return entries_; }

    // Calls visit(entry) for each entry of a copy taken first.
    template <typename Visit>
    void ForEachOverCopy(Visit&& visit) const {
        const std::vector<Entry> copy = entries_;
        for (const Entry& entry : copy) visit(entry);
    }

    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};
