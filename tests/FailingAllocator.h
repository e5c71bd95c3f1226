// A test program's own global operator new, which throws std::bad_alloc when a test arms it:
// how the tests make an allocation fail for real inside a detour, an operation or a load. A
// program that links it (with its symbols exported) puts it under the loader library it loads
// too, and a test mod reaches the arming through VestrelTest_FailAllocation.
#pragma once

#include <cstddef>

namespace FailingAllocator {

// The nth allocation from now (1: the very next) throws, and the count - 1 after it too; the
// allocator is disarmed again once they have.
void FailAt(unsigned nth, unsigned count = 1);
void Disarm();
// Allocations that were made to throw since the last FailAt.
unsigned Failures();

// While armed, allocations made from inside a library whose file name contains this text
// neither fail nor count; null exempts nothing. For the test build's platform layer, which
// allocates where the Windows calls it stands for do not.
void Exempt(const char* libraryName);
// While armed and given a name, only allocations that code of a library whose file name
// contains it asks for (directly, or through the C++ runtime) fail and count: the loader's,
// not those of the stand-in game it calls, whose own running out of memory is not what a test
// asks about. Null: every library.
void Only(const char* libraryName);

// The largest single allocation since the last ResetLargest, armed or not: how a test sees
// that a large file was never held whole in the loader's own memory.
size_t Largest();
void ResetLargest();

// While on, a block is overwritten before it is freed, so that code reading memory it has
// just freed reads garbage, not what was there.
void PoisonFreed(bool on);

}  // namespace FailingAllocator

// FailAt(nth) for a mod library, found with dlsym.
extern "C" void VestrelTest_FailAllocation(unsigned nth);
