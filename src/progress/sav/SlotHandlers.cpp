// The slot handler list and the section buffer.
#include "progress/sav/SlotHandlers.h"

#include "core/mods/ModHandle.h"

namespace SlotHandlers {

namespace {

// Keeps one list of save and load handlers and the buffer that collects a running save handler's
// bytes. RunSaveHandler empties the buffer, raises the flag and calls the handler, whose
// WriteSlotData calls reach Append; the collected bytes are then moved out as the result. Entries
// are known by id, so a walk can ask StillThere after a handler has changed the list.
HandlerIds ids;
List handlers;
bool inside = false;
std::string buffer;

}  // namespace

const List& Handlers() { return handlers; }

int32_t Add(ModHandle& owner, const Handler& handler) {
    return static_cast<int32_t>(handlers.Add(ids, &owner, handler));
}

void Drop(ModHandle& owner, int32_t id) {
    bool dropped = false;
    handlers.DropWhere([&](const List::Entry& entry) {
        // Only the first match goes; ids are unique, so that is the one entry there is.
        if (dropped || entry.owner != &owner || entry.id != static_cast<uint32_t>(id)) {
            return false;
        }
        dropped = true;
        return true;
    });
}

void DropMod(ModHandle& owner) { handlers.DropMod(&owner); }

void DropCode(const CodeRange& code) {
    handlers.DropWhere([&code](const List::Entry& entry) {
        return code.Holds(entry.payload.save) || code.Holds(entry.payload.load);
    });
}

void Forget() {
    handlers.Clear();
    buffer.clear();
    buffer.shrink_to_fit();
    inside = false;
}

bool StillThere(uint32_t id) {
    for (const List::Entry& entry : handlers.Entries()) {
        if (entry.id == id) return true;
    }
    return false;
}

bool InsideSaveHandler() { return inside; }

void Append(const void* bytes, uint32_t length) {
    buffer.append(static_cast<const char*>(bytes), length);
}

std::string RunSaveHandler(const List::Entry& entry, int32_t slot) {
    buffer.clear();
    inside = true;
    // The destructor lowers the flag on an exception too; left up, it would have every later
    // SaveSlot refused.
    struct Reset {
        ~Reset() { inside = false; }
    } reset;
    // The handler may drop its own entry, so nothing after this call reads entry.
    entry.payload.save(slot, entry.payload.user);
    std::string bytes;
    bytes.swap(buffer);
    return bytes;
}

}  // namespace SlotHandlers
