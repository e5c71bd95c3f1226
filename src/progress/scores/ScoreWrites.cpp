#include "progress/scores/ScoreWrites.h"

#include <cstring>
#include <optional>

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

std::vector<Write> Take(ModHandle* owner) {
    std::vector<Write> taken;
    std::vector<Write>& log = Log();
    for (auto it = log.begin(); it != log.end();) {
        if (it->owner == owner) {
            taken.push_back(*it);
            it = log.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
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

void Reapply(const Write& write) {
    switch (write.before) {
        case Before::Added:
            PlaceCopy(write.castle, write.now);
            break;
        case Before::Changed:
            Replace(write.was, write.castle, write.now, nullptr);
            break;
        case Before::Dropped:
            RemoveSame(write.was);
            break;
    }
}

}  // namespace ScoreWrites
