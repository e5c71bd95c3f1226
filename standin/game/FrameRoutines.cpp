// Game_FrameTick: called by the game's main loop once a frame, thiscall with a game object in
// ECX and no stack arguments. Its signature asks for the object's state (our TickedObject),
// keeps it in ESI, zeroes a local whose address it passes on with the ledger's address; the
// continuation counts the tick there, updates the game state and unwinds the frame. The result is not used.

#include "standin/stage/FrameTicks.h"
#include "standin/image/GameAddresses.h"
#include "standin/game/MainLoopArea.h"
#include "standin/progress/Demo.h"
#include "standin/stage/GameStateRoutines.h"
#include "standin/world/camera/Camera.h"
#include "standin/world/inventory/InventoryRoutines.h"
#include "standin/world/level/LevelFrame.h"
#include "standin/world/particles/Particles.h"

namespace Standin {

namespace {

using X86::Reg;

// The object whose frame this is: the call at +0x05, made with the game object in ECX.
__attribute__((thiscall, force_align_arg_pointer)) void* TickedObject(void* gameObject) {
    return gameObject;
}

// (object, ledger, &tick number) -> the object's ticks so far, this one included.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t CountTick(const void* gameObject,
                                                                  FrameTicks::Ledger* ledger,
                                                                  uint32_t* tickNumber) {
    if (ledger == nullptr) return 0;
    const uint32_t count = FrameTicks::Add(ledger, gameObject);
    if (tickNumber != nullptr) *tickNumber = count;
    // The tick updates the game state, through its function table as it stands.
    GameState::Tick();
    // A playing demo steers the player before the level's frame walks him.
    Demo::Tick();
    // And walks its level, when one is up.
    LevelFrame::Tick();
    Camera::Tick();
    Particles::Tick();
    // And its inventory code over the player's slots.
    Inventory::Tick();
    return count;
}

Routine GameFrameTick() {
    Routine routine;
    routine.name = "Game_FrameTick";
    routine.address = kGameFrameTickAddress;
    routine.pattern =
        "83 EC 50 56 57 E8 ?? ?? ?? ?? 8B F0 8D 44 24 0C 50 68 ?? ?? ?? ?? "
        "C7 44 24 14 00 00 00 00";
    routine.fills = {Fill::CallTo(&TickedObject), Fill::Pointer(FrameTicks::TheLedger())};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] ledger, &local, EDI, ESI, 0x50 bytes of locals, return.
        code.Push(Reg::Esi);  // the object
        code.Call(reinterpret_cast<const void*>(&CountTick));
        code.AddEsp(0x0C);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.AddEsp(0x50);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> FrameRoutines() {
    return {GameFrameTick()};
}

}  // namespace Standin
