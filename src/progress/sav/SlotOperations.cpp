// The save-slot operations: reading a slot's header, saving and loading through the game's
// own routines, the mods' handlers and bytes, and the level changes.
#include "progress/sav/SlotOperations.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "progress/sav/LevelChanges.h"
#include "progress/sav/SaveGame.h"
#include "progress/sav/SlotFiles.h"
#include "progress/sav/SlotHandlers.h"
#include "world/access/WorldRecords.h"

namespace SlotOperations {

namespace {

// The game's level is read this far before a save is allowed: up to its room array and count.
constexpr size_t kLevelReadable = 2356;
// The title field covers header bytes 3 to 67 and the level name bytes 72 to 327. HeaderText
// copies out of either by its offset and length.
constexpr size_t kTitleOffset = 3;
constexpr size_t kTitleLength = 65;
constexpr size_t kLevelNameOffset = 72;
constexpr size_t kLevelNameLength = 256;
// An inclusive bound on one WriteSlotData call, not on a handler's total: two calls of 1048576
// bytes leave 2 MiB in the buffer.
constexpr uint32_t kMaxWrite = 1048576;

// SlotTitle and SlotLevel answer through one buffer.
char headerText[kLevelNameLength + 1];

// Copies one text field of a slot's header into headerText and answers that buffer, so the text
// lasts only until the next SlotTitle or SlotLevel call, whichever mod makes it.
const char* HeaderText(int32_t slot, size_t offset, size_t length) {
    // Emptied first, so a slot that cannot be read answers "" and not the text of the slot asked
    // about before.
    headerText[0] = '\0';
    uint8_t header[SaveGame::kHeaderSize];
    if (slot < 0 || !SaveGame::ReadHeader(SlotFiles::PathOf(slot).c_str(), header)) {
        return headerText;
    }
    const auto* text = reinterpret_cast<const char*>(header + offset);
    // A field filled to its last byte has no zero in it, so the scan stops at the field's length.
    // The longest field is 256 bytes, and headerText has one more for the zero.
    const size_t used = strnlen(text, length);
    std::memcpy(headerText, text, used);
    headerText[used] = '\0';
    return headerText;
}

// A level or name of a change, as the mod handed it: null is empty; a text that cannot be
// read, or runs on past the bound, is none at all.
constexpr size_t kMaxChangeText = 4096;
bool ChangeText(const char* text, std::string& out) {
    out.clear();
    std::string_view read;
    const ModText::Status status = ModText::Read(text, kMaxChangeText, read);
    // Null counts as success with out left empty, so a caller that must refuse null has to test
    // for it: RememberChange refuses empty texts, GetChange checks the pointers.
    if (status == ModText::Status::Null) return true;
    if (status != ModText::Status::Read) return false;
    out.assign(read.data(), read.size());
    return true;
}

}  // namespace

// Answers the game's level only when it has rooms, and null otherwise. SaveSlot relies on this to
// refuse a save while no level is played.
const GameLevel* PlayedLevel() {
    const auto* level =
        reinterpret_cast<const GameLevel*>(HostModule::GameAddress(WorldAddresses::kLevel));
    // The memory check must come before the field reads below, which would fault on an address
    // that is not mapped.
    if (!Memory::IsCommitted(level, kLevelReadable)) return nullptr;
    return level->roomCount > 0 && level->rooms != nullptr ? level : nullptr;
}

// Tells a completed save from a file that holds a header and nothing more. A negative slot, an
// unreadable header and a missing file all answer false.
bool Finished(int32_t slot) {
    if (slot < 0 || !SaveGame::HasHeaderReader()) return false;
    const std::string path = SlotFiles::PathOf(slot);
    uint8_t header[SaveGame::kHeaderSize];
    uint64_t size = 0;
    // The size must be above 1904, the header's length: a file of exactly 1904 bytes is
    // unfinished, one of 1905 passes.
    return SaveGame::ReadHeader(path.c_str(), header) && SlotFiles::Size(path.c_str(), size) &&
           size > SlotFiles::kHeaderSize;
}

int OXEL_CALL SlotFinished(ModHandle* handle, int slot) {
    return Operation::Run("a mod's call of SlotFinished", handle, 0, LastError::Clear,
                          [&]() -> int { return Finished(slot) ? 1 : 0; });
}

const char* OXEL_CALL SlotTitle(ModHandle* handle, int slot) {
    return Operation::Run("a mod's call of SlotTitle", handle, "", LastError::Clear,
                          [&] { return HeaderText(slot, kTitleOffset, kTitleLength); });
}

const char* OXEL_CALL SlotLevel(ModHandle* handle, int slot) {
    return Operation::Run("a mod's call of SlotLevel", handle, "", LastError::Clear,
                          [&] { return HeaderText(slot, kLevelNameOffset, kLevelNameLength); });
}

// Checks everything that can be refused before the game's writer is called, since a failure after
// that point may already have changed the slot's file. The answer is 1 only when the writer did
// not fault and reported a nonzero result.
int OXEL_CALL SaveSlot(ModHandle* handle, int slot, const char* title) {
    return Operation::Run("a mod's call of SaveSlot", handle, 0, LastError::Clear, [&]() -> int {
        if (slot < 0 || !SaveGame::HasWriter()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no slot %d to save to",
                                 slot);
        }
        // A save handler runs while the loader builds a save's section: a save from inside
        // would write its section into the slot and the outer save append its own after it.
        // The answer must say whether the game wrote the slot, so a later save is the mod's.
        if (SlotHandlers::InsideSaveHandler()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "a save handler cannot save a slot; save after the save ends");
        }
        if (PlayedLevel() == nullptr) {
            return ModError::Set(
                handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                "there is no level being played, and a save with no level in it is not a save");
        }
        // The game reads the title: only what can be read of it is handed on.
        std::string_view titleText;
        // The bound is 64 bytes, which leaves one of the title field's 65 for the closing zero. A
        // null or unreadable title does not stop the save; it goes ahead with an empty one.
        if (ModText::ReadAtMost(title, kTitleLength - 1, titleText) != ModText::Status::Read) {
            titleText = {};
        }
        // A string_view need not end in a zero, and the game is handed a C string, so the text is
        // copied into a string that has one.
        const std::string gameTitle(titleText);
        // Starts at 0, so unless the writer sets it the save is reported as refused.
        uint8_t answer = 0;
        // A fault is kept apart from a plain refusal: it may have left the file half written, so
        // it is also logged, while an answer of 0 only sets the mod's error.
        if (SaveGame::Write(SlotFiles::PathOf(slot).c_str(), gameTitle.c_str(), answer) ==
            SaveGame::Call::Faulted) {
            Log::Write(LogLevel::Warn,
                       "The game faulted while it wrote slot %d, so that slot's file may be "
                       "damaged",
                       slot);
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the game refused to save slot %d",
                                 slot);
        }
        if (answer == 0) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "slot %d would not be written", slot);
        }
        return 1;
    });
}

// Makes the same checks as Finished, but one at a time, so that a slot with no save and a slot
// with an unfinished one give the mod different errors.
int OXEL_CALL LoadSlot(ModHandle* handle, int slot) {
    return Operation::Run("a mod's call of LoadSlot", handle, 0, LastError::Clear, [&]() -> int {
        const std::string path = SlotFiles::PathOf(slot);
        uint8_t header[SaveGame::kHeaderSize];
        // The header read comes last, so it is not tried for a negative slot or without the game's
        // routines; all these cases answer as no save.
        if (slot < 0 || !SaveGame::HasReader() || !SaveGame::HasHeaderReader() ||
            !SaveGame::ReadHeader(path.c_str(), header)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no save in slot %d", slot);
        }
        uint64_t size = 0;
        // A file of 1904 bytes or less stops here, before the game's reader could replace the
        // level being played with an incomplete save.
        if (!SlotFiles::Size(path.c_str(), size) || size <= SlotFiles::kHeaderSize) {
            return ModError::Set(
                handle, OXEL_ERROR_REFUSED,
                "slot %d holds only a header - the save it came from never finished", slot);
        }
        uint8_t answer = 0;
        if (SaveGame::Read(path.c_str(), answer) == SaveGame::Call::Faulted) {
            Log::Write(LogLevel::Warn,
                       "The game faulted while it read slot %d, so the level may hold only a "
                       "part of that save",
                       slot);
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "the game refused to load slot %d",
                                 slot);
        }
        return 1;
    });
}

// Removes the slot's whole file, and with it any mods' section at its end. The level changes held
// in memory are not touched.
int OXEL_CALL DeleteSlot(ModHandle* handle, int slot) {
    return Operation::Run("a mod's call of DeleteSlot", handle, 0, LastError::Clear, [&]() -> int {
        if (slot < 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no slot %d", slot);
        }
        if (!SlotFiles::Remove(SlotFiles::PathOf(slot).c_str())) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "slot %d holds nothing to delete",
                                 slot);
        }
        return 1;
    });
}

int32_t OXEL_CALL OnSlotSave(ModHandle* handle, SlotSaveFunction fn, void* user) {
    return Operation::Register("a mod's call of OnSlotSave", handle, 0, LastError::Clear,
                               [&]() -> int32_t {
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "OnSlotSave wants a handler");
        }
        // The empty load pointer marks this as a save handler's entry; save and load handlers
        // share one list and one run of ids.
        return SlotHandlers::Add(*handle, {fn, nullptr, user});
    });
}

int32_t OXEL_CALL OnSlotLoad(ModHandle* handle, SlotLoadFunction fn, void* user) {
    return Operation::Register("a mod's call of OnSlotLoad", handle, 0, LastError::Clear,
                               [&]() -> int32_t {
        if (fn == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "OnSlotLoad wants a handler");
        }
        // The mirror of OnSlotSave's entry: save is null and load is set.
        return SlotHandlers::Add(*handle, {nullptr, fn, user});
    });
}

// An id that belongs to another mod, or to nobody, drops nothing and sets no error, because Drop
// matches the owner as well as the id.
void OXEL_CALL DropSlotHandler(ModHandle* handle, int32_t id) {
    Operation::Run("a mod's call of DropSlotHandler", handle, LastError::Clear,
                   [&] { SlotHandlers::Drop(*handle, id); });
}

// Adds to the section of the save handler now running. Calls append in order, so a handler can
// write its data in pieces and gets them back joined, with no mark between them.
int OXEL_CALL WriteSlotData(ModHandle* handle, const void* bytes, uint32_t length) {
    return Operation::Run("a mod's call of WriteSlotData", handle, 0, LastError::Clear,
                          [&]() -> int {
        // Outside a save handler the bytes would belong to no section, and RunSaveHandler would
        // clear them before the next handler ran.
        if (!SlotHandlers::InsideSaveHandler()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "WriteSlotData only answers inside a save handler");
        }
        // Length is tested before the memory check, so that check covers a megabyte at most. The
        // whole range must be readable because Append copies all of it.
        if (bytes == nullptr || length < 1 || length > kMaxWrite ||
            !Memory::IsCommitted(bytes, length)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "WriteSlotData wants between 1 byte and a megabyte");
        }
        SlotHandlers::Append(bytes, length);
        return 1;
    });
}

// Stores a value under the mod's id, a level and a name. The texts are copied out of the mod's
// memory first, so the checks and the store see the same bytes.
int OXEL_CALL RememberChange(ModHandle* handle, const char* level, const char* name,
                             int32_t value) {
    return Operation::Run("a mod's call of RememberChange", handle, 0, LastError::Clear,
                          [&]() -> int {
        std::string levelText;
        std::string nameText;
        // Null texts come back from ChangeText as empty ones, so the two empty tests refuse null
        // as well.
        if (!ChangeText(level, levelText) || !ChangeText(name, nameText) || levelText.empty() ||
            nameText.empty()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a change wants a level and a name");
        }
        // A tab or a line end would split the change's line in the save, and every change
        // after it would read back wrong.
        if (!LevelChanges::FitsALine(levelText) || !LevelChanges::FitsALine(nameText)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "a change's level and name cannot hold a tab or a line end");
        }
        // Keyed by id and not by handle, so a change can outlive the handle that made it.
        LevelChanges::Remember(handle->id, levelText, nameText, value);
        return 1;
    });
}

// Missing changes, null arguments and unreadable texts all answer the fallback, and no error is
// set for them here.
int32_t OXEL_CALL GetChange(ModHandle* handle, const char* level, const char* name,
                            int32_t fallback) {
    return Operation::Run("a mod's call of GetChange", handle, fallback, LastError::Clear,
                          [&]() -> int32_t {
        std::string levelText;
        std::string nameText;
        if (level == nullptr || name == nullptr || !ChangeText(level, levelText) ||
            !ChangeText(name, nameText)) {
            return fallback;
        }
        const LevelChange* change = LevelChanges::Find(handle->id, levelText, nameText);
        return change != nullptr ? change->value : fallback;
    });
}

// Settles what GetChange cannot: with a fallback of 0, a remembered 0 and a missing change look
// the same there, while here they answer 1 and 0.
int OXEL_CALL HasChange(ModHandle* handle, const char* level, const char* name) {
    return Operation::Run("a mod's call of HasChange", handle, 0, LastError::Clear, [&]() -> int {
        std::string levelText;
        std::string nameText;
        return ChangeText(level, levelText) && ChangeText(name, nameText) &&
                       LevelChanges::Find(handle->id, levelText, nameText) != nullptr
                   ? 1
                   : 0;
    });
}

int OXEL_CALL DropChange(ModHandle* handle, const char* level, const char* name) {
    return Operation::Run("a mod's call of DropChange", handle, 0, LastError::Clear, [&]() -> int {
        std::string levelText;
        std::string nameText;
        // When either text cannot be read, Drop is not called and the error below names an empty
        // text. A null passes as an empty text and is looked up as one.
        const bool read = ChangeText(level, levelText) && ChangeText(name, nameText);
        if (!read || !LevelChanges::Drop(handle->id, levelText, nameText)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "nothing was remembered for '%s'",
                                 read ? nameText.c_str() : "");
        }
        return 1;
    });
}

// Counts only changes stored under this mod's id, the same set LevelChangeAt picks from.
int32_t OXEL_CALL ChangeCount(ModHandle* handle) {
    return Operation::Run("a mod's call of ChangeCount", handle, 0, LastError::Clear,
                          [&]() -> int32_t { return LevelChanges::CountOf(handle->id); });
}

// Fills a record for one of the mod's own changes. An index with no change behind it sets a
// not-found error and leaves out unwritten.
int OXEL_CALL LevelChangeAt(ModHandle* handle, int index, LevelChangeRecord* out) {
    return Operation::Run("a mod's call of LevelChangeAt", handle, 0, LastError::Clear,
                          [&]() -> int {
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "LevelChangeAt wants somewhere to answer");
        }
        const LevelChange* change = LevelChanges::NthOf(handle->id, index);
        if (change == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no remembered change %d",
                                 index);
        }
        // The record is built whole in a local and copied once, so out is never left half filled
        // by the steps in between.
        LevelChangeRecord own{};
        own.size = sizeof own;
        // These point into the stored change's own strings. Dropping that change, or clearing the
        // store, leaves the pointers dangling, so a mod that needs the text longer must copy it.
        own.level = change->level.c_str();
        own.name = change->name.c_str();
        own.value = change->value;
        return SizedRecords::CopyOut(out, &own, sizeof own) != 0 ? 1 : 0;
    });
}

}  // namespace SlotOperations
