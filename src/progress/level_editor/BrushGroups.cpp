// The groups and the selection. A built-in group's list starts at the first mod brush added
// to it as a copy of the game's own brushes, which stay first; the game's array and count are
// kept aside and handed back at shutdown.
#include "progress/level_editor/BrushGroups.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/crash/Guard.h"
#include "core/game/GameFunctions.h"
#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"

namespace BrushGroups {

namespace {

using EditorGame::BrushPalette;
using EditorGame::GameBrush;
using EditorGame::GameBrushGroup;

constexpr const char* kSource = "Vestrel level editor brushes";
// Ids 0 and 1 are the built-in groups, which are also the two layers. Mod groups follow, so id 2
// is groups[0].
constexpr int32_t kBuiltIn = 2;
// INC DWORD [ECX+8] / CMP DWORD [ECX+8],2.
constexpr uint8_t kNextPrologue[] = {0xFF, 0x41, 0x08, 0x83, 0x79, 0x08, 0x02};

using PaletteRoutine = void*(__attribute__((fastcall))*)(BrushPalette*, uint32_t);
using NextRoutine = uint32_t(__attribute__((fastcall))*)(BrushPalette*, uint32_t);

// A non-null group means the list has been started. The game's array and count stay as found for
// Restore, list is the working copy that callers change, and array is the copy last handed to the
// game.
struct Saved {
    GameBrushGroup* group = nullptr;  // the built-in object, once a mod brush joined it
    GameBrush** gameArray = nullptr;
    int32_t gameCount = 0;
    std::vector<GameBrush*> list;
    GameBrush** array = nullptr;      // ours, from the game's allocator
};

Saved saved[kBuiltIn];
GameBrushGroup* kept[kBuiltIn] = {};  // built-in groups set aside for a swapped-in mods' group
// Held by pointer so that a group's object keeps its address when the vector grows; the palette
// may be pointing at it.
std::vector<std::unique_ptr<ModGroup>> groups;
// Bare pointers into groups, rebuilt by RefreshView after each change there, or they would outlive
// their groups.
std::vector<ModGroup*> groupView;
// Runs over built-in and mod groups alike, while the palette's own current can name just a layer,
// 0 or 1.
int32_t selected = 0;
Hook nextHook;

void RefreshView() {
    groupView.clear();
    for (const auto& group : groups) groupView.push_back(group.get());
}

bool Readable(const GameBrushGroup* group) { return Memory::IsCommitted(group, sizeof *group); }

// Hands the object a fresh tracked array of the list; the array handed before is freed only
// while the object still points at it (the game may have freed or replaced it).
bool HandArray(GameBrushGroup& object, const std::vector<GameBrush*>& list, GameBrush**& ours) {
    // Allocated before the object is touched, so a failure leaves the group with its old array and
    // count. An empty list needs no memory and gives a null array with count 0.
    GameBrush** fresh = nullptr;
    if (!list.empty()) {
        fresh = static_cast<GameBrush**>(GameFunctions::Alloc(
            static_cast<uint32_t>(list.size() * sizeof(GameBrush*)), kSource, __LINE__));
        if (fresh == nullptr) return false;
        std::memcpy(fresh, list.data(), list.size() * sizeof(GameBrush*));
    }
    GameBrush** previous = ours;
    // Has to be worked out before object.brushes is overwritten below.
    const bool stillOurs = previous != nullptr && object.brushes == previous;
    object.brushes = fresh;
    object.count = static_cast<int32_t>(list.size());
    // Keeps the group's selection inside the new list: with 3 brushes left, a selection of 4
    // becomes 0.
    if (object.selected < 0 || object.selected >= object.count) object.selected = 0;
    ours = fresh;
    if (stillOurs) GameFunctions::Free(previous);
    return true;
}

// Frees the array if the object still uses it. Otherwise the pointer is just forgotten, since the
// game may have freed that memory itself.
void FreeArray(GameBrushGroup& object, GameBrush**& ours) {
    if (ours != nullptr && object.brushes == ours) {
        object.brushes = nullptr;
        object.count = 0;
        GameFunctions::Free(ours);
    }
    ours = nullptr;
}

// Stands in for the game's step to the next group. With mod groups present the game's routine is
// not called, as it knows just its own two; without them it runs, and selected is then read back
// from the palette to stay in step. The stack is realigned because the game's caller need not keep
// the alignment our code expects.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t NextDetour(BrushPalette* palette,
                                                                      uint32_t edx) {
    if (!groups.empty()) {
        Guard::Run("the editor's next brush group", [&] {
            // With one mod group Count() is 3, so the selection goes 0, 1, 2 and back to 0.
            Select((selected + 1) % Count());
            ApplySelection();
        });
        return 0;
    }
    const auto game = reinterpret_cast<NextRoutine>(nextHook.Trampoline());
    const uint32_t result = game != nullptr ? game(palette, edx) : 0;
    Guard::Run("the editor's next brush group", [&] {
        const BrushPalette* readable = GamePalette();
        selected = readable != nullptr ? readable->current : 0;
    });
    return result;
}

}  // namespace

// Two checks are needed: one for the place that holds the pointer, and one for the palette it
// points to. Callers must expect null.
BrushPalette* GamePalette() {
    auto** pointer =
        reinterpret_cast<BrushPalette**>(HostModule::GameAddress(EditorGame::kPalettePointer));
    if (!Memory::IsCommitted(pointer, sizeof *pointer)) return nullptr;
    BrushPalette* palette = *pointer;
    return Memory::IsCommitted(palette, sizeof *palette) ? palette : nullptr;
}

// Calls the game's routine with the palette as given, so the caller has to pass one that
// GamePalette returned. The 0 fills the second fastcall register.
GameBrush* PaletteBrush(BrushPalette* palette) {
    const auto routine =
        reinterpret_cast<PaletteRoutine>(HostModule::GameAddress(EditorGame::kCurrentBrush));
    auto* brush = static_cast<GameBrush*>(routine(palette, 0));
    return Memory::IsCommitted(brush, sizeof *brush) ? brush : nullptr;
}

GameBrushGroup* PaletteGroup(BrushPalette* palette) {
    const auto routine =
        reinterpret_cast<PaletteRoutine>(HostModule::GameAddress(EditorGame::kCurrentGroup));
    auto* group = static_cast<GameBrushGroup*>(routine(palette, 0));
    return Readable(group) ? group : nullptr;
}

// Answers 0 for any array that cannot be walked: null, a count below 1 or above kMaxBrushes, or
// entries that are not all in committed memory. Callers can therefore loop up to the result
// without further checks on the array.
int32_t CountOf(const GameBrushGroup* group) {
    if (group == nullptr || group->brushes == nullptr || group->count < 1 ||
        group->count > EditorGame::kMaxBrushes ||
        !Memory::IsCommitted(group->brushes, static_cast<size_t>(group->count) * sizeof(GameBrush*))) {
        return 0;
    }
    return group->count;
}

// The set-aside object is tried before the palette's, because while a mod group is swapped in, the
// palette's entry for that layer is the mod's object and not the built-in group.
GameBrushGroup* Lookup(int32_t g) {
    if (ModGroup* group = FindModGroup(g)) return &group->object;
    if (g != 0 && g != 1) return nullptr;
    BrushPalette* palette = GamePalette();
    if (palette == nullptr) return nullptr;
    if (kept[g] != nullptr) return kept[g];
    return Readable(palette->groups[g]) ? palette->groups[g] : nullptr;
}

GameBrush* BrushAt(int32_t g, int32_t j) {
    const GameBrushGroup* group = Lookup(g);
    // Also covers a null group, for which CountOf answers 0, so group is not followed below.
    if (j < 0 || j >= CountOf(group)) return nullptr;
    GameBrush* brush = group->brushes[j];
    return Memory::IsCommitted(brush, sizeof *brush) ? brush : nullptr;
}

int32_t Count() { return static_cast<int32_t>(groups.size()) + kBuiltIn; }
int32_t Selected() { return selected; }
// Just notes the choice, without a range check; the palette changes when ApplySelection runs.
void Select(int32_t g) { selected = g; }

// Puts both built-in groups back first and then swaps in the selected one. Without that first step
// a second call would set aside a mod's object and lose the game's. If group 3 has layer 1, the
// built-in group 1 goes to kept[1], the mod's object takes its place, and current becomes 1.
void ApplySelection() {
    BrushPalette* palette = GamePalette();
    if (palette == nullptr) return;
    for (int32_t layer = 0; layer < kBuiltIn; ++layer) {
        if (kept[layer] == nullptr) continue;
        palette->groups[layer] = kept[layer];
        kept[layer] = nullptr;
    }
    if (ModGroup* group = FindModGroup(selected)) {
        kept[group->layer] = palette->groups[group->layer];
        palette->groups[group->layer] = &group->object;
        palette->current = group->layer;
    } else {
        palette->current = selected;
    }
}

GameBrushGroup* SetAside(int32_t layer) {
    return layer == 0 || layer == 1 ? kept[layer] : nullptr;
}

// Shows the palette its built-in group for as long as this object lives, if a mod group is swapped
// in on that layer. The selection must not be applied meanwhile, because the destructor writes
// back the entry it found at the start.
BuiltInBack::BuiltInBack(BrushPalette* palette, int32_t layer) : palette_(palette), layer_(layer) {
    if (palette_ == nullptr || SetAside(layer_) == nullptr) return;
    swapped_ = palette_->groups[layer_];
    palette_->groups[layer_] = kept[layer_];
}

BuiltInBack::~BuiltInBack() {
    if (swapped_ != nullptr) palette_->groups[layer_] = swapped_;
}

const std::vector<ModGroup*>& ModGroups() { return groupView; }

ModGroup* FindModGroup(int32_t id) {
    // Widened to 64 bits so that subtracting from the lowest int32 cannot overflow.
    const int64_t index = static_cast<int64_t>(id) - kBuiltIn;
    if (index < 0 || index >= static_cast<int64_t>(groups.size())) return nullptr;
    return groups[static_cast<size_t>(index)].get();
}

int32_t AddGroup(ModHandle* owner, const std::string& name, int32_t layer) {
    auto group = std::make_unique<ModGroup>();
    group->owner = owner;
    group->layer = layer;
    // Taken before the group is pushed, so the first mod group gets 2. The layer must be 0 or 1,
    // since ApplySelection uses it as an index into the palette's groups and kept.
    group->id = Count();
    std::snprintf(group->object.name, sizeof group->object.name, "%s", name.c_str());
    group->object.layer = layer;
    groups.push_back(std::move(group));
    RefreshView();
    return groups.back()->id;
}

void RemoveGroup(int32_t id) {
    const int64_t index = static_cast<int64_t>(id) - kBuiltIn;
    if (index < 0 || index >= static_cast<int64_t>(groups.size())) return;
    // The palette must not hold the object while it goes.
    if (selected == id) Select(0);
    ApplySelection();
    ModGroup& group = *groups[static_cast<size_t>(index)];
    // Must come before the erase, which destroys the object and the pointer to its array.
    FreeArray(group.object, group.array);
    groups.erase(groups.begin() + index);
    // Ids follow positions: after 3 is removed from 2, 3 and 4, the old 4 becomes 3. An id kept
    // from before a removal may name another group.
    for (size_t i = 0; i < groups.size(); ++i) groups[i]->id = static_cast<int32_t>(i) + kBuiltIn;
    RefreshView();
    if (selected >= Count()) selected = 0;
    ApplySelection();
}

// The first call for a built-in group records the game's array and count and copies its brushes,
// so it has to come before any change to that group. Changes to the list reach the game when Sync
// is called.
std::vector<GameBrush*>* ListOf(int32_t g) {
    if (ModGroup* group = FindModGroup(g)) return &group->brushes;
    if (g != 0 && g != 1) return nullptr;
    Saved& built = saved[g];
    if (built.group == nullptr) {
        GameBrushGroup* object = Lookup(g);
        if (object == nullptr) return nullptr;
        built.group = object;
        built.gameArray = object->brushes;
        built.gameCount = object->count;
        const int32_t count = CountOf(object);
        built.list.assign(object->brushes, object->brushes + count);
    }
    return &built.list;
}

// A built-in group whose list was never started is left alone and goes on using the game's own
// array.
void Sync(int32_t g) {
    if (ModGroup* group = FindModGroup(g)) {
        HandArray(group->object, group->brushes, group->array);
        return;
    }
    if ((g == 0 || g == 1) && saved[g].group != nullptr && Readable(saved[g].group)) {
        HandArray(*saved[g].group, saved[g].list, saved[g].array);
    }
}

void Restore() {
    // Brings the built-in objects back into the palette before the mod groups are destroyed
    // further down.
    Select(0);
    ApplySelection();
    for (Saved& built : saved) {
        if (built.group != nullptr && Readable(built.group)) {
            GameBrushGroup& object = *built.group;
            // Comes before the game's array is put back, because FreeArray recognises our array by
            // finding it still in the object.
            FreeArray(object, built.array);
            object.brushes = built.gameArray;
            object.count = built.gameCount;
            object.selected = 0;
        }
        built = Saved{};
    }
    for (const auto& group : groups) FreeArray(group->object, group->array);
    groups.clear();
    RefreshView();
    kept[0] = kept[1] = nullptr;
    selected = 0;
}

// An empty reason means the hook is in place. A failure is logged and nothing else stops, and the
// game's own routine keeps stepping through its groups.
void PlaceNextHook() {
    const std::string reason = VerifiedHook::Try(
        nextHook, EditorGame::kBrushGroupNext, reinterpret_cast<const void*>(&NextDetour),
        kNextPrologue, sizeof kNextPrologue);
    if (!reason.empty()) {
        Log::Write(LogLevel::Warn,
                   "BrushGroup_Next is not hooked, so a mod cannot add a brush group: %s",
                   reason.c_str());
    }
}

void RemoveNextHook() { nextHook.Remove(); }

}  // namespace BrushGroups
