// The served list. It is short (what mods serve by hand), so it is searched from the newest
// end; a request that misses it costs one pass over a handful of entries.
#include "ServedFiles.h"

#include <algorithm>

#include "core/memory/CommittedMemory.h"
#include "core/mods/LockHold.h"

namespace {

// UNICODE_STRING's limit: no path the game or a mod means is longer.
constexpr size_t kLongestName = 32768;

Platform::LockHandle ListLock() {
    static const Platform::LockHandle lock = ProcessLock();
    return lock;
}

std::vector<ServedFile>& List() {
    static std::vector<ServedFile> list;
    return list;
}

std::vector<ServedFile>::iterator FindOwn(const ModHandle* owner, const std::string& path) {
    return std::find_if(List().begin(), List().end(), [&](const ServedFile& file) {
        return file.owner == owner && file.path == path;
    });
}

}  // namespace

namespace ServedFiles {

std::string NormaliseServedPath(const char* path) {
    std::string normalised = path != nullptr ? path : "";
    for (char& c : normalised) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return normalised;
}

bool IsReadableName(const char* name) {
    size_t length = 0;
    return Memory::IsCommittedText(name, kLongestName, length);
}

bool FindServedFile(const std::string& path, const std::function<void(const ServedFile&)>& use) {
    LockHold hold(ListLock());
    const std::vector<ServedFile>& list = List();
    const auto newest = std::find_if(list.rbegin(), list.rend(),
                                     [&](const ServedFile& file) { return file.path == path; });
    if (newest == list.rend()) return false;
    use(*newest);
    return true;
}

bool Serve(const ModHandle* owner, const std::string& path, const uint8_t* bytes, size_t size) {
    // The copy is made before the lock is taken, so a reader never waits for it.
    std::vector<uint8_t> copy(bytes, bytes + size);
    LockHold hold(ListLock());
    const auto own = FindOwn(owner, path);
    if (own != List().end()) {
        own->bytes.swap(copy);
        return false;
    }
    List().push_back({owner, path, std::move(copy)});
    return true;
}

bool Unserve(const ModHandle* owner, const std::string& path) {
    LockHold hold(ListLock());
    const auto own = FindOwn(owner, path);
    if (own == List().end()) return false;
    List().erase(own);
    return true;
}

size_t CountServed(const ModHandle* owner) {
    LockHold hold(ListLock());
    return static_cast<size_t>(std::count_if(
        List().begin(), List().end(), [&](const ServedFile& file) { return file.owner == owner; }));
}

const char* ServedPath(const ModHandle* owner, size_t index) {
    LockHold hold(ListLock());
    for (const ServedFile& file : List()) {
        if (file.owner != owner) continue;
        if (index == 0) return file.path.c_str();
        --index;
    }
    return nullptr;
}

void DropMod(const ModHandle* owner) {
    LockHold hold(ListLock());
    List().erase(std::remove_if(List().begin(), List().end(),
                                [&](const ServedFile& file) { return file.owner == owner; }),
                 List().end());
}

}  // namespace ServedFiles
