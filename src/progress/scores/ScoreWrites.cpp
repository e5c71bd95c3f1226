#include "progress/scores/ScoreWrites.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/memory/CommittedMemory.h"
#include "progress/scores/ScoreGame.h"
#include "progress/scores/ScoreWalk.h"

namespace ScoreWrites {

namespace {

std::vector<Write>& Log() {
    static std::vector<Write> writes;
    return writes;
}

bool undoing = false;

void Append(const Write& write) {
    if (!undoing && write.owner != nullptr) Log().push_back(write);
}

// The entry that holds exactly these fields taken out of its castle; false when none does.
bool RemoveSame(const ScoreRecords::Entry& like) {
    const ScoreRecords::Table* table = ScoreGame::Table();
    const std::optional<ScoreWalk::Place> place =
        ScoreWalk::At(table, ScoreWalk::FindSame(table, like));
    if (!place) return false;
    ScoreWalk::Remove(table, *place);
    return true;
}

// The entry holding like's fields becomes with: in place while its points stay, so it keeps
// its place among equal points; else placed anew by the game. False when none holds them.
bool Replace(const ScoreRecords::Entry& like, int32_t castle, const ScoreRecords::Entry& with,
             std::vector<Write>* pushedOff) {
    const ScoreRecords::Table* table = ScoreGame::Table();
    const std::optional<ScoreWalk::Place> place =
        ScoreWalk::At(table, ScoreWalk::FindSame(table, like));
    if (!place) return false;
    if (place->entry->points == with.points) {
        std::memcpy(place->entry, &with, sizeof with);
        return true;
    }
    ScoreWalk::Remove(table, *place);
    PlaceCopy(castle, with, pushedOff);
    return true;
}

// A castle's entries are ranked by points, but a mod's change of points is made in place, and
// the game places an entry put back by its points among the out-of-rank ones it meets: once
// every change is undone the player's entries are ranked again, equal points kept in order.
void Rank() {
    const ScoreRecords::Table* table = ScoreGame::Table();
    for (int32_t castle = 0, castles = ScoreWalk::CastleCount(table); castle < castles;
         ++castle) {
        const int32_t count = ScoreWalk::CastleEntries(table, castle);
        ScoreRecords::Entry* entries = table->castles[castle]->entries;
        if (count < 2 || !Memory::IsCommittedArray(entries, count, sizeof *entries)) continue;
        std::stable_sort(entries, entries + count,
                         [](const ScoreRecords::Entry& a, const ScoreRecords::Entry& b) {
                             return a.points > b.points;
                         });
    }
}

// What the player's entries pushed off while the mods' were out was in the table before.
void PutBackPushedOff(const Reverted& reverted) {
    for (const Write& pushed : reverted.pushedOff) PlaceCopy(pushed.castle, pushed.was);
}

}  // namespace

void Added(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& now) {
    Append({owner, Before::Added, castle, {}, now});
}

void Changed(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& was,
             const ScoreRecords::Entry& now) {
    Append({owner, Before::Changed, castle, was, now});
}

void Dropped(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& was) {
    Append({owner, Before::Dropped, castle, was, {}});
}

const std::vector<Write>& All() { return Log(); }

std::vector<Write> Of(ModHandle* owner) {
    std::vector<Write> owned;
    for (const Write& write : Log()) {
        if (write.owner == owner) owned.push_back(write);
    }
    return owned;
}

void Forget() { Log().clear(); }

Undoing::Undoing() : was_(undoing) { undoing = true; }
Undoing::~Undoing() { undoing = was_; }
bool IsUndoing() { return undoing; }

bool PlaceCopy(int32_t castle, const ScoreRecords::Entry& entry, std::vector<Write>* pushedOff) {
    std::optional<ScoreRecords::Entry> pushed;
    ScoreRecords::Entry* room = ScoreGame::Insert(entry.points, castle, &pushed);
    if (room == nullptr) return false;
    std::memcpy(room, &entry, sizeof entry);
    if (pushed && pushedOff != nullptr) {
        pushedOff->push_back({nullptr, Before::Dropped, castle, *pushed, {}});
    }
    return true;
}

bool Revert(const Write& write, std::vector<Write>* pushedOff) {
    switch (write.before) {
        case Before::Added:
            return RemoveSame(write.now);
        case Before::Changed:
            return Replace(write.now, write.castle, write.was, pushedOff);
        case Before::Dropped:
            return PlaceCopy(write.castle, write.was, pushedOff);
    }
    return false;
}

bool Reapply(const Write& write) {
    switch (write.before) {
        case Before::Added:
            return PlaceCopy(write.castle, write.now);
        case Before::Changed:
            return Replace(write.was, write.castle, write.now, nullptr);
        case Before::Dropped:
            return RemoveSame(write.was);
    }
    return false;
}

Reverted RevertAll() {
    Reverted reverted;
    const std::vector<Write> log = All();
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (Revert(*it, &reverted.pushedOff)) reverted.writes.insert(reverted.writes.begin(), *it);
    }
    Rank();
    return reverted;
}

void ReapplyAll(const Reverted& reverted) {
    for (const Write& write : reverted.writes) Reapply(write);
    PutBackPushedOff(reverted);
}

void Withdraw(ModHandle* owner) {
    const Reverted reverted = RevertAll();
    std::vector<Write> kept;
    for (const Write& write : reverted.writes) {
        if (write.owner != owner && Reapply(write)) kept.push_back(write);
    }
    PutBackPushedOff(reverted);
    Log() = std::move(kept);
}

}  // namespace ScoreWrites
