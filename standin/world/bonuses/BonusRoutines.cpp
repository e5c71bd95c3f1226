// The game's bonus routines in the image: each opens with the bytes the loader verifies (and,
// for the two signature rows, the whole row), then hands its arguments to Bonuses.cpp. The
// routines the loader only calls, never detours, are one jump to their C++ body.
#include "BonusBodies.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

using X86::Reg;
namespace B = Bonuses::Bodies;

// The game's log call: (kind, text). The text stays unread.
__attribute__((cdecl, force_align_arg_pointer)) void LogLine(uint32_t, const char*) {}

Routine OnTouch() {
    Routine routine;
    routine.name = "Bonus_OnTouch";
    routine.address = kBonusOnTouchAddress;
    // PUSH ECX / PUSH EBX / PUSH EBP / MOV EBP,[ESP+10]: the bonus / MOV EAX,[EBP+5CC] /
    // XOR EBX,EBX / PUSH ESI / CMP EAX,EBX / JE +9 / CMP [EAX],9 / MOV [ESP+C],EAX / JE +4 /
    // MOV [ESP+C],EBX: the placement when it is a bonus's / MOV ESI,[ESP+18]: the toucher /
    // CMP [ESI],1
    routine.pattern =
        "51 53 55 8B 6C 24 10 8B 85 CC 05 00 00 33 DB 56 3B C3 74 09 83 38 09 89 44 24 0C 74 04 "
        "89 5C 24 0C 8B 74 24 18 83 3E 01";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        constexpr uint32_t kNotPlayer = 0x50, kDone = 0x52;  // XOR EAX,EAX between them
        code.BranchTo(X86::Condition::NotEqual, kNotPlayer);
        code.PushStackSlot(0x0C);  // the placement
        code.Push(Reg::Esi);
        code.Push(Reg::Ebp);
        code.Call(reinterpret_cast<const void*>(&B::OnTouch));
        code.AddEsp(0x0C);
        code.JumpTo(kDone);
        code.At(kNotPlayer);
        code.Zero(Reg::Eax);
        code.At(kDone);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Pop(Reg::Ecx);
        code.Ret();
    };
    return routine;
}

Routine FreeResources() {
    Routine routine;
    routine.name = "Bonuses_FreeResources";
    routine.address = kBonusesFreeResourcesAddress;
    // PUSH text / PUSH 1 / CALL log / MOV EAX,[hook] / ADD ESP,8 / TEST EAX,EAX / JE +A /
    // PUSH EAX / CALL [EAX's routine] / ADD ESP,4 / PUSH EDI / MOV ECX,table / CALL free /
    // XOR EDI,EDI
    routine.pattern =
        "68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? A1 ?? ?? ?? ?? 83 C4 08 85 C0 74 0A 50 FF 15 ?? ?? "
        "?? ?? 83 C4 04 57 B9 ?? ?? ?? ?? E8 ?? ?? ?? ?? 33 FF";
    // The text's address is not shifted: the loader checks these very bytes.
    routine.fills = {Fill::Word(kBonusesFreeTextAddress), Fill::CallTo(&LogLine),
                     Fill::Address(kBonusesFreeHookAddress), Fill::Address(kBonusesFreeHookAddress),
                     Fill::Address(kBonusTypeTableAddress), Fill::CallTo(&B::FreeAll)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Move(Reg::Edi, Reg::Eax);  // the caller's EDI, handed back by the free
        code.Ret();
    };
    return routine;
}

Routine Spawn() {
    Routine routine;
    routine.name = "Bonus_Spawn";
    routine.address = kBonusSpawnAddress;
    // PUSH EBP / MOV EBP,[ESP+8]: the placement / TEST EBP,EBP
    routine.pattern = "55 8B 6C 24 08 85 ED";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        constexpr uint32_t kNone = 0x20;
        code.BranchTo(X86::Condition::Equal, kNone);
        code.Push(Reg::Ebp);
        code.Call(reinterpret_cast<const void*>(&B::Spawn));
        code.AddEsp(4);
        code.Pop(Reg::Ebp);
        code.Ret();
        code.At(kNone);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Ebp);
        code.Ret();
    };
    return routine;
}

Routine FindByResId() {
    Routine routine;
    routine.name = "BonusRes_FindByResId";
    routine.address = kBonusFindByResIdAddress;
    // PUSH EBP / MOV EBP,[ESP+8]: the id / XOR EAX,EAX / TEST EBP,EBP
    routine.pattern = "55 8B 6C 24 08 33 C0 85 ED";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        constexpr uint32_t kNone = 0x20;
        code.BranchTo(X86::Condition::Equal, kNone);
        code.Push(Reg::Ebp);
        code.Call(reinterpret_cast<const void*>(&B::FindByResId));
        code.AddEsp(4);
        code.Pop(Reg::Ebp);
        code.Ret();
        code.At(kNone);  // EAX is 0 since the XOR
        code.Pop(Reg::Ebp);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> BonusRoutines() {
    return {OnTouch(),
            FreeResources(),
            Spawn(),
            FindByResId(),
            JumpRoutine("the bonus think", kBonusThinkAddress, &B::Think),
            JumpRoutine("the bonus table's grow", kBonusTableGrowAddress, &B::Grow),
            JumpRoutine("the placement copier", kPlacementCopyAddress, &B::CopyPlacement),
            JumpRoutine("the room's placement adder", kPlacementAddAddress, &B::AddPlacement),
            JumpRoutine("the entity allocator", kEntityAllocAddress, &B::NewEntity)};
}

}  // namespace Standin
