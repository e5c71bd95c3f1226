// Level_Load, Level_Free and Level_ActivateRoom: each opens with its signature bytes, run for
// real, and hands the level to LevelBuilder for the rest. Level_Free's loop over the rooms is
// the game's own code, calling the room's free once per entry. The game's stack probe, which
// Level_Load's frame calls, is a routine of the stand-in's own.
#include "Level.h"

#include "LevelBuilder.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/image/ThreadBlock.h"

namespace Standin {

namespace {

using X86::Reg;

const GameImage*& BoundImage() {
    static const GameImage* image = nullptr;
    return image;
}

// The game's log call in the three routines: (kind, text). The texts stay unread.
__attribute__((cdecl, force_align_arg_pointer)) void LogLine(uint32_t, const char*) {}

__attribute__((cdecl, force_align_arg_pointer)) uint8_t LoadBody(GameLevel* level,
                                                                 const char* path) {
    const GameImage* image = BoundImage();
    return image != nullptr && LevelBuilder::Build(*image, level, path) ? 1 : 0;
}

__attribute__((thiscall, force_align_arg_pointer)) void FreeRoomBody(GameLevel*,
                                                                     RoomEntry* entry) {
    if (BoundImage() != nullptr) LevelBuilder::FreeRoom(*BoundImage(), entry);
}

__attribute__((cdecl, force_align_arg_pointer)) void FinishFree(GameLevel* level) {
    if (BoundImage() != nullptr) LevelBuilder::FinishFree(*BoundImage(), level);
}

// (level, the column stepped to, the row step): the row is the level's current one plus it.
__attribute__((cdecl, force_align_arg_pointer)) int32_t ActivateBody(GameLevel* level,
                                                                    int32_t column,
                                                                    int32_t rowStep) {
    if (BoundImage() == nullptr) return 0;
    return LevelBuilder::Enter(*BoundImage(), level, column, level->row + rowStep);
}

Routine StackProbe() {
    Routine routine;
    routine.name = "the game's stack probe";
    routine.address = kStackProbeAddress;
    // PUSH ECX / LEA ECX,[ESP+8] / SUB ECX,EAX / MOV EAX,ESP / MOV ESP,ECX / MOV ECX,[EAX] /
    // PUSH [EAX+4] / RET: the caller's ESP lowered by EAX, ECX kept.
    routine.pattern = "51 8D 4C 24 08 2B C8 8B C4 8B E1 8B 08 FF 70 04 C3";
    return routine;
}

Routine LevelLoad() {
    Routine routine;
    routine.name = "Level_Load";
    routine.address = kLevelLoadAddress;
    routine.pattern =
        "6A FF 68 ?? ?? ?? ?? 64 A1 00 00 00 00 50 B8 D0 27 00 00 E8 ?? ?? ?? ?? A1 ?? ?? ?? ?? "
        "33 C4";
    routine.fills = {Fill::Word(kLevelLoadHandlerAddress),
                     Fill::CallToGame(kStackProbeAddress), Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] 0x27D0 bytes of locals, then the frame record {next, handler}, -1, the
        // return and the path.
        code.Bytes({0x89, 0x84, 0x24, 0xCC, 0x27, 0x00, 0x00});  // MOV [ESP+27CC],EAX
        code.Bytes({0x8D, 0x84, 0x24, 0xD0, 0x27, 0x00, 0x00});  // LEA EAX,[ESP+27D0]
        code.Bytes({0x64, 0xA3, 0x00, 0x00, 0x00, 0x00});        // MOV FS:[0],EAX
        code.Bytes({0xFF, 0xB4, 0x24, 0xE0, 0x27, 0x00, 0x00});  // PUSH [ESP+27E0]: the path
        code.Push(Reg::Ecx);                                     // the level
        code.Call(reinterpret_cast<const void*>(&LoadBody));
        code.AddEsp(0x08);
        code.Bytes({0x8B, 0x8C, 0x24, 0xD0, 0x27, 0x00, 0x00});  // MOV ECX,[ESP+27D0]
        code.Bytes({0x64, 0x89, 0x0D, 0x00, 0x00, 0x00, 0x00});  // MOV FS:[0],ECX
        code.Bytes({0x81, 0xC4, 0xDC, 0x27, 0x00, 0x00});        // ADD ESP,27DC
        code.Ret(4);
    };
    return routine;
}

Routine LevelFree() {
    Routine routine;
    routine.name = "Level_Free";
    routine.address = kLevelFreeAddress;
    // PUSH ESI / PUSH EDI / PUSH text / PUSH 1 / MOV ESI,ECX / CALL log / XOR EDI,EDI /
    // ADD ESP,8 / CMP [ESI+930],EDI / JLE +23 / PUSH EBX / XOR EBX,EBX /
    // (loop at +0x20) MOV EAX,[ESI+92C] / ADD EAX,EBX / PUSH EAX / MOV ECX,ESI
    routine.pattern =
        "56 57 68 ?? ?? ?? ?? 6A 01 8B F1 E8 ?? ?? ?? ?? 33 FF 83 C4 08 39 BE 30 09 00 00 7E 23 "
        "53 33 DB 8B 86 2C 09 00 00 03 C3 50 8B CE";
    routine.fills = {Fill::Word(kLevelFreeTextAddress), Fill::CallTo(&LogLine)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Call(reinterpret_cast<const void*>(&FreeRoomBody));  // removes the entry
        code.Bytes({0x47});                                       // INC EDI
        code.Bytes({0x81, 0xC3, 0x94, 0x27, 0x00, 0x00});         // ADD EBX,2794
        code.Bytes({0x3B, 0xBE, 0x30, 0x09, 0x00, 0x00});         // CMP EDI,[ESI+930]
        code.BranchTo(X86::Condition::Less, 0x20);
        code.Pop(Reg::Ebx);
        code.At(0x40);  // where the JLE lands when there are no rooms
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&FinishFree));
        code.AddEsp(4);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret();
    };
    return routine;
}

Routine LevelActivateRoom() {
    Routine routine;
    routine.name = "Level_ActivateRoom";
    routine.address = kLevelActivateRoomAddress;
    // PUSH ESI / MOV ESI,ECX / MOV EAX,[ESI+934] / TEST EAX,EAX / JNZ +15 / PUSH text /
    // PUSH 1 / CALL log / ADD ESP,8 / XOR EAX,EAX / POP ESI / RET 8 / PUSH EBX /
    // MOV EBX,[ESI+93C] / ADD EBX,[ESP+C]: the column stepped to
    routine.pattern =
        "56 8B F1 8B 86 34 09 00 00 85 C0 75 15 68 ?? ?? ?? ?? 6A 01 E8 ?? ?? ?? ?? 83 C4 08 33 "
        "C0 5E C2 08 00 53 8B 9E 3C 09 00 00 03 5C 24 0C";
    routine.fills = {Fill::Word(kLevelNoGroupsTextAddress), Fill::CallTo(&LogLine)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EBX, ESI, the return, the column step, the row step.
        code.PushStackSlot(0x10);  // the row step
        code.Push(Reg::Ebx);       // the column
        code.Push(Reg::Esi);       // the level
        code.Call(reinterpret_cast<const void*>(&ActivateBody));
        code.AddEsp(0x0C);
        code.Pop(Reg::Ebx);
        code.Pop(Reg::Esi);
        code.Ret(8);
    };
    return routine;
}

using LoadRoutine = uint8_t(__attribute__((thiscall)) *)(GameLevel* level, const char* path);
using FreeRoutine = void(__attribute__((fastcall)) *)(GameLevel* level, uint32_t unused);
using ActivateRoutine = int32_t(__attribute__((thiscall)) *)(GameLevel* level, int32_t column,
                                                             int32_t row);

}  // namespace

std::vector<Routine> LevelRoutines() {
    return {StackProbe(), LevelLoad(), LevelFree(), LevelActivateRoom()};
}

namespace Level {

void SetUp(const GameImage& image) { BoundImage() = &image; }

void UseStaticParts(StaticParts parts) { LevelBuilder::UseStaticParts(parts); }

bool Load(const GameImage& image, const char* path) {
    ThreadBlock::Enter();  // Level_Load opens an exception frame through FS
    return reinterpret_cast<LoadRoutine>(image.Address(kLevelLoadAddress))(Object(image), path) !=
           0;
}

void Free(const GameImage& image) {
    reinterpret_cast<FreeRoutine>(image.Address(kLevelFreeAddress))(Object(image), 0);
}

int32_t ActivateRoom(const GameImage& image, int32_t columnStep, int32_t rowStep) {
    return reinterpret_cast<ActivateRoutine>(image.Address(kLevelActivateRoomAddress))(
        Object(image), columnStep, rowStep);
}

}  // namespace Level

}  // namespace Standin
