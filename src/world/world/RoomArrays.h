// A room's two arrays the loader may grow, boxes and light triangles: finding an element and
// appending one through the game's Mem_ReallocTracked. The loader remembers what each array it
// grew holds, so a restore can tell how many elements the array it lands in has room for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/access/WorldRecords.h"

enum class RoomArray { Boxes, LightTriangles };

namespace RoomArrays {

// Past this count an array is left as it is.
constexpr int32_t kMaxGrowCount = 0x4000;
// The game's own source-file tag and line for a room's arrays.
constexpr const char* kSourceTag = "Room";
constexpr uint32_t kSourceLine = 350;

size_t ElementSize(RoomArray array);
uint8_t* Elements(const RoomBody& body, RoomArray array);
// The count as the game keeps it, and as it counts: light triangles only in 1..0xFFFF, boxes
// from 0; anything else is 0.
int32_t RawCount(const RoomBody& body, RoomArray array);
int32_t Count(const RoomBody& body, RoomArray array);
void SetCount(RoomBody& body, RoomArray array, int32_t count);

// Element n when the body is readable, 0 <= n < count and the array is readable for n + 1
// elements; else null.
uint8_t* Element(const RoomBody& body, RoomArray array, int32_t n);

enum class Grown { Yes, CannotGrow, Refused };
// Appends the element (ElementSize bytes) when the count is 0..kMaxGrowCount and the array is
// not null: the array is moved by the game's allocator, the new pointer and count stored, and
// index set to the new element's. Refused (nothing changed) when the game has no memory.
Grown Append(RoomBody& body, RoomArray array, const void* element, int32_t& index);

// How many elements the array at that address holds when the loader grew it under the current
// level, else 0.
int32_t GrownTo(RoomArray array, const void* elements);
// The world's uninstall.
void Forget();

}  // namespace RoomArrays
