// The parser's detour runs the game's parser first, then walks the same text for the blocks
// of named mod kinds. With no named kind registered the walk is skipped, so room files cost
// nothing more while no mod uses kinds.
#include "world/ctrls/RoomBlocks.h"

#include <string>

#include "core/crash/Guard.h"
#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/KindRegistry.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlKindList.h"
#include "world/ctrls/CtrlWalk.h"
#include "world/ctrls/RoomBlockScan.h"

namespace {

using RoomBlockScan::Found;
using RoomBlockScan::Span;

using ParseRoutine = void(__attribute__((cdecl)) *)(RoomBody* room, void* grid, char* text);
using BringToLife = void(__attribute__((cdecl)) *)(RoomBody* room, Placement* record);

constexpr uint8_t kParsePrologue[] = {0x83, 0xEC, 0x44, 0xA1, 0x50, 0xD6, 0x4F, 0x00};
// A room file longer than this is not walked for kind blocks.
constexpr size_t kMaxRoomText = 16u << 20;

::Hook parseHook;

void* GridOf(RoomBody* room) { return reinterpret_cast<uint8_t*>(room) + offsetof(RoomBody, cells); }

// Hands each block of a named kind to the kind, the room being read set around each call.
class KindBlocks final : public RoomBlockScan::Reader {
public:
    KindBlocks(RoomBody* room, int32_t index) : room_(room), index_(index) {}

    Found Name(Span name) override {
        return CtrlKindList::Named(name.text, name.length, kind_) ? Found::Block : Found::Skip;
    }

    void Block(Span, Span body) override {
        const std::string text(body.text, body.length);
        CtrlKindRequest request{};
        request.event = OXEL_CTRL_KIND_ROOM_BLOCK;
        request.blockText = text.c_str();
        request.room = index_;
        RoomBody* const before = World::RoomBeingBuilt();
        World::SetRoomBeingBuilt(room_);
        Guard::Run("a ctrl kind's room-file block", [&] { CtrlKindList::Ask(kind_, request); });
        World::SetRoomBeingBuilt(before);
    }

private:
    RoomBody* room_;
    int32_t index_;
    CtrlKindList::Kind kind_{};
};

void HandKindBlocks(RoomBody* room, const char* text) {
    size_t length = 0;
    if (!CtrlKindList::AnyNamed() || !Memory::IsCommittedText(text, kMaxRoomText, length)) return;
    KindBlocks reader(room, CtrlWalk::IndexOfRoom(room));
    RoomBlockScan::Walk(text, length, reader);
}

// Game code does not keep the stack aligned the way this compiler expects.
__attribute__((cdecl, force_align_arg_pointer)) void ParseFileDetour(RoomBody* room, void* grid,
                                                                     char* text) {
    if (void* game = parseHook.Trampoline()) reinterpret_cast<ParseRoutine>(game)(room, grid, text);
    Guard::Run("the kind blocks of a room file", [&] { HandKindBlocks(room, text); });
}

}  // namespace

namespace RoomBlocks {

std::vector<Placement*> ParseIntoRoom(RoomBody* room, const char* text) {
    std::vector<Placement*> made;
    const auto parse = GameRoutineAt<ParseRoutine>(kParseFileAddress);
    if (room == nullptr || parse == nullptr || text == nullptr) return made;
    const int32_t before = room->placementCount;
    std::string copy(text);
    parse(room, GridOf(room), &copy[0]);
    const int32_t after = room->placementCount;
    if (room->placements == nullptr || after <= before ||
        !Memory::IsCommittedArray(room->placements, after, sizeof(Placement*))) {
        return made;
    }
    for (int32_t i = before < 0 ? 0 : before; i < after; ++i) made.push_back(room->placements[i]);
    if (World::RoomBodyAt(World::CurrentRoomIndex()) != room) return made;
    // Records a kind made while it heard the text are its own to build, not the game's.
    const auto bring = GameRoutineAt<BringToLife>(kBringToLifeAddress);
    for (Placement* record : made) {
        if (record->placementClass >= KindRegistry::kFirstKind) {
            KindRegistry::Dispatch(room, record);
        } else if (bring != nullptr) {
            bring(room, record);
        }
    }
    return made;
}

void Hook() {
    if (parseHook.Installed()) return;
    const uintptr_t address = HostModule::GameAddress(kParseFileAddress);
    std::string reason;
    if (!HostModule::VerifyBytes(reinterpret_cast<void*>(address), kParsePrologue,
                                 sizeof kParsePrologue, reason)) {
        Log::Write(LogLevel::Error, "Entities_ParseFile does not open as expected (%s)",
                   reason.c_str());
        return;
    }
    if (!parseHook.Install(reinterpret_cast<void*>(address),
                           reinterpret_cast<const void*>(&ParseFileDetour), kParsePrologue,
                           sizeof kParsePrologue, reason)) {
        Log::Write(LogLevel::Error,
                   "Cannot hook Entities_ParseFile: %s - a level cannot name a mod's own kind",
                   reason.c_str());
    }
}

void Unhook() { parseHook.Remove(); }

bool Hooked() { return parseHook.Installed(); }

}  // namespace RoomBlocks
