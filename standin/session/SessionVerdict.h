// The scripted session's one verdict. Every check the stand-in makes of what the loader and
// the mods left (the game's image and tables, its allocator, its bindings and console, each
// capability after its switch-off and after the shutdown, a picture read back) says what it
// saw on standard error and whether it held; the session held when every check did, and the
// stand-in's exit status says so, so a test that plays the session sees a failure whatever
// line it looks for.
#pragma once

#include <cstddef>

namespace Standin::SessionVerdict {

// Prints the line (a printf format, "standin-game: ..." and its newline) on standard error and
// counts it as one check of the session, held or not.
void Check(bool held, const char* format, ...) __attribute__((format(printf, 2, 3)));

size_t Checks();
size_t Failures();

// The session's last lines, on standard error: each failed check's line again, then one line
// saying that the session held or how many of its checks failed. Returns whether it held.
bool Tell();

}  // namespace Standin::SessionVerdict
