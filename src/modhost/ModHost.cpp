// The mod host's process-wide record of outcomes. Handles are owned here from the moment
// they are filed until shutdown (or live switching) takes them out again.
#include "modhost/ModHost.h"

#include "core/Log.h"
#include "core/ModHandle.h"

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
    Host().loadedIds.insert(handle->id);
    Host().loaded.push_back(handle);
}

void FileFailure(const std::string& id, const std::string& text) {
    Host().failures[id] = text;
    ++Host().failureCount;
}

void UnloadAll() {
    State& host = Host();
    if (!host.loaded.empty()) {
        const size_t count = host.loaded.size();
        Log::Write(LogLevel::Info, "Unloading %zu mod librar%s", count, count == 1 ? "y" : "ies");
        // Last loaded first: a mod that came up after another may still use what that one
        // registered until its own OxelShutdown has run.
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
