/*
 * Keeps the mods' kinds in one unsorted vector and answers lookups by id or by name with a linear
 * scan, the earliest match winning. Lookups hand out copies, because a later Add may move the
 * storage and leave a pointer into it dangling. Entries leave by owner, by the code their handler
 * lies in, or all at once.
 */
#include "world/ctrls/CtrlKindList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using CtrlKindList::Kind;

std::vector<Kind> kinds;

// A borrowed kind has no name: it is never a room file's.
bool Nameable(const Kind& kind) { return kind.handler != nullptr && !kind.name.empty(); }

template <typename Pick>
void DropWhere(Pick&& pick) {
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(), pick), kinds.end());
}

}  // namespace

namespace CtrlKindList {

void Add(const Kind& kind) { kinds.push_back(kind); }

bool Find(uint32_t id, Kind& out) {
    for (const Kind& kind : kinds) {
        if (kind.id != id) continue;
        out = kind;
        return true;
    }
    return false;
}

bool Has(uint32_t id) {
    return std::any_of(kinds.begin(), kinds.end(), [id](const Kind& k) { return k.id == id; });
}

std::string NameOf(uint32_t id) {
    Kind kind{};
    return Find(id, kind) ? kind.name : std::string();
}

bool Named(const char* name, size_t length, Kind& out) {
    if (length == 0) return false;
    for (const Kind& kind : kinds) {
        // Sizes are compared first, so memcmp stays within the stored name and the caller's name
        // needs no terminator: with length 4, "lamp" does not match a stored "lamps".
        if (!Nameable(kind) || kind.name.size() != length ||
            std::memcmp(kind.name.data(), name, length) != 0) {
            continue;
        }
        out = kind;
        return true;
    }
    return false;
}

bool AnyNamed() {
    return std::any_of(kinds.begin(), kinds.end(), Nameable);
}

int32_t Ask(const Kind& kind, CtrlKindRequest& request) {
    if (kind.handler == nullptr) return 0;
    request.size = sizeof request;
    return kind.handler(&request, kind.user);
}

void DropMod(const ModHandle* owner) {
    DropWhere([owner](const Kind& kind) { return kind.owner == owner; });
}

void DropCode(const CodeRange& code) {
    DropWhere([&code](const Kind& kind) { return code.Holds(kind.handler); });
}

// Swapping with an empty vector also frees the storage, which clear() would keep.
void Forget() { std::vector<Kind>().swap(kinds); }

}  // namespace CtrlKindList
