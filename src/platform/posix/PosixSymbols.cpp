// Modules, symbols and code memory for the crash report in the test build. The stand-in
// game's image is a module as the game's executable is on Windows; every other module is
// what the dynamic loader knows. Symbols are the dynamic loader's too (dladdr): names only,
// no source lines. Tests may make the symbol engine fail or fault as it starts, make a lookup
// fault as a broken symbol file would make the debug-help library fault, or have a lookup
// answer a name and a source line of their choosing.
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"
#include "platform/posix/PosixState.h"

namespace {

std::atomic<bool> failSymbols{false};
std::atomic<bool> faultInLookup{false};
std::atomic<bool> symbolsRunning{false};
std::atomic<bool> faultInStart{false};
// Set by a test before the fault it reports, read inside the report.
std::string nameOverride;
std::string fileOverride;
uint32_t lineOverride = 0;

void Fault(uint32_t& into) {
    volatile const uint32_t* broken = reinterpret_cast<const uint32_t*>(0x10);
    into = *broken;
}

// The PE headers' fields the questions below read.
constexpr uint32_t kLfanewOffset = 0x3C;
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint32_t kSectionCountOffset = 6;
constexpr uint32_t kOptionalHeaderSizeOffset = 20;
constexpr uint32_t kOptionalHeaderOffset = 24;
constexpr uint32_t kSizeOfImageOffset = kOptionalHeaderOffset + 56;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kSectionVirtualSizeOffset = 8;
constexpr uint32_t kSectionAddressOffset = 12;
constexpr uint32_t kSectionCharacteristicsOffset = 36;
constexpr uint32_t kSectionExecutable = 0x20000000;  // IMAGE_SCN_MEM_EXECUTE

bool ReadWord(uintptr_t address, uint32_t& value) {
    if (!Platform::IsCommittedRange(reinterpret_cast<const void*>(address), 4)) return false;
    std::memcpy(&value, reinterpret_cast<const void*>(address), 4);
    return true;
}

uint16_t Half(uint32_t word) { return static_cast<uint16_t>(word & 0xFFFF); }

// The stand-in game's image: where its PE headers start, and its size.
bool HostImage(uintptr_t& base, uint32_t& headers, uint32_t& size) {
    base = reinterpret_cast<uintptr_t>(Platform::HostModuleHandle());
    uint32_t signature = 0;
    return base != 0 && ReadWord(base + kLfanewOffset, headers) &&
           ReadWord(base + headers, signature) && signature == kPeSignature &&
           ReadWord(base + headers + kSizeOfImageOffset, size);
}

bool InHostImage(uintptr_t address, uintptr_t& base, uint32_t& headers) {
    uint32_t size = 0;
    return HostImage(base, headers, size) && address >= base && address - base < size;
}

bool HostCodeHolds(uintptr_t address, uintptr_t base, uint32_t headers) {
    uint32_t countWord = 0;
    uint32_t optionalWord = 0;
    if (!ReadWord(base + headers + kSectionCountOffset, countWord) ||
        !ReadWord(base + headers + kOptionalHeaderSizeOffset, optionalWord)) {
        return false;
    }
    const uintptr_t table = base + headers + kOptionalHeaderOffset + Half(optionalWord);
    for (uint32_t i = 0; i < Half(countWord); ++i) {
        const uintptr_t section = table + i * kSectionHeaderSize;
        uint32_t size = 0;
        uint32_t start = 0;
        uint32_t characteristics = 0;
        if (!ReadWord(section + kSectionVirtualSizeOffset, size) ||
            !ReadWord(section + kSectionAddressOffset, start) ||
            !ReadWord(section + kSectionCharacteristicsOffset, characteristics)) {
            return false;
        }
        if (address - base >= start && address - base - start < size) {
            return (characteristics & kSectionExecutable) != 0;
        }
    }
    return false;
}

struct SegmentQuery {
    uintptr_t address;
    bool executable;
};

int CheckObject(dl_phdr_info* object, size_t, void* data) {
    auto* query = static_cast<SegmentQuery*>(data);
    for (ElfW(Half) i = 0; i < object->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t start = object->dlpi_addr + segment.p_vaddr;
        if (query->address - start < segment.p_memsz) {
            query->executable = (segment.p_flags & PF_X) != 0;
            return 1;
        }
    }
    return 0;
}

}  // namespace

namespace Platform {

uintptr_t CommittedEnd(const void* address, size_t wanted) {
    const auto start = reinterpret_cast<uintptr_t>(address);
    if (wanted == 0 || wanted > UINTPTR_MAX - start) return 0;
    const uintptr_t page = PosixState::PageSize();
    const uintptr_t limit = start + wanted;
    uintptr_t end = start;
    while (end < limit) {
        const uintptr_t pageEnd = (end & ~(page - 1)) + page;
        if (!IsCommittedRange(reinterpret_cast<const void*>(end), 1)) break;
        end = pageEnd < limit && pageEnd != 0 ? pageEnd : limit;
    }
    return end == start ? 0 : end;
}

bool IsExecutable(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    uintptr_t base = 0;
    uint32_t headers = 0;
    if (InHostImage(at, base, headers)) return HostCodeHolds(at, base, headers);
    SegmentQuery query{at, false};
    dl_iterate_phdr(&CheckObject, &query);
    return query.executable;
}

ModuleHandle ModuleAt(const void* address) {
    uintptr_t base = 0;
    uint32_t headers = 0;
    if (InHostImage(reinterpret_cast<uintptr_t>(address), base, headers)) {
        return reinterpret_cast<ModuleHandle>(base);
    }
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

uint32_t ModuleFileNameAnsi(ModuleHandle module, char* buffer, uint32_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    constexpr uint32_t kWideCapacity = 260;
    char16_t wide[kWideCapacity];
    uint32_t length = ModuleFileName(module, wide, kWideCapacity);
    // The game's image is the process's executable, as GetModuleFileNameA says on Windows.
    if (length == 0 && module != nullptr && module == HostModuleHandle()) {
        length = ModuleFileName(nullptr, wide, kWideCapacity);
    }
    if (length == 0) return 0;
    // The system code page of the test build: what is not ASCII shows as '?'.
    const uint32_t copied = length < capacity ? length : capacity - 1;
    for (uint32_t i = 0; i < copied; ++i) {
        buffer[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
    }
    buffer[copied] = '\0';
    return copied;
}

bool StartSymbols() {
    if (faultInStart.load()) {
        uint32_t ignored = 0;
        Fault(ignored);
    }
    if (failSymbols.load()) return false;
    symbolsRunning = true;
    return true;
}

void StopSymbols() { symbolsRunning = false; }

bool FindSymbol(const void* address, SymbolText& symbol) {
    // As a corrupt symbol file would make the lookup fault.
    if (faultInLookup.load()) Fault(symbol.line);
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_sname == nullptr || info.dli_saddr == nullptr) {
        return false;
    }
    const char* name = nameOverride.empty() ? info.dli_sname : nameOverride.c_str();
    std::strncpy(symbol.name, name, SymbolText::kNameSize - 1);
    symbol.name[SymbolText::kNameSize - 1] = '\0';
    symbol.displacement = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) -
                                                reinterpret_cast<uintptr_t>(info.dli_saddr));
    std::strncpy(symbol.file, fileOverride.c_str(), SymbolText::kFileSize - 1);
    symbol.file[SymbolText::kFileSize - 1] = '\0';
    symbol.line = fileOverride.empty() ? 0 : lineOverride;
    return true;
}

}  // namespace Platform

namespace PosixControl {

void FailSymbolEngine(bool fail) { failSymbols = fail; }
void FaultInSymbolLookup(bool fault) { faultInLookup = fault; }
bool SymbolEngineRunning() { return symbolsRunning.load(); }
void FaultInSymbolStart(bool fault) { faultInStart = fault; }
void OverrideSymbol(const std::string& name, const std::string& file, uint32_t line) {
    nameOverride = name;
    fileOverride = file;
    lineOverride = line;
}

}  // namespace PosixControl
