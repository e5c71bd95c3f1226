// The seal of kept settings on Windows: HMAC-SHA256 through CNG and the machine's
// MachineGuid from the registry.
#include "platform/Platform.h"
#include "platform/win32/Win32.h"

#include <bcrypt.h>

namespace Platform {

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

bool HmacSha256(const std::string& key, const std::string& message,
                uint8_t (&digest)[kHmacSize]) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                               BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
        return false;
    }
    BCRYPT_HASH_HANDLE hash = nullptr;
    // CNG takes non-const buffers but only reads them.
    bool ok = Succeeded(BCryptCreateHash(
        algorithm, &hash, nullptr, 0,
        reinterpret_cast<PUCHAR>(const_cast<char*>(key.data())),
        static_cast<ULONG>(key.size()), 0));
    ok = ok && Succeeded(BCryptHashData(
                   hash, reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                   static_cast<ULONG>(message.size()), 0));
    ok = ok && Succeeded(BCryptFinishHash(hash, digest, kHmacSize, 0));
    if (hash != nullptr) BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok;
}

bool MachineGuid(std::u16string& guid) {
    guid.clear();
    wchar_t buffer[64] = {};
    DWORD size = sizeof buffer;
    // The 64-bit view: a 32-bit process would otherwise read the redirected key, which holds
    // no MachineGuid.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, buffer,
                     &size) != ERROR_SUCCESS) {
        return false;
    }
    // size counts the terminator RegGetValueW guarantees.
    size_t length = size / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    guid.assign(reinterpret_cast<const char16_t*>(buffer), length);
    return true;
}

}  // namespace Platform
