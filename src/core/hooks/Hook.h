// One detour of a game routine: the routine's prologue is replaced by a jump to the detour,
// and a trampoline holding the replaced bytes lets the detour call the routine as before.
// A routine is patched only when it starts with exactly the expected bytes; every refusal
// leaves it untouched. A Hook kept for the whole process is a static object: its
// destruction, at library unload or process exit, takes the detour out.
#pragma once

#include <cstdint>
#include <string>

#include "core/hooks/Trampoline.h"

class Hook {
public:
    Hook() = default;
    // Removes the hook when it is still installed.
    ~Hook();
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Places the jump to detour over the length bytes at target (5 to 16), which must equal
    // prologue. False, with the reason text for the caller's log line, when refused.
    bool Install(void* target, const void* detour, const uint8_t* prologue, uint32_t length,
                 std::string& reason);
    // Puts the saved prologue back and frees the trampoline; nothing when not installed.
    // When the routine cannot be made writable it still jumps to the detour, so the record
    // stays installed and the trampoline stays for the detour to call.
    void Remove();

    bool Installed() const { return installed_; }
    // The patched routine; nullptr when not installed.
    void* Target() const { return target_; }
    // Runs the game's routine as it was: call it with the routine's own calling form.
    // nullptr when not installed.
    void* Trampoline() const { return trampoline_; }
    uint32_t Length() const { return length_; }

private:
    uint8_t* target_ = nullptr;
    void* trampoline_ = nullptr;
    uint8_t saved_[::Trampoline::kMaxPrologue] = {};
    uint32_t length_ = 0;
    bool installed_ = false;
};
