// A save slot's file as the loader touches it: its name, its size, its whole bytes, the mods'
// section appended to it, and bytes read or patched in place. Every path is the text the game
// is given, opened as the game opens it (relative to its working directory), and no call
// here makes a file that was not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace SlotFiles {

// The game's header ahead of everything else in a slot file.
constexpr uint64_t kHeaderSize = 1904;

// "saves/save%03i.sav" for the slot, formatted into 64 bytes as the game does.
std::string PathOf(int32_t slot);
// The last run of decimal digits in the path, as a number; -1 when there is none.
int32_t SlotNumberOfPath(const char* path);

bool Size(const char* path, uint64_t& size);
bool Remove(const char* path);

// The file's bytes when it opens and is 1 byte to just under 64 MiB long; else empty.
std::string ReadWhole(const char* path);

// Appends bytes to the existing file in one write, checked, flushed and closed; on any
// failure the file is cut back to the size it had and a WARN line names the path. False
// when the bytes are not there.
bool Append(const char* path, const std::string& bytes);

// A span of the game's own part of a slot file, which ends where any mods' section begins.
struct Span {
    uint64_t offset;
    uint32_t length;
};
enum class InPlace {
    Done,
    LayoutDiffers,  // the game's part does not end where the level's layout says it must
    Failed,         // no file, too short for the span, or a transfer that fell short
};
// Passed as expectedEnd when the layout is not in question (the level's name is read first).
constexpr uint64_t kAnyEnd = UINT64_MAX;
// Reads or writes length bytes at offset in place, in one open and one transfer, only when
// the game's part of the file ends exactly at expectedEnd and holds the whole span: a slot
// laid out otherwise than the offsets were computed for is not touched.
InPlace ReadInPlace(const char* path, uint64_t expectedEnd, Span span, void* bytes);
InPlace WriteInPlace(const char* path, uint64_t expectedEnd, Span span, const void* bytes);

}  // namespace SlotFiles
