// The set of live handles: a sorted vector of their addresses, searched on every call a mod
// makes. Like the locks, it lives as long as the process, so a handle deleted during static
// destruction still finds it.
#include "core/mods/LiveHandles.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Addresses of unrelated objects are ordered by std::less alone.
constexpr std::less<const ModHandle*> kOrder{};

std::vector<const ModHandle*>& Handles() {
    static auto* handles = new std::vector<const ModHandle*>();
    return *handles;
}

}  // namespace

namespace LiveHandles {

namespace Detail {

Platform::LockHandle Lock() {
    static const Platform::LockHandle lock = ProcessLock();
    return lock;
}

bool Holds(const ModHandle* handle) {
    const std::vector<const ModHandle*>& handles = Handles();
    return std::binary_search(handles.begin(), handles.end(), handle, kOrder);
}

}  // namespace Detail

void Add(const ModHandle* handle) {
    LockHold hold(Detail::Lock());
    std::vector<const ModHandle*>& handles = Handles();
    const auto at = std::lower_bound(handles.begin(), handles.end(), handle, kOrder);
    if (at == handles.end() || *at != handle) handles.insert(at, handle);
}

void Remove(const ModHandle* handle) {
    LockHold hold(Detail::Lock());
    std::vector<const ModHandle*>& handles = Handles();
    const auto at = std::lower_bound(handles.begin(), handles.end(), handle, kOrder);
    if (at != handles.end() && *at == handle) handles.erase(at);
}

}  // namespace LiveHandles
