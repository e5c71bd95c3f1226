// A room's statics read, changed, added and removed. A record keeps the first change of each
// static (or its addition, or its removal with the node's bytes) under the level it was made
// in; indices move as statics come and go, whoever's they are. Use counts stay balanced: whatever takes a
// model or texture off a node lowers its count and whatever puts one on raises it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/textures/TextureSnapshot.h"
#include "world/access/World.h"
#include "world/shared/ModRecord.h"
#include "world/world/LightingAccess.h"
#include "world/world/LightingGame.h"
#include "world/world/LightingOperations.h"

namespace RoomStatics {

namespace {

constexpr uint32_t kRecordSize = sizeof(StaticRecord);
static_assert(kRecordSize == 92, "a static record");
constexpr uint32_t kStaticOption1 = 1;
constexpr uint32_t kStaticOption2 = 2;
constexpr uint32_t kStaticHidden = 4;
// A node's bytes before its next pointer.
constexpr size_t kSavedBytes = offsetof(RoomStatic, next);

// What a record undoes: a change of the static at its index, a static the mod added there,
// or one it removed, which goes back in before the static now at its index.
enum class Kind { Changed, Added, Removed };

struct Record {
    ModHandle* owner;
    uint32_t stamp;
    int32_t room;  // resolved
    int32_t index;
    Kind kind;
    RoomStatic saved;  // the first 92 bytes; next is null
};

std::vector<Record>& Records() {
    static std::vector<Record> records;
    return records;
}

RoomStatic SavedOf(const RoomStatic& node) {
    RoomStatic saved{};
    std::memcpy(&saved, &node, kSavedBytes);
    return saved;
}

bool OfRoom(const Record& record, int32_t room) {
    return record.stamp == World::LevelStamp() && record.room == room;
}

// After static n of the room went away: its records go, the later ones move up by one. A
// removed static's place before it stays where it is.
void Closed(int32_t room, int32_t n) {
    auto& records = Records();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const Record& record) {
                                     return OfRoom(record, room) && record.index == n &&
                                            record.kind != Kind::Removed;
                                 }),
                  records.end());
    for (Record& record : records) {
        if (OfRoom(record, room) && record.index > n) --record.index;
    }
}

// After a static came back in at n: the records from n on move down by one.
void Opened(int32_t room, int32_t n) {
    for (Record& record : Records()) {
        if (OfRoom(record, room) && record.index >= n) ++record.index;
    }
}

// A changed static back as it was: its own bytes copied, its model and texture put back
// through the use counts, so the ones the mod set are released and the saved ones held again.
void PutBack(const Record& record) {
    RoomStatic* node = World::StaticAt(World::StoredRoom(record.room), record.index);
    if (node == nullptr) return;
    GameModel* model = node->model;
    GameTexture* texture = node->texture;
    std::memcpy(node, &record.saved, kSavedBytes);
    node->model = model;
    node->texture = texture;
    World::SwapStaticModel(node, record.saved.model);
    if (record.saved.texture == nullptr) {
        World::ClearStaticTexture(node);
    } else {
        World::SwapStaticTexture(node, record.saved.texture);
    }
}

// A removed static back in its room before the static now at its index, through the game's
// add routine with the uses of its model and texture taken again (the destroy gave them
// back). A model the game let go since leaves it out; a texture that went leaves it without.
bool PutBackRemoved(const Record& record) {
    const LitRoom lit = World::StoredRoom(record.room);
    if (lit.body == nullptr || !LightingGame::HasStaticAdd() ||
        !ModelRegistry::IsLive(record.saved.model)) {
        return false;
    }
    RoomStatic node = record.saved;
    node.model = nullptr;
    node.texture = nullptr;
    World::SwapStaticModel(&node, record.saved.model);
    World::SwapStaticTexture(&node, record.saved.texture);
    RoomStatic* const before = lit.body->statics;
    LightingGame::AddStatic(lit.body, node, (node.flags & kStaticOption2) != 0,
                            (node.flags & kStaticOption1) != 0);
    RoomStatic* head = World::StaticAt(lit, 0);
    if (head == nullptr || head == before) {
        World::GiveBackStaticUses(&node);
        return false;
    }
    std::memcpy(head, &node, kSavedBytes);
    const int32_t at = std::min(record.index, World::StaticCount(lit) - 1);
    if (at > 0) {
        RoomStatic* previous = World::StaticAt(lit, at);
        lit.body->statics = head->next;
        head->next = previous->next;
        previous->next = head;
    }
    Opened(record.room, std::max(at, 0));
    return true;
}

}  // namespace

int OXEL_CALL GetStaticCount(ModHandle* handle, int room) {
    return Operation::Run("a mod's call of GetStaticCount", handle, 0, LastError::Clear,
                          [&]() -> int { return World::StaticCount(World::ResolveLitRoom(room)); });
}

int OXEL_CALL GetStatic(ModHandle* handle, int room, int n, StaticRecord* out) {
    return Operation::Run("a mod's call of GetStatic", handle, 0, LastError::Clear, [&]() -> int {
        const RoomStatic* node = World::StaticAt(World::ResolveLitRoom(room), n);
        if (node == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no static %d", room,
                                 n);
        }
        StaticRecord own{};
        own.size = kRecordSize;
        own.visible = (node->flags & kStaticHidden) == 0 ? 1 : 0;
        own.option1 = (node->flags & kStaticOption1) != 0 ? 1 : 0;
        own.option2 = (node->flags & kStaticOption2) != 0 ? 1 : 0;
        own.byte58 = node->byte58;
        own.model = ModelRegistry::IdOf(node->model, nullptr);
        own.texture = TextureSnapshot::Resolve(node->texture);
        std::memcpy(own.matrix, node->matrix, sizeof own.matrix);
        if (ModRecord::Write(out, own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetStatic was given nowhere to put it");
        }
        return 1;
    });
}

int OXEL_CALL SetStatic(ModHandle* handle, int room, int n, const StaticRecord* in) {
    return Operation::Run("a mod's call of SetStatic", handle, 0, LastError::Clear, [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        RoomStatic* node = World::StaticAt(lit, n);
        if (node == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no static %d", room,
                                 n);
        }
        StaticRecord record;
        if (!ModRecord::Read(in, kRecordSize, record)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "SetStatic was given nothing to write");
        }
        const bool recorded = std::any_of(Records().begin(), Records().end(),
                                          [&](const Record& kept) {
                                              return OfRoom(kept, lit.index) && kept.index == n;
                                          });
        if (!recorded) {
            Records().push_back(
                {handle, World::LevelStamp(), lit.index, n, Kind::Changed, SavedOf(*node)});
        }
        World::FillStaticNode(node, record);
        return 1;
    });
}

int OXEL_CALL AddStatic(ModHandle* handle, int room, const StaticRecord* in) {
    return Operation::Run("a mod's call of AddStatic", handle, 0, LastError::Clear, [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        if (lit.body == nullptr || !LightingGame::HasStaticAdd()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "there is no room %d to put a static in", room);
        }
        StaticRecord record;
        const ModelRecord* model =
            ModRecord::Read(in, kRecordSize, record) ? ModelRegistry::Find(record.model) : nullptr;
        if (model == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a static is a model standing somewhere, and no model was named");
        }
        // The template takes the uses of its model and texture that the new static holds: the
        // game's add routine copies the node as it is, and its destroy routine gives them back.
        RoomStatic node{};
        World::FillStaticNode(&node, record);
        RoomStatic* const before = lit.body->statics;
        LightingGame::AddStatic(lit.body, node, record.option2 != 0, record.option1 != 0);
        const LitRoom after = World::ResolveLitRoom(room);
        RoomStatic* head = World::StaticAt(after, 0);
        // A head that did not change is not a new static, whatever the routine did.
        if (head == nullptr || head == before || after.index != lit.index) {
            World::GiveBackStaticUses(&node);
            return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                 "the room would not take another static");
        }
        if (record.visible == 0) head->flags |= kStaticHidden;
        for (Record& kept : Records()) {
            if (OfRoom(kept, lit.index)) ++kept.index;
        }
        Records().push_back(
            {handle, World::LevelStamp(), lit.index, 0, Kind::Added, SavedOf(*head)});
        return 0;
    });
}

int OXEL_CALL RemoveStatic(ModHandle* handle, int room, int n) {
    return Operation::Run("a mod's call of RemoveStatic", handle, 0, LastError::Clear,
                          [&]() -> int {
        const LitRoom lit = World::ResolveLitRoom(room);
        const RoomStatic* node = World::StaticAt(lit, n);
        if (node == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "room %d has no static %d", room,
                                 n);
        }
        // What goes back at the unload is the static as the level had it: a mod's added one
        // never, a changed one as it was before the change.
        RoomStatic saved = SavedOf(*node);
        bool added = false;
        for (auto kept = Records().rbegin(); kept != Records().rend(); ++kept) {
            if (!OfRoom(*kept, lit.index) || kept->index != n) continue;
            if (kept->kind == Kind::Added) added = true;
            if (kept->kind == Kind::Changed) saved = kept->saved;
        }
        if (!World::RemoveStaticNode(lit, n)) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "static %d would not come out", n);
        }
        if (!added) {
            // Statics removed before it from just behind it go back after it: the record goes
            // in ahead of theirs, one place on, and comes to n with them.
            auto& records = Records();
            const auto behind = std::find_if(records.begin(), records.end(), [&](const Record& r) {
                return OfRoom(r, lit.index) && r.kind == Kind::Removed && r.index == n + 1;
            });
            records.insert(behind,
                           {handle, World::LevelStamp(), lit.index, n + 1, Kind::Removed, saved});
        }
        Closed(lit.index, n);
        return 1;
    });
}

void Drop(ModHandle& handle) {
    auto& records = Records();
    // Removing an added static renumbers (and may erase) the records after it, so the walk
    // goes by position over the list as it is after each step.
    for (size_t i = 0; i < records.size();) {
        if (records[i].owner != &handle) {
            ++i;
            continue;
        }
        const Record record = records[i];
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        if (record.stamp != World::LevelStamp()) continue;
        if (record.kind == Kind::Changed) {
            PutBack(record);
        } else if (record.kind == Kind::Removed) {
            PutBackRemoved(record);
        } else if (World::RemoveStaticNode(World::StoredRoom(record.room), record.index)) {
            Closed(record.room, record.index);
        }
    }
}

void Forget() { Records().clear(); }

}  // namespace RoomStatics
