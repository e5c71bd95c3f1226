// The level's list of scripts as the loader changes it: scripts appended from files or made
// empty, scripts removed, a script started, the playing demo stopped; and the records of the
// scripts mods added, which are always the last entries of the list, in the order added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "progress/demo/DemoRecords.h"

struct ModHandle;

namespace DemoScripts {

struct Added {
    ModHandle* owner;
    std::string path;   // as the game is given it; empty for a script made empty
    std::string shown;  // the same in UTF-8, for the log
};

std::vector<Added>& AddedList();

// Grows the list's array by one script and copies script to its end; the current pointer
// follows the array. False, the list unchanged, when the game has no memory.
bool Append(DemoGame::DemoList& list, const DemoGame::DemoScript& script);
// The game's reader into a zeroed buffer; false when it failed or faulted.
bool Read(const char* path, DemoGame::DemoScript& script);

// Removes the script at index: the demo stopped when it is the current one, its arrays freed,
// the later scripts moved down and the current index kept on its script. False when there is
// no such script.
bool RemoveAt(DemoGame::DemoList& list, int32_t index);

// The script's clock, move, playback words and entry cursors back to their start.
void Start(DemoGame::DemoScript& script);
// The list's playback fields zeroed, as at a start or a stop.
void ClearPlayback(DemoGame::DemoList& list);
// Stops the playing demo as the game does; false when no script is current.
bool Stop(DemoGame::DemoList& list);

// The index in the list of the added record at position.
int32_t IndexOfAdded(const DemoGame::DemoList& list, size_t position);

}  // namespace DemoScripts
