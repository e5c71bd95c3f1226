// A library that keeps its hooks as process-wide objects, as the loader's capabilities do:
// the tests install them through its exports, then unload the library or end the process
// and look at what the static destruction left in the game's code.
#include <cstdint>
#include <string>

#include "core/hooks/Hook.h"

namespace {

Hook g_hooks[2];

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool HookLibrary_Install(uint32_t slot, void* target,
                                                                const void* detour,
                                                                const uint8_t* prologue,
                                                                uint32_t length) {
    std::string reason;
    return slot < 2 && g_hooks[slot].Install(target, detour, prologue, length, reason);
}

__attribute__((visibility("default"))) void* HookLibrary_Trampoline(uint32_t slot) {
    return slot < 2 ? g_hooks[slot].Trampoline() : nullptr;
}

}  // extern "C"
