// The game's monster routines in the image: the two the loader detours open with the bytes it
// verifies (Monsters_FreeResources with its whole signature row), then hand on to Monsters.cpp;
// the others are one jump to their C++ body. The jump keys are two bytes of the game's key
// handling, held as data.
#include "MonsterBodies.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/WorldArea.h"

#include <string>
#include <utility>

namespace Standin {

namespace {

using X86::Reg;
namespace M = Monsters::Bodies;

std::vector<uint8_t> AddressBytes(uint32_t address) {
    return {static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
            static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 24)};
}

// The game's log call: (kind, text). The text stays unread.
__attribute__((cdecl, force_align_arg_pointer)) void LogLine(uint32_t, const char*) {}

Routine FreeResources() {
    constexpr uint32_t kNoTypes = 0xB0;  // where the JLE of the row lands
    constexpr uint32_t kNoTable = 0xC0;
    Routine routine;
    routine.name = "Monsters_FreeResources";
    routine.address = kMonstersFreeResourcesAddress;
    // CMP [table],0 / JE no table / PUSH EDI / PUSH text / PUSH 1 / CALL log / XOR EDI,EDI /
    // ADD ESP,8 / CMP [count],EDI / JLE no types / PUSH ESI
    routine.pattern =
        "83 3D ?? ?? ?? ?? 00 0F 84 ?? ?? ?? ?? 57 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 33 FF 83 C4 "
        "08 39 3D ?? ?? ?? ?? 7E 77 56";
    // The table's address is not shifted: the loader checks these very bytes.
    const auto jeOperand = static_cast<uint32_t>(kNoTable - 13);
    routine.fills = {Fill::Raw(AddressBytes(kMonsterTypeTableAddress)),
                     Fill::Raw(AddressBytes(jeOperand)), Fill::Raw(AddressBytes(0)),
                     Fill::CallTo(&LogLine), Fill::Address(kMonsterTypeCountAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Call(reinterpret_cast<const void*>(&M::FreeWords));
        code.Pop(Reg::Esi);
        code.JumpTo(kNoTypes);
        code.At(kNoTypes);
        code.Call(reinterpret_cast<const void*>(&M::FreeTable));
        code.Pop(Reg::Edi);
        code.JumpTo(kNoTable);
        code.At(kNoTable);
        code.Ret();
    };
    return routine;
}

Routine FindByName() {
    Routine routine;
    routine.name = "MonsterRes_FindByName";
    routine.address = kMonsterFindByNameAddress;
    // PUSH EBX / PUSH EBP / PUSH ESI / PUSH EDI / MOV EDI,[count]
    routine.pattern = "53 55 56 57 8B 3D 5C 14 69 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.PushStackSlot(0x14);  // the name, past the four saved registers
        code.Call(reinterpret_cast<const void*>(&M::FindByName));
        code.AddEsp(4);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.Ret();
    };
    return routine;
}

Routine JumpKeys() {
    Routine routine;
    routine.name = "the jump keys";
    routine.address = kJumpKeysAddress;
    routine.pattern = "75 4F";  // JNE +4F
    return routine;
}

}  // namespace

std::vector<Routine> MonsterRoutines() {
    std::vector<Routine> routines = {FreeResources(), FindByName(), JumpKeys(),
                                     JumpRoutine("MonsterTable_Grow", kMonsterTableGrowAddress,
                                                 &M::Grow)};
    for (int32_t i = 0; i < Monsters::kSpeciesCount; ++i) {
        Routine think = JumpRoutine("", kSpeciesThinkAddresses[i], M::ThinkRoutineOf(i));
        think.name = std::string("the ") + Monsters::kSpecies[i] + " think";
        routines.push_back(std::move(think));
    }
    for (int32_t i = 0; i < Monsters::kMovementKinds; ++i) {
        routines.push_back(JumpRoutine("a movement kind's spawn",
                                       kMovementKindSpawnAddress + 32 * static_cast<uint32_t>(i),
                                       M::SpawnRoutineOf(i)));
    }
    return routines;
}

}  // namespace Standin
