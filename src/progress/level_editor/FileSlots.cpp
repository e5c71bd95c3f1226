// The level and room files' operations and their place in the capability's install, drop and
// uninstall.
#include "progress/level_editor/EditorFiles.h"

#include <string>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/LevelSave.h"
#include "progress/level_editor/RoomLoad.h"
#include "progress/level_editor/RoomSave.h"
#include "progress/shared/ModPaths.h"

namespace EditorFiles {

namespace {

using EditorHandlers::Kind;

// Registration goes through the shared EditorHandlers::Register. The function pointer is cast to
// an untyped one, so the kind passed beside it is what tells the handler's signature: a handler
// filed under the wrong kind would be called with the wrong arguments.
int32_t OXEL_CALL OnRoomLoaded(ModHandle* handle, RoomLoadedFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnRoomLoaded", handle, Kind::RoomLoaded,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnRoomLoaded wants a handler");
}

int32_t OXEL_CALL OnLevelWrite(ModHandle* handle, LevelWriteFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnLevelWrite", handle, Kind::LevelWrite,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnLevelWrite wants a handler");
}

// Files the handler under RoomWrite, apart from the LevelWrite list, so the two can be dropped
// separately.
int32_t OXEL_CALL OnRoomWrite(ModHandle* handle, RoomWriteFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnRoomWrite", handle, Kind::RoomWrite,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnRoomWrite wants a handler");
}

// Checks the path, resolves it with ModPaths::ForWrite, then hands the resolved name to
// LevelSave::Write. Returns 1 once the level is written; a step that fails ends the call before
// the log line.
int OXEL_CALL SaveLevel(ModHandle* handle, const char* path, int force, int flag) {
    return Operation::Run("a mod's call of SaveLevel", handle, 0, LastError::Clear, [&]() -> int {
        // The first byte is read only when its memory is committed, so a bad pointer does not
        // fault in this test. Null and "" are both refused here.
        if (path == nullptr || (Memory::IsCommitted(path, 1) && path[0] == '\0')) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SaveLevel wants a path");
        }
        ModPaths::GamePath level;
        if (!ModPaths::ForWrite(handle, path, level)) return 0;
        // The write uses the resolved level.game, not the mod's own text. Nonzero ints count as
        // true, so force 2 acts as force 1.
        if (!LevelSave::Write(level.game.c_str(), force != 0, flag != 0)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' would not be written", path);
        }
        // Logged under the mod's id, and only after the write succeeded.
        Log::Write(LogLevel::Info, "[%s] wrote the level '%s'", handle->id.c_str(),
                   level.shown.c_str());
        return 1;
    });
}

}  // namespace

// Sets just the four file slots; the other slots of the table belong to the other FillSlots
// functions.
void FillSlots(LevelEditorInterface& table) {
    table.OnRoomLoaded = &OnRoomLoaded;
    table.OnLevelWrite = &OnLevelWrite;
    table.SaveLevel = &SaveLevel;
    table.OnRoomWrite = &OnRoomWrite;
}

void PlaceRoomSaveHooks() { RoomSave::PlaceHooks(); }
void PlaceRoomLoadHook() { RoomLoad::PlaceHook(); }
void PlaceLevelSaveHook() { LevelSave::PlaceHook(); }

// Covers the three kinds registered above. A new kind of file handler needs its own line here, or
// its handlers would outlive the mod.
void DropMod(ModHandle& handle) {
    EditorHandlers::DropMod(handle, Kind::RoomLoaded);
    EditorHandlers::DropMod(handle, Kind::LevelWrite);
    EditorHandlers::DropMod(handle, Kind::RoomWrite);
}

// Takes the hooks off in the reverse of the order LevelEditorCapability::Install places them: room
// save, room load, level save.
void RemoveHooks() {
    LevelSave::RemoveHook();
    RoomLoad::RemoveHook();
    RoomSave::RemoveHooks();
}

void Forget() { RoomSave::Forget(); }

}  // namespace EditorFiles
