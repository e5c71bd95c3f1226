// The handler registrations of the editor's own lists: frame, draw (any phase) and key
// handlers, and RemoveHandler over every list.
#pragma once

#include "api/OxelHost.h"

namespace HandlerSlots {

// OnFrame, OnDraw, RemoveHandler, OnDrawPhase and OnKey.
void FillSlots(LevelEditorInterface& table);

}  // namespace HandlerSlots
