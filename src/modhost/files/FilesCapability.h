// The files capability's table: a mod reads any game file (served, overridden or the game's
// own) and serves files of its own. Boot fills it unless skip.txt names "files".
#pragma once

#include "api/OxelHost.h"

namespace FilesCapability {

// Fills the table, makes it known to the mods' records and logs "Files interface installed".
bool Install();

// The table as mods receive it.
const FilesInterface& Table();

int OXEL_CALL Read(ModHandle* handle, const char* path, void* buffer, int bufferSize);
int OXEL_CALL Serve(ModHandle* handle, const char* path, const void* bytes, int size);
int OXEL_CALL Unserve(ModHandle* handle, const char* path);
int OXEL_CALL CountServed(ModHandle* handle);
const char* OXEL_CALL GetServed(ModHandle* handle, int index);

// A mod's unload: every file it serves is withdrawn.
void DropMod(ModHandle* handle);

}  // namespace FilesCapability
