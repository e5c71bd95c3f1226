// The editor's seven handler lists and their shared id counter.
#include "progress/level_editor/EditorHandlers.h"

#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"

namespace EditorHandlers {

namespace {

constexpr int kKinds = static_cast<int>(Kind::Count);

// Forget clears the lists but leaves this counter alone, so an id kept from before cannot match a
// later handler.
HandlerIds ids;
List lists[kKinds];

// Kind::Count only sizes the array and must not be passed here.
List& ListOf(Kind kind) { return lists[static_cast<int>(kind)]; }

}  // namespace

int32_t Register(const char* what, ModHandle* handle, Kind kind, const void* fn, void* user,
                 const char* missing, int32_t phase) {
    return Operation::Register(what, handle, 0, LastError::Clear, [&]() -> int32_t {
        if (fn == nullptr) return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", missing);
        return static_cast<int32_t>(ListOf(kind).Add(ids, handle, Handler{fn, user, phase}));
    });
}

const List& Of(Kind kind) { return ListOf(kind); }

std::vector<Entry> Copy(Kind kind) { return ListOf(kind).Copy(); }

void Remove(ModHandle& owner, int32_t id) {
    for (List& list : lists) {
        // Both owner and id must match, so a mod cannot remove another mod's handler by its id.
        // Ids are unique across the lists, so the search ends at the first hit; an unknown id
        // changes nothing.
        const size_t dropped = list.DropWhere([&](const Entry& entry) {
            return entry.owner == &owner && entry.id == static_cast<uint32_t>(id);
        });
        if (dropped != 0) return;
    }
}

void DropMod(ModHandle& owner, Kind kind) { ListOf(kind).DropMod(&owner); }

void DropCode(const CodeRange& code) {
    for (List& list : lists) list.DropCode(code);
}

void Forget() {
    for (List& list : lists) list.Clear();
}

}  // namespace EditorHandlers
