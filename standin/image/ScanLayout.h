// Layouts of the game image in which the loader has to search for its routines: the image
// at another base with its code in two executable sections, and routines moved away from
// their expected addresses, doubled, missing or broken. Tests build the log lines they
// expect from the same cases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameImage.h"

namespace Standin {

// Far from the preferred image and from where the emulator puts programs and libraries.
constexpr uintptr_t kShiftedBase = 0x20000000;
// Where the second executable section starts: above every expected address of the table.
constexpr uint32_t kSecondCodeSectionStart = 0x4A0000;

// The standard routines at their expected addresses, the image at kShiftedBase and its code
// listed as two executable sections.
ImageLayout ShiftedLayout();

// Edits of a layout by routine name; each is false when the layout has no such routine.
bool MoveRoutine(ImageLayout& layout, const std::string& name, uint32_t address);
// Adds a second routine with the same bytes at the address.
bool CopyRoutine(ImageLayout& layout, const std::string& name, uint32_t address);
bool DropRoutine(ImageLayout& layout, const std::string& name);
// Inverts the routine's last literal byte, so its signature is found nowhere.
bool BreakRoutine(ImageLayout& layout, const std::string& name);

// One routine of the scan layout that is not where the loader's table expects it.
struct ScanCase {
    enum class Kind {
        Moved,              // at address only: found by scanning
        DoubledInSection,   // at address and copyAddress, both in the first section
        DoubledAcross,      // at address in the first section, copyAddress in the second
        Missing,            // nowhere
        Broken,             // at its expected address with one byte changed
    };
    const char* name;
    Kind kind;
    uint32_t address;      // preferred-base address, for Moved and the doubled kinds
    uint32_t copyAddress;  // for the doubled kinds
};
const std::vector<ScanCase>& ScanCases();

// ShiftedLayout with every case of ScanCases applied.
ImageLayout ScanLayout();
// The same for a chosen subset of the cases.
ImageLayout ScanLayout(const std::vector<ScanCase>& cases);

}  // namespace Standin
