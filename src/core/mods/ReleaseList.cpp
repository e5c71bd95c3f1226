// Release lists. A release function may change the very list it was on, so an entry is
// copied out and erased before its function is called, and nothing holds an iterator across
// the call.
#include "core/mods/ReleaseList.h"

#include <algorithm>

#include "core/crash/Guard.h"
#include "core/mods/ModHandle.h"

namespace ReleaseList {

uint32_t Register(ModHandle& handle, Function function, uint32_t argument) {
    return Guard::Run("a mod's registration (its release entry could not be kept)", 0u, [&] {
        handle.releases.push_back({handle.nextReleaseId, function, argument});
        return handle.nextReleaseId++;
    });
}

namespace {

// Takes the entry with this id nearest the end out of the list into entry.
bool TakeOut(std::vector<ReleaseEntry>& list, uint32_t id, ReleaseEntry& entry) {
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].id != id) continue;
        entry = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

}  // namespace

bool Release(std::vector<ReleaseEntry>& list, uint32_t id) {
    ReleaseEntry entry{};
    if (!TakeOut(list, id, entry)) return false;
    if (entry.function != nullptr) entry.function(entry.argument);
    return true;
}

bool Forget(std::vector<ReleaseEntry>& list, uint32_t id) {
    ReleaseEntry entry{};
    return TakeOut(list, id, entry);
}

void ReleaseAll(std::vector<ReleaseEntry>& list) {
    while (!list.empty()) {
        const ReleaseEntry entry = list.back();
        list.pop_back();
        // One release that throws must not keep the others from running.
        if (entry.function != nullptr) {
            Guard::Run("a release function of a mod being unloaded",
                       [&] { entry.function(entry.argument); });
        }
    }
}

void DropCode(std::vector<ReleaseEntry>& list, const CodeRange& code) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&code](const ReleaseEntry& entry) {
                                  return code.Holds(entry.function);
                              }),
               list.end());
}

}  // namespace ReleaseList
