// The type table's lookups and the definitions mods add to it.
#include "world/monsters/MonsterTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GraphicsGame.h"
#include "world/monsters/MonsterGame.h"
#include "world/monsters/MonsterTypeLists.h"

namespace {

using MonsterTypeLists::Lists;

// Reads the table's address and count afresh at each call, since a grow moves the table; callers
// must not keep the result across one. count is 0 whenever the answer is null.
GameMonsterType* TableRecords(int32_t& count) {
    count = 0;
    auto* const* table = GameStatic<GameMonsterType*>::Now(MonsterAddresses::kTypeTable);
    const int32_t* counted = GameStatic<int32_t>::Now(MonsterAddresses::kTypeCount);
    if (table == nullptr || counted == nullptr || *table == nullptr) return nullptr;
    // A count outside 1 to kMaxMonsterTypes is treated like a table not yet loaded, so nothing
    // indexes by it.
    if (*counted < 1 || *counted > kMaxMonsterTypes) return nullptr;
    count = *counted;
    return *table;
}

void CopyName(char (&field)[kMonsterNameSpan], const std::string& name) {
    // The game's copy stops at 63 characters and ends the text there.
    const size_t length = std::min(name.size(), kMonsterNameSpan - 1);
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// A resolved resource in place of the base's; a name the game does not know keeps the base's.
template <typename Pointer>
void Resolve(Pointer& word, uint32_t resolver, const std::string& name) {
    // An empty name means the definition left the resource out, so the base's pointer stays
    // without a lookup.
    if (name.empty()) return;
    if (void* found = MonsterGame::Lookup(resolver, name.c_str())) {
        word = static_cast<Pointer>(found);
    }
}

}  // namespace

namespace MonsterTypes {

GameMonsterType* At(int32_t index) {
    int32_t count = 0;
    GameMonsterType* table = TableRecords(count);
    // The negative index is refused here, which lets callers write At(IndexOf(name)) and get null
    // for an unknown name.
    if (table == nullptr || index < 0 || index >= count) return nullptr;
    GameMonsterType* record = table + index;
    return Memory::IsCommitted(record, kMonsterTypeSize) ? record : nullptr;
}

int32_t IndexOf(const char* name) {
    if (name == nullptr) return -1;
    size_t length = 0;
    if (!Memory::IsCommittedText(name, 256, length)) return -1;
    int32_t count = 0;
    if (TableRecords(count) == nullptr) return -1;
    for (int32_t i = 0; i < count; ++i) {
        const GameMonsterType* record = At(i);
        // The comparison stops at the field's span, so a longer name could match a field filled to
        // its end by its first characters alone. The length test rules that out.
        if (record != nullptr && std::strncmp(record->name, name, kMonsterNameSpan) == 0 &&
            length < kMonsterNameSpan) {
            return i;
        }
    }
    return -1;
}

int32_t Count() {
    int32_t count = 0;
    TableRecords(count);
    return count;
}

bool Define(const Pending& definition) {
    // Comes before anything is added: the new record shares its base's resource pointers, and
    // without the detour the game would free the same resource twice.
    if (!HookFreeResources()) return false;
    const char* name = definition.name.c_str();
    // A second type of one name could not be reached, since IndexOf answers the first.
    if (IndexOf(name) >= 0) {
        Log::Write(LogLevel::Error, "A monster of name '%s' is already known", name);
        return false;
    }
    const GameMonsterType* base = At(IndexOf(definition.base.c_str()));
    if (base == nullptr) {
        Log::Write(LogLevel::Error,
                   "Monster '%s' is based on '%s', which monster_res.txt does not hold", name,
                   definition.base.c_str());
        return false;
    }
    // Copied before the grow: the grow may move the table, the base with it.
    GameMonsterType made;
    std::memcpy(&made, base, sizeof made);
    CopyName(made.name, definition.name);
    Resolve(made.model, WorldAddresses::kModelByName, definition.model);
    Resolve(made.texEasy, GraphicsGame::kTextureByName, definition.texEasy);
    Resolve(made.texHard, GraphicsGame::kTextureByName, definition.texHard);
    // Only a speed above zero replaces the base's. With a base speed of 2 and a given 0, the type
    // keeps 2; a negative value does the same.
    if (definition.speed > 0.0f) made.speed = definition.speed;
    if (definition.speedUp > 0.0f) made.speedUp = definition.speedUp;
    if (definition.vertSpeed > 0.0f) made.vertSpeed = definition.vertSpeed;
    GameMonsterType* record = MonsterGame::GrowTable();
    if (record == nullptr) {
        Log::Write(LogLevel::Error, "The monster table would not grow for '%s'", name);
        return false;
    }
    std::memcpy(record, &made, sizeof made);
    // Listed only once the record is in the table. FreeResourcesDetour goes through this list to
    // clear the shared pointers before the game frees its resources.
    Lists().defined.push_back({definition.name, definition.owner});
    return true;
}

bool DefineFromMod(ModHandle* owner, const MonsterDefinition* given) {
    MonsterDefinition copy{};
    if (!MonsterGame::ReadRecord(given, copy)) return false;
    size_t length = 0;
    // A null or unreadable text becomes "". For a resource that means the base's is kept; for the
    // name or the base it refuses the definition.
    auto text = [&](const char* field) -> std::string {
        return field != nullptr && Memory::IsCommittedText(field, 256, length) ? field : "";
    };
    Pending pending;
    pending.owner = owner;
    pending.name = text(copy.name);
    pending.base = text(copy.base);
    if (pending.name.empty() || pending.base.empty()) return false;
    pending.texEasy = text(copy.texEasy);
    pending.texHard = text(copy.texHard);
    pending.model = text(copy.model);
    pending.speed = copy.speed;
    pending.speedUp = copy.speedUp;
    pending.vertSpeed = copy.vertSpeed;
    // True here says only that the definition was queued. An unknown base or a name already in use
    // shows later, in the log, when PendingTick runs it.
    if (Count() == 0) {
        Lists().pending.push_back(std::move(pending));
        return true;
    }
    return Define(pending);
}

void PendingTick() {
    if (Lists().pending.empty() || Count() == 0) return;
    std::vector<Pending> waiting;
    // The queue is emptied before the definitions run, in the order they came. Each is tried once:
    // a refused one is logged and not queued again.
    waiting.swap(Lists().pending);
    for (const Pending& definition : waiting) Define(definition);
}

GameMonsterType* KindTypeFor(const char* name, ModHandle* owner) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    for (MonsterTypeLists::KindType& kind : Lists().kindTypes) {
        // A name registered again gets the same image under its new owner, so the record's address
        // does not change for anything that still holds it.
        if (kind.name == name) {
            kind.owner = owner;
            return kind.image.get();
        }
    }
    // The record has its own allocation, so its address survives the growth of the kindTypes list.
    // The pointer to answer is taken before the ownership moves into that list.
    auto image = std::make_unique<GameMonsterType>();
    std::memset(image.get(), 0, sizeof(GameMonsterType));
    CopyName(image->name, name);
    GameMonsterType* made = image.get();
    Lists().kindTypes.push_back({name, std::move(image), owner});
    return made;
}

// The image itself is kept, because the game may still point to it. With a null owner
// FindByNameDetour passes it over until the name is registered again.
void DisownKindTypes(ModHandle* owner) {
    for (MonsterTypeLists::KindType& kind : Lists().kindTypes) {
        if (kind.owner == owner) kind.owner = nullptr;
    }
}

bool OwnsDefined(const ModHandle* owner, const char* name) {
    // A type whose mod has unloaded carries a null owner, so a null asked for here would otherwise
    // match it.
    if (owner == nullptr || name == nullptr) return false;
    return std::any_of(Lists().defined.begin(), Lists().defined.end(),
                       [&](const MonsterTypeLists::Defined& d) {
                           return d.owner == owner && d.name == name;
                       });
}

void DropDefinitions(ModHandle* owner) {
    auto& pending = Lists().pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Pending& p) { return p.owner == owner; }),
                  pending.end());
    // Waiting definitions can simply go, but a defined type is already in the game's table. Its
    // entry stays without an owner, so that its shared resources are still kept from the game's
    // free.
    for (MonsterTypeLists::Defined& defined : Lists().defined) {
        if (defined.owner == owner) defined.owner = nullptr;
    }
    DisownKindTypes(owner);
}

}  // namespace MonsterTypes
