// The animation routines' machine code. LoadOrFindAnim opens with its signature bytes, run for
// real: they log the path, search the list and, on a find, raise its count and return; the
// rest loads the file. The others are a jump to their C++ halves.
#include "AnimCalls.h"
#include "GameAnims.h"
#include "TextureByName.h"
#include "standin/image/GameAddresses.h"
#include "standin/models/ModelsArea.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr char kLoadText[] = "Loading animation %s";

Routine LoadOrFindAnim() {
    Routine routine;
    routine.name = "LoadOrFindAnim";
    routine.address = kLoadOrFindAnimAddress;
    // PUSH ESI; MOV ESI,[ESP+8]; PUSH ESI; PUSH text; PUSH 1; CALL log; ADD ESP,0C; PUSH ESI;
    // MOV ECX,list head; CALL find (thiscall); TEST EAX,EAX; JZ +8.
    routine.pattern =
        "56 8B 74 24 08 56 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 83 C4 0C 56 B9 ?? ?? ?? ?? E8 ?? ?? "
        "?? ?? 85 C0 74 08";
    routine.fills = {Fill::Pointer(kLoadText), Fill::CallTo(&AnimCalls::NoteLoad),
                     Fill::Address(kAnimListAddress), Fill::CallTo(&AnimCalls::Find)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xFF, 0x80, 0x1C, 0x01, 0x00, 0x00});  // INC DWORD [EAX+0x11C]
        code.Pop(Reg::Esi);
        code.Ret();
        // Not in the list: the file is read into a new record.
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&AnimCalls::LoadNew));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> AnimRoutines() {
    return {LoadOrFindAnim(),
            JumpRoutine("Anim_SetSequence", kAnimSetSequenceAddress, &AnimCalls::SetSequence),
            JumpRoutine("Anim_Release", kAnimReleaseAddress, &AnimCalls::Release),
            JumpRoutine("Texture_ByName", kTextureByNameAddress, &TextureByName::Call)};
}

}  // namespace Standin
