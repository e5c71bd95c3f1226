// The seal of kept settings on the POSIX side: HMAC-SHA256 from OpenSSL's libcrypto, and a
// machine identity the tests set, or make unreadable, in place of the registry's.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

namespace {

using Guard = std::lock_guard<std::mutex>;

}  // namespace

namespace Platform {

bool HmacSha256(const std::string& key, const std::string& message,
                uint8_t (&digest)[kHmacSize]) {
    {
        auto& s = PosixState::Get();
        Guard guard(s.mutex);
        if (s.hmacFails) return false;
    }
    unsigned int length = 0;
    const unsigned char* result =
        HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
             &length);
    return result != nullptr && length == kHmacSize;
}

bool MachineGuid(std::u16string& guid) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    ++s.machineGuidReads;
    guid.clear();
    if (s.machineGuidUnreadable) return false;
    guid = s.machineGuid;
    return true;
}

}  // namespace Platform

namespace PosixControl {

void SetMachineGuid(const std::u16string& guid) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.machineGuid = guid;
}

void MakeMachineGuidUnreadable(bool unreadable) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.machineGuidUnreadable = unreadable;
}

uint32_t MachineGuidReads() {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    return s.machineGuidReads;
}

void FailHmac(bool fail) {
    auto& s = PosixState::Get();
    Guard guard(s.mutex);
    s.hmacFails = fail;
}

}  // namespace PosixControl
