// The player's mod switches: which installed mods are on. Held in memory as the switch map
// and kept in <mods>/enabled.cfg, which every accepted change rewrites at once. A mod the
// map does not name is on; ids of mods that are not installed are kept and written back.
#pragma once

#include <string>

#include "modhost/ModSwitchesText.h"

namespace ModSwitches {

// <mods>/enabled.cfg.
std::u16string Path();

// Empties the map and reads the file; a missing or unreadable file leaves it empty.
void Read();
// Rewrites the whole file from the map, through enabled.cfg.tmp beside it, which replaces
// the file only once written and flushed. A failure is logged and leaves the old file as it
// was; the map is kept either way, so the switch holds for this run.
void Write();

// True when the id is not in the map.
bool IsOn(const std::string& id);
// False for an empty id or a switch already in that state; otherwise stores it, writes the
// file and answers true, also when the write failed.
bool Set(const std::string& id, bool on);

// Empties the map (shutdown).
void Clear();

}  // namespace ModSwitches
