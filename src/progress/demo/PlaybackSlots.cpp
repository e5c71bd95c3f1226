// Playing, stopping and advancing demos; the scripts mods add and remove, the suppression of
// the level's own; and the handlers.
#include <algorithm>
#include <string>

#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoHandlers.h"
#include "progress/demo/DemoScripts.h"
#include "progress/demo/DemoSlots.h"
#include "progress/shared/ModPaths.h"

namespace DemoSlots {

namespace {

using namespace DemoGame;

// A path from a mod: the longest the game's file routines take, with room to spare.
constexpr size_t kMaxPath = 1024;

// Hands back whatever ModError::Set answers, so a caller can report the missing script and leave
// in one return statement.
int NoScript(ModHandle* handle, int32_t index) {
    return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no demo script %d", index);
}

// Works on the script first and on the list second: the script is started, the list's playback
// state is cleared, and then the list is pointed at the script. An index that yields no script
// leaves before any of this, so a demo already playing is not disturbed by a bad call.
int OXEL_CALL Play(ModHandle* handle, int32_t index) {
    return Run("a mod's call of Play", handle, 0, [&] {
        DemoList* list = DemoAccess::List();
        DemoScript* script = DemoAccess::Script(list, index);
        if (script == nullptr) return NoScript(handle, index);
        DemoScripts::Start(*script);
        DemoScripts::ClearPlayback(*list);
        // The index and the pointer have to change together. CurrentScript gives out the index
        // whenever the pointer is not null, while CurrentMove and CurrentScriptValue follow the
        // pointer, so setting one alone would make them describe different scripts.
        list->currentIndex = index;
        list->current = script;
        DemoAccess::SetPlaying(true);
        return 1;
    });
}

int OXEL_CALL Stop(ModHandle* handle) {
    return Run("a mod's call of Stop", handle, 0, [&] {
        DemoList* list = DemoAccess::List();
        if (list == nullptr || list->current == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "no demo is playing");
        }
        // Set before the stop, so that whatever looks at the flag while DemoScripts::Stop runs
        // already finds it true.
        DemoHandlers::Current().broken = true;
        DemoScripts::Stop(*list);
        return 1;
    });
}

// Leaves the choice of script to DemoAccess::Next, then reads list->current to learn where that
// led. Starting the script and clearing the playback state follow in the same order as in Play.
int OXEL_CALL Next(ModHandle* handle) {
    return Run("a mod's call of Next", handle, 0, [&] {
        DemoList* list = DemoAccess::List();
        if (list == nullptr || list->count <= 0) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "this level has no demos");
        }
        DemoAccess::Next(list);
        DemoScript* script = list->current;
        // Past the last script the pointer need not be null, so its memory is tested instead of
        // its value. The list has already moved on by then, and the error does not move it back.
        if (!Memory::IsCommitted(script, sizeof *script)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "that was the level's last demo");
        }
        DemoScripts::Start(*script);
        DemoScripts::ClearPlayback(*list);
        return 1;
    });
}

// The new script appended and remembered for owner; its index, or -1 with the error set.
int32_t Append(ModHandle* handle, DemoList& list, DemoScript& script,
               const ModPaths::GamePath& file) {
    // The record is made first, so that a list grown is never left without one.
    DemoScripts::AddedList().reserve(DemoScripts::AddedList().size() + 1);
    // On failure the script still belongs to the caller, which is why Add frees it after an answer
    // of -1.
    if (!DemoScripts::Append(list, script)) {
        ModError::Set(handle, OXEL_ERROR_REFUSED, "the demo list could not be grown");
        return -1;
    }
    // Pushed at the end, as the script was in the list, so the records keep the order of the added
    // scripts. Remove depends on that when it turns a list index into a record.
    DemoScripts::AddedList().push_back({handle, file.game, file.shown});
    // The count already includes the new script: a list of 4 becomes 5 and the answer is 4.
    return list.count - 1;
}

// Failure is -1 because 0 is a valid index. The path is checked and resolved, then the list is
// looked up, and the file is read last, so nothing has to be freed on the earlier exits.
int32_t OXEL_CALL Add(ModHandle* handle, const char* path) {
    return Run("a mod's call of Add", handle, -1, [&]() -> int32_t {
        size_t length = 0;
        // Checks the mod's pointer before it is read and gives the length found within kMaxPath.
        // The text is then copied, so the later steps no longer depend on the mod's memory.
        if (!Memory::IsCommittedText(path, kMaxPath, length)) {
            ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Add was given no path");
            return -1;
        }
        const std::string text(path, length);
        // Read as the editor's files are: under the game folder, or a name a mod serves.
        ModPaths::GamePath file;
        if (!ModPaths::ForRead(handle, text.c_str(), file)) return -1;
        DemoList* list = DemoAccess::List();
        if (list == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "no level is loaded");
            return -1;
        }
        DemoScript script{};
        if (!DemoScripts::Read(file.game.c_str(), script)) {
            ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the demo script '%s' could not be read",
                          text.c_str());
            return -1;
        }
        const int32_t index = Append(handle, *list, script, file);
        // What Read filled in is still ours when the list refused the script, so it is freed here.
        // After a successful append the list holds the contents, and freeing them would leave it
        // with dangling pointers.
        if (index < 0) DemoAccess::FreeScript(&script);
        return index;
    });
}

// Appends a zeroed script with just its started field set. It still gets a record, with empty
// paths, because each added script needs one for Remove to find the right owner. Nothing was read
// from a file, so a refused append leaves nothing to free.
int32_t OXEL_CALL AddEmpty(ModHandle* handle) {
    return Operation::Register("a mod's call of AddEmpty", handle, -1, LastError::Clear,
                               [&]() -> int32_t {
        DemoList* list = DemoAccess::List();
        if (list == nullptr) {
            ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW, "no level is loaded");
            return -1;
        }
        DemoScript script{};
        script.started = 1;
        return Append(handle, *list, script, ModPaths::GamePath{});
    });
}

int OXEL_CALL Remove(ModHandle* handle, int32_t index) {
    return Run("a mod's call of Remove", handle, 0, [&] {
        DemoList* list = DemoAccess::List();
        if (list == nullptr || index < 0 || index >= list->count) return NoScript(handle, index);
        auto& added = DemoScripts::AddedList();
        // The level's own scripts come first in the list and the added ones after them, so this
        // index is the border between the two.
        const int32_t first = DemoScripts::IndexOfAdded(*list, 0);
        if (index < first) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "demo script %d is the level's own; SuppressLevelDemos drops those",
                                 index);
        }
        // With 3 scripts of the level's own, first is 3, and index 5 is the record at position 2.
        const auto record = added.begin() + (index - first);
        if (record->owner != handle) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "demo script %d belongs to '%s'",
                                 index, record->owner != nullptr ? record->owner->id.c_str() : "");
        }
        // The record goes only after the script has gone. Erasing it first would, on a refusal
        // here, leave the script without a record and shift every later one onto the wrong owner.
        // Scripts behind the removed one move down, so indices a mod kept for them no longer fit.
        if (!DemoScripts::RemoveAt(*list, index)) return NoScript(handle, index);
        added.erase(record);
        return 1;
    });
}

// Any value of on other than 0 counts as on, and the request is filed under the calling mod's
// handle.
int OXEL_CALL SuppressLevelDemos(ModHandle* handle, int on) {
    return Operation::Register("a mod's call of SuppressLevelDemos", handle, 0, LastError::Clear,
                               [&] {
        DemoHandlers::Suppress(handle, on != 0);
        return 1;
    });
}

// Lets the three handler types share one path. The function is stored as a plain pointer, so kind
// is what tells which signature it has; a slot that passes the wrong kind would have it called
// with the wrong arguments.
template <typename Fn>
int32_t Register(const char* what, ModHandle* handle, DemoHandlers::Kind kind, Fn fn,
                 void* user) {
    return Operation::Register(what, handle, 0, LastError::Clear, [&]() -> int32_t {
        // No function means nothing is added, and the answer is the same 0 that a failed
        // registration gives.
        if (fn == nullptr) return 0;
        return static_cast<int32_t>(
            DemoHandlers::Add(handle, kind, reinterpret_cast<void*>(fn), user));
    });
}

int32_t OXEL_CALL OnState(ModHandle* handle, DemoStateFunction fn, void* user) {
    return Register("a mod's call of OnState", handle, DemoHandlers::Kind::State, fn, user);
}
int32_t OXEL_CALL OnMoveChanged(ModHandle* handle, DemoMoveChangedFunction fn, void* user) {
    return Register("a mod's call of OnMoveChanged", handle, DemoHandlers::Kind::MoveChanged, fn,
                    user);
}
int32_t OXEL_CALL OnDriveMove(ModHandle* handle, DemoDriveFunction fn, void* user) {
    return Register("a mod's call of OnDriveMove", handle, DemoHandlers::Kind::Drive, fn, user);
}

// The cast undoes the one in Register, so an id comes back as the same unsigned number
// DemoHandlers::Add gave out.
void OXEL_CALL RemoveHandler(ModHandle* handle, int32_t id) {
    Operation::Run("a mod's call of RemoveHandler", handle, LastError::Clear,
                   [&] { DemoHandlers::Remove(handle, static_cast<uint32_t>(id)); });
}

}  // namespace

// Sets its own share of the table; FillScriptSlots sets the rest. A new slot function has to be
// assigned in one of them to be reachable through the table.
void FillPlaybackSlots(::DemoInterface& table) {
    table.Play = &Play;
    table.Stop = &Stop;
    table.Next = &Next;
    table.Add = &Add;
    table.Remove = &Remove;
    table.SuppressLevelDemos = &SuppressLevelDemos;
    table.OnState = &OnState;
    table.OnMoveChanged = &OnMoveChanged;
    table.OnDriveMove = &OnDriveMove;
    table.RemoveHandler = &RemoveHandler;
    table.AddEmpty = &AddEmpty;
}

}  // namespace DemoSlots
