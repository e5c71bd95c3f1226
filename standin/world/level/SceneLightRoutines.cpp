// Scene_SortObjects and Scene_AddLight, each opening with its signature bytes, run for real.
// The sort puts the current room's first lights into the scene (at most 16, the rest are left
// out, as the game does) and forgets the lights added since the last sort; Scene_AddLight puts
// one light after the room's while fewer than 15 were added (LevelRecords.h, SceneLights).
#include <cstring>

#include "Level.h"
#include "SceneLights.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"

namespace Standin {

namespace {

using X86::Reg;

SceneLightLedger& Ledger() {
    static SceneLightLedger ledger;
    return ledger;
}

const GameImage*& BoundImage() {
    static const GameImage* image = nullptr;
    return image;
}

__attribute__((cdecl, force_align_arg_pointer)) void SortBody(uint8_t* scene) {
    ++Ledger().sorts;
    auto* lights = reinterpret_cast<SceneLights*>(scene + kSceneLightsOffset);
    lights->added = 0;
    lights->count = 0;
    const GameImage* image = BoundImage();
    if (image == nullptr) return;
    const GameLevel* level = Level::Object(*image);
    if (level->roomCount <= 0 || level->currentRoom == nullptr) return;
    const RoomBody& body = level->currentRoom->body;
    if (body.lights == nullptr || body.lightCount <= 0) return;
    const int32_t count = body.lightCount < Level::kSceneRoomLights ? body.lightCount
                                                                    : Level::kSceneRoomLights;
    std::memcpy(lights->lights, body.lights, sizeof(RoomLight) * count);
    lights->count = count;
}

__attribute__((cdecl, force_align_arg_pointer)) void AddBody(uint8_t* scene, const float* position,
                                                            const float* colour, float radius) {
    auto* lights = reinterpret_cast<SceneLights*>(scene + kSceneLightsOffset);
    const int32_t slot = lights->count + lights->added;
    if (slot < 0 || slot >= 32 || position == nullptr || colour == nullptr) {
        ++Ledger().refusedAdds;
        return;
    }
    RoomLight& light = lights->lights[slot];
    std::memcpy(light.colour, colour, sizeof light.colour);
    light.value = 1.0f;
    light.radius = radius;
    std::memcpy(light.position, position, sizeof light.position);
    ++lights->added;
    ++Ledger().adds;
}

Routine SortObjects() {
    Routine routine;
    routine.name = "Scene_SortObjects";
    routine.address = kSceneSortObjectsAddress;
    // SUB ESP,3C / PUSH EBX / MOV EBX,ECX / PUSH EBP / PUSH ESI / PUSH EDI / XOR EDI,EDI /
    // five MOV [EBX+E538+4i],EDI: the sort's counters cleared.
    routine.pattern =
        "83 EC 3C 53 8B D9 55 56 57 33 FF 89 BB 38 E5 00 00 89 BB 3C E5 00 00 89 BB 40 E5 00 00 "
        "89 BB 44 E5 00 00 89 BB 48 E5 00 00";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&SortBody));
        code.AddEsp(4);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Ebx);
        code.AddEsp(0x3C);
        code.Ret();
    };
    return routine;
}

// Where Scene_AddLight's JGE lands when 15 lights were added already: its epilogue.
constexpr uint32_t kAddLightExit = 59;

Routine AddLight() {
    Routine routine;
    routine.name = "Scene_AddLight";
    routine.address = kSceneAddLightAddress;
    // PUSH EBP / MOV EBP,ESP / AND ESP,-8 / SUB ESP,64 / PUSH EBX / PUSH ESI / PUSH EDI /
    // MOV EDI,ECX / MOV EAX,[EDI+13A0] / CMP EAX,0F / JGE exit / MOV ECX,[EBP+8] / FLDZ /
    // MOV EDX,[ECX] / SHL EAX,5
    routine.pattern =
        "55 8B EC 83 E4 F8 83 EC 64 53 56 57 8B F9 8B 87 A0 13 00 00 83 F8 0F 0F 8D ?? ?? ?? ?? "
        "8B 4D 08 D9 EE 8B 11 C1 E0 05";
    routine.fills = {Fill::Raw({kAddLightExit - 29, 0, 0, 0})};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Bytes({0xDD, 0xD8});        // FSTP ST(0): the FLDZ's zero goes
        code.Bytes({0xFF, 0x75, 0x10});  // PUSH [EBP+10]: the radius
        code.Bytes({0xFF, 0x75, 0x0C});  // PUSH [EBP+C]: the colour
        code.Bytes({0xFF, 0x75, 0x08});  // PUSH [EBP+8]: the position
        code.Push(Reg::Edi);             // the scene
        code.Call(reinterpret_cast<const void*>(&AddBody));
        code.AddEsp(0x10);
        code.At(kAddLightExit);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Bytes({0x8B, 0xE5});  // MOV ESP,EBP
        code.Pop(Reg::Ebp);
        code.Ret(0x0C);
    };
    return routine;
}

using SortRoutine = void(__attribute__((thiscall)) *)(void* scene);
using AddLightRoutine = void(__attribute__((fastcall)) *)(void* scene, uint32_t zero,
                                                          const float* position,
                                                          const float* colour, float radius);

}  // namespace

std::vector<Routine> SceneLightRoutines() { return {SortObjects(), AddLight()}; }

namespace SceneLightCalls {

void SetUp(const GameImage& image) {
    BoundImage() = &image;
    Ledger() = SceneLightLedger{};
}

void Sort(const GameImage& image) {
    reinterpret_cast<SortRoutine>(image.Address(kSceneSortObjectsAddress))(
        image.At<void>(kSceneAddress));
}

void Add(const GameImage& image, const float position[3], const float colour[3], float radius) {
    reinterpret_cast<AddLightRoutine>(image.Address(kSceneAddLightAddress))(
        image.At<void>(kSceneAddress), 0, position, colour, radius);
}

const SceneLightLedger& Seen() { return Ledger(); }

}  // namespace SceneLightCalls

}  // namespace Standin
