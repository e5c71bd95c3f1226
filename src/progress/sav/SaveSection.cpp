// Building the section from the handlers and reading it back to them.
#include "progress/sav/SaveSection.h"

#include <string>

#include "core/log/Log.h"
#include "core/mods/ModHandle.h"
#include "progress/sav/LevelChanges.h"
#include "progress/sav/SaveSectionFormat.h"
#include "progress/sav/SlotFiles.h"
#include "progress/sav/SlotHandlers.h"

namespace SaveSection {

namespace {

using SaveSectionFormat::Builder;

// Adds the section unless it would take the file to the size no read takes; a section left
// out is said, so a mod's missing data has a reason in the log.
void AddCapped(Builder& builder, uint64_t fileSize, const std::string& name,
               const std::string& bytes, const char* path) {
    // Compares the size the file would have with this section added, and reaching the limit
    // exactly is already too much. With 60 MiB on disk and a builder that would come to 4 MiB, the
    // sum is the 64 MiB of the message and the section is left out. A smaller one offered later
    // can still fit.
    if (fileSize + builder.SizeWith(bytes.size()) >= SaveSectionFormat::kReadLimit) {
        Log::Write(LogLevel::Warn,
                   "A save in '%s' leaves out the %zu bytes of '%s': a slot file is read back "
                   "only below 64 MiB",
                   path, bytes.size(), name.c_str());
        return;
    }
    builder.Add(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

void Write(const char* path, int32_t slot) {
    uint64_t fileSize = 0;
    // Called after the game's write, so this counts the bytes the game has just put in the file.
    SlotFiles::Size(path, fileSize);
    Builder builder;
    // Goes over a copy, because a handler is mod code and may change the list while it runs;
    // StillThere then skips an entry removed since the copy was made.
    for (const SlotHandlers::List::Entry& entry : SlotHandlers::Handlers().Copy()) {
        if (entry.payload.save == nullptr || !SlotHandlers::StillThere(entry.id)) continue;
        const std::string bytes = SlotHandlers::RunSaveHandler(entry, slot);
        // An empty answer adds no section, and the owner's id is the name Read looks for.
        if (!bytes.empty()) AddCapped(builder, fileSize, entry.owner->id, bytes, path);
    }
    const std::string changes = LevelChanges::Text();
    // Text of exactly kMaxText bytes is still saved; one byte more leaves all of it out, not just
    // the excess.
    if (changes.size() > LevelChanges::kMaxText) {
        Log::Write(LogLevel::Warn,
                   "A save in '%s' leaves out the %zu bytes of level changes: a save holds at "
                   "most %zu bytes of them",
                   path, changes.size(), LevelChanges::kMaxText);
    } else if (!changes.empty()) {
        AddCapped(builder, fileSize, SaveSectionFormat::kLevelChangesName, changes, path);
    }
    // With no section to add, the file stays as the game wrote it.
    if (builder.Count() == 0) return;
    SlotFiles::Append(path, builder.Bytes());
}

void Read(const char* path, int32_t slot) {
    const std::string bytes = SlotFiles::ReadWhole(path);
    const SaveSectionFormat::Found found = SaveSectionFormat::Find(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const SaveSectionFormat::Section* changes = nullptr;
    for (const SaveSectionFormat::Section& section : found.sections) {
        if (SaveSectionFormat::NameIs(section, SaveSectionFormat::kLevelChangesName)) {
            // The first section of that name counts, and later ones are not looked at.
            changes = &section;
            break;
        }
    }
    if (changes != nullptr) {
        if (!LevelChanges::Parse(reinterpret_cast<const char*>(changes->data), changes->length)) {
            Log::Write(LogLevel::Warn,
                       "The level changes in '%s' (%u bytes) were not read: a save holds at most "
                       "%zu bytes of them, so the changes remembered stay as they were",
                       path, static_cast<unsigned>(changes->length), LevelChanges::kMaxText);
        }
    } else {
        // A save without this section holds no level changes, so those remembered from play before
        // the load must not carry over into it.
        LevelChanges::Clear();
    }
    // Runs after the level changes are settled, so a load handler already meets those of the
    // loaded save.
    for (const SlotHandlers::List::Entry& entry : SlotHandlers::Handlers().Copy()) {
        if (entry.payload.load == nullptr || !SlotHandlers::StillThere(entry.id)) continue;
        const SaveSectionFormat::Section* own = nullptr;
        for (const SaveSectionFormat::Section& section : found.sections) {
            if (SaveSectionFormat::NameIs(section, entry.owner->id.c_str())) {
                own = &section;
                break;
            }
        }
        // A handler is called even when the save has no section for its mod, with null and length
        // 0, so it must accept both and can reset its state.
        entry.payload.load(slot, own != nullptr ? own->data : nullptr,
                           own != nullptr ? own->length : 0, entry.payload.user);
    }
}

}  // namespace SaveSection
