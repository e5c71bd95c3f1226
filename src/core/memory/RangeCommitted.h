// The access test behind every raw read and write a mod asks for: a range is usable only when
// each region it touches is committed, has a protection the access allows and is no guard
// page. Memory::IsCommitted asks less (the state of one region); this walks every region.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Platform.h"

namespace Access {

using namespace Platform::Protection;

// Pages whose bytes can be read.
constexpr uint32_t kReadMask = kReadOnly | kReadWrite | kWriteCopy | kExecuteRead |
                               kExecuteReadWrite | kExecuteWriteCopy;
// Pages that can be made writable and written: every accessible page, execute-only included.
constexpr uint32_t kWriteMask = kReadMask | kExecute;
// Pages the loader may write as they are, without changing their protection: a mod's own
// buffers that the loader fills.
constexpr uint32_t kWritableMask = kReadWrite | kWriteCopy | kExecuteReadWrite | kExecuteWriteCopy;

}  // namespace Access

// True when [address, address + length) is covered by committed regions whose protection
// shares a bit with mask and carries no PAGE_GUARD. False for a length of 0, for null and
// for a range that runs past the end of the address space.
bool RangeCommitted(const void* address, size_t length, uint32_t mask);
