// The ctrl kinds of the mods: those they registered by name, which room files may name after a
// "$", and those they borrowed from one of the game's own blocks, which have no name. A kind's
// handler is a mod's routine: a caller copies the kind before calling it, and looks it up again
// afterwards, since the handler may register kinds or the mod be withdrawn meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace CtrlKindList {

struct Kind {
    ModHandle* owner;
    uint32_t id;
    std::string name;  // empty for a borrowed kind
    CtrlKindFunction handler;
    void* user;
};

// May throw std::bad_alloc; nothing kept then.
void Add(const Kind& kind);
// A copy of the kind, false when it is not in the list.
bool Find(uint32_t id, Kind& out);
bool Has(uint32_t id);
// The name of a registered kind, "" for none or a borrowed one.
std::string NameOf(uint32_t id);
// A registered kind of exactly that name with a handler, which a room file's block may name;
// an empty name is none.
bool Named(const char* name, size_t length, Kind& out);
// Whether any kind a room file could name is registered: the room-file walk is skipped
// otherwise.
bool AnyNamed();

// The kind's handler with the request (its size word filled here); 0 when it has none.
int32_t Ask(const Kind& kind, CtrlKindRequest& request);

void DropMod(const ModHandle* owner);
void DropCode(const CodeRange& code);
void Forget();

}  // namespace CtrlKindList
