// The DemoInterface's operations, filled into the table by three groups: the scripts and
// their values, the moves and their entries, and playback with the mods' own scripts and
// handlers. What the groups share sits here.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/mods/Operation.h"
#include "progress/demo/DemoRecords.h"

namespace DemoSlots {

void FillScriptSlots(::DemoInterface& table);
void FillMoveSlots(::DemoInterface& table);
void FillPlaybackSlots(::DemoInterface& table);

// An operation's body with the table's convention: the handle checked, the last error cleared.
template <typename Result, typename Body>
Result Run(const char* what, ModHandle* handle, Result failure, Body&& body) noexcept {
    return Operation::Run(what, handle, failure, LastError::Clear, body);
}

// Whether a mod's record holds at least needed bytes by its size word and in memory.
bool Holds(const void* record, uint32_t needed);
// Copies a record out as sized records go; false when nothing could be written.
bool CopyOut(void* record, const void* own, uint32_t ownSize);

}  // namespace DemoSlots
