// The room's cell is the pending one while LoadRoom reads into a cell: the game sets the
// room's own words only when it places it, after the read.
#include "progress/level_editor/RoomLoad.h"

#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "progress/level_editor/EditedRoom.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/GameCalls.h"

namespace RoomLoad {

namespace {

using EditorGame::CRoomEdit;

// PUSH -1 / PUSH 0x4C584B: the opening of the reader's exception frame.
constexpr uint8_t kLoadPrologue[] = {0x6A, 0xFF, 0x68, 0x4B, 0x58, 0x4C, 0x00};
// A path that does not end within this bound keeps the handlers from being called; the room's load
// still stands.
constexpr size_t kMaxPath = 1024;

Hook loadHook;

using LoadRoutine = EditorCalls::Member<uint8_t, const char*>;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The three texts are locals that `info` points into, so a handler must copy any it wants to keep
// after it returns.
void TellRoomLoaded(CRoomEdit* room, const char* path, size_t length) {
    const std::string read(path, length);
    const std::string monsters = SideFile(read, "_monsters.txt");
    const std::string bonuses = SideFile(read, "_bonuses.txt");
    RoomLoadInfo info{sizeof(RoomLoadInfo), 0, 0, read.c_str(), monsters.c_str(), bonuses.c_str()};
    EditedRoom::Cell cell{0, 0};
    // The pending cell comes first because the room's own words are not set yet during LoadRoom.
    // Otherwise they are read if the room's memory is readable, and failing that the handlers are
    // given 0,0.
    if (EditedRoom::PendingCell(cell)) {
        info.column = cell.x;
        info.row = cell.y;
    } else if (Memory::IsCommitted(room, EditorGame::kRoomReadable)) {
        info.column = room->column;
        info.row = room->row;
    }
    // Must stay alive across the loop, so that the scope covers every handler's call.
    const EditedRoom::Scope edited(room);
    for (const EditorHandlers::Entry& entry :
         EditorHandlers::Copy(EditorHandlers::Kind::RoomLoaded)) {
        reinterpret_cast<RoomLoadedFunction>(entry.payload.fn)(&info, entry.payload.user);
    }
}

// The game reads first, so handlers meet a room already filled, and its answer is returned
// unchanged whatever they do. A failed read is not announced.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t LoadDetour(CRoomEdit* room,
                                                                      uint32_t edx,
                                                                      const char* path) {
    const auto game = reinterpret_cast<LoadRoutine>(loadHook.Trampoline());
    const uint8_t answer = game != nullptr ? game(room, edx, path) : 0;
    size_t length = 0;
    if (answer != 0 && room != nullptr &&
        !EditorHandlers::Of(EditorHandlers::Kind::RoomLoaded).Empty() &&
        Memory::IsCommittedText(path, kMaxPath, length)) {
        Guard::Run("the mods' room-loaded handlers", [&] { TellRoomLoaded(room, path, length); });
    }
    return answer;
}

}  // namespace

// Swaps the extension for `ending`. Only a dot within the file name counts: "rooms/a.b/cave.txt"
// with "_bonuses.txt" gives "rooms/a.b/cave_bonuses.txt", and "rooms/a.b/cave" gives the same,
// since its last dot, at 7, lies before the name's start at 10.
std::string SideFile(std::string_view path, const char* ending) {
    size_t nameStart = path.size();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1])) --nameStart;
    const size_t dot = path.rfind('.');
    const size_t end = dot != std::string_view::npos && dot >= nameStart ? dot : path.size();
    std::string side(path.substr(0, end));
    side += ending;
    return side;
}

// When the hook is refused, rooms still load through the game's own routine and only the handlers
// go unheard.
void PlaceHook() {
    const std::string reason =
        VerifiedHook::Try(loadHook, EditorGame::kRoomEditLoadRoomFile,
                           reinterpret_cast<const void*>(&LoadDetour), kLoadPrologue, sizeof kLoadPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "RoomEdit_LoadRoomFile is not hooked, so no mod hears a room being read: %s",
                   reason.c_str());
    }
}

void RemoveHook() { loadHook.Remove(); }

}  // namespace RoomLoad
