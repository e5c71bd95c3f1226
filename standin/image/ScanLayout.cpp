// The scan layouts: edits of the standard image by routine name, and the fixed set of cases
// the resolver's tests and the run command's scanning session share.
#include "ScanLayout.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Standin {

namespace {

// Derives image layouts for scanning by editing a layout's routine list. ScanLayout starts from
// ShiftedLayout and applies its cases in order through the Move, Copy, Drop and Break edits. Find
// returns the first routine of a name, as a pointer into the vector that holds only until the
// vector grows or is erased from. The edits change descriptions alone and write nothing into an
// image.
Routine* Find(ImageLayout& layout, const std::string& name) {
    auto found = std::find_if(layout.routines.begin(), layout.routines.end(),
                              [&](const Routine& routine) { return routine.name == name; });
    return found == layout.routines.end() ? nullptr : &*found;
}

}  // namespace

// Only the base and the section split change; routine addresses stay relative to the preferred
// base.
ImageLayout ShiftedLayout() {
    ImageLayout layout;
    layout.base = kShiftedBase;
    layout.secondCodeSectionStart = kSecondCodeSectionStart;
    return layout;
}

// Stores the address unchecked; PlaceRoutine is what refuses one outside the code section or
// overlapping another routine.
bool MoveRoutine(ImageLayout& layout, const std::string& name, uint32_t address) {
    Routine* routine = Find(layout, name);
    if (routine == nullptr) return false;
    routine->address = address;
    return true;
}

bool CopyRoutine(ImageLayout& layout, const std::string& name, uint32_t address) {
    Routine* routine = Find(layout, name);
    if (routine == nullptr) return false;
    // Copied out before push_back, which may reallocate the vector and leave the routine pointer
    // dangling.
    Routine copy = *routine;
    // The new name keeps later edits by the old name on the original: dropping it leaves the copy
    // in place.
    copy.name += " (copy)";
    copy.address = address;
    layout.routines.push_back(std::move(copy));
    return true;
}

bool DropRoutine(ImageLayout& layout, const std::string& name) {
    const size_t before = layout.routines.size();
    layout.routines.erase(
        std::remove_if(layout.routines.begin(), layout.routines.end(),
                       [&](const Routine& routine) { return routine.name == name; }),
        layout.routines.end());
    return layout.routines.size() != before;
}

bool BreakRoutine(ImageLayout& layout, const std::string& name) {
    Routine* routine = Find(layout, name);
    if (routine == nullptr) return false;
    std::vector<std::string> tokens;
    std::istringstream text(routine->pattern);
    for (std::string token; text >> token;) tokens.push_back(token);
    auto literal = std::find_if(tokens.rbegin(), tokens.rend(),
                                [](const std::string& token) { return token[0] != '?'; });
    if (literal == tokens.rend()) return false;
    char inverted[3];
    // XOR with 0xFF flips every bit, so the byte is sure to differ: E9 becomes 16. Wildcards and
    // token count stay as they were, so the routine's fills still match its runs.
    std::snprintf(inverted, sizeof inverted, "%02X",
                  static_cast<unsigned>(std::stoul(*literal, nullptr, 16) ^ 0xFF));
    *literal = inverted;
    routine->pattern.clear();
    for (const std::string& token : tokens) {
        routine->pattern += (routine->pattern.empty() ? "" : " ") + token;
    }
    return true;
}

const std::vector<ScanCase>& ScanCases() {
    using Kind = ScanCase::Kind;
    // Addresses from 0x4A0000 up lie in the second section, so Cmd_Register is the one Moved case
    // that stays in the first. Fields a kind doesn't use are 0.
    static const std::vector<ScanCase> cases = {
        {"Package_OpenFile", Kind::Moved, 0x4A0000, 0},
        // A running routine: the loader binds it where the scan finds it.
        {"Mem_FreeTracked", Kind::Moved, 0x4A0400, 0},
        {"Launcher_OnCommand", Kind::Moved, 0x4A0800, 0},
        {"Cmd_Register", Kind::Moved, 0x490C00, 0},
        {"Menu_GoBack", Kind::DoubledInSection, 0x490000, 0x490400},
        {"Level_Load", Kind::Moved, 0x4A0C00, 0},
        {"Level_Free", Kind::Missing, 0, 0},
        {"Model_Release", Kind::Broken, 0, 0},
        {"Scene_AddLight", Kind::DoubledAcross, 0x490800, 0x4A8000},
        {"LoadOrFindTexture", Kind::Moved, 0x4A1000, 0},
    };
    return cases;
}

ImageLayout ScanLayout() { return ScanLayout(ScanCases()); }

// The edits' results are not looked at: a case naming a routine the layout lacks changes nothing.
ImageLayout ScanLayout(const std::vector<ScanCase>& cases) {
    ImageLayout layout = ShiftedLayout();
    for (const ScanCase& c : cases) {
        switch (c.kind) {
            case ScanCase::Kind::Moved:
                MoveRoutine(layout, c.name, c.address);
                break;
            case ScanCase::Kind::DoubledInSection:
            case ScanCase::Kind::DoubledAcross:
                // The original moves too, so neither of the pair is left at the expected address:
                // Menu_GoBack ends at 0x490000 and its copy at 0x490400.
                MoveRoutine(layout, c.name, c.address);
                CopyRoutine(layout, c.name, c.copyAddress);
                break;
            case ScanCase::Kind::Missing:
                DropRoutine(layout, c.name);
                break;
            case ScanCase::Kind::Broken:
                BreakRoutine(layout, c.name);
                break;
        }
    }
    return layout;
}

}  // namespace Standin
