// The MZ/PE header records of the game image, laid out byte for byte as the system's loader
// writes them, so the loader's host module check reads the stand-in exactly as the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Standin::Pe {

// Multi-byte values are stored low byte first, so 0x5A4D lies in memory as 4D 5A, which are the
// letters M and Z in that order.
constexpr uint16_t kDosMagic = 0x5A4D;           // "MZ"
constexpr uint32_t kNtSignature = 0x00004550;    // "PE\0\0"
constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kOptionalMagicPe32 = 0x010B;
constexpr uint16_t kFileExecutableImage = 0x0002;
constexpr uint16_t kFile32BitMachine = 0x0100;
constexpr uint16_t kSubsystemWindowsGui = 2;
// Also the length of the array that ends OptionalHeader32: 16 entries of 8 bytes make 128, which
// with the 96 bytes before them gives the asserted 224.
constexpr uint32_t kDataDirectoryCount = 16;

// Flags to be combined with OR. The image's code sections carry 0x60000020 (code, execute, read)
// and its data section 0xC0000040 (initialized data, read, write).
constexpr uint32_t kSectionContainsCode = 0x00000020;
constexpr uint32_t kSectionContainsInitializedData = 0x00000040;
constexpr uint32_t kSectionExecute = 0x20000000;
constexpr uint32_t kSectionRead = 0x40000000;
constexpr uint32_t kSectionWrite = 0x80000000;

#pragma pack(push, 1)

// Packing to one byte rules out padding, so the order and width of the fields alone fix the
// layout. Of these fields a reader of a PE image needs the first and the last; the rest serve DOS.
struct DosHeader {
    uint16_t magic;             // +0   "MZ"
    uint16_t lastPageBytes;
    uint16_t pages;
    uint16_t relocations;
    uint16_t headerParagraphs;
    uint16_t minExtraParagraphs;
    uint16_t maxExtraParagraphs;
    uint16_t initialSs;
    uint16_t initialSp;
    uint16_t checksum;
    uint16_t initialIp;
    uint16_t initialCs;
    uint16_t relocationTable;
    uint16_t overlay;
    uint16_t reserved[4];
    uint16_t oemId;
    uint16_t oemInfo;
    uint16_t reserved2[10];
    uint32_t ntHeadersOffset;   // +60  e_lfanew
};
static_assert(sizeof(DosHeader) == 64);
static_assert(offsetof(DosHeader, ntHeadersOffset) == 60);

struct FileHeader {
    uint16_t machine;               // +0
    uint16_t sectionCount;          // +2
    uint32_t timeDateStamp;         // +4
    uint32_t symbolTable;           // +8
    uint32_t symbolCount;           // +12
    // Tells a reader how far past the optional header the section table starts, so it must equal
    // the size of the record really written.
    uint16_t optionalHeaderSize;    // +16
    uint16_t characteristics;       // +18
};
static_assert(sizeof(FileHeader) == 20);

struct DataDirectory {
    uint32_t virtualAddress;
    uint32_t size;
};

struct OptionalHeader32 {
    uint16_t magic;                     // +0   0x10B
    uint8_t linkerMajor;
    uint8_t linkerMinor;
    uint32_t sizeOfCode;                // +4
    uint32_t sizeOfInitializedData;     // +8
    uint32_t sizeOfUninitializedData;   // +12
    uint32_t entryPoint;                // +16
    uint32_t baseOfCode;                // +20
    uint32_t baseOfData;                // +24
    // The one field whose value depends on where the image was mapped; entryPoint, baseOfCode and
    // baseOfData are offsets from the base and stay the same when it shifts.
    uint32_t imageBase;                 // +28
    uint32_t sectionAlignment;          // +32
    uint32_t fileAlignment;             // +36
    uint16_t osMajor;
    uint16_t osMinor;
    uint16_t imageMajor;
    uint16_t imageMinor;
    uint16_t subsystemMajor;
    uint16_t subsystemMinor;
    uint32_t win32Version;
    uint32_t sizeOfImage;               // +56
    uint32_t sizeOfHeaders;             // +60
    uint32_t checksum;
    uint16_t subsystem;                 // +68
    uint16_t dllCharacteristics;
    uint32_t stackReserve;
    uint32_t stackCommit;
    uint32_t heapReserve;
    uint32_t heapCommit;
    uint32_t loaderFlags;
    uint32_t dataDirectoryCount;        // +92
    DataDirectory dataDirectories[kDataDirectoryCount];  // +96
};
static_assert(sizeof(OptionalHeader32) == 224);
static_assert(offsetof(OptionalHeader32, imageBase) == 28);
static_assert(offsetof(OptionalHeader32, sizeOfImage) == 56);

// Signature, file header and optional header without gaps: 4 + 20 + 224 = 248 bytes. The image's
// section table begins right behind them.
struct NtHeaders32 {
    uint32_t signature;                 // +0   "PE\0\0"
    FileHeader file;                    // +4
    OptionalHeader32 optional;          // +24
};
static_assert(sizeof(NtHeaders32) == 248);
// The loader counts these from the "PE" signature.
static_assert(offsetof(NtHeaders32, file.sectionCount) == 6);
static_assert(offsetof(NtHeaders32, file.optionalHeaderSize) == 20);

// One 40-byte entry of the table, so entry n starts 40 * n bytes in. The name has no terminator
// when it uses all eight characters, so compare it by length.
struct SectionHeader {
    char name[8];                   // +0
    uint32_t virtualSize;           // +8
    uint32_t virtualAddress;        // +12  relative to the image base
    uint32_t rawDataSize;           // +16
    uint32_t rawDataPointer;        // +20
    uint32_t relocationsPointer;
    uint32_t lineNumbersPointer;
    uint16_t relocationCount;
    uint16_t lineNumberCount;
    uint32_t characteristics;       // +36
};
static_assert(sizeof(SectionHeader) == 40);
static_assert(offsetof(SectionHeader, characteristics) == 36);

#pragma pack(pop)

}  // namespace Standin::Pe
