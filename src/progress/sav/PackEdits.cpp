// Open and Close as the mods, the kept states and the loader's undoing share them.
#include "progress/sav/PackEdits.h"

#include <string_view>

#include "core/mods/ModError.h"
#include "core/text/ModText.h"
#include "progress/sav/GamePacks.h"
#include "progress/sav/PackChanges.h"

namespace PackEdits {

int Open(ModHandle* owner, const std::string& level, bool report) {
    if (GamePacks::List() == nullptr || level.empty()) {
        return ModError::Set(report ? owner : nullptr, OXEL_ERROR_BAD_ARGUMENT,
                             "Open wants a level id");
    }
    PackChanges::Remember(owner, level);
    PackChanges::Unblock(level);
    const int32_t index = GamePacks::IndexOf(level);
    if (index >= 0) return index;
    // At its own address, so that the game's opening passes the blocked list's detour.
    GamePacks::CallOpenLevel(level.c_str());
    return GamePacks::IndexOf(level);
}

int Close(ModHandle* owner, const std::string& level, bool report) {
    const int32_t index = GamePacks::IndexOf(level);
    PackChanges::Remember(owner, level);
    PackChanges::Block(owner, level);
    if (index < 0) {
        return ModError::Set(report ? owner : nullptr, OXEL_ERROR_NOT_FOUND, "'%s' is not open",
                             level.c_str());
    }
    GamePacks::RemoveAt(index);
    return 1;
}

void Restore(ModHandle* owner, const std::string& level, bool open) {
    if (open) {
        Open(owner, level, false);
    } else {
        Close(owner, level, false);
    }
}

std::string LevelArgument(const char* text) {
    std::string_view read;
    if (ModText::Read(text, GamePacks::kNameSize - 1, read) != ModText::Status::Read) return {};
    return std::string(read);
}

}  // namespace PackEdits
