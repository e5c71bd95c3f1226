// The detour keeps the routine's calling form: the manager in ECX and 0 in EDX go through,
// and the three stack words are removed here, as the game's routine removes them.
#include "LoadOrFindTextureHook.h"

#include <cstddef>
#include <cstdint>

#include "TextureStandIns.h"
#include "core/crash/Guard.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/shared/GameTexture.h"

namespace LoadOrFindTextureHook {

namespace {

constexpr size_t kRow = SignatureTable::RowOf("LoadOrFindTexture");
// PUSH ECX / PUSH EDI / MOV EDI,[ESP+0C]
constexpr uint8_t kPrologue[] = {0x51, 0x57, 0x8B, 0x7C, 0x24, 0x0C};
// Longer names than the game's buffer holds are no texture file of its.
constexpr size_t kMaxPath = 1024;

using Routine = GameTexture*(__attribute__((fastcall))*)(void* manager, uint32_t edx,
                                                           const char* path, uint32_t a,
                                                           uint32_t b);

Hook hook;

GameTexture* StandInFor(const char* path) {
    size_t length = 0;
    if (!Memory::IsCommittedText(path, kMaxPath, length) || length == 0) return nullptr;
    return TextureStandIns::Lookup(TextureStandIns::NormalisedName(path));
}

__attribute__((fastcall, force_align_arg_pointer)) GameTexture* Detour(void* manager,
                                                                       uint32_t edx,
                                                                       const char* path,
                                                                       uint32_t a, uint32_t b) {
    GameTexture* standIn =
        Guard::Run("a stand-in texture for a file the game loads", nullptr,
                   [&]() -> GameTexture* { return StandInFor(path); });
    if (standIn != nullptr) {
        ++standIn->references;
        return standIn;
    }
    const auto game = reinterpret_cast<Routine>(hook.Trampoline());
    return game != nullptr ? game(manager, edx, path, a, b) : nullptr;
}

}  // namespace

bool Install(std::string& reason) {
    reason.clear();
    if (hook.Installed()) return true;
    const uintptr_t address = Signatures::Resolved(kRow);
    if (address == 0) return false;
    return hook.Install(reinterpret_cast<void*>(address), reinterpret_cast<const void*>(&Detour),
                        kPrologue, sizeof kPrologue, reason);
}

bool Installed() { return hook.Installed(); }

void Uninstall() { hook.Remove(); }

}  // namespace LoadOrFindTextureHook
