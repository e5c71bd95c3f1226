// The mods' changes to the score table, in the order made, each with the entry as it was
// before and as the change left it. An entry is found again by all the fields the loader
// knows of it, so a mod's entry named like the player's is never taken for the player's.
// Nothing is recorded while the loader itself undoes or redoes changes.
#pragma once

#include <cstdint>
#include <vector>

#include "progress/scores/ScoreRecords.h"

struct ModHandle;

namespace ScoreWrites {

enum class Before : uint8_t {
    Added = 0,    // the mod added the entry
    Changed = 1,  // the entry was there and the mod changed it
    Dropped = 2,  // the mod took the entry out (or the game pushed it off for a mod's entry)
};

struct Write {
    ModHandle* owner;
    Before before;
    int32_t castle;
    ScoreRecords::Entry was;  // Changed and Dropped
    ScoreRecords::Entry now;  // Added and Changed
};

// Each appends one write, unless the loader is undoing.
void Added(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& now);
void Changed(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& was,
             const ScoreRecords::Entry& now);
void Dropped(ModHandle* owner, int32_t castle, const ScoreRecords::Entry& was);

const std::vector<Write>& All();
// The owner's writes in order.
std::vector<Write> Of(ModHandle* owner);
void Forget();

// Set while the loader undoes and redoes changes.
class Undoing {
public:
    Undoing();
    ~Undoing();
    Undoing(const Undoing&) = delete;
    Undoing& operator=(const Undoing&) = delete;

private:
    bool was_;
};
bool IsUndoing();

// The table as it was before the write: true when the write's entry was found (or, for a
// dropped one, placed again). An entry the game pushes off its castle to make room is added
// to pushedOff when given.
bool Revert(const Write& write, std::vector<ScoreWrites::Write>* pushedOff = nullptr);
// The write made again on a table it was reverted on: false when what it changed is not
// there to change.
bool Reapply(const Write& write);
// The entry placed in its castle by its points, all its bytes as they were; false when the
// game gives it no place. What the game pushes off goes into pushedOff when given.
bool PlaceCopy(int32_t castle, const ScoreRecords::Entry& entry,
               std::vector<Write>* pushedOff = nullptr);

// Every write undone, last first, leaving the table as the player's own entries make it.
struct Reverted {
    std::vector<Write> writes;  // reverted, in the order made
    std::vector<Write> pushedOff;
};
Reverted RevertAll();
// The reverted writes made again in order, then what the player's entries pushed off while
// the mods' were out put back.
void ReapplyAll(const Reverted& reverted);
// The owner's writes out of the table and the log. All writes are undone and the others'
// made again, so a change of one mod on another's entry never outlives both: what no longer
// has its entry to change leaves the log with it.
void Withdraw(ModHandle* owner);

}  // namespace ScoreWrites
