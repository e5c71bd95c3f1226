// Each routine is a jump to a C++ body of the game's own calling form. Memory comes from the
// game's tracked allocator, so what the game frees later is a block it handed out.
#include "LightingRoutines.h"

#include <cstring>

#include "standin/image/GameAddresses.h"
#include "standin/memory/Allocator.h"
#include "standin/textures/TextureRoutines.h"
#include "standin/models/GameModels.h"
#include "standin/world/level/LevelRecords.h"
#include "standin/world/level/RoomRoutines.h"

namespace Standin {

namespace {

// Shared by the routines below for the whole process; it grows with every recorded call until
// Reset.
struct Ledger {
    std::vector<RoomStatics::Added> adds;
    uint32_t destroys = 0;
};

Ledger& Recorded() {
    static Ledger ledger;
    return ledger;
}

// The step is +1 to take a use and -1 to give it back; a node may lack a model or a texture, and
// then only the other is counted.
void CountUses(const RoomStatic& node, int32_t step) {
    if (node.model != nullptr) static_cast<GameModelRecord*>(node.model)->references += step;
    if (node.texture != nullptr) node.texture->references += step;
}

__attribute__((thiscall, force_align_arg_pointer)) RoomLight* AppendLight(RoomBody* body,
                                                                          RoomLight** lights,
                                                                          int32_t* count) {
    (void)body;
    // With 2 lights held, this is the size of 3; the tracked block's header is added only for the
    // raw allocation.
    const uint32_t size = static_cast<uint32_t>(*count + 1) * sizeof(RoomLight);
    auto* grown = static_cast<RoomLight*>(Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), *lights, size, kLightingSource,
        kLightAppendLine));
    // Neither the caller's pointer nor its count has been written yet, so both stay as they were.
    if (grown == nullptr) return nullptr;
    // The old count is the new light's index, so this must come before the increment.
    RoomLight* last = grown + *count;
    *last = RoomLight{};
    *lights = grown;
    ++*count;
    return last;
}

__attribute__((fastcall, force_align_arg_pointer)) void AddStatic(RoomBody* body, uint32_t zero,
                                                                  const RoomStatic* node,
                                                                  uint32_t option2,
                                                                  uint32_t option1) {
    // Recorded before the allocation, so a call that gets no memory is listed too.
    Recorded().adds.push_back({body, zero, option2, option1});
    auto* made = static_cast<RoomStatic*>(
        Allocator::Allocate(sizeof(RoomStatic), kLightingSource, kStaticAddLine));
    if (made == nullptr) return;
    // The node comes with the uses of its model and texture already taken; the destroy
    // routine gives them back.
    std::memcpy(made, node, sizeof *made);
    // Must follow the copy, which brings the caller's own next along. The new node becomes the
    // head, so the list runs from newest to oldest.
    made->next = body->statics;
    body->statics = made;
}

// Does not unlink the node: the caller must have read its next and let go of it in the list. The
// uses go back first, while the node can still be read.
__attribute__((cdecl, force_align_arg_pointer)) void DestroyStatic(RoomStatic* node) {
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

void Reset() { Recorded() = Ledger{}; }

RoomStatic* Place(RoomBody* body, void* model, GameTexture* texture) {
    RoomStatic node{};
    node.model = model;
    node.texture = texture;
    CountUses(node, +1);
    AddStatic(body, 0, &node, 0, 0);
    // Drops the entry AddStatic has just pushed, so Adds lists only the calls that did not come
    // through Place.
    Recorded().adds.pop_back();
    return body->statics;
}

void Dress(const GameImage& image, RoomStatic* node, int32_t roomNumber) {
    (void)roomNumber;
    // The remainder keeps the index below kCount whatever the byte holds.
    node->model = GameModels::At(image, node->byte58 % GameModels::kCount);
    CountUses(*node, +1);
}

// Pairs with one Dress; the node keeps its model pointer and stays in its list.
void Undress(const GameImage& image, RoomStatic* node) {
    (void)image;
    CountUses(*node, -1);
}

}  // namespace RoomStatics

}  // namespace Standin
