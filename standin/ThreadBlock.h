// The game's code reads its structured-exception chain through FS:[0], which Linux leaves
// without a segment. The stand-in points FS at a thread block of its own (an LDT entry), so
// routines whose prologues link an exception frame run as the game's do.
#pragma once

namespace Standin::ThreadBlock {

// Makes FS address the block on the calling thread; the chain starts empty (0xFFFFFFFF).
// False when the system refuses the LDT entry.
bool Enter();

}  // namespace Standin::ThreadBlock
