// The game names the file it has just saved through NameBuffer_Assign, after closing it: that
// is the first moment its text is whole, so the rewrite runs there, or after the saver returns
// when the game never named it.
#include "progress/level_editor/RoomSave.h"

#include <cstring>
#include <vector>

#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "platform/Platform.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/GameRuntime.h"
#include "progress/level_editor/PartTexts.h"
#include "progress/level_editor/RoomFile.h"

namespace RoomSave {

namespace {

using EditorGame::CRoomEdit;

// PUSH -1 / PUSH 0x4C580B: the opening of the saver's exception frame.
constexpr uint8_t kSavePrologue[] = {0x6A, 0xFF, 0x68, 0x0B, 0x58, 0x4C, 0x00};
// MOV EAX,[ESP+4] / PUSH ESI / MOV ESI,ECX
constexpr uint8_t kNamePrologue[] = {0x8B, 0x44, 0x24, 0x04, 0x56, 0x8B, 0xF1};
constexpr size_t kMaxPath = 1024;

// SaveDetour and NameDetour reach the game's own routines through the trampolines of these two
// hooks.
Hook saveHook;
Hook nameHook;

using SaveRoutine = EditorCalls::Member<uint32_t, const char*, uint32_t>;
using NameRoutine = EditorCalls::Member<void*, const char*>;

// The save under way, filled in by SaveDetour and used up by the first WritePending after it. The
// path is a copy of its own, while the room is a borrowed pointer whose memory is checked again
// before it is read.
struct Pending {
    bool set = false;
    CRoomEdit* room = nullptr;
    std::string path;
};
Pending pending;

// The file the game's saver wrote, so that its layers and blocks survive the rewrite.
std::string GameText(const char* path) {
    // Every failure here gives an empty string: a file that does not open, a size that cannot be
    // read or one above 64 MiB.
    std::string text;
    Platform::FileHandle file = Platform::OpenSaveFile(path, Platform::SaveAccess::Read);
    if (file == nullptr) return text;
    uint64_t size = 0;
    constexpr uint64_t kMaxRoomFile = uint64_t{64} << 20;
    if (Platform::FileSize(file, size) && size <= kMaxRoomFile) {
        text.resize(static_cast<size_t>(size));
        uint32_t read = 0;
        // The text was grown to the full size before the read, so a failed read counts as 0 bytes
        // and a short one as what arrived; the resize below then cuts off the unread tail.
        if (size == 0 || !Platform::ReadFile(file, &text[0], static_cast<uint32_t>(size), read)) {
            read = 0;
        }
        text.resize(read);
    }
    Platform::CloseSaveFile(file);
    return text;
}

void WritePending() {
    // Copied out and cleared before any handler runs, so a file name assigned meanwhile finds
    // nothing pending, and SaveDetour's check after the game returns does not write the same save
    // twice.
    const Pending taken = pending;
    pending = Pending{};
    GameRuntime::Routines runtime;
    // On each of these early returns the file stays just as the game's saver left it.
    if (!taken.set || !GameRuntime::Find(runtime) ||
        !Memory::IsCommitted(taken.room, EditorGame::kRoomReadable)) {
        return;
    }
    // Layer 0 is taken before any handler runs: a handler may free the room, and the layers
    // kept from the game's text are as the game saved them too.
    std::vector<uint8_t> layer0(RoomFile::kLayerBytes);
    std::memcpy(layer0.data(), taken.room->layers[0], layer0.size());
    // Column and row are copied now for the same reason as layer 0. The path points into taken,
    // which lives until this function ends.
    RoomWriteInfo info{sizeof(RoomWriteInfo), 0, taken.room->column, taken.room->row,
                       taken.path.c_str()};
    const char* texts[3];
    // The part number is also the slot its text is stored in, so kHead, kStatics and kYDeform must
    // stay within 0 to 2.
    for (int32_t part = 0; part < 3; ++part) {
        info.part = part;
        texts[part] = PartTexts::Ask<RoomWriteFunction>(EditorHandlers::Kind::RoomWrite, info);
    }
    RoomFile::Parts parts;
    parts.head = texts[RoomFile::kHead];
    parts.statics = texts[RoomFile::kStatics];
    parts.yDeform = texts[RoomFile::kYDeform];
    // Read before the write begins, because the write goes to this same path and needs the game's
    // text as input.
    const std::string gameText = GameText(taken.path.c_str());
    GameRuntime::WriteReplacing(runtime, taken.path, [&](GameRuntime::FileSink& sink) {
        RoomFile::Write(layer0.data(), parts, gameText, sink);
    });
}

// The game passes the room in ECX and the rest on the stack; fastcall matches that, with edx as a
// filler that is handed on unchanged. The stack is realigned on entry because 32-bit callers may
// keep it aligned to only 4 bytes.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t SaveDetour(CRoomEdit* room,
                                                                       uint32_t edx,
                                                                       const char* path,
                                                                       uint32_t flag) {
    const auto game = reinterpret_cast<SaveRoutine>(saveHook.Trampoline());
    if (game == nullptr) return 0;
    size_t length = 0;
    // Without a room-write handler, a room or a readable path, the call goes straight to the game
    // and nothing is noted.
    const bool rewrite = !EditorHandlers::Of(EditorHandlers::Kind::RoomWrite).Empty() &&
                         room != nullptr && Memory::IsCommittedText(path, kMaxPath, length);
    if (!rewrite) return game(room, edx, path, flag);
    Guard::Run("the room write noted", [&] {
        pending.path.assign(path, length);
        pending.room = room;
        // Set last, so that a path copy that fails does not mark a half-filled write as pending.
        pending.set = true;
    });
    const uint32_t answer = game(room, edx, path, flag);
    // Still set means that no name equal to the path came through NameDetour during the save. The
    // game's answer is returned whatever the rewrite does.
    if (pending.set) Guard::Run("the mods' room file text", [] { WritePending(); });
    return answer;
}

// Runs for every name the game assigns, not just room files, so the flag is tested first and the
// text is looked at only while a save is pending.
__attribute__((fastcall, force_align_arg_pointer)) void* NameDetour(void* buffer, uint32_t edx,
                                                                    const char* text) {
    if (pending.set) {
        size_t length = 0;
        if (Memory::IsCommittedText(text, kMaxPath, length) &&
            pending.path.compare(0, std::string::npos, text, length) == 0) {
            Guard::Run("the mods' room file text", [] { WritePending(); });
        }
    }
    // The game's assignment runs after the rewrite, whether or not there was one.
    const auto game = reinterpret_cast<NameRoutine>(nameHook.Trampoline());
    return game != nullptr ? game(buffer, edx, text) : buffer;
}

}  // namespace

void PlaceHooks() {
    std::string reason = VerifiedHook::Try(saveHook, EditorGame::kRoomEditSaveRoomFile,
                                            reinterpret_cast<const void*>(&SaveDetour),
                                            kSavePrologue, sizeof kSavePrologue);
    // An empty reason means the hook is in place. The second hook is tried only then, and if it
    // fails the first is taken out again, with its reason left for the log line below.
    if (reason.empty()) {
        reason = VerifiedHook::Try(nameHook, EditorGame::kNameBufferAssign,
                                    reinterpret_cast<const void*>(&NameDetour), kNamePrologue, sizeof kNamePrologue);
        if (!reason.empty()) saveHook.Remove();
    }
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "RoomEdit_SaveRoomFile is not hooked, so a room keeps the game's own fields: %s",
                   reason.c_str());
    }
}

void RemoveHooks() {
    nameHook.Remove();
    saveHook.Remove();
    // Dropped with the hooks, so no room pointer outlives them.
    pending = Pending{};
}

void Forget() { pending = Pending{}; }

}  // namespace RoomSave
