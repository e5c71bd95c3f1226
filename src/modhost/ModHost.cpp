// The mod host's process-wide record of outcomes. Handles are owned here from the moment
// they are filed until shutdown (or live switching) takes them out again.
#include "modhost/ModHost.h"

#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/mods/ModHandle.h"

namespace {

struct State {
    std::vector<ModHandle*> loaded;
    std::set<std::string> loadedIds;
    std::map<std::string, std::string> failures;
    size_t failureCount = 0;
};

State& Host() {
    static State state;
    return state;
}

}  // namespace

namespace ModHost {

std::vector<ModHandle*>& Loaded() { return Host().loaded; }
const std::set<std::string>& LoadedIds() { return Host().loadedIds; }
std::map<std::string, std::string>& Failures() { return Host().failures; }
size_t FailureCount() { return Host().failureCount; }

bool IsLoaded(const std::string& id) {
    return Host().loadedIds.count(id) != 0;
}

const std::string& FailureText(const std::string& id) {
    static const std::string none;
    const auto found = Host().failures.find(id);
    return found == Host().failures.end() ? none : found->second;
}

void FileLoaded(ModHandle* handle) {
    State& host = Host();
    // Room first, so that once the id is in, appending the handle cannot fail.
    if (host.loaded.size() == host.loaded.capacity()) {
        host.loaded.reserve(2 * host.loaded.size() + 1);
    }
    host.loadedIds.insert(handle->id);
    host.loaded.push_back(handle);
}

void FileFailure(const std::string& id, const char* text) {
    // Counted even when there is no memory left to keep the text.
    ++Host().failureCount;
    Guard::Run("the text of a mod's load failure",
               [&] { Host().failures[id] = text != nullptr ? text : ""; });
}

ModHandle* TakeOut(const std::string& id) {
    State& host = Host();
    for (auto it = host.loaded.begin(); it != host.loaded.end(); ++it) {
        ModHandle* handle = *it;
        if (handle->id != id) continue;
        host.loaded.erase(it);
        host.loadedIds.erase(id);
        return handle;
    }
    return nullptr;
}

void UnloadAll() {
    State& host = Host();
    if (!host.loaded.empty()) {
        const size_t count = host.loaded.size();
        // A line that cannot be written must not keep the libraries mapped.
        Guard::Run("the line announcing the unloads", [&] {
            Log::Write(LogLevel::Info, "Unloading %zu mod librar%s", count,
                       count == 1 ? "y" : "ies");
        });
        // Last loaded first: a mod that came up after another may still use what that one
        // registered until its own OxelShutdown has run. Deleting never throws.
        while (!host.loaded.empty()) {
            ModHandle* handle = host.loaded.back();
            host.loaded.pop_back();
            ModHandle::Delete(handle);
        }
    }
    // Forgotten whether or not a mod was loaded, so a failure of this boot is never counted
    // again by a later one.
    host.loadedIds.clear();
    host.failures.clear();
    host.failureCount = 0;
}

}  // namespace ModHost
