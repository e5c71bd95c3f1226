// Room_BuildObjects and Placement_Create. Room_BuildObjects hands the slot's address and the
// room to C++, which reads the slot anew before each call, as the game does; a routine the
// loader stands in the slot is so called exactly where the game's would be.
#include "RoomRoutines.h"

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "platform/Platform.h"
#include "standin/world/bonuses/Bonuses.h"

namespace Standin {

namespace {

struct Ledger {
    std::vector<RoomObjects::Created> created;
    std::vector<uint32_t> answers;
};

Ledger& Recorded() {
    static Ledger ledger;
    return ledger;
}

using SlotRoutine = uint32_t(__attribute__((cdecl)) *)(RoomBody* room, void* placement);

__attribute__((cdecl, force_align_arg_pointer)) void BuildObjects(const uint32_t* slot,
                                                                  RoomBody* room) {
    if (room == nullptr || room->placements == 0) return;
    void* const* placements = reinterpret_cast<void* const*>(room->placements);
    for (int32_t i = 0; i < room->placementCount; ++i) {
        const auto routine = reinterpret_cast<SlotRoutine>(static_cast<uintptr_t>(*slot));
        if (routine == nullptr) continue;
        Recorded().answers.push_back(routine(room, placements[i]));
    }
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t CreatePlacement(const RoomBody* room,
                                                                         const void* placement) {
    // A placement that cannot be read counts as class 0, so a test may hand one on.
    const uint32_t kind = Platform::IsCommittedRange(placement, sizeof(uint32_t))
                              ? *static_cast<const uint32_t*>(placement)
                              : 0;
    auto& created = Recorded().created;
    const uint32_t object = RoomObjects::kObjectBase + static_cast<uint32_t>(created.size()) + 1;
    created.push_back({room, placement, kind, object});
    // A bonus's entity is made by the game's Bonus_Spawn.
    if (kind == 9) Bonuses::SpawnInBoundImage(const_cast<void*>(placement));
    return object;
}

Routine RoomBuildObjects() {
    Routine routine;
    routine.name = "Room_BuildObjects";
    routine.address = kRoomBuildObjectsAddress;
    // PUSH [ESP+4] / PUSH slot / CALL BuildObjects: the room, then the slot's address.
    routine.pattern = "FF 74 24 04 68 ?? ?? ?? ?? E8 ?? ?? ?? ??";
    routine.fills = {Fill::Address(kPlacementSlotAddress), Fill::CallTo(&BuildObjects)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Ret();
    };
    return routine;
}

Routine PlacementCreate() {
    Routine routine;
    routine.name = "Placement_Create";
    routine.address = kPlacementCreateAddress;
    // PUSH [ESP+8] / PUSH [ESP+8] / CALL CreatePlacement: the placement, then the room.
    routine.pattern = "FF 74 24 08 FF 74 24 08 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&CreatePlacement)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> RoomRoutines() {
    return {RoomBuildObjects(), PlacementCreate()};
}

namespace RoomObjects {

void SetUp(const GameImage& image) {
    *image.At<uint32_t>(kPlacementSlotAddress) =
        static_cast<uint32_t>(image.Address(kPlacementCreateAddress));
    Reset();
}

void Build(const GameImage& image, RoomBody* room) {
    using BuildRoutine = void(__attribute__((cdecl)) *)(RoomBody* room);
    reinterpret_cast<BuildRoutine>(image.Address(kRoomBuildObjectsAddress))(room);
}

void Place(const GameImage& image, RoomBody* room, void* placement) {
    const auto routine = reinterpret_cast<SlotRoutine>(
        static_cast<uintptr_t>(*image.At<uint32_t>(kPlacementSlotAddress)));
    if (routine != nullptr) routine(room, placement);
}

std::vector<Created> Calls() { return Recorded().created; }

std::vector<uint32_t> SlotAnswers() { return Recorded().answers; }

void Reset() {
    Recorded().created.clear();
    Recorded().answers.clear();
}

}  // namespace RoomObjects

}  // namespace Standin
