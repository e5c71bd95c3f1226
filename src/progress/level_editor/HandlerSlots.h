// The handler registrations of the editor's own lists: frame, draw (any phase) and key
// handlers, and RemoveHandler over every list.
#pragma once

#include "api/OxelHost.h"

namespace HandlerSlots {

// Slots 6, 7, 8, 18 and 48.
void FillSlots(LevelEditorInterface& table);

}  // namespace HandlerSlots
