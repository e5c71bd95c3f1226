// The level file is composed beside itself and put in place after a clean close: the mods'
// handlers run while it is written, and the file the player had must not be half gone then.
#include "progress/level_editor/LevelSave.h"

#include <string>

#include "api/OxelHost.h"
#include "core/crash/Guard.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "platform/Platform.h"
#include "progress/level_editor/EditorGame.h"
#include "progress/level_editor/EditorHandlers.h"
#include "progress/level_editor/GameCalls.h"
#include "progress/level_editor/GameRuntime.h"
#include "progress/level_editor/LevelFile.h"
#include "progress/level_editor/MazeCells.h"
#include "progress/level_editor/PartTexts.h"
#include "world/access/WorldRecords.h"

namespace LevelSave {

namespace {

using EditorGame::CRoomEdit;

// SUB ESP,0x320: the F2 writer's frame.
constexpr uint8_t kSavePrologue[] = {0x81, 0xEC, 0x20, 0x03, 0x00, 0x00};
// Bound for a texture name's length; Write lets a level path run to four times this, 1040.
constexpr size_t kMaxName = 260;
constexpr uint32_t kTextureNameOffset = 20;
// A level's maze the loader writes is never wider or taller than this, whatever the words say.
constexpr int32_t kMaxMazeSide = 4096;

// Its trampoline is the way back to the game's own writer, which SaveDetour uses while no mod has
// a level-write handler.
Hook saveHook;

using SaveLevelRoutine = EditorCalls::Member<uint8_t, const char*, uint32_t, uint32_t>;
using SaveRoomRoutine = EditorCalls::Member<uint32_t, const char*, uint32_t>;
using WriteToLevelRoutine = EditorCalls::Member<void, uint32_t, void*>;

// Follows three pointers, each checked before it is read: the game's global, the texture record,
// then the name inside it. An unreadable step gives an empty name, so the room entries get an
// empty texture value and the save goes on.
std::string TextureName(uint32_t pointerAddress) {
    auto* const* pointer =
        reinterpret_cast<uint8_t* const*>(HostModule::GameAddress(pointerAddress));
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return {};
    const uint8_t* record = *pointer;
    if (!Memory::IsCommitted(record, kTextureNameOffset + sizeof(const char*))) return {};
    const char* name = *reinterpret_cast<const char* const*>(record + kTextureNameOffset);
    size_t length = 0;
    return Memory::IsCommittedText(name, kMaxName, length) ? std::string(name, length) : std::string();
}

// Answers LevelFile::Write from the live game. The folder and the file are borrowed, not owned:
// SetFolder has to come before any part is asked for, and SetFile before the first room line,
// which is why the file is set inside the write callback.
class GameSources final : public LevelFile::Sources {
public:
    GameSources(SaveRoomRoutine saveRoom, WriteToLevelRoutine roomLines, uint32_t flag)
        : saveRoom_(saveRoom), roomLines_(roomLines), flag_(flag) {}
    void SetFolder(const std::string& folder) { folder_ = &folder; }
    void SetFile(void* file) { file_ = file; }

    const char* Part(LevelFile::Part part, uint32_t id, int32_t column, int32_t row) override {
        // The header is asked for with a null folder; the room entries and the trailer carry the
        // rooms folder.
        const LevelWriteInfo info{sizeof(LevelWriteInfo), static_cast<int32_t>(part),
                                  static_cast<int32_t>(id), column, row,
                                  part == LevelFile::kHeader ? nullptr : folder_->c_str()};
        return PartTexts::Ask<LevelWriteFunction>(EditorHandlers::Kind::LevelWrite, info);
    }
    // Read afresh each time: a handler may have grown the maze, which moves its rows, or freed
    // a room.
    void MazeSize(int32_t& width, int32_t& height) override {
        const EditorGame::Maze* maze = MazeCells::Held();
        // A side above the bound counts as no maze: 5000 by 3 is reported as 0 by 0, and the level
        // then gets no rooms. Sides below 1 pass through here and are turned to 0 by 0 in
        // LevelFile::Write.
        const bool bounded = maze != nullptr && maze->width <= kMaxMazeSide &&
                             maze->height <= kMaxMazeSide;
        width = bounded ? maze->width : 0;
        height = bounded ? maze->height : 0;
    }
    const void* RoomAt(int32_t column, int32_t row) override {
        return MazeCells::RoomAt(MazeCells::Held(), column, row);
    }
    void SaveRoom(const void* room, const char* roomFile) override {
        // The 0 fills EDX, which fastcall passes second and a member routine does not take; the
        // real arguments follow on the stack.
        saveRoom_(const_cast<void*>(room), 0, roomFile, flag_);
    }
    bool HasRoomLines() override { return roomLines_ != nullptr; }
    void RoomLines(const void* room) override { roomLines_(const_cast<void*>(room), 0, 4, file_); }

private:
    SaveRoomRoutine saveRoom_;
    WriteToLevelRoutine roomLines_;
    uint32_t flag_;
    const std::string* folder_ = nullptr;
    void* file_ = nullptr;
};

// Stands in for a member routine: fastcall puts the editor in ECX and leaves edx as a filler that
// is only passed on. The stack is realigned because 32-bit game code may call with less alignment
// than this code is compiled for.
__attribute__((fastcall, force_align_arg_pointer)) uint8_t SaveDetour(void* editor, uint32_t edx,
                                                                      const char* path,
                                                                      uint32_t first,
                                                                      uint32_t second) {
    if (EditorHandlers::Of(EditorHandlers::Kind::LevelWrite).Empty()) {
        const auto game = reinterpret_cast<SaveLevelRoutine>(saveHook.Trampoline());
        return game != nullptr ? game(editor, edx, path, first, second) : 0;
    }
    // A nonzero first becomes force, so with 0 an existing file is refused. A nonzero second
    // becomes the flag of every room save and also asks for the level to be played afterwards.
    const bool written = Guard::Run("the level file written for the mods", false,
                                    [&] { return Write(path, first != 0, second != 0); });
    // A refused or failed write ends here, so a level that was not saved is never started.
    if (!written) return 0;
    const auto play = GameRoutineAt<LevelPlayFileRoutine>(WorldAddresses::kLevelPlayFile);
    if (second != 0 && play != nullptr) {
        auto* const* cvar =
            reinterpret_cast<uint8_t* const*>(HostModule::GameAddress(EditorGame::kEnableCvarPointer));
        float* enabled = nullptr;
        // Both the global pointer and the object up to the end of its float must be readable;
        // otherwise the level still plays and the value is left alone.
        if (Memory::IsCommitted(cvar, sizeof *cvar) &&
            Memory::IsCommitted(*cvar, EditorGame::kCvarValueOffset + sizeof(float))) {
            enabled = reinterpret_cast<float*>(*cvar + EditorGame::kCvarValueOffset);
        }
        play(path, 0);
        // Cleared after the play call returns, so a value set while the level starts still ends at
        // 0.
        if (enabled != nullptr) *enabled = 0.0f;
    }
    return 1;
}

}  // namespace

// Each refusal comes before the folder is made or a file is opened, so a false from these checks
// leaves the disk as it was. The maze pointer serves only for the null test; the sources fetch it
// again whenever they need it.
bool Write(const char* path, bool force, bool flag) {
    size_t length = 0;
    if (!Memory::IsCommittedText(path, kMaxName * 4, length)) return false;
    EditorGame::Maze* maze = MazeCells::Held();
    GameRuntime::Routines runtime;
    const auto saveRoom = EditorCalls::MemberAt<uint32_t, const char*, uint32_t>(
        EditorGame::kRoomEditSaveRoomFile);
    if (maze == nullptr || saveRoom == nullptr || !GameRuntime::Find(runtime)) return false;
    const std::string level(path, length);
    const std::string folder = LevelFile::RoomsFolder(level);
    if (!force && Platform::GameFileExists(level.c_str())) return false;
    // The rooms are saved into this folder while the level file is being composed, so it has to
    // exist first.
    Platform::MakeGameFolders(folder.c_str());
    // Read once, before any handler runs, so every default room entry of this file names the same
    // two textures.
    const LevelFile::Textures textures{TextureName(EditorGame::kFloorTexturePointer),
                                       TextureName(EditorGame::kWallTexturePointer)};
    GameSources sources(saveRoom,
                        EditorCalls::MemberAt<void, uint32_t, void*>(EditorGame::kRoomEditWriteToLevel),
                        flag ? 1 : 0);
    sources.SetFolder(folder);
    return GameRuntime::WriteReplacing(runtime, level, [&](GameRuntime::FileSink& sink) {
        // The game's room lines go straight to this file and not through the sink's Print, so the
        // sources need it before the first piece is written.
        sources.SetFile(sink.File());
        LevelFile::Write(folder, textures, sources, sink);
    });
}

// An empty reason means the hook is in place. A failure is only logged, and Write still works when
// it is called directly.
void PlaceHook() {
    const std::string reason =
        VerifiedHook::Try(saveHook, EditorGame::kLevelEditorSaveLevelFile,
                           reinterpret_cast<const void*>(&SaveDetour), kSavePrologue, sizeof kSavePrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "LevelEditor_SaveLevelFile is not hooked, so F2 keeps the game's own writer: %s",
                   reason.c_str());
    }
}

void RemoveHook() { saveHook.Remove(); }

}  // namespace LevelSave
