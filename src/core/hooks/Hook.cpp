// Installing and removing a detour. The routine is written only after every check has
// passed and the trampoline exists, so a refusal never leaves it half patched. The engine
// never logs: the reason text goes back to the installer.
#include "core/hooks/Hook.h"

#include <cstdio>
#include <cstring>

#include "core/hooks/BytePatch.h"
#include "core/hooks/Trampoline.h"

Hook::~Hook() {
    Remove();
}

bool Hook::Install(void* target, const void* detour, const uint8_t* prologue, uint32_t length,
                   std::string& reason) {
    reason.clear();
    if (installed_) {
        reason = "the hook is already installed";
        return false;
    }
    if (target == nullptr || detour == nullptr || prologue == nullptr) {
        reason = "the hook was given a null target, detour or prologue";
        return false;
    }
    if (length < ::Trampoline::kMinPrologue || length > ::Trampoline::kMaxPrologue) {
        char text[80];
        std::snprintf(text, sizeof text,
                      "prologue length %zu is outside the supported range %zu..%zu",
                      size_t{length}, size_t{::Trampoline::kMinPrologue},
                      size_t{::Trampoline::kMaxPrologue});
        reason = text;
        return false;
    }
    auto* code = static_cast<uint8_t*>(target);
    if (std::memcmp(code, prologue, length) != 0) {
        reason = "the bytes at the target do not match the reversed prologue";
        return false;
    }
    void* block = ::Trampoline::Create(code, length);
    if (block == nullptr) {
        reason = "cannot allocate the trampoline";
        return false;
    }
    uint8_t patch[::Trampoline::kMaxPrologue];
    ::Trampoline::BuildPatch(patch, code, detour, length);
    std::memcpy(saved_, code, length);
    if (!BytePatch::Write(code, patch, length)) {
        ::Trampoline::Free(block);
        trampoline_ = nullptr;
        reason = "cannot make the target writable";
        return false;
    }
    trampoline_ = block;

    target_ = code;
    length_ = length;
    installed_ = true;
    return true;
}

void Hook::Remove() {
    if (!installed_) return;
    if (!BytePatch::Write(target_, saved_, length_)) {
        // The routine still jumps to the detour, and the detour calls through the
        // trampoline: freeing it now would send the next call into released memory.
        return;
    }

    ::Trampoline::Free(trampoline_);
    trampoline_ = nullptr;
    target_ = nullptr;
    length_ = 0;
    installed_ = false;
}
