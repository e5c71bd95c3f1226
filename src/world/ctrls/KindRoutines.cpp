// The kind's handler runs between the loader's steps: the kind is copied before the call and
// nothing of the lists is held across it.
#include "world/ctrls/KindRoutines.h"

#include <algorithm>
#include <cstring>

#include "core/game/GameRoutine.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/ctrls/CtrlHolds.h"
#include "world/ctrls/CtrlIds.h"
#include "world/ctrls/CtrlKindList.h"
#include "world/ctrls/CtrlWalk.h"

namespace {

constexpr int32_t kDriveMod = OXEL_CTRL_DRIVE_MOD;
constexpr int32_t kDriveBoth = OXEL_CTRL_DRIVE_BOTH;

// A mod's text into a 64-byte game field: at most 63 bytes and the zero, "" when unreadable.
void CopyText(char (&to)[64], const char* text) {
    std::memset(to, 0, sizeof to);
    size_t length = 0;
    if (text == nullptr || !Memory::IsCommittedText(text, 4096, length)) return;
    std::memcpy(to, text, std::min(length, sizeof to - 1));
}

void* KindWord(uint32_t kind) { return reinterpret_cast<void*>(static_cast<uintptr_t>(kind)); }
uint32_t KindOf(void* word) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(word)); }

GameEntity* MakeEntity(const CtrlCreateData& data, Placement* record) {
    const auto allocate = GameRoutineAt<NewEntityRoutine>(WorldAddresses::kEntityAlloc);
    GameEntity* entity = allocate != nullptr ? allocate() : nullptr;
    if (entity == nullptr || !Memory::IsCommitted(entity, kGameEntitySize)) return nullptr;
    entity->type = CtrlWalk::kCtrlType;
    CopyText(entity->name, data.name);
    CopyText(entity->tag, data.tag);
    std::copy_n(data.position, 3, entity->position);
    std::copy_n(data.position, 3, entity->oldPosition);
    entity->mainBox.word0 = data.boxSwitch == 0 ? 1 : 0;
    std::memcpy(entity->mainBox.values, data.box, sizeof data.box);
    const ModelRecord* model = data.model != 0 ? ModelRegistry::Find(data.model) : nullptr;
    entity->model = model != nullptr ? model->model : nullptr;
    entity->texture = TextureSnapshot::Resolve(data.texture);
    entity->flags = data.hidden != 0 ? kEntityHidden : 0;
    entity->touchable = 1;
    entity->placement = record;
    return entity;
}

// The kind's owner holds the ctrl with the kind's think and touch.
void Hold(const CtrlKindList::Kind& kind, GameEntity* entity, Placement* record, int32_t driver) {
    CtrlHolds::Hold* hold = CtrlHolds::Claim(kind.owner, entity);
    if (hold == nullptr) return;
    hold->record = record;
    hold->driver = driver;
    hold->think = &KindRoutines::Think;
    hold->thinkUser = KindWord(kind.id);
    hold->touch = &KindRoutines::Touch;
    hold->touchUser = KindWord(kind.id);
}

// The ctrl's record and id for a think or touch of the ctrl with that index.
void Identify(int32_t index, CtrlKindRequest& request) {
    GameEntity* entity = CtrlWalk::At(index);
    Placement* record = entity != nullptr ? CtrlWalk::RecordOf(entity) : nullptr;
    request.record = record;
    RoomBody* room = World::RoomBodyAt(World::CurrentRoomIndex());
    request.id = record != nullptr && room != nullptr ? CtrlIds::IdOf(room, record) : 0;
}

// The kind's handler told of a think or touch of the ctrl with that index; gone is the answer
// when the kind or its handler is no more.
int32_t Tell(void* word, CtrlKindRequest& request, int32_t index, int32_t gone) {
    CtrlKindList::Kind kind{};
    if (!CtrlKindList::Find(KindOf(word), kind) || kind.handler == nullptr) return gone;
    Identify(index, request);
    return CtrlKindList::Ask(kind, request);
}

}  // namespace

namespace KindRoutines {

void Create(void*, void* placement, uint32_t id) {
    CtrlKindList::Kind kind{};
    if (!CtrlKindList::Find(id, kind) || kind.handler == nullptr) return;
    auto* record = static_cast<Placement*>(placement);
    CtrlCreateData data{};
    data.size = sizeof data;
    data.boxSwitch = 1;
    CtrlKindRequest request{};
    request.event = OXEL_CTRL_KIND_CREATE;
    request.record = record;
    request.create = &data;
    if (CtrlKindList::Ask(kind, request) == 0) return;
    GameEntity* entity = MakeEntity(data, record);
    if (entity == nullptr) return;
    // The handler may have unloaded its own mod's kinds meanwhile.
    if (CtrlKindList::Find(id, kind)) Hold(kind, entity, record, kDriveMod);
}

void Take(void*, void* placement, uint32_t id) {
    CtrlKindList::Kind kind{};
    if (!CtrlKindList::Find(id, kind)) return;
    auto* record = static_cast<Placement*>(placement);
    GameEntity* entity = CtrlWalk::StandingOn(record);
    if (entity == nullptr) {
        Log::Write(LogLevel::Error, "Ctrls: kind %d found nothing standing on record %p to take",
                   static_cast<int>(id), placement);
        return;
    }
    Hold(kind, entity, record, kDriveBoth);
    Log::Write(LogLevel::Info, "Ctrls: kind %d took the thing on record %p",
               static_cast<int>(id), placement);
}

int OXEL_CALL Think(const CtrlThinkEvent* event, void* word) {
    CtrlKindRequest request{};
    request.event = OXEL_CTRL_KIND_THINK;
    request.think = event;
    return Tell(word, request, event->index, 0);
}

int OXEL_CALL Touch(const CtrlTouchEvent* event, void* word) {
    CtrlKindRequest request{};
    request.event = OXEL_CTRL_KIND_TOUCH;
    request.touch = event;
    return Tell(word, request, event->index, 1);
}

}  // namespace KindRoutines
