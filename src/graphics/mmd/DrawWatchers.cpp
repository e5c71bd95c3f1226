// WatchDrawn, WatchDraw and the watcher dispatch. The dispatch answers at once unless a watcher of
// that model and phase exists, and walks a copy, so a watcher may add or release watchers (itself
// included) while it runs; the change counts from the next draw.
#include "graphics/mmd/DrawWatchers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/ReleaseList.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/TextureWatch.h"
#include "graphics/shared/DrawNesting.h"

namespace {

// Byte offsets into the game's node. In the 32-bit game the texture pointer takes bytes 8 to 11,
// and the matrix follows at once.
constexpr size_t kNodeTextureOffset = 8;
constexpr size_t kNodeMatrixOffset = 12;

// One registration. The model is held by address and compared by address, which is why Rebound has
// to rewrite it when the game loads the model anew.
struct DrawWatch {
    uint32_t id = 0;
    ModHandle* owner = nullptr;
    GameModel* model = nullptr;
    ModelDrawWatchFunction callback = nullptr;
    void* user = nullptr;
    DrawWatchers::Phase phase = DrawWatchers::kAfter;
};

struct Watchers {
    std::vector<DrawWatch> list;
    // Starts at 1 and only counts up, so the id of a removed watcher is not handed to the next
    // one.
    uint32_t nextId = 1;
    // Null until FillWatchDraw stores it; until then Watch refuses both phases.
    bool (*nodeHooked)() = nullptr;
};

Watchers& State() {
    static Watchers watchers;
    return watchers;
}

bool Wanted(const DrawWatch& watch, const GameModel* model, DrawWatchers::Phase phase) {
    return watch.model == model && watch.phase == phase && watch.callback != nullptr;
}

// An unknown id is simply ignored, so a release that runs after DropMod, DropCode or Forget has
// already taken the watcher out does no harm.
void OXEL_CALL RemoveWatch(uint32_t id) {
    auto& list = State().list;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [id](const DrawWatch& watch) { return watch.id == id; });
    if (found != list.end()) list.erase(found);
}

uint32_t Watch(ModHandle* handle, uint32_t id, ModelDrawWatchFunction callback, void* user,
               DrawWatchers::Phase phase) {
    Watchers& state = State();
    const ModelRecord* record = ModelRegistry::Find(id);
    // The pointer is tested before it is called. WatchDrawn comes through here as well, so it too
    // needs the node draw hooked.
    if (record == nullptr || callback == nullptr || state.nodeHooked == nullptr ||
        !state.nodeHooked()) {
        ModError::Set(handle, callback == nullptr ? OXEL_ERROR_BAD_ARGUMENT : OXEL_ERROR_NOT_FOUND,
                      "there is no model %u to watch being drawn", id);
        return 0;
    }
    TextureWatch::Place();
    const uint32_t watchId = state.nextId++;
    state.list.push_back(DrawWatch{watchId, handle, record->model, callback, user, phase});
    // The watcher is already in the list at this point, so a failed registration must take it out
    // again; otherwise it would stay with no release to remove it. The caller gets the release
    // handle, not the watch id, and 0 means failure.
    const uint32_t release = ReleaseList::Register(*handle, &RemoveWatch, watchId);
    if (release == 0) RemoveWatch(watchId);
    return release;
}

uint32_t OXEL_CALL WatchDraw(ModHandle* handle, uint32_t id, ModelDrawWatchFunction callback,
                             void* user) {
    return Operation::Register("a mod's call of WatchDraw", handle, 0u, LastError::Clear, [&] {
        return Watch(handle, id, callback, user, DrawWatchers::kBefore);
    });
}

uint32_t OXEL_CALL WatchDrawn(ModHandle* handle, uint32_t id, ModelDrawWatchFunction callback,
                              void* user) {
    return Operation::Register("a mod's call of WatchDrawn", handle, 0u, LastError::Clear, [&] {
        return Watch(handle, id, callback, user, DrawWatchers::kAfter);
    });
}

}  // namespace

namespace DrawWatchers {

bool Any() { return !State().list.empty(); }

void Dispatch(GameModel* model, int32_t frameA, int32_t frameB, float blend,
              const uint8_t* node, Phase phase) {
    const auto& list = State().list;
    if (DrawNesting::Depth() != 0 || list.empty() || model == nullptr) return;
    // Looks for an interested watcher before asking the registry about the model, so models nobody
    // watches cost only this scan.
    if (std::none_of(list.begin(), list.end(),
                     [&](const DrawWatch& watch) { return Wanted(watch, model, phase); })) {
        return;
    }
    if (!ModelRegistry::IsGameModel(model)) return;
    ModelDrawEvent event{};
    event.size = sizeof event;
    event.frameA = frameA;
    event.frameB = frameB;
    event.blend = blend;
    event.node = node;
    // Without a node the event still goes out, with texture, world and position left at zero from
    // the initialiser.
    if (node != nullptr) {
        std::memcpy(&event.texture, node + kNodeTextureOffset, sizeof event.texture);
        std::memcpy(event.world, node + kNodeMatrixOffset, sizeof event.world);
        // Element 12 begins the fourth row of a row-major matrix, which holds the translation.
        std::memcpy(event.position, &event.world[12], sizeof event.position);
    }
    // Held until the last watcher returns, so a draw made by a callback meets a non-zero depth and
    // leaves Dispatch at its first test instead of recursing.
    DrawNesting::Scope nested;
    const std::vector<DrawWatch> copy = list;
    for (const DrawWatch& watch : copy) {
        if (!Wanted(watch, model, phase)) continue;
        // Looked up again for each watcher, so a later one gets the id as it stands after the
        // earlier callbacks have run.
        event.model = ModelRegistry::IdOf(model, nullptr);
        Guard::Run("a mod's draw watcher", [&] { watch.callback(&event, watch.user); });
    }
}

// Also supplies the hook test used by both kinds of watcher, so it has to run before WatchDrawn
// can accept a call.
void FillWatchDraw(MmdInterface& table, bool (*nodeHooked)()) {
    State().nodeHooked = nodeHooked;
    table.WatchDraw = &WatchDraw;
}

void FillWatchDrawn(MmdInterface& table) { table.WatchDrawn = &WatchDrawn; }

void Rebound(GameModel* from, GameModel* to) {
    for (DrawWatch& watch : State().list) {
        // Only the address changes. Ids and list order stay, so release handles the mods already
        // hold still find their watchers.
        if (watch.model == from) watch.model = to;
    }
}

void DropMod(ModHandle* handle) {
    auto& list = State().list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DrawWatch& watch) { return watch.owner == handle; }),
               list.end());
}

void DropCode(const CodeRange& code) {
    auto& list = State().list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DrawWatch& watch) { return code.Holds(watch.callback); }),
               list.end());
}

// The id counter and the hook test are kept, so watchers registered later still get fresh ids.
void Forget() { State().list.clear(); }

}  // namespace DrawWatchers
