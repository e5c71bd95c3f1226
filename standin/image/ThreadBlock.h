// The thread block the game's compiled code reaches through FS: routines built with structured
// exception frames read and write FS:[0], the head of the frame chain. Linux leaves FS null,
// so the stand-in points it at a block of its own through an LDT entry (glibc keeps to GS).
#pragma once

namespace Standin::ThreadBlock {

// Points the calling thread's FS at the block, once per thread; the chain starts empty
// (0xFFFFFFFF). False when the system refused the LDT entry.
bool Enter();

}  // namespace Standin::ThreadBlock
