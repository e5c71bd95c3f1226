// Each routine is a jump to a C++ body of the game's own calling form. Memory comes from the
// game's tracked allocator, so what the game frees later is a block it handed out.
#include "LightingRoutines.h"

#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/world/GameModels.h"

namespace Standin {

namespace {

// A texture record's use count.
constexpr uint32_t kTextureReferencesOffset = 300;

// What the statics routines leave behind between resets: the arguments of each add and a running
// total of destroys, read back through RoomStatics.
struct Ledger {
    std::vector<RoomStatics::Added> adds;
    uint32_t destroys = 0;
};

Ledger& Recorded() {
    static Ledger ledger;
    return ledger;
}

template <typename T>
T* Field(void* record, uint32_t offset) {
    return reinterpret_cast<T*>(static_cast<uint8_t*>(record) + offset);
}

template <typename T>
T* Pointer(uint32_t address) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// Moves both use counts by the same step, so an add's +1 and a destroy's -1 cancel out. A model or
// texture of 0 has no record to count on and is skipped.
void CountUses(const StaticNode& node, int32_t step) {
    if (node.model != 0) Pointer<GameModelRecord>(node.model)->references += step;
    if (node.texture != 0) {
        *Field<int32_t>(Pointer<void>(node.texture), kTextureReferencesOffset) += step;
    }
}

// Returns the address of a new zeroed light at the end of the array, or 0 when memory runs out,
// with the caller's pointer and count then left as they were.
__attribute__((thiscall, force_align_arg_pointer)) uint32_t AppendLight(void* body,
                                                                        uint32_t* lights,
                                                                        int32_t* count) {
    (void)body;
    // With a count of 2 this asks for 3 * 32 = 96 bytes, and the new light starts at offset 64.
    const uint32_t size = static_cast<uint32_t>(*count + 1) * kRoomLightSize;
    // The raw block needs room for the tracking header as well; the size handed on is that of the
    // lights alone.
    void* grown = Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), Pointer<void>(*lights), size,
        kRoomSource, kLightAppendLine);
    if (grown == nullptr) return 0;
    uint8_t* last = static_cast<uint8_t*>(grown) + static_cast<uint32_t>(*count) * kRoomLightSize;
    std::memset(last, 0, kRoomLightSize);
    *lights = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(grown));
    ++*count;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(last));
}

// The node is copied, so the caller may pass a temporary, as Place does. If the allocation fails,
// the list and the use counts stay unchanged.
__attribute__((fastcall, force_align_arg_pointer)) void AddStatic(void* body, uint32_t zero,
                                                                  const StaticNode* node,
                                                                  uint32_t option2,
                                                                  uint32_t option1) {
    Recorded().adds.push_back({body, zero, option2, option1});
    auto* made = static_cast<StaticNode*>(
        Allocator::Allocate(sizeof(StaticNode), kRoomSource, kStaticAddLine));
    if (made == nullptr) return;
    std::memcpy(made, node, sizeof *made);
    CountUses(*made, +1);
    uint32_t* head = Field<uint32_t>(body, kBodyStaticsOffset);
    // Replaces the link copied from the caller's node, so whatever that held doesn't matter.
    made->next = *head;
    *head = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(made));
}

// The list isn't touched here, so the node must be unlinked first. The counts are lowered before
// the release because they are found through the node.
__attribute__((cdecl, force_align_arg_pointer)) void DestroyStatic(StaticNode* node) {
    ++Recorded().destroys;
    CountUses(*node, -1);
    Allocator::Release(node);
}

}  // namespace

std::vector<Routine> LightingRoutines() {
    return {JumpRoutine("Room_AppendLight", kLightAppendAddress, &AppendLight),
            JumpRoutine("Static_Add", kStaticAddAddress, &AddStatic),
            JumpRoutine("Static_Destroy", kStaticDestroyAddress, &DestroyStatic)};
}

namespace RoomStatics {

std::vector<Added> Adds() { return Recorded().adds; }

uint32_t Destroys() { return Recorded().destroys; }

// Clears the record only; statics already placed keep their memory and use counts.
void Reset() { Recorded() = Ledger{}; }

// Goes through AddStatic but takes its entry off the record again, so Adds() doesn't show statics
// placed this way. The pop always has an entry to remove, since AddStatic records before it
// allocates. The new node is read back as the list head because the add returns nothing.
StaticNode* Place(void* body, uint32_t model, uint32_t texture) {
    StaticNode node{};
    node.model = model;
    node.texture = texture;
    AddStatic(body, 0, &node, 0, 0);
    Recorded().adds.pop_back();
    return Pointer<StaticNode>(*Field<uint32_t>(body, kBodyStaticsOffset));
}

}  // namespace RoomStatics

}  // namespace Standin
