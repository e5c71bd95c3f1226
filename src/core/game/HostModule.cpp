// The host module check reads the executable's own MZ/PE headers in memory to list its
// executable sections; every header read is tested for committed memory first, so a damaged
// header ends in "no executable section" rather than a fault.
#include "core/game/HostModule.h"

#include <cstdio>
#include <cstring>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "platform/Platform.h"

namespace {

// Offsets into the headers, as the system's loader lays them out.
constexpr uintptr_t kNtHeadersOffsetField = 60;     // IMAGE_DOS_HEADER.e_lfanew
constexpr uintptr_t kSectionCountField = 6;         // from "PE\0\0": FileHeader.NumberOfSections
constexpr uintptr_t kOptionalHeaderSizeField = 20;  // FileHeader.SizeOfOptionalHeader
constexpr uintptr_t kOptionalHeaderStart = 24;      // signature and file header
constexpr uintptr_t kSectionHeaderSize = 40;
constexpr uintptr_t kSectionVirtualSizeField = 8;
constexpr uintptr_t kSectionVirtualAddressField = 12;
constexpr uintptr_t kSectionRawSizeField = 16;
constexpr uintptr_t kSectionCharacteristicsField = 36;
constexpr uint32_t kSectionMemExecute = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE
constexpr uintptr_t kSizeOfImageField = kOptionalHeaderStart + 56;  // OptionalHeader.SizeOfImage

struct State {
    uintptr_t handle = 0;
    int32_t delta = 0;
    std::vector<HostModule::Range> ranges;
    uint32_t imageSize = 0;
    bool done = false;
};

State& Host() {
    static State state;
    return state;
}

template <typename T>
bool ReadAt(uintptr_t address, T& value) {
    const void* source = reinterpret_cast<const void*>(address);
    if (!Memory::IsCommitted(source, sizeof(T))) return false;
    std::memcpy(&value, source, sizeof(T));
    return true;
}

// The address of the "PE\0\0" headers; 0 when the image does not carry the MZ and PE
// signatures.
uintptr_t NtHeaders(uintptr_t base) {
    uint16_t dosMagic = 0;
    uint32_t ntOffset = 0;
    uint32_t ntSignature = 0;
    if (!ReadAt(base, dosMagic) || dosMagic != 0x5A4D) return 0;  // "MZ"
    if (!ReadAt(base + kNtHeadersOffsetField, ntOffset)) return 0;
    const uintptr_t nt = base + ntOffset;
    if (!ReadAt(nt, ntSignature) || ntSignature != 0x00004550) return 0;  // "PE\0\0"
    return nt;
}

// Appends one range per executable section; appends nothing when the image does not carry
// the MZ and PE signatures.
void ListExecutableSections(uintptr_t base, std::vector<HostModule::Range>& ranges) {
    const uintptr_t nt = NtHeaders(base);
    if (nt == 0) return;

    uint16_t sectionCount = 0;
    uint16_t optionalHeaderSize = 0;
    if (!ReadAt(nt + kSectionCountField, sectionCount) ||
        !ReadAt(nt + kOptionalHeaderSizeField, optionalHeaderSize)) {
        return;
    }
    const uintptr_t table = nt + kOptionalHeaderStart + optionalHeaderSize;
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uintptr_t header = table + i * kSectionHeaderSize;
        uint32_t virtualSize = 0;
        uint32_t virtualAddress = 0;
        uint32_t rawSize = 0;
        uint32_t characteristics = 0;
        if (!ReadAt(header + kSectionVirtualSizeField, virtualSize) ||
            !ReadAt(header + kSectionVirtualAddressField, virtualAddress) ||
            !ReadAt(header + kSectionRawSizeField, rawSize) ||
            !ReadAt(header + kSectionCharacteristicsField, characteristics)) {
            return;
        }
        if ((characteristics & kSectionMemExecute) == 0) continue;
        ranges.push_back({base + virtualAddress, virtualSize != 0 ? virtualSize : rawSize});
    }
}

// The image's SizeOfImage; 0 when the headers do not carry it.
uint32_t ReadImageSize(uintptr_t base) {
    const uintptr_t nt = NtHeaders(base);
    uint32_t size = 0;
    return nt != 0 && ReadAt(nt + kSizeOfImageField, size) ? size : 0;
}

}  // namespace

namespace HostModule {

bool Check() {
    State& host = Host();
    if (host.done) return true;
    const uintptr_t handle = reinterpret_cast<uintptr_t>(Platform::HostModuleHandle());
    if (handle == 0) {
        Log::Write(LogLevel::Error, "Cannot obtain the handle of the host module");
        return false;
    }
    host.handle = handle;
    host.delta = static_cast<int32_t>(static_cast<uint32_t>(handle - kPreferredBase));
    host.ranges.clear();
    ListExecutableSections(handle, host.ranges);
    if (host.ranges.empty()) {
        Log::Write(LogLevel::Error, "The host module exposes no executable section");
        host.done = false;
        return false;
    }
    if (host.delta != 0) {
        Log::Write(LogLevel::Warn,
                   "Host module is loaded at 0x%08X instead of 0x%08X, addresses are shifted "
                   "by 0x%X",
                   static_cast<unsigned>(handle), static_cast<unsigned>(kPreferredBase),
                   static_cast<unsigned>(host.delta));
    }
    host.imageSize = ReadImageSize(handle);
    host.done = true;
    return true;
}

bool Done() { return Host().done; }

int32_t Delta() { return Host().delta; }

const std::vector<Range>& ExecutableRanges() { return Host().ranges; }

std::vector<const uint8_t*> FindInCode(const Pattern& pattern) {
    std::vector<const uint8_t*> all;
    std::vector<const uint8_t*> found;
    for (const Range& range : ExecutableRanges()) {
        if (all.size() >= Pattern::kMaxMatches) break;
        pattern.Scan({reinterpret_cast<const uint8_t*>(range.start), range.size}, found);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

uintptr_t GameAddress(uintptr_t preferred) {
    return preferred + static_cast<uintptr_t>(Delta());
}

uintptr_t Base() { return Host().done ? Host().handle : 0; }

uint32_t ImageSize() { return Host().done ? Host().imageSize : 0; }

bool VerifyBytes(const void* address, const uint8_t* expected, size_t length,
                 std::string& reason) {
    reason.clear();
    // A range that runs past its region is not read at all: its tail may not exist.
    if (!Memory::IsCommitted(address, length)) {
        reason = "the address is not mapped";
        return false;
    }
    if (length == 0 || std::memcmp(address, expected, length) == 0) return true;
    reason = "expected " + HexBytes(expected, length) + ", found " +
             HexBytes(static_cast<const uint8_t*>(address), length);
    return false;
}

std::string HexBytes(const uint8_t* bytes, size_t length) {
    std::string text;
    text.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        if (i != 0) text += ' ';
        text += digits;
    }
    return text;
}

}  // namespace HostModule
