// The ten core operations of every mod's OxelHost record: the log, the mod's identity, the
// loader's version and folder, the game's module, the last error, and the fatal stop. C
// calling convention, the handle first where there is one. An invalid handle (one the loader
// did not hand out or no longer holds, or untagged) gets "" or 0 from the getters. All but Log
// serve the game's thread only: on another they answer "" or 0 (ModHandle::Admit).
#pragma once

#include "api/OxelHost.h"

namespace CoreOperations {

// "[id] text" at INFO, WARN (1) or ERROR (2); any other level is INFO. The text is logged as
// an argument, never used as a format, and read no further than a line holds it (2047
// characters) nor past memory that is not there. Any thread may log; a mod's lines past its
// budget of a second are dropped and counted (LogBudget).
void OXEL_CALL Log(ModHandle* handle, int level, const char* text);
const char* OXEL_CALL GetModId(ModHandle* handle);
const char* OXEL_CALL GetModVersion(ModHandle* handle);
// "0.1.0".
const char* OXEL_CALL GetLoaderVersion();
// The loader folder as UTF-8, converted at the first call after the paths are set and kept.
const char* OXEL_CALL GetLoaderDirectory();
// The game's module (its base address); null until the host check has succeeded.
void* OXEL_CALL GetHostModule();
// 1.
int OXEL_CALL GetApiVersion();
// The texts point into the handle and stay valid until it changes them.
const char* OXEL_CALL GetLastErrorText(ModHandle* handle);
int OXEL_CALL GetLastErrorCode(ModHandle* handle);
// ERROR "[id] FATAL: text", then the game's fatal-error routine with "%s" and the text, read
// as Log reads it; what happens next is the game's doing.
void OXEL_CALL Fatal(ModHandle* handle, const char* text);

}  // namespace CoreOperations
