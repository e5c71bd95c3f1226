// OnFrame, OnDraw, OnDrawPhase, OnKey and RemoveHandler.
#include "progress/level_editor/HandlerSlots.h"

#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "progress/level_editor/EditorHandlers.h"

namespace HandlerSlots {

namespace {

using EditorHandlers::Kind;

// Valid phases are 0, 1 and 2; the range check in OnDrawPhase rests on this count.
constexpr int32_t kPhases = 3;
// The phase OnDraw registers with, so OnDraw acts as OnDrawPhase with phase 1.
constexpr int32_t kAfterWorld = 1;

int32_t OXEL_CALL OnFrame(ModHandle* handle, EditorFrameFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnFrame", handle, Kind::Frame,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnFrame wants a handler");
}

// Shares the Draw list with OnDrawPhase; only the phase number passed last differs, so dropping
// Kind::Draw takes the handlers of both.
int32_t OXEL_CALL OnDraw(ModHandle* handle, EditorDrawFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnDraw", handle, Kind::Draw,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnDraw wants a handler", kAfterWorld);
}

int32_t OXEL_CALL OnDrawPhase(ModHandle* handle, int phase, EditorDrawFunction fn, void* user) {
    // Checked before registering, so phase 3 or -1 never enters the Draw list.
    if (phase < 0 || phase >= kPhases) {
        // Register is not reached on this path, so the refusal opens its own Operation::Run to set
        // the error under the mod's call, and the mod gets no handler id.
        return Operation::Run("a mod's call of OnDrawPhase", handle, 0, LastError::Clear,
                              [&]() -> int32_t {
                                  return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                                       "there is no draw phase %d", phase);
                              });
    }
    return EditorHandlers::Register("a mod's call of OnDrawPhase", handle, Kind::Draw,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnDraw wants a handler", phase);
}

int32_t OXEL_CALL OnKey(ModHandle* handle, EditorKeyFunction fn, void* user) {
    return EditorHandlers::Register("a mod's call of OnKey", handle, Kind::Key,
                                    reinterpret_cast<const void*>(fn), user,
                                    "OnKey wants a handler");
}

// Takes the id alone, with no kind, so one call serves handlers of every list. It returns nothing.
void OXEL_CALL RemoveHandler(ModHandle* handle, int32_t id) {
    Operation::Run("a mod's call of RemoveHandler", handle, LastError::Clear,
                   [&] { EditorHandlers::Remove(*handle, id); });
}

}  // namespace

// The slots are assigned by name, so the order of these lines does not matter; the table's layout
// is fixed by its struct.
void FillSlots(LevelEditorInterface& table) {
    table.OnFrame = &OnFrame;
    table.OnDraw = &OnDraw;
    table.RemoveHandler = &RemoveHandler;
    table.OnDrawPhase = &OnDrawPhase;
    table.OnKey = &OnKey;
}

}  // namespace HandlerSlots
