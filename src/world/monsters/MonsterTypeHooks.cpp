// The two detours of the type side, placed on first need: Monsters_FreeResources, so that the
// game frees no resource of a defined type (shared with its base, or the loader's), and
// MonsterRes_FindByName, so that a room file may name a mod's kind while its mod is loaded.
#include <cstring>
#include <string>

#include "core/game/HostModule.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"
#include "world/monsters/MonsterTypeLists.h"

namespace {

using MonsterTypeLists::Lists;
using FreeRoutine = void(__attribute__((cdecl)) *)();
using FindRoutine = GameMonsterType*(__attribute__((cdecl)) *)(const char* name);

// CMP DWORD [0x691458],0
constexpr uint8_t kFreePrologue[] = {0x83, 0x3D, 0x58, 0x14, 0x69, 0x00, 0x00};
// PUSH EBX / PUSH EBP / PUSH ESI / PUSH EDI / MOV EDI,[0x69145C]
constexpr uint8_t kFindPrologue[] = {0x53, 0x55, 0x56, 0x57, 0x8B, 0x3D, 0x5C, 0x14, 0x69, 0x00};

constexpr size_t kFreeRow = SignatureTable::RowOf("Monsters_FreeResources");
static_assert(kFreeRow < SignatureTable::kRowCount, "Monsters_FreeResources is a table row");

Hook freeResources;
Hook findByName;

__attribute__((cdecl, force_align_arg_pointer)) void FreeResourcesDetour() {
    for (const MonsterTypeLists::Defined& defined : Lists().defined) {
        GameMonsterType* record = MonsterTypes::At(MonsterTypes::IndexOf(defined.name.c_str()));
        if (record == nullptr) continue;
        record->texEasy = nullptr;
        record->texHard = nullptr;
        record->model = nullptr;
        record->animation = nullptr;
    }
    if (freeResources.Installed()) {
        reinterpret_cast<FreeRoutine>(freeResources.Trampoline())();
    }
}

__attribute__((cdecl, force_align_arg_pointer)) GameMonsterType* FindByNameDetour(
    const char* name) {
    if (name != nullptr) {
        for (const MonsterTypeLists::KindType& kind : Lists().kindTypes) {
            // A kind whose mod is gone is no type: the room's monster is left out rather
            // than spawned with an empty type.
            if (kind.owner != nullptr && kind.name == name) return kind.image.get();
        }
    }
    if (!findByName.Installed()) return nullptr;
    return reinterpret_cast<FindRoutine>(findByName.Trampoline())(name);
}

bool Place(Hook& hook, const char* name, uintptr_t address, const void* detour,
           const uint8_t* prologue, uint32_t length, const char* lost) {
    std::string reason;
    void* target = reinterpret_cast<void*>(address);
    if (address == 0 || !HostModule::VerifyBytes(target, prologue, length, reason)) {
        Log::Write(LogLevel::Error, "%s does not open as expected, so %s", name, lost);
        return false;
    }
    if (!hook.Install(target, detour, prologue, length, reason)) {
        Log::Write(LogLevel::Error, "Cannot hook %s: %s", name, reason.c_str());
        return false;
    }
    return true;
}

}  // namespace

namespace MonsterTypes {

bool HookFreeResources() {
    if (freeResources.Installed()) return true;
    return Place(freeResources, "Monsters_FreeResources", Signatures::Resolved(kFreeRow),
                 reinterpret_cast<const void*>(&FreeResourcesDetour), kFreePrologue,
                 sizeof kFreePrologue,
                 "a monster of a mod's own cannot be given anything to look like");
}

bool HookFindByName() {
    if (findByName.Installed()) return true;
    return Place(findByName, "MonsterRes_FindByName",
                 HostModule::GameAddress(MonsterAddresses::kFindByName),
                 reinterpret_cast<const void*>(&FindByNameDetour), kFindPrologue,
                 sizeof kFindPrologue, "a room file cannot name a kind of a mod's own");
}

void Forget() {
    freeResources.Remove();
    findByName.Remove();
    MonsterTypeLists::Lists() = MonsterTypeLists::State{};
}

}  // namespace MonsterTypes
