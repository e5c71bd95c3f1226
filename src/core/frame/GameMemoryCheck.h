// Game memory that stays put for a frame, checked once a frame per address: the game's code, its
// statics, and records the caller reaches afresh through a static on every call (one the game
// moves is found at its new address, and checked there). A frame calls the same few routines
// and reads the same few records many times (a text drawn per line, a model per placement, the
// sprite states per draw), and the game unmaps none of them within a frame. While nothing marks
// frames every call asks anew.
#pragma once

#include <cstddef>
#include <cstdint>

namespace GameMemoryCheck {

bool Readable(uintptr_t address, size_t size);

}  // namespace GameMemoryCheck
