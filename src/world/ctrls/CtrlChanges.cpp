// Changing a ctrl of the current room in place: where it stands, whether it shows, its box,
// its marks, its tag, its heading and its dress.
#include <cstring>
#include <string_view>

#include "core/memory/CommittedMemory.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/ctrls/CtrlCall.h"
#include "world/ctrls/CtrlKinds.h"
#include "world/ctrls/CtrlOperations.h"
#include "world/shared/ModPoint.h"
#include "world/shared/ModRecord.h"

namespace CtrlOps {

namespace {

// Room for a tag with its closing zero, which leaves 63 letters. The table rows give texts no
// capacity, so SetTag takes the size from here.
constexpr size_t kTagBytes = 64;

// What a tag is refused for: the block's name, a mod kind's name, or "".
const char* NameForRefusal(const Placement* record) {
    // A ctrl may have no record, and the refusal text still needs something for its %s. Block
    // names are tried first, then the kinds.
    if (record == nullptr) return "";
    if (const char* block = CtrlBlocks::NameOf(record->placementClass)) return block;
    return CtrlKinds::NameOf(record->placementClass);
}

}  // namespace

// The ctrl is looked up before the point is checked, so a wrong index is reported even when the
// position is bad too.
int OXEL_CALL SetPosition(ModHandle* handle, int index, const float* position) {
    return Operation::Run("a mod's call of SetPosition", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to move");
        if (entity == nullptr) return 0;
        if (!ModPoint::Readable(position)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetPosition was given nowhere to move it to");
        }
        std::memcpy(entity->position, position, sizeof entity->position);
        // The old position gets the same point, so the two agree after the call. With only the
        // first written, the whole jump would remain as a difference between old and new.
        std::memcpy(entity->oldPosition, position, sizeof entity->oldPosition);
        return 1;
    });
}

int OXEL_CALL Hide(ModHandle* handle, int index, int hidden) {
    return Operation::Run("a mod's call of Hide", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to hide");
        if (entity == nullptr) return 0;
        // Only the hidden bit changes; the other flags in the word are kept, and hiding twice has
        // the same result as hiding once.
        entity->flags = hidden != 0 ? entity->flags | kEntityHidden : entity->flags & ~kEntityHidden;
        return 1;
    });
}

int OXEL_CALL SetBox(ModHandle* handle, int index, const CtrlBox* box) {
    return Operation::Run("a mod's call of SetBox", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to give a box to");
        if (entity == nullptr) return 0;
        if (box == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetBox was given no box");
        }
        // The size word says how much of a box the mod's record holds; a short one is not read
        // past its end.
        CtrlBox given{};
        // The read goes into a local and asks for the full size, so a box that is refused leaves
        // the ctrl's own box untouched.
        if (!ModRecord::Read(box, sizeof given, given)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetBox wants a whole box of %d bytes",
                                 static_cast<int>(sizeof given));
        }
        // Only the values are copied; the size word at the head of the mod's record does not go
        // into the entity.
        std::memcpy(entity->mainBox.values, given.values, sizeof given.values);
        return 1;
    });
}

int OXEL_CALL SetMarked(ModHandle* handle, int index, int marked) {
    return Operation::Run("a mod's call of SetMarked", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to tag");
        if (entity == nullptr) return 0;
        // Stored as exactly 0 or 1, whatever nonzero number the mod gave.
        entity->marked = marked != 0 ? 1 : 0;
        return 1;
    });
}

// Writes the tag in two places, the placement record and the live entity, and every refusal comes
// before the first write, so the two cannot end up with different tags through a failed call. An
// empty text is accepted and clears both.
int OXEL_CALL SetTag(ModHandle* handle, int index, const char* tag) {
    return Operation::Run("a mod's call of SetTag", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to name");
        if (entity == nullptr) return 0;
        std::string_view text;
        // The limit is 63 so that the closing zero still fits. A text that is too long is
        // remembered in the status but not reported yet.
        const ModText::Status status = ModText::Read(tag, kTagBytes - 1, text);
        if (status == ModText::Status::Null || status == ModText::Status::Unreadable) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "SetTag was given no name");
        }
        // The record's first word gives the block and the block gives the tag row. A ctrl with no
        // record, of an unknown class or without a tag row ends in the same refusal.
        Placement* record = CtrlWalk::RecordOf(entity);
        const CtrlBlocks::Block* block = CtrlCall::BlockOf(record);
        const PropertyRow* row = block != nullptr ? CtrlBlocks::TagRow(*block) : nullptr;
        if (row == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "a %s has nowhere in its block to keep a tag, so one written now "
                                 "would be gone the moment the room is left",
                                 NameForRefusal(record));
        }
        // Reported only after the row is known, so a long tag on a ctrl that cannot keep any gets
        // the refusal and not advice to shorten it.
        if (status == ModText::Status::TooLong) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "a tag has room for %d letters",
                                 static_cast<int>(kTagBytes - 1));
        }
        // The row supplies only the offset, counted in bytes from the start of the record. For a
        // disapp_plat that is 72, so its tag field takes bytes 72 to 135.
        char* field = reinterpret_cast<char*>(record) + row->offset;
        // All 64 bytes are tested and not just the length of this text, so the answer does not
        // depend on how long the tag is.
        if (!Memory::IsCommitted(field, kTagBytes)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "a %s has nowhere in its block to keep a tag, so one written now "
                                 "would be gone the moment the room is left",
                                 NameForRefusal(record));
        }
        // The record's copy is the one that outlasts the room, as the refusal text says; the
        // entity's copy below makes the tag hold for the ctrl that stands there now. The view's
        // length decides how much is copied, so the zero is added by hand: 63 letters fill 0 to 62
        // and the zero goes to 63.
        std::memcpy(field, text.data(), text.size());
        field[text.size()] = '\0';
        std::memcpy(entity->tag, text.data(), text.size());
        entity->tag[text.size()] = '\0';
        return 1;
    });
}

int OXEL_CALL TakeOutOfWay(ModHandle* handle, int index, int out) {
    return Operation::Run("a mod's call of TakeOutOfWay", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity =
            CtrlCall::Ctrl(handle, index, "there is no ctrl %d to take out of the way");
        if (entity == nullptr) return 0;
        entity->touchable = out != 0 ? 1 : 0;
        return 1;
    });
}

// Sets both angles outright and adds nothing to the old ones, so a mod that wants to change one
// has to pass the present value of the other.
int OXEL_CALL Turn(ModHandle* handle, int index, float pitch, float yaw) {
    return Operation::Run("a mod's call of Turn", handle, 0, LastError::Clear, [&]() -> int {
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to turn");
        if (entity == nullptr) return 0;
        entity->pitch = pitch;
        entity->yaw = yaw;
        return 1;
    });
}

int OXEL_CALL Redress(ModHandle* handle, int index, uint32_t model, void* texture) {
    return Operation::Run("a mod's call of Redress", handle, 0, LastError::Clear, [&]() -> int {
        // A model of 0 and a null texture mean "leave that one alone", so neither is looked up.
        const ModelRecord* record = model != 0 ? ModelRegistry::Find(model) : nullptr;
        GameModel* found = record != nullptr ? record->model : nullptr;
        GameTexture* dress = texture != nullptr ? TextureSnapshot::Resolve(texture) : nullptr;
        // One of the two is enough. With an unknown model and a loaded texture, only the texture
        // is changed and the call still gives 1. This check precedes the index, so its error wins
        // when both are wrong.
        if (found == nullptr && dress == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "neither that model nor that texture is loaded");
        }
        GameEntity* entity = CtrlCall::Ctrl(handle, index, "there is no ctrl %d to redress");
        if (entity == nullptr) return 0;
        // Each is set only when found, so the half that was not given or not loaded keeps what the
        // ctrl wore before.
        if (found != nullptr) entity->model = found;
        if (dress != nullptr) entity->texture = dress;
        return 1;
    });
}

}  // namespace CtrlOps
