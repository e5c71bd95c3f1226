// The test a name or value from a mod passes before the loader hands it to the game: text the
// game's console and files can hold as it is, so nothing a player types or the game writes
// back is cut or reinterpreted by a byte the mod slipped in.
#pragma once

#include <string_view>

namespace PlainText {

// True for well-formed UTF-8 holding no control character: none of the C0 controls, DEL or
// the C1 controls (U+0080 to U+009F). The empty text is plain.
bool IsPlain(std::string_view text);

}  // namespace PlainText
