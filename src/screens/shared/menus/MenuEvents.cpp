// Menu subscriptions and their dispatch. The list is walked over a copy so a subscriber may
// subscribe or release while it runs; a mod evicted during a dispatch is skipped for the rest
// of it, and its subscriptions leave the live list at once.
#include "MenuEvents.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MenuElements.h"
#include "core/crash/GuardedCall.h"
#include "core/log/Log.h"
#include "core/mods/HandlerList.h"
#include "core/mods/ModHandle.h"
#include "core/mods/ReleaseList.h"

namespace MenuEvents {

namespace {

struct Subscription {
    int event;
    MenuEventFunction fn;
    void* user;
};

HandlerIds& Ids() {
    static HandlerIds ids;
    return ids;
}

HandlerList<Subscription>& List() {
    static HandlerList<Subscription> list;
    return list;
}

void OXEL_CALL ReleaseSubscription(uint32_t id) { List().Remove(id); }

// One subscriber's call, run inside the fault guard.
struct SubscriberCall {
    MenuEventFunction fn;
    int event;
    void* data;
    void* user;
};

void CallSubscriber(SubscriberCall& call) { call.fn(call.event, call.data, call.user); }

}  // namespace

uint32_t Subscribe(ModHandle* handle, int event, MenuEventFunction fn, void* user) {
    if (fn == nullptr) return 0;
    const uint32_t id = List().Add(Ids(), handle, Subscription{event, fn, user});
    if (event == OXEL_MENU_LOADED) {
        // Names copied first: the callback may make the game load a menu.
        std::vector<std::string> names;
        for (const auto& entry : MenuElements::KnownMenus()) names.push_back(entry.first);
        for (const std::string& name : names) {
            const char* text = name.c_str();
            fn(OXEL_MENU_LOADED, &text, user);
        }
    }
    const uint32_t releaseId = ReleaseList::Register(*handle, &ReleaseSubscription, id);
    if (releaseId == 0) List().Remove(id);
    return releaseId;
}

void Dispatch(int event, void* data) {
    const auto copy = List().Copy();
    std::vector<const ModHandle*> evicted;
    for (const auto& entry : copy) {
        if (entry.payload.event != event || entry.payload.fn == nullptr) continue;
        if (std::find(evicted.begin(), evicted.end(), entry.owner) != evicted.end()) continue;
        SubscriberCall call{entry.payload.fn, event, data, entry.payload.user};
        if (CrashReport::GuardedCall(call, &CallSubscriber)) continue;
        const char* id = entry.owner != nullptr && ModHandle::IsValid(entry.owner)
                             ? entry.owner->id.c_str()
                             : "?";
        Log::Write(LogLevel::Error,
                   "[%s] faulted in its menu callback (%s); it gets no more menu events", id,
                   event == OXEL_MENU_CLICKED ? "clicked" : "loaded");
        evicted.push_back(entry.owner);
        List().DropMod(entry.owner);
    }
}

void DropMod(ModHandle* handle) { List().DropMod(handle); }

void DropCode(const CodeRange& code) { List().DropCode(code); }

size_t Count() { return List().Size(); }

void Clear() { List().Clear(); }

}  // namespace MenuEvents
