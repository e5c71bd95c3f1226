// The taught names and the movement fields. A taught name's monsters move by its species'
// think unless its handler drives them through the think relay.
#include "world/monsters/TaughtNames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "world/monsters/LivingMonsters.h"

namespace {

// Keeps the monster names that mods have added, each tied to a movement kind from the game's own
// table and, if wanted, to a mod's handler. Teach checks the kind against that table and appends
// an entry; SetCallback fills in the handler later. Find hands out pointers into this vector, so
// an append or erase can leave them dangling. RestoreThinks needs the entries that DropMod erases,
// so it has to run first. MovementFields shares none of this state and only turns two numbers into
// placement fields.
std::vector<TaughtNames::Name> names;

// Laid directly over the game's table, so the two 32-bit words must keep their size and order.
struct MovementKind {
    uint32_t name;
    uint32_t spawn;
};
constexpr int32_t kMovementKinds = 10;
constexpr size_t kMaxText = 4096;

bool Is(const char* text, const char* other) { return std::strcmp(text, other) == 0; }

// The current room's living monsters of the name get the species think back.
void RestoreThinksOf(const TaughtNames::Name& name) {
    // Without a species think there is nothing to put back, and writing 0 would leave the monster
    // with no routine at all.
    if (name.speciesRoutine == 0) return;
    for (int32_t i = 0, count = LivingMonsters::Count(); i < count; ++i) {
        GameEntity* entity = LivingMonsters::At(i);
        const MonsterPlacement* placement = LivingMonsters::PlacementOf(entity);
        if (placement != nullptr && name.name == LivingMonsters::Printable(placement->name)) {
            entity->think = name.speciesRoutine;
        }
    }
}

}  // namespace

namespace TaughtNames {

bool Any() { return !names.empty(); }

const Name* Find(const char* name) {
    if (name == nullptr || names.empty()) return nullptr;
    for (const Name& taught : names) {
        if (taught.name == name) return &taught;
    }
    return nullptr;
}

uintptr_t MovementSpawnRoutine(const char* kind) {
    const auto* table = reinterpret_cast<const MovementKind*>(
        HostModule::GameAddress(MonsterAddresses::kMovementKinds));
    // The whole table is checked once here, so the loop may read any of its rows without another
    // check.
    if (kind == nullptr || !Memory::IsCommittedArray(table, kMovementKinds, sizeof(MovementKind))) {
        return 0;
    }
    for (int32_t i = 0; i < kMovementKinds; ++i) {
        const auto* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(table[i].name));
        size_t length = 0;
        // An unreadable name skips its own row only; later rows can still match.
        if (!Memory::IsCommittedText(name, kMonsterNameSpan, length)) continue;
        if (Is(name, kind)) return table[i].spawn;
    }
    return 0;
}

int Teach(ModHandle* owner, const char* name, const char* kind) {
    size_t length = 0;
    if (!Memory::IsCommittedText(name, kMaxText, length) || length == 0 ||
        !Memory::IsCommittedText(kind, kMaxText, length) || length == 0) {
        return 0;
    }
    if (MovementSpawnRoutine(kind) == 0) {
        Log::Write(LogLevel::Error,
                   "'%s' is not one of the ten kinds of movement the game has, so '%s' has "
                   "nothing to move like",
                   kind, name);
        return 0;
    }
    // A name is unique across all mods, not per owner, which is why Find can stop at the first
    // match.
    if (Find(name) != nullptr) return 0;
    const MonsterSpecies::Row* species = MonsterSpecies::ByName(kind);
    names.push_back(Name{owner, name, kind,
                         species != nullptr ? MonsterSpecies::RoutineOf(*species) : 0, nullptr,
                         nullptr});
    return 1;
}

int SetCallback(ModHandle* owner, const char* name, MonsterThinkFunction handler, void* user) {
    if (handler == nullptr) return 0;
    size_t length = 0;
    if (!Memory::IsCommittedText(name, kMaxText, length)) return 0;
    for (Name& taught : names) {
        // Both owner and name must match, so a mod cannot set a handler on a name another mod
        // taught.
        if (taught.owner != owner || taught.name != name) continue;
        taught.handler = handler;
        taught.user = user;
        return 1;
    }
    return 0;
}

void RestoreThinks(const ModHandle* owner) {
    for (const Name& name : names) {
        if (name.owner == owner) RestoreThinksOf(name);
    }
}

void DropMod(const ModHandle* owner) {
    // Only the list changes here; living monsters keep the think they have.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [owner](const Name& name) { return name.owner == owner; }),
                names.end());
}

void DropCode(const CodeRange& code) {
    for (Name& name : names) {
        // The entry itself stays, so the name is still taught and can be given a new handler
        // through SetCallback.
        if (name.handler == nullptr || !code.Holds(name.handler)) continue;
        name.handler = nullptr;
        name.user = nullptr;
        RestoreThinksOf(name);
    }
}

void Forget() { names.clear(); }

}  // namespace TaughtNames

namespace MovementFields {

bool SkullLike(const char* kind) {
    for (const char* skull : {"skull", "j_skull", "mummy", "mummy2"}) {
        if (Is(kind, skull)) return true;
    }
    return false;
}

void Fill(MonsterPlacement* placement, const char* kind, float a, float b) {
    if (SkullLike(kind)) {
        // The sign is dropped and tenths become units: a = -15 gives an extent of 1.5.
        placement->extents[0] = std::fabs(a) * 0.1f;
        placement->extents[1] = std::fabs(b) * 0.1f;
        return;
    }
    if (!Is(kind, "bat")) return;
    // The bat circles the cell's centre through its own spawn point, which moves to the
    // midpoint: the circle's radius is half the way between them.
    const float centre[3] = {a * 0.1f - 2.0f + 0.05f, 1.45f - b * 0.1f - 0.05f, 0.2f};
    float d[3];
    float length = 0.0f;
    for (int k = 0; k < 3; ++k) {
        d[k] = placement->position[k] - centre[k];
        length += d[k] * d[k];
    }
    length = std::sqrt(length);
    // A bat spawned exactly on the centre has no direction, so this returns before the division;
    // written this way it also catches NaN. The placement stays unchanged.
    if (!(length > 0.0f)) return;
    // For a = 20, b = 5 the centre is (0.05, 0.9, 0.2). A spawn at (1.05, 0.9, 0.2) lies 1 away,
    // so the radius is 0.5, the axis (1, 0, 0) and the new position (0.55, 0.9, 0.2).
    placement->radius = length * 0.5f;
    for (int k = 0; k < 3; ++k) {
        placement->axis[k] = d[k] / length;
        placement->position[k] = centre[k] + placement->axis[k] * placement->radius;
    }
}

}  // namespace MovementFields
