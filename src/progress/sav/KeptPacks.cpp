// The "packs" section of the kept-settings store.
#include "progress/sav/KeptPacks.h"

#include <vector>

#include "core/mods/ModError.h"
#include "modhost/kept/KeptSettings.h"
#include "progress/sav/GamePacks.h"
#include "progress/sav/PackEdits.h"

namespace KeptPacks {

namespace {

constexpr const char* kSection = "packs";
constexpr const char* kOpen = "open";
constexpr const char* kClosed = "closed";

// An unreadable pack list also gives "closed", since IndexOf answers -1 for it.
const char* LiveState(const std::string& level) {
    return GamePacks::IndexOf(level) >= 0 ? kOpen : kClosed;
}

}  // namespace

int Keep(ModHandle* handle, const std::string& level, bool keep, bool sealed) {
    if (level.empty()) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Keep wants a level id");
    }
    // Letting go of a level ignores sealed and reports success whether or not the level was kept.
    if (!keep) {
        KeptSettings::Remove(handle, kSection, level.c_str());
        return 1;
    }
    std::string error;
    // The entry is stored first and sealed second, as the seal is set by the entry's key.
    // Whichever step fails fills the error text.
    if (!KeptSettings::Set(handle, {kSection, level, {LiveState(level)}}, &error) ||
        !KeptSettings::SetSealed(handle, kSection, level.c_str(), sealed, &error)) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' could not be kept: %s",
                             level.c_str(), error.c_str());
    }
    return 1;
}

void PutBack(ModHandle* handle) {
    for (const KeptSettings::Entry& entry : KeptSettings::List(handle, kSection)) {
        if (entry.values.empty()) continue;
        // Any stored value other than "open" closes the level.
        PackEdits::Restore(handle, entry.key, entry.values.front() == kOpen);
    }
}

void Follow(ModHandle* handle, const std::string& level) {
    for (const KeptSettings::Entry& entry : KeptSettings::List(handle, kSection)) {
        // The entry is looked for first so that only a level already kept is updated; writing
        // without the search would start keeping levels nobody asked for.
        if (entry.key == level) {
            KeptSettings::Set(handle, {kSection, level, {LiveState(level)}});
            return;
        }
    }
}

}  // namespace KeptPacks
