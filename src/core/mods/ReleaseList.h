// A mod's registrations in the eleven registering interfaces: each one an entry under an id
// from the handle's own counter, released by id or, at unload, last first. An entry always
// leaves the list before its function runs, so that function may register or release more.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

struct ModHandle;

namespace ReleaseList {

using Function = void(OXEL_CALL*)(uint32_t argument);

// Appends {the handle's next release id, function, argument}, raises the counter and returns
// the id used. Ids start at 1 per handle and are never reused while the handle lives. Never
// throws: 0 when the entry could not be kept (logged), and the caller then withdraws the
// registration it made.
uint32_t Register(ModHandle& handle, Function function, uint32_t argument);

// Removes the entry with this id nearest the end of the list, then calls its function (when
// not null) with its argument. False when no entry has the id.
bool Release(std::vector<ReleaseEntry>& list, uint32_t id);

// Removes the entry with this id nearest the end of the list without calling its function:
// what it would release has passed to another handle's entry. False when no entry has the id.
bool Forget(std::vector<ReleaseEntry>& list, uint32_t id);

// The unload step: every entry, from the last to the first, each removed before its call.
// Entries that a release function registers meanwhile are released in the same pass. A call
// that throws is logged and the pass goes on.
void ReleaseAll(std::vector<ReleaseEntry>& list);

// Every entry whose function lies in the code, taken out without being called: its code is
// about to go.
void DropCode(std::vector<ReleaseEntry>& list, const CodeRange& code);

}  // namespace ReleaseList
