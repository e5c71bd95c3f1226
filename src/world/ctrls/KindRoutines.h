// What the kind registry and the holds call for a ctrl kind: the create handler (the kind's
// handler describes the ctrl, the loader makes its entity and holds it), the borrow handler
// (the ctrl the game built on a borrowed record is held for the kind), and the think and touch
// handlers of those holds, which hand each think and touch on to the kind's handler.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace KindRoutines {

// The registry's handlers: (room, which they ignore, record, kind id).
void Create(void* room, void* record, uint32_t kind);
void Take(void* room, void* record, uint32_t kind);

// The holds' handlers; the user word is the kind id.
int OXEL_CALL Think(const CtrlThinkEvent* event, void* kind);
// 1, ending the touch without the game's routine, when the kind or its handler is gone.
int OXEL_CALL Touch(const CtrlTouchEvent* event, void* kind);

}  // namespace KindRoutines
