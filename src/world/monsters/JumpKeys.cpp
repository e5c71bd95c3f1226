// The jump keys' two bytes.
#include "world/monsters/JumpKeys.h"

#include <string>

#include "core/game/HostModule.h"
#include "core/hooks/BytePatch.h"
#include "core/log/Log.h"
#include "world/monsters/MonsterRecords.h"

namespace {

constexpr uint8_t kShut[] = {0x75, 0x4F};  // JNE +4F
constexpr uint8_t kOpen[] = {0x90, 0x90};  // NOP / NOP

// Set from the result of the write in Open, and Shut acts only on it, so bytes that Open left
// alone are not rewritten.
bool opened = false;

void* Site() { return reinterpret_cast<void*>(HostModule::GameAddress(MonsterAddresses::kJumpKeys)); }

}  // namespace

namespace JumpKeys {

void Open() {
    // A second Open has to stop here: the site then holds the two NOPs, so the check against kShut
    // would fail and log an error for a patch that is in place.
    if (opened) return;
    std::string reason;
    if (!HostModule::VerifyBytes(Site(), kShut, sizeof kShut, reason)) {
        Log::Write(LogLevel::Error,
                   "The jump keys stay shut: 0x%08X does not hold what it was reversed as (%s)",
                   MonsterAddresses::kJumpKeys, reason.c_str());
        return;
    }
    // When the write reports failure the flag stays false, and a later Open runs the check and the
    // write again.
    opened = BytePatch::Write(Site(), kOpen, sizeof kOpen);
}

void Shut() {
    if (!opened) return;
    BytePatch::Write(Site(), kShut, sizeof kShut);
    opened = false;
}

bool Opened() { return opened; }

}  // namespace JumpKeys
