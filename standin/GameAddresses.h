// Where the game keeps its routines and globals, as addresses at the preferred base 0x400000.
// The image shifts each of them by its load delta (GameImage::Address); no other stand-in
// file writes a game address as a bare number.
#pragma once

#include <cstdint>

namespace Standin {

// ---- The image and its sections ------------------------------------------------------------

constexpr uint32_t kPreferredBase = 0x400000;
constexpr uint32_t kImageEnd = 0x700000;
constexpr uint32_t kImageSize = kImageEnd - kPreferredBase;
// The headers take the first page; code runs up to the game's exception handlers near
// 0x4C6400, its read-only tables start at 0x4CB000 and its globals end below 0x6A0000.
constexpr uint32_t kCodeSectionStart = 0x401000;
constexpr uint32_t kCodeSectionEnd = 0x4CB000;
constexpr uint32_t kDataSectionStart = kCodeSectionEnd;
constexpr uint32_t kDataSectionEnd = kImageEnd;

// ---- Memory routines -----------------------------------------------------------------------

constexpr uint32_t kNameBufferAssignAddress = 0x4022B0;
constexpr uint32_t kMemFreeTrackedAddress = 0x421CE0;
constexpr uint32_t kMemAllocTrackedAddress = 0x421DF0;
constexpr uint32_t kMemReallocTrackedAddress = 0x421EC0;

// ---- Frame routines ------------------------------------------------------------------------

constexpr uint32_t kGameFrameTickAddress = 0x425000;

// ---- Globals -------------------------------------------------------------------------------

// MemTracker*: the tracked allocator's bookkeeping; Mem_FreeTracked skips the tag check
// when it is null.
constexpr uint32_t kMemTrackerAddress = 0x697A40;
// The MemTracker record the global points at.
constexpr uint32_t kMemTrackerRecordAddress = 0x697A48;

}  // namespace Standin
