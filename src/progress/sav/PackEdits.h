// Opening and closing a level on a mod's behalf: the mod's first change of the level is
// remembered, and a closed level is blocked so that the game cannot open it again. The
// operations, the kept states put back at a mod's load and the loader's own undoing all go
// through here.
#pragma once

#include <string>

struct ModHandle;

namespace PackEdits {

// The level's index in the open list (-1 when the game would not open it); 0 with code 2
// when there is no level or no list. Errors go to the owner only when report is set.
int Open(ModHandle* owner, const std::string& level, bool report);
// 1 when the level was open and was taken out; 0 with code 1 when it was not (it is blocked
// and remembered all the same).
int Close(ModHandle* owner, const std::string& level, bool report);
// The level put into the state given, as the owner, reporting nothing.
void Restore(ModHandle* owner, const std::string& level, bool open);

// A level id from a mod: "" for null, unreadable memory or a text too long for an entry.
std::string LevelArgument(const char* text);

}  // namespace PackEdits
