// The game's demo script files, a small text format read into an 88-byte script with its moves
// and entry lists in blocks of the tracked allocator:
//
//   demo 1                            the first line, always
//   value 2.5                         the script's value (optional)
//   place 11 -1.5 -1.2 0              room number, x, y, facing (optional)
//   camera_start 0 1 -3 0 0 1         position and direction (optional)
//   move 1 0 0 30 0                   dx, dy, flag, frames (1 or more), a word kept as it is
//   time 15 0 -1                      at frame 15 of the last move the output turns to (0, -1)
//   view 0 1 -3 0 0 0 0.25 1          eye, target, time (above 0), flag (0 or 1)
//   camera 0 1 -3 0 0 0 0.5 0         a camera keyframe, as a view
//
// Blank lines and lines starting with '#' are skipped. A file that breaks any rule gives no
// script at all: nothing stays allocated and the script is left zeroed.
#pragma once

#include <string>

namespace Standin {

struct DemoScript;

namespace DemoScriptFile {

constexpr int32_t kMaxMoves = 1024;
constexpr int32_t kMaxEntries = 1024;

// The file's script in script (zeroed first); false with the reason, "line N: ...", when the
// text breaks the format or the allocator refused a block.
bool Read(const std::string& text, DemoScript& script, std::string& error);

// The script's moves, their entry lists and entries given back to the allocator; the script
// keeps no pointer to them.
void Free(DemoScript& script);

}  // namespace DemoScriptFile

}  // namespace Standin
