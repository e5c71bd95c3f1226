// The game's ctrl routines in the image. Entities_ParseFile opens with the bytes the loader
// verifies before it hooks it (SUB ESP,44 / MOV EAX,[0x4FD650]) and hands its three arguments
// to Ctrls.cpp; the bring-to-life, free, think and touch routines are one jump each.
#include "CtrlCalls.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

namespace C = Ctrls::Bodies;

Routine ParseFile() {
    Routine routine;
    routine.name = "Entities_ParseFile";
    routine.address = kEntitiesParseFileAddress;
    routine.pattern = "83 EC 44 A1 ?? ?? ?? ??";
    routine.fills = {Fill::Address(kParseFileWordAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // The text, the grid and the room sit 0x50 above ESP in turn as each is pushed.
        code.PushStackSlot(0x50);
        code.PushStackSlot(0x50);
        code.PushStackSlot(0x50);
        code.Call(reinterpret_cast<const void*>(&C::ParseFile));
        code.AddEsp(12);
        code.AddEsp(0x44);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> CtrlRoutines() {
    return {ParseFile(),
            JumpRoutine("the ctrl bring-to-life routine", kCtrlBringToLifeAddress, &C::BringToLife),
            JumpRoutine("the block record free routine", kBlockFreeAddress, &C::FreeRecord),
            JumpRoutine("the ctrl think", kCtrlThinkAddress, &C::Think),
            JumpRoutine("the ctrl touch", kCtrlTouchAddress, &C::Touch)};
}

}  // namespace Standin
