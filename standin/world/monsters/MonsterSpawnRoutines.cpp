// The game's monster spawn, kill and touch routines in the image: each opens with the bytes the
// loader verifies (the whole signature row for the three the table names), then hands its
// arguments to MonsterSpawns.cpp. The script block's two readers are one jump each.
#include "MonsterSpawnBodies.h"
#include "standin/image/GameAddresses.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

using X86::Reg;
namespace M = MonsterSpawns::Bodies;

Routine ParseSpawn() {
    Routine routine;
    routine.name = "Monster_ParseSpawn";
    routine.address = kMonsterParseSpawnAddress;
    // SUB ESP,15C / MOV EAX,[cookie] / XOR EAX,ESP / MOV [ESP+158],EAX / PUSH ESI /
    // MOV ESI,[ESP+16C]: the block / PUSH EDI / MOV EDI,[ESP+168]: the room body
    routine.pattern =
        "81 EC 5C 01 00 00 A1 ?? ?? ?? ?? 33 C4 89 84 24 58 01 00 00 56 8B B4 24 6C 01 00 00 57 "
        "8B BC 24 68 01 00 00";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Esi);
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&M::ParseSpawn));
        code.AddEsp(8);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Bytes({0x81, 0xC4, 0x5C, 0x01, 0x00, 0x00});  // ADD ESP,15C
        code.Ret();
    };
    return routine;
}

Routine SpawnPlacement() {
    Routine routine;
    routine.name = "Monster_SpawnPlacement";
    routine.address = kMonsterSpawnPlacementAddress;
    // PUSH EDI / MOV EDI,[ESP+8]: the placement / TEST EDI,EDI / JE +45 / CMP [EDI],0A /
    // JNE +40 / CMP BYTE [EDI+54],0: live / JE +3A / PUSH EBX / PUSH ESI / XOR ESI,ESI /
    // LEA EBX,[EDI+4]: the name / JMP +3 / LEA ECX,[ECX+0]
    routine.pattern =
        "57 8B 7C 24 08 85 FF 74 45 83 3F 0A 75 40 80 7F 54 00 74 3A 53 56 33 F6 8D 5F 04 EB 03 "
        "8D 49 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        constexpr uint32_t kNotLive = 0x4E;  // where the three branches land
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&M::SpawnPlacement));
        code.AddEsp(4);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Pop(Reg::Edi);
        code.Ret();
        code.At(kNotLive);  // the next routine starts two bytes on: EAX is left as it was
        code.Pop(Reg::Edi);
        code.Ret();
    };
    return routine;
}

Routine Kill() {
    Routine routine;
    routine.name = "Monster_Kill";
    routine.address = kMonsterKillAddress;
    // SUB ESP,0C / PUSH ESI / MOV ESI,[ESP+14]: the entity / PUSH EDI / MOV EDI,[ESI+5CC]: its
    // placement / TEST EDI,EDI / JE +7B / CMP [EDI],0A / JNE +76 / LEA EAX,[ESP+8] / PUSH EAX /
    // LEA ECX,[ESI+120]
    routine.pattern =
        "83 EC 0C 56 8B 74 24 14 57 8B BE CC 05 00 00 85 FF 74 7B 83 3F 0A 75 76 8D 44 24 08 50 8D "
        "8E 20 01 00 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        constexpr uint32_t kNoMonster = 0x8E;
        code.AddEsp(4);  // the game's own scratch word goes unused
        code.Push(Reg::Edi);
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&M::Kill));
        code.AddEsp(8);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.AddEsp(0x0C);
        code.Ret();
        code.At(kNoMonster);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.AddEsp(0x0C);
        code.Ret();
    };
    return routine;
}

// A species' touch: its opening pushes `pushes` registers and loads the monster into one of
// them; the three arguments are passed on as they came.
template <int Species>
Routine Touch(const char* name, const char* pattern, uint8_t pushes) {
    Routine routine;
    routine.name = name;
    routine.address = kMonsterTouchAddresses[Species];
    routine.pattern = pattern;
    routine.continuation = [pushes](CodeWriter& code, const GameImage&) {
        const uint8_t third = static_cast<uint8_t>(4 * pushes + 12);
        // Each push moves the next argument up to the same slot.
        code.PushStackSlot(third);
        code.PushStackSlot(third);
        code.PushStackSlot(third);
        code.Call(reinterpret_cast<const void*>(&M::Touch<Species>));
        code.AddEsp(12);
        static constexpr Reg kOrder[] = {Reg::Ebx, Reg::Esi, Reg::Edi};
        static constexpr Reg kOrderEbp[] = {Reg::Ebx, Reg::Ebp};
        const Reg* saved = Species <= 1 ? kOrderEbp : kOrder;
        for (int i = pushes - 1; i >= 0; --i) code.Pop(saved[i]);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> MonsterSpawnRoutines() {
    return {
        ParseSpawn(), SpawnPlacement(), Kill(),
        // PUSH EBX / PUSH EBP / MOV EBP,[ESP+0C]: the monster
        Touch<0>("the mummy's touch", "53 55 8B 6C 24 0C", 2),
        Touch<1>("the bat's touch", "53 55 8B 6C 24 0C", 2),
        // PUSH EBX / PUSH ESI / MOV ESI,[ESP+0C]
        Touch<2>("the j_skull's touch", "53 56 8B 74 24 0C", 2),
        // PUSH EBX / PUSH ESI / PUSH EDI / MOV EDI,[ESP+10]
        Touch<3>("the spider's touch", "53 56 57 8B 7C 24 10", 3),
        // PUSH EBX / MOV EBX,[ESP+8]
        Touch<4>("the snake's touch", "53 8B 5C 24 08", 1),
        Touch<5>("the skull's touch", "53 56 57 8B 7C 24 10", 3),
        JumpRoutine("the script block's key finder", kScriptFindKeyAddress, &M::FindKey),
        JumpRoutine("the script block's float reader", kScriptReadFloatsAddress, &M::ReadFloats)};
}

}  // namespace Standin
