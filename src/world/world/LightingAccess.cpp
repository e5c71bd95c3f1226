// Every game record is checked readable before it is read; the statics walk, like the entity
// walk, is capped so a damaged list cannot stall the game.
#include "world/world/LightingAccess.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/shared/GameTexture.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/world/LightingGame.h"

namespace {

// How much of a body the lights and statics read: everything up to the light count.
constexpr size_t kBodyReach = offsetof(RoomBody, lightCount) + sizeof(int32_t);
// The use counts a static holds: model +0x124, texture +0x12C.
constexpr size_t kModelCountReach = offsetof(GameModel, references) + sizeof(int32_t);
// The whole texture has to be readable before its use count is touched, while a model is checked
// only up to the end of its count.
constexpr size_t kTextureCountReach = kGameTextureSize;

// Flag bits of a static node.
constexpr uint32_t kStaticOption1 = 1;
constexpr uint32_t kStaticOption2 = 2;
// The inverse of StaticRecord::visible: the bit is set when visible is 0.
constexpr uint32_t kStaticHidden = 4;

// A null answer for an unreadable model makes MoveUse skip that side of the move.
int32_t* ModelUses(GameModel* model) {
    return Memory::IsCommitted(model, kModelCountReach) ? &model->references : nullptr;
}

int32_t* TextureUses(GameTexture* texture) {
    return Memory::IsCommitted(texture, kTextureCountReach) ? &texture->references : nullptr;
}

// Adds the new use before taking the old one, so a count of 1 passed as both sides goes to 2 and
// back to 1 without reaching 0. A count already at 0 or below is not lowered. Nothing is freed
// here.
void MoveUse(int32_t* from, int32_t* to) {
    if (to != nullptr) ++*to;
    if (from != nullptr && *from > 0) --*from;
}

bool BodyReadable(const RoomBody* body) { return Memory::IsCommitted(body, kBodyReach); }

}  // namespace

namespace World {

LitRoom ResolveLitRoom(int32_t room) {
    LitRoom lit;
    lit.body = ResolveRoom(room, &lit.index);
    if (lit.body == nullptr || !BodyReadable(lit.body)) return LitRoom{};
    if (lit.index < 0) {
        // Steps back from the body to the entry that would contain it, then confirms through
        // RoomBodyAt that this index really leads to the same body. A body outside the level's
        // array keeps -1.
        const int32_t entry = EntryIndex(reinterpret_cast<const RoomEntry*>(
            reinterpret_cast<const uint8_t*>(lit.body) - offsetof(RoomEntry, body)));
        if (entry >= 0 && RoomBodyAt(entry) == lit.body) lit.index = entry;
    }
    return lit;
}

// The body is not checked readable here; the light and static lookups below do that themselves
// before using it.
LitRoom StoredRoom(int32_t index) {
    LitRoom lit;
    lit.body = RoomBodyAt(index);
    lit.index = lit.body != nullptr ? index : -1;
    return lit;
}

RoomLight* RoomLightAt(const LitRoom& room, int32_t n) {
    if (room.body == nullptr || n < 0 || !BodyReadable(room.body)) return nullptr;
    if (n >= room.body->lightCount || room.body->lights == nullptr) return nullptr;
    // Only the lights up to n have to be readable. The sum is made in 64 bits so that the largest
    // n cannot overflow.
    if (!Memory::IsCommittedArray(room.body->lights, int64_t{n} + 1, sizeof(RoomLight))) {
        return nullptr;
    }
    return room.body->lights + n;
}

RoomLight* SceneLightOf(const LitRoom& room, int32_t n) {
    uint8_t* scene = Scene();
    if (scene == nullptr || room.body == nullptr || n < 0 || n >= GameScene::kMaxLights) {
        return nullptr;
    }
    // Above kMaxLights the scene would hold a selection of the room's lights, so slot n would no
    // longer be light n.
    if (!BodyReadable(room.body) || room.body->lightCount > GameScene::kMaxLights) return nullptr;
    if (room.index < 0 || room.index != CurrentRoomIndex()) return nullptr;
    const auto* count = reinterpret_cast<const int32_t*>(scene + GameScene::kLightCount);
    if (!Memory::IsCommitted(count, sizeof *count) || n >= *count) return nullptr;
    return reinterpret_cast<RoomLight*>(scene + GameScene::kLights) + n;
}

RoomStatic* StaticAt(const LitRoom& room, int32_t n) {
    if (room.body == nullptr || n < 0 || !BodyReadable(room.body)) return nullptr;
    RoomStatic* node = room.body->statics;
    for (int32_t i = 0; node != nullptr && i < kMaxStaticWalk; ++i) {
        // Each node is checked before its next pointer is followed; an unreadable one ends the
        // walk with null.
        if (!Memory::IsCommitted(node, kRoomStaticSize)) return nullptr;
        if (i == n) return node;
        node = node->next;
    }
    return nullptr;
}

// Uses the same checks and cap as StaticAt, so StaticAt can reach every index below the count.
int32_t StaticCount(const LitRoom& room) {
    if (room.body == nullptr || !BodyReadable(room.body)) return 0;
    int32_t count = 0;
    for (const RoomStatic* node = room.body->statics;
         node != nullptr && count < kMaxStaticWalk && Memory::IsCommitted(node, kRoomStaticSize);
         node = node->next) {
        ++count;
    }
    return count;
}

bool RemoveStaticNode(const LitRoom& room, int32_t n) {
    // Asked before the list is touched, so a node is not unlinked when there is no routine to
    // destroy it.
    if (!LightingGame::HasStaticDestroy()) return false;
    RoomStatic* node = StaticAt(room, n);
    if (node == nullptr) return false;
    // The link is the list head for node 0, else the previous node's next, which the walk to n has
    // just passed through. Removing 1 from A, B, C makes A point to C.
    RoomStatic** link = n == 0 ? &room.body->statics : &StaticAt(room, n - 1)->next;
    *link = node->next;
    node->next = nullptr;
    return LightingGame::DestroyStatic(node);
}

void SwapStaticModel(RoomStatic* node, GameModel* model) {
    // Setting the model the node already has returns early, leaving its use count alone.
    if (model == nullptr || model == node->model || !ModelRegistry::IsLive(model)) return;
    MoveUse(ModelUses(node->model), ModelUses(model));
    node->model = model;
}

void SwapStaticTexture(RoomStatic* node, GameTexture* texture) {
    // Resolved before the comparison, because it is the resolved texture that the node stores and
    // counts.
    texture = TextureSnapshot::Resolve(texture);
    if (texture == nullptr || texture == node->texture) return;
    MoveUse(TextureUses(node->texture), TextureUses(texture));
    node->texture = texture;
}

void ClearStaticTexture(RoomStatic* node) {
    MoveUse(TextureUses(node->texture), nullptr);
    node->texture = nullptr;
}

void FillStaticShape(RoomStatic* node, const StaticRecord& record) {
    // Flags are rebuilt whole, so other bits in the node are lost. Hidden with only option2 gives
    // 4 + 2 = 6.
    node->flags = (record.visible == 0 ? kStaticHidden : 0) |
                  (record.option1 != 0 ? kStaticOption1 : 0) |
                  (record.option2 != 0 ? kStaticOption2 : 0);
    node->byte58 = static_cast<uint8_t>(record.byte58);
    std::memcpy(node->matrix, record.matrix, sizeof node->matrix);
}

void GiveBackStaticUses(RoomStatic* node) {
    // The counts are reached through the node's pointers, so they must be lowered before the
    // pointers are cleared.
    MoveUse(ModelUses(node->model), nullptr);
    MoveUse(TextureUses(node->texture), nullptr);
    node->model = nullptr;
    node->texture = nullptr;
}

// The swaps take a use from whatever the node already points to, so a new node must come with its
// model and texture null.
void FillStaticNode(RoomStatic* node, const StaticRecord& record) {
    FillStaticShape(node, record);
    if (const ModelRecord* model = ModelRegistry::Find(record.model)) {
        SwapStaticModel(node, model->model);
    }
    // A null texture in the record leaves the node's own in place; removing it takes
    // ClearStaticTexture.
    SwapStaticTexture(node, record.texture);
}

}  // namespace World
