// The last withdrawal of a mod's unload, before its library is freed: every registration
// whose routine lies in the library's image, whichever mod's handle it came with, so that
// nothing the loader or the game calls later jumps into code that is gone.
#pragma once

#include "platform/Platform.h"

namespace CodeWithdrawal {

// Withdraws from every list that keeps mod routines what lies in the module's image. Nothing
// for a module whose image cannot be told. Each list is guarded on its own.
void Run(Platform::ModuleHandle module);

}  // namespace CodeWithdrawal
