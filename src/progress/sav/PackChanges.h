// What the mods changed in the open-level list and which levels they keep the game from
// opening. A mod's first change of a level is remembered with whether the level was open
// before it, so that the player's state can be put back around every write of packs.sav and
// when the mod unloads; nothing is remembered while the loader itself undoes or re-applies
// changes.
#pragma once

#include <string>
#include <vector>

struct ModHandle;

namespace PackChanges {

struct Change {
    ModHandle* owner;
    std::string level;
    bool wasOpen;
};

// Remembers the owner's first change of the level, with wasOpen as the level is now. Nothing
// for a null owner, an empty level, or while the loader undoes.
void Remember(ModHandle* owner, const std::string& level);
// Every change in the order made.
const std::vector<Change>& All();
// The owner's changes, in order, taken out of the list.
std::vector<Change> Take(ModHandle* owner);

// Set while the loader puts states back or re-applies them: its own Open and Close calls
// then remember nothing.
class LoaderUndo {
public:
    LoaderUndo();
    ~LoaderUndo();
    LoaderUndo(const LoaderUndo&) = delete;
    LoaderUndo& operator=(const LoaderUndo&) = delete;

private:
    bool was_;
};
bool Undoing();

// The blocked list: at most one entry a level, whoever made it.
bool IsBlocked(const std::string& level);
void Block(ModHandle* owner, const std::string& level);
void Unblock(const std::string& level);
void DropBlocks(ModHandle* owner);
// The blocked list as it is, and put back as it was: the loader's own Open and Close around
// a write of packs.sav must leave every mod's blocks as they were.
struct Blocked {
    ModHandle* owner;
    std::string level;
};
std::vector<Blocked> Blocks();
void SetBlocks(std::vector<Blocked> list);

// Both lists emptied, nothing put back.
void Forget();

}  // namespace PackChanges
