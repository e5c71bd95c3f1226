/*
 * Compares a routine's opening bytes with the expected prologue and installs the detour only on a
 * match, logging one error for whichever step refuses.
 */
#include "world/shared/HookPlacing.h"

#include <string>

#include "core/game/HostModule.h"
#include "core/hooks/Hook.h"
#include "core/log/Log.h"

namespace HookPlacing {

bool Place(Hook& hook, const char* name, uintptr_t address, const void* detour,
           const uint8_t* prologue, uint32_t length, bool showReason, const char* consequence) {
    std::string reason;
    void* target = reinterpret_cast<void*>(address);
    if (!HostModule::VerifyBytes(target, prologue, length, reason)) {
        // Without showReason the brackets vanish too, so consequence follows "expected" directly
        // and has to bring its own leading space or punctuation.
        const std::string said = showReason ? " (" + reason + ")" : "";
        Log::Write(LogLevel::Error, "%s does not open as expected%s%s", name, said.c_str(),
                   consequence);
        return false;
    }
    if (!hook.Install(target, detour, prologue, length, reason)) {
        Log::Write(LogLevel::Error, "Cannot hook %s: %s", name, reason.c_str());
        return false;
    }
    return true;
}

}  // namespace HookPlacing
