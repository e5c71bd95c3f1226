// The game's fatal-error routine and what it was asked to show. The real game shows the
// message and ends the process; the stand-in keeps the message for tests and returns.
#pragma once

#include <string>
#include <vector>

namespace Standin::FatalErrors {

// Each formatted message, oldest first, since the last Reset.
std::vector<std::string> Messages();
void Reset();

}  // namespace Standin::FatalErrors
