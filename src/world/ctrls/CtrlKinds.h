// Where the ctrls table meets the kinds a mod registers or borrows, the records it makes and
// the blocks the game builds from block text: the six operations of those slots, the room-file
// parse detour, and what the capability's install, drop, code withdrawal and shutdown ask of
// them. Everything here runs on the game thread.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

struct Placement;

namespace CtrlKinds {

// The longest record MakeRecord copies from a mod: every block of the game fits well inside,
// and the mod's bytes are checked readable for their whole length before they are copied.
constexpr int kMaxRecordBytes = 4096;

int OXEL_CALL Create(ModHandle* handle, const char* blockText);
int OXEL_CALL CreateOn(ModHandle* handle, const char* blockText, const char* cells,
                       int cellCount);
int OXEL_CALL CreateInRoom(ModHandle* handle, int room, const char* blockText);
uint32_t OXEL_CALL RegisterKind(ModHandle* handle, const char* name, CtrlKindFunction fn,
                                void* user);
uint32_t OXEL_CALL MakeRecord(ModHandle* handle, int room, uint32_t kind, const void* bytes,
                              int length);
uint32_t OXEL_CALL Borrow(ModHandle* handle, int room, const char* blockText,
                          CtrlKindFunction fn, void* user);

// The install's step: the game's room-file parser detoured when it opens as expected; a
// mismatch or a refusal is logged and costs only the room-file kind blocks.
void HookParseFile();

// The name of a kind a mod registered; "" for a borrowed kind or an id that is no kind here.
const char* NameOf(uint32_t kind);

// A mod's unload, after its object kinds left the registry: its kinds and the records it made
// in this level withdrawn. Safe twice and for a mod that did nothing here.
void DropMod(ModHandle* mod);

// Kinds whose handler lies in the code of a library about to go.
void DropCode(const CodeRange& code);

// A block record the game is about to free: nothing of the kinds may refer to it afterwards.
void ForgetRecord(const Placement* record);

// The shutdown's step: the parse detour removed, the kinds and made records forgotten.
void Shutdown();

}  // namespace CtrlKinds
