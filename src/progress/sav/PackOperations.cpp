// Every slot clears the last error and answers 0 ("" for a text) for a handle that is not a
// loaded mod's. A level a mod names is read as a level id: null, unreadable or longer than an
// open-list entry, it counts as empty.
#include "progress/sav/PackOperations.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/log/Log.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "progress/sav/GamePacks.h"
#include "progress/sav/KeptPacks.h"
#include "progress/sav/PackChanges.h"
#include "progress/sav/PackEdits.h"

namespace PackOperations {

namespace {

using PackEdits::LevelArgument;

// Both the id the menu is looked up by and the one compared with the screen on show.
constexpr const char* kNewGameMenu = "IDM_NEW_GAME";

// OpenAt's answer, until its next call.
char openAtText[GamePacks::kNameSize];
// GetPack's texts, shared by every call until the next.
char packName[sizeof GamePacks::GamePack::name + 1];
// One byte more than the game's field, so that a field filled to its last byte, with no zero in
// it, is still copied whole and terminated.
char packMenu[sizeof GamePacks::GamePack::newGameMenu + 1];
char packText[sizeof GamePacks::GamePack::text + 1];

// Copies at most Size - 1 bytes and always ends the text. strnlen stops at that same bound, so a
// source without a terminator is not read past it: for a field of 32 bytes the buffer has 33, the
// scan ends at 32 and the zero goes to to[32].
template <size_t Size>
void CopyField(char (&to)[Size], const char* from) {
    const size_t length = strnlen(from, Size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

int32_t OXEL_CALL OpenCount(ModHandle* handle) {
    return Operation::Run("a mod's call of OpenCount", handle, 0, LastError::Clear,
                          [] { return GamePacks::OpenCount(); });
}

const char* OXEL_CALL OpenAt(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of OpenAt", handle, "", LastError::Clear,
                          [&]() -> const char* {
        const std::string level = GamePacks::OpenAt(index);
        // The mod gets a pointer, and the local string is gone when the call returns, so the text
        // moves to the static buffer first.
        CopyField(openAtText, level.c_str());
        return openAtText;
    });
}

int OXEL_CALL IsOpen(ModHandle* handle, const char* level) {
    return Operation::Run("a mod's call of IsOpen", handle, 0, LastError::Clear, [&] {
        // Index 0 is the first entry and counts as open; only a negative index means the level is
        // not in the list.
        return GamePacks::IndexOf(LevelArgument(level)) >= 0 ? 1 : 0;
    });
}

int OXEL_CALL Open(ModHandle* handle, const char* level) {
    // The answer is an index, so 0 can be the first entry as well as a refusal. Only the last
    // error, cleared at the start of the call, tells the two apart; -1 means the game did not open
    // the level.
    return Operation::Run("a mod's call of Open", handle, 0, LastError::Clear,
                          [&] { return PackEdits::Open(handle, LevelArgument(level), true); });
}

int OXEL_CALL Close(ModHandle* handle, const char* level) {
    // A level that is not open still ends up remembered and blocked, although the answer is 0 with
    // an error.
    return Operation::Run("a mod's call of Close", handle, 0, LastError::Clear,
                          [&] { return PackEdits::Close(handle, LevelArgument(level), true); });
}

// Changes the blocked list alone. A level already open stays in the open list, and nothing is
// remembered for the mod's unload, unlike Close, which does all three.
int OXEL_CALL Block(ModHandle* handle, const char* level, int on) {
    return Operation::Register("a mod's call of Block", handle, 0, LastError::Clear, [&] {
        const std::string read = LevelArgument(level);
        if (read.empty()) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Block wants a level id");
        }
        if (on != 0) {
            PackChanges::Block(handle, read);
        } else {
            // Unblock takes the level only, with no owner, the same call PackEdits::Open makes
            // before opening.
            PackChanges::Unblock(read);
        }
        return 1;
    });
}

int OXEL_CALL IsBlocked(ModHandle* handle, const char* level) {
    return Operation::Run("a mod's call of IsBlocked", handle, 0, LastError::Clear, [&] {
        const std::string read = LevelArgument(level);
        // The && binds before the ?:, so an empty id answers 0 without a look at the list.
        return !read.empty() && PackChanges::IsBlocked(read) ? 1 : 0;
    });
}

int OXEL_CALL CurrentPack(ModHandle* handle) {
    return Operation::Run("a mod's call of CurrentPack", handle, 0, LastError::Clear,
                          [] { return GamePacks::CurrentPack(); });
}

// The body shared by SetPack and LoadPackMenu. It expects to run inside their Operation::Run and
// sets the error itself, so a caller that gets 0 just passes it on.
int SetPackNow(ModHandle* handle, int index) {
    if (!GamePacks::SetCurrentPack(index)) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "there is no pack %d", index);
    }
    return 1;
}

int OXEL_CALL SetPack(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of SetPack", handle, 0, LastError::Clear,
                          [&] { return SetPackNow(handle, index); });
}

int OXEL_CALL PackCount(ModHandle* handle) {
    return Operation::Run("a mod's call of PackCount", handle, 0, LastError::Clear,
                          [] { return GamePacks::PackCount(); });
}

int OXEL_CALL WritePacks(ModHandle* handle) {
    return Operation::Run("a mod's call of WritePacks", handle, 0, LastError::Clear, [&] {
        // At its own address, so that the player's list is what the game writes.
        if (!GamePacks::CallWrite("packs.sav")) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the pack list is not up yet");
        }
        return 1;
    });
}

// Both change the open list like Close does, so both are remembered as the mod's changes:
// packs.sav keeps the player's entry and the mod's unload puts it back.
int OXEL_CALL CloseOpenAt(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of CloseOpenAt", handle, 0, LastError::Clear, [&] {
        // The name has to be read while the entry exists, since Remember and Block both need it.
        // An index with no entry is refused by the next check before the name is used.
        const std::string level = GamePacks::OpenAt(index);
        if (GamePacks::OpenEntry(index) == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no open level %d",
                                 index);
        }
        // Remembered while the level is still in the list, in the order PackEdits::Close uses:
        // remember, block, then remove.
        PackChanges::Remember(handle, level);
        PackChanges::Block(handle, level);
        GamePacks::RemoveAt(index);
        return 1;
    });
}

int OXEL_CALL RenameOpenAt(ModHandle* handle, int index, const char* text) {
    return Operation::Run("a mod's call of RenameOpenAt", handle, 0, LastError::Clear, [&] {
        std::string_view name;
        // Points at the entry itself, so the memset and memcpy below change the open list in place
        // and the entry keeps its index.
        char* entry = GamePacks::OpenEntry(index);
        if (entry == nullptr ||
            ModText::ReadAtMost(text, GamePacks::kNameSize - 1, name) != ModText::Status::Read ||
            name.empty()) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no open level %d to name", index);
        }
        // The old name leaves the list and the new one joins it.
        PackChanges::Remember(handle, GamePacks::OpenAt(index));
        // Both names are remembered before the entry is overwritten. Renaming an open A to a B
        // that was not open leaves two changes, and DropMod then opens A again and closes B.
        PackChanges::Remember(handle, std::string(name));
        // Clearing the whole entry removes the tail of a longer old name and supplies the
        // terminator: the new name has at most kNameSize - 1 bytes, so at least one zero is left
        // after it.
        std::memset(entry, 0, GamePacks::kNameSize);
        std::memcpy(entry, name.data(), name.size());
        return 1;
    });
}

int OXEL_CALL Keep(ModHandle* handle, const char* level, int keep, int sealed) {
    return Operation::Run("a mod's call of Keep in the progress interface", handle, 0,
                          LastError::Clear, [&] {
        // Any nonzero keep or sealed counts as yes.
        return KeptPacks::Keep(handle, LevelArgument(level), keep != 0, sealed != 0);
    });
}

int OXEL_CALL GetPack(ModHandle* handle, int index, PackRecord* out) {
    return Operation::Run("a mod's call of GetPack", handle, 0, LastError::Clear, [&] {
        // Checked before the pack is looked up, and out is not written until the pack is found, so
        // a refused call leaves the mod's record as it was.
        if (out == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "GetPack wants somewhere to answer");
        }
        const GamePacks::GamePack* pack = GamePacks::Pack(index);
        if (pack == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no pack %d", index);
        }
        // The game's fields may lack a terminator, so the record points at these ended copies and
        // not into the pack.
        CopyField(packName, pack->name);
        CopyField(packMenu, pack->newGameMenu);
        CopyField(packText, pack->text);
        // Holds pointers to the shared buffers, not the texts. A mod that reads pack 0 and then
        // pack 1 finds pack 1's texts through both records, while each keeps its own first.
        const PackRecord own{sizeof(PackRecord), pack->first, packName, packMenu, packText};
        return SizedRecords::CopyOut(out, &own, sizeof own) != 0 ? 1 : 0;
    });
}

using FindMenuRoutine = void*(__attribute__((fastcall))*)(void* manager, uint32_t,
                                                         const char* name);
using LoadScriptRoutine = uint8_t(__attribute__((fastcall))*)(void* menu, uint32_t,
                                                              const char* script, uint32_t);

// The rows are looked up by name at compile time; only the addresses behind them are asked for at
// run time.
constexpr size_t kFindMenuRow = SignatureTable::RowOf("Menu_FindByMenuId");
constexpr size_t kLoadScriptRow = SignatureTable::RowOf("Menu_LoadFromScript");

// The new-game menu built from the script: the menu found in the manager, then the script
// loaded into it by the menu's own loader.
bool BuildNewGameMenu(void* manager, const char* script) {
    // Neither address is tested here: the caller must have found both resolved and the manager not
    // null, as LoadPackMenu does.
    const auto find = reinterpret_cast<FindMenuRoutine>(Signatures::Resolved(kFindMenuRow));
    const auto load = reinterpret_cast<LoadScriptRoutine>(Signatures::Resolved(kLoadScriptRow));
    // The 0 only fills the second register, which the fastcall form passes along before the stack
    // arguments.
    void* menu = find(manager, 0, kNewGameMenu);
    return menu != nullptr && load(menu, 0, script, 0) != 0;
}

// Makes every check that can refuse before it touches the game: routines and pack present, a
// script named, the new-game menu not on show. Only then is the pack made current and the menu
// built. A build that fails after that answers 0 with the new pack already current.
int OXEL_CALL LoadPackMenu(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of LoadPackMenu", handle, 0, LastError::Clear, [&] {
        void* manager = GamePacks::MenuManager();
        const GamePacks::GamePack* pack = GamePacks::Pack(index);
        // Tests both routines for BuildNewGameMenu, which calls them unchecked.
        if (Signatures::Resolved(kFindMenuRow) == 0 || Signatures::Resolved(kLoadScriptRow) == 0 ||
            manager == nullptr || pack == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no pack %d to take a menu from", index);
        }
        // Not through GetPack's buffers: a text a mod was handed stays as it was.
        const std::string script(pack->newGameMenu,
                                 strnlen(pack->newGameMenu, sizeof pack->newGameMenu));
        if (script.empty()) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "pack %d names no $new_menu",
                                 index);
        }
        if (GamePacks::MenuOnShow(manager) == kNewGameMenu) {
            return ModError::Set(
                handle, OXEL_ERROR_REFUSED,
                "'%s' is the screen on show; leave it before loading a pack into it",
                kNewGameMenu);
        }
        // SetPackNow has already set the error, so nothing is added here.
        if (SetPackNow(handle, index) == 0) return 0;
        if (!BuildNewGameMenu(manager, script.c_str())) {
            return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' would not build '%s'",
                                 script.c_str(), kNewGameMenu);
        }
        Log::Write(LogLevel::Info, "'%s' rebuilt from pack %d's '%s'", kNewGameMenu, index,
                   script.c_str());
        return 1;
    });
}

}  // namespace

// Writes the pack slots only. The size word is set by SavCapability::Install, and the members not
// named here keep what the table held.
void FillSlots(::ProgressInterface& table) {
    table.OpenCount = &OpenCount;
    table.OpenAt = &OpenAt;
    table.IsOpen = &IsOpen;
    table.Open = &Open;
    table.Close = &Close;
    table.Block = &Block;
    table.IsBlocked = &IsBlocked;
    table.CurrentPack = &CurrentPack;
    table.SetPack = &SetPack;
    table.PackCount = &PackCount;
    table.WritePacks = &WritePacks;
    table.CloseOpenAt = &CloseOpenAt;
    table.RenameOpenAt = &RenameOpenAt;
    table.Keep = &Keep;
    table.GetPack = &GetPack;
    table.LoadPackMenu = &LoadPackMenu;
}

}  // namespace PackOperations
