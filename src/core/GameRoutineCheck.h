// Whether a game routine's first byte is mapped, asked once a frame per routine: a frame calls
// the same few routines many times (a text drawn per line, a model per placement), and the
// game unmaps no code within a frame. While nothing marks frames every call asks anew.
#pragma once

#include <cstdint>

namespace GameRoutineCheck {

bool Mapped(uintptr_t address);

}  // namespace GameRoutineCheck
