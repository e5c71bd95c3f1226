// Mapping of the game image: headers, routines and globals are written while every page is
// writable, then the pages get the protection a real process gives them (headers read-only,
// code read+execute, data read/write) before the image is announced as the host module.
#include "GameImage.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "GameAreas.h"
#include "PeHeaders.h"
#include "X86.h"
#include "platform/posix/PosixControl.h"

namespace Standin {

namespace {

// The image that is mapped now; the process has one host module.
GameImage* g_mapped = nullptr;

// Protection is set in whole pages, and mprotect refuses a start off a page boundary, so Map
// accepts a code split only at a multiple of this.
constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kNtHeadersOffset = 0x80;
// The split layout's .text, .text2 and .data. WriteHeaders checks at compile time that this many
// section headers fit in kHeadersSize, so a further section has to raise it.
constexpr uint32_t kMaxSectionCount = 3;
constexpr uint32_t kHeadersSize = 0x400;
constexpr uint32_t kFileAlignment = 0x200;

// Pads to eight digits, so 0x400000 reads "0x00400000"; the cast keeps only the low 32 bits of a
// wider address.
std::string Hex(uintptr_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
    return text;
}

// start and end are preferred addresses, end exclusive; subtracting the preferred base makes the
// header relative, so it holds at a shifted base too. strncpy pads a short name with zeros and
// leaves an eight-character one unterminated, as the format allows.
Pe::SectionHeader Section(const char* name, uint32_t start, uint32_t end, uint32_t rawPointer,
                          uint32_t characteristics) {
    Pe::SectionHeader section{};
    std::strncpy(section.name, name, sizeof(section.name));
    section.virtualAddress = start - kPreferredBase;
    section.virtualSize = end - start;
    section.rawDataSize = end - start;
    section.rawDataPointer = rawPointer;
    section.characteristics = characteristics;
    return section;
}

}  // namespace

ImageLayout::ImageLayout() : routines(StandardRoutines()) {}

GameImage::~GameImage() {
    Unmap();
}

// Each check before mmap returns with nothing to undo. Once base_ is set, every failure goes
// through Unmap, which leaves error_ alone, so the reason outlives the clean-up.
bool GameImage::Map(const ImageLayout& layout) {
    error_.clear();
    if (g_mapped != nullptr) {
        error_ = "a game image is already mapped at " + Hex(g_mapped->base_);
        return false;
    }
    const uint32_t split = layout.secondCodeSectionStart;
    // Both comparisons are strict at the section's ends, so neither half can be empty. A split of
    // 0x401800 fails the first test, as 0x800 is left over after whole pages.
    if (split != 0 &&
        (split % kPage != 0 || split <= kCodeSectionStart || split >= kCodeSectionEnd)) {
        error_ = "the second code section cannot start at " + Hex(split);
        return false;
    }
    void* wanted = reinterpret_cast<void*>(layout.base);
    // NOREPLACE makes the call fail on an occupied range, where plain MAP_FIXED would silently
    // replace whatever is mapped there. The anonymous pages start as zeros, which WriteHeaders
    // relies on.
    void* got = mmap(wanted, kImageSize, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == MAP_FAILED) {
        error_ = "cannot map the game image at " + Hex(layout.base) + ": " + std::strerror(errno);
        return false;
    }
    if (got != wanted) {  // a system that takes the address as a mere hint
        munmap(got, kImageSize);
        error_ = "the range at " + Hex(layout.base) + " is taken";
        return false;
    }
    // Set before anything is written: At computes addresses from base_, and Unmap does nothing
    // while it is 0.
    base_ = layout.base;
    g_mapped = this;

    // Code bytes that no routine overwrites stay breakpoints, so a stray call or jump traps at
    // once instead of running through zeros.
    std::memset(At<uint8_t>(kCodeSectionStart), X86::kInt3, kCodeSectionEnd - kCodeSectionStart);
    WriteHeaders(layout);
    std::vector<PlacedRange> placed;
    for (const Routine& routine : layout.routines) {
        // Unmap tears the areas down here although SetUpAreas has not run, so a tearDown can be
        // called without its setUp.
        if (!PlaceRoutine(routine, *this, placed, error_)) {
            Unmap();
            return false;
        }
    }
    // Has to come before Protect, which takes write access away from the headers, the code and the
    // read-only tables.
    SetUpAreas(*this);
    if (!Protect()) {
        Unmap();
        return false;
    }
    PosixControl::SetHostModule(wanted);
    return true;
}

// Map's steps in reverse: the module is withdrawn first, and the areas let go while their pages
// still exist. The test on base_ makes a repeated call harmless and keeps an image that never
// mapped from clearing another's g_mapped.
void GameImage::Unmap() {
    if (base_ == 0) return;
    PosixControl::SetHostModule(nullptr);
    TearDownAreas();
    munmap(reinterpret_cast<void*>(base_), kImageSize);
    base_ = 0;
    g_mapped = nullptr;
}

// Writes only the fields that differ from zero. The section count set here must match the number
// of entries filled in at the end.
void GameImage::WriteHeaders(const ImageLayout& layout) {
    const uint32_t split = layout.secondCodeSectionStart;
    const uint32_t sectionCount = split != 0 ? 3 : 2;
    auto* dos = At<Pe::DosHeader>(kPreferredBase);
    dos->magic = Pe::kDosMagic;
    dos->ntHeadersOffset = kNtHeadersOffset;

    auto* nt = At<Pe::NtHeaders32>(kPreferredBase + kNtHeadersOffset);
    nt->signature = Pe::kNtSignature;
    nt->file.machine = Pe::kMachineI386;
    nt->file.sectionCount = static_cast<uint16_t>(sectionCount);
    nt->file.optionalHeaderSize = sizeof(Pe::OptionalHeader32);
    nt->file.characteristics = Pe::kFileExecutableImage | Pe::kFile32BitMachine;

    Pe::OptionalHeader32& optional = nt->optional;
    optional.magic = Pe::kOptionalMagicPe32;
    optional.linkerMajor = 9;
    optional.sizeOfCode = kCodeSectionEnd - kCodeSectionStart;
    optional.sizeOfInitializedData = kDataSectionEnd - kDataSectionStart;
    optional.entryPoint = kCodeSectionStart - kPreferredBase;
    optional.baseOfCode = kCodeSectionStart - kPreferredBase;
    optional.baseOfData = kDataSectionStart - kPreferredBase;
    // The system's loader writes the real base here when it relocates an image.
    optional.imageBase = static_cast<uint32_t>(base_);
    optional.sectionAlignment = kPage;
    optional.fileAlignment = kFileAlignment;
    optional.osMajor = 4;
    optional.subsystemMajor = 4;
    optional.sizeOfImage = kImageSize;
    optional.sizeOfHeaders = kHeadersSize;
    optional.subsystem = Pe::kSubsystemWindowsGui;
    optional.stackReserve = 0x100000;
    optional.stackCommit = kPage;
    optional.heapReserve = 0x100000;
    optional.heapCommit = kPage;
    optional.dataDirectoryCount = Pe::kDataDirectoryCount;

    // The section table follows the NT headers directly, at offset 0x80 + 248 = 376, which is
    // where a reader arrives by adding optionalHeaderSize to the optional header's start.
    auto* sections = reinterpret_cast<Pe::SectionHeader*>(nt + 1);
    const uint32_t codeSize = kCodeSectionEnd - kCodeSectionStart;
    constexpr uint32_t kCode = Pe::kSectionContainsCode | Pe::kSectionExecute | Pe::kSectionRead;
    uint32_t next = 0;
    if (split == 0) {
        sections[next++] =
            Section(".text", kCodeSectionStart, kCodeSectionEnd, kHeadersSize, kCode);
    } else {
        // The two parts stay adjacent in the file as in memory: a split 0x10000 bytes into the
        // code gives .text2 the raw pointer 0x10400.
        sections[next++] = Section(".text", kCodeSectionStart, split, kHeadersSize, kCode);
        sections[next++] = Section(".text2", split, kCodeSectionEnd,
                                   kHeadersSize + (split - kCodeSectionStart), kCode);
    }
    sections[next] = Section(".data", kDataSectionStart, kDataSectionEnd, kHeadersSize + codeSize,
                             Pe::kSectionContainsInitializedData | Pe::kSectionRead |
                                 Pe::kSectionWrite);
    static_assert(kNtHeadersOffset + sizeof(Pe::NtHeaders32) +
                      kMaxSectionCount * sizeof(Pe::SectionHeader) <= kHeadersSize);
}

bool GameImage::Protect() {
    struct Span {
        uint32_t start;
        uint32_t end;
        int protection;
    };
    // Applied in order, so where spans overlap the later protection holds. A split code section
    // needs no span of its own, since both parts are read and execute.
    const Span spans[] = {
        {kPreferredBase, kCodeSectionStart, PROT_READ},
        {kCodeSectionStart, kCodeSectionEnd, PROT_READ | PROT_EXEC},
        {kDataSectionStart, kDataSectionEnd, PROT_READ | PROT_WRITE},
        {kReadOnlyTablesStart, kReadOnlyTablesEnd, PROT_READ},
    };
    for (const Span& span : spans) {
        if (mprotect(At<void>(span.start), span.end - span.start, span.protection) != 0) {
            error_ = "cannot protect " + Hex(Address(span.start)) + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace Standin
