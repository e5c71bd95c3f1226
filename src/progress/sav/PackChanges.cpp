// The two lists are short (a few entries a mod) and walked in order; the game thread alone
// touches them.
#include "progress/sav/PackChanges.h"

#include <algorithm>

#include "progress/sav/GamePacks.h"

namespace PackChanges {

namespace {

std::vector<Change> changes;
std::vector<Blocked> blocked;
// While true, Remember does nothing; LoaderUndo sets it and puts it back.
bool undoing = false;

}  // namespace

void Remember(ModHandle* owner, const std::string& level) {
    if (undoing || owner == nullptr || level.empty()) return;
    for (const Change& change : changes) {
        // The first record stands, as a later one would take the mod's own change for the player's
        // state.
        if (change.owner == owner && change.level == level) return;
    }
    // Reads the live list, so this must run before the change is made: for a closed level about to
    // be opened it stores false.
    changes.push_back({owner, level, GamePacks::IndexOf(level) >= 0});
}

const std::vector<Change>& All() { return changes; }

std::vector<Change> Take(ModHandle* owner) {
    std::vector<Change> taken;
    std::vector<Change> kept;
    for (Change& change : changes) {
        (change.owner == owner ? taken : kept).push_back(std::move(change));
    }
    changes = std::move(kept);
    return taken;
}

// The earlier value is kept and put back, so an inner scope that ends does not switch off an outer
// one.
LoaderUndo::LoaderUndo() : was_(undoing) { undoing = true; }
LoaderUndo::~LoaderUndo() { undoing = was_; }
bool Undoing() { return undoing; }

bool IsBlocked(const std::string& level) {
    return std::any_of(blocked.begin(), blocked.end(),
                       [&](const Blocked& entry) { return entry.level == level; });
}

void Block(ModHandle* owner, const std::string& level) {
    // A level already blocked keeps its first owner, and DropBlocks for a later one leaves the
    // entry standing.
    if (level.empty() || IsBlocked(level)) return;
    blocked.push_back({owner, level});
}

// Goes by level alone, so it also lifts a block another mod made.
void Unblock(const std::string& level) {
    blocked.erase(std::remove_if(blocked.begin(), blocked.end(),
                                 [&](const Blocked& entry) { return entry.level == level; }),
                  blocked.end());
}

void DropBlocks(ModHandle* owner) {
    blocked.erase(std::remove_if(blocked.begin(), blocked.end(),
                                 [&](const Blocked& entry) { return entry.owner == owner; }),
                  blocked.end());
}

std::vector<Blocked> Blocks() { return blocked; }

void SetBlocks(std::vector<Blocked> list) { blocked = std::move(list); }

void Forget() {
    changes.clear();
    blocked.clear();
}

}  // namespace PackChanges
