// The console line guard: com_time_scale 0 would stop the game dead (every frame's time
// scaled to nothing), so a line that would set it to 0 sets a tiny value instead. Pure text
// work.
#pragma once

#include <string>
#include <string_view>

namespace TimeScaleGuard {

constexpr std::string_view kName = "com_time_scale";
constexpr std::string_view kSafeLine = "com_time_scale 0.0001";

// The line to run in place of line: kSafeLine when line is the name (any case) followed by
// blanks or tabs and a value that reads as 0 the way atof reads it (a word that is no number
// included); line itself otherwise: the name alone, another value, or a longer name that
// only starts with this one.
std::string_view Guard(std::string_view line);

}  // namespace TimeScaleGuard
