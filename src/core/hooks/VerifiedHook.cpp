// The verify-then-detour step that installers share. The prologue is checked before the
// engine is asked, so a routine someone else patched is reported as such, not as a refusal.
#include "core/hooks/VerifiedHook.h"

#include <string>

#include "core/game/HostModule.h"
#include "core/log/Log.h"

namespace VerifiedHook {

// Both functions check the bytes first and call Install only on a match, stopping at the first
// failure. Place logs the reason and answers false, while Try hands the reason to its caller.
bool Place(Hook& hook, const char* name, uintptr_t address, const void* detour,
           const uint8_t* prologue, uint32_t length, Mismatch wording,
           const char* consequence) {
    void* target = reinterpret_cast<void*>(address);
    std::string reason;
    if (!HostModule::VerifyBytes(target, prologue, length, reason)) {
        const char* mismatch = wording == Mismatch::InstructionsStolen
                                   ? "does not open with the instructions Vestrel steals"
                                   : "does not open as expected";
        // A null consequence gets its own format, since passing null for %s is undefined.
        if (consequence != nullptr) {
            Log::Write(LogLevel::Error, "%s %s (%s); %s", name, mismatch, reason.c_str(),
                       consequence);
        } else {
            Log::Write(LogLevel::Error, "%s %s (%s)", name, mismatch, reason.c_str());
        }
        return false;
    }
    if (!hook.Install(target, detour, prologue, length, reason)) {
        Log::Write(LogLevel::Error, "Cannot hook %s: %s", name, reason.c_str());
        return false;
    }
    return true;
}

// Unlike Place, which uses its address as given, this takes a preferred-base address and
// translates it through GameAddress.
std::string Try(Hook& hook, uintptr_t preferred, const void* detour, const uint8_t* prologue,
                uint32_t length) {
    void* target = reinterpret_cast<void*>(HostModule::GameAddress(preferred));
    // Zero is refused whatever GameAddress makes of it, before target is used.
    if (preferred == 0 || target == nullptr) return "the address is not mapped";
    std::string reason;
    if (!HostModule::VerifyBytes(target, prologue, length, reason)) return reason;
    if (!hook.Install(target, detour, prologue, length, reason)) {
        // An empty answer means placed, so a refusal without text needs words here, or the caller
        // would take it for success.
        return reason.empty() ? "the hook was refused" : reason;
    }
    return {};
}

}  // namespace VerifiedHook
