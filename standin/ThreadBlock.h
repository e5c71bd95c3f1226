// The thread block game code finds through FS: the game's routines that register an exception
// frame read and write FS:[0], the head of the thread's frame chain, as Windows code does.
// Linux leaves FS null, so such a routine faults until the thread has a block of its own.
#pragma once

namespace Standin::ThreadBlock {

// Points this thread's FS at a block whose frame chain is empty (0xFFFFFFFF), once per
// thread. False when the system refuses the segment.
bool Ensure();

}  // namespace Standin::ThreadBlock
