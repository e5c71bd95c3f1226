// The one registry of the object kinds that mods define (bonuses, monsters, active objects).
// A room's placement names its class in its first word: the game's own classes are small
// numbers, a mod's kind is an id from 100 up given out here, never twice in a process. The
// loader stands in the game's placement slot and builds the placements of registered kinds
// through the registering subsystem's handler; the game's own classes go to the game.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModHandle;

namespace KindRegistry {

// A routine pointer in the game's data, at the preferred base; the game calls the routine it
// holds with (room record, placement record), C calling convention, once per placement when
// it builds a room's objects.
constexpr uint32_t kPlacementSlotAddress = 0x517710;
// The first kind id; every class below it is the game's own.
constexpr uint32_t kFirstKind = 100;

// The longest kind name, its zero included.
constexpr size_t kMaxNameBytes = 256;

// Supplied by the registering subsystem: (room record, placement record, kind id).
using Handler = void (*)(void* room, void* placement, uint32_t kind);

// Stands Dispatch in the slot, its current value kept as the game's routine, and puts
// RearmSlot on the frame-callback list the first time. False, logged at ERROR, when the slot
// cannot be read or written. Called by the installs of the capabilities that register kinds.
bool InstallSlot();
// Every frame: when the game wrote another routine into the slot, that routine becomes the
// game's routine and Dispatch goes back in.
void RearmSlot();

// The new kind's id; 0 for a null owner, a null or empty name, a name that is not committed
// text within kMaxNameBytes, a null create handler, or a name already registered by any mod.
// Arms the slot.
uint32_t Register(ModHandle* owner, const char* name, Handler create, Handler borrow);

// The slot's routine. A registered kind's placement reaches its create handler only. Any other
// kind of 100 or more (its mod gone) builds nothing: the game would meet a class it never
// knew. Every smaller class goes to the game's routine (when it points at committed memory)
// and then, when the placement borrows a registered kind with a borrow handler, to that
// handler. Answers what the game's routine answered, else 0.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t Dispatch(void* room, void* placement);

// The placement borrows this kind from now on, in place of any kind it borrowed before.
void AddBorrow(void* placement, uint32_t kind);

// The placement borrows no kind any more.
void RemoveBorrows(const void* placement);

// Withdraws every kind the mod registered, whichever capability registered it. Their ids are
// not given out again.
void DropMod(const ModHandle* owner);

// The teardown's step: the game's routine (0 when none was ever stored) back in the slot when
// the registry armed it and the slot still holds Dispatch; every kind and borrow forgotten.
// The kind counter stays.
void Shutdown();

}  // namespace KindRegistry
