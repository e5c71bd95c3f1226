// The config table, the player's values set aside, the kept values put back and withdrawn,
// and the capability's install. Each operation is a way in from a mod: guarded, its handle's
// tag checked first, every text it passes read only as far as its memory is there. No name or
// value reaches the game unless it is plain UTF-8 on one line: the game writes them back into
// Morvanth.cfg as lines of their own.
#include "ConfigCapability.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigWriteHook.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "core/text/PlainText.h"
#include "modhost/kept/KeptSettings.h"
#include "screens/shared/GameCvars.h"

namespace ConfigCapability {

namespace {

::ConfigInterface table{};
// Shared with the Config_Write detour, which walks it through Overrides(). RememberPlayerValue is
// the only place that appends and DropMod the only one that takes entries out, which keeps one
// entry per name.
std::vector<CvarOverride> overrides;

constexpr const char* kSection = "config";
// A variable's name is a word the player types; a value one line of the config file.
constexpr size_t kMaxName = 63;
constexpr size_t kMaxValue = 1023;
// The numbers in this text and in kBadValue are written by hand, so they have to change together
// with kMaxName and kMaxValue.
constexpr const char* kBadName =
    "a config key's name is 1 to 63 bytes of UTF-8 without control characters";
constexpr const char* kBadValue =
    "a config value is at most 1023 bytes of UTF-8 on one line, without control characters";

// Missing is a null or empty name, Bad one that was passed but may not be handed to the game. The
// two are kept apart because Bad is always an argument error, while most operations let Missing
// run on into a lookup that finds nothing.
enum class NameRead { Read, Missing, Bad };

// out is written only for Read. After Missing it is still the caller's empty string, which the
// callers rely on when they pass it to Find without looking at the status again.
NameRead ReadName(const char* name, std::string& out) {
    std::string_view text;
    switch (ModText::Read(name, kMaxName, text)) {
        case ModText::Status::Null: return NameRead::Missing;
        case ModText::Status::Read: break;
        // Too long and unreadable end up here alike: a name of 64 bytes is refused, not cut to 63,
        // since a cut name could be that of another variable.
        default: return NameRead::Bad;
    }
    if (text.empty()) return NameRead::Missing;
    if (!PlainText::IsPlain(text)) return NameRead::Bad;
    // The view points into the mod's memory, so the name is copied before anything else uses it.
    out.assign(text);
    return NameRead::Read;
}

// The variable a mod names, for the operations that answer "none" rather than an error.
const GameCvars::GameCvar* Named(const char* name) {
    std::string read;
    return ReadName(name, read) == NameRead::Read ? GameCvars::Find(read.c_str()) : nullptr;
}

// Gives back what ModError::Set returns, so an operation can report the error and end in one
// statement.
int BadName(ModHandle* handle) {
    return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", kBadName);
}

// The test for values that come out of the kept settings. Those from a mod's call go through
// ReadValue, which holds them to the same limit while it reads them.
bool Acceptable(std::string_view value) {
    return value.size() <= kMaxValue && PlainText::IsPlain(value);
}

// A value from a mod; null is the empty text.
bool ReadValue(const char* value, std::string& out) {
    // Cleared first, so that null leaves an empty text and not what the caller had there.
    out.clear();
    if (value == nullptr) return true;
    std::string_view text;
    if (!ModText::ReadPlain(value, kMaxValue, text)) return false;
    out.assign(text);
    return true;
}

// The first value the mod keeps for this variable, when it keeps one the game may take.
const std::string* KeptValue(const std::vector<KeptSettings::Entry>& kept,
                             const std::string& name) {
    // The first entry with this name and a value decides: when that value is not acceptable the
    // answer is null, and later entries are not tried. The pointer goes into the caller's vector,
    // which therefore has to outlive it.
    for (const KeptSettings::Entry& entry : kept) {
        if (entry.key == name && !entry.values.empty()) {
            return Acceptable(entry.values.front()) ? &entry.values.front() : nullptr;
        }
    }
    return nullptr;
}

// True only for the mod whose change set the player's value aside. A mod that changed the variable
// after another one did has no entry of its own and gets false.
bool Owns(ModHandle* handle, const std::string& name) {
    for (const CvarOverride& entry : overrides) {
        if (entry.owner == handle && entry.name == name) return true;
    }
    return false;
}

// The variable's current value becomes the kept one, sealed or not.
int StoreCurrent(ModHandle* handle, const std::string& name, const GameCvars::GameCvar* cvar,
                 bool sealed) {
    std::string error;
    // The value goes in first and the seal second, and a failed Set skips the seal. When only the
    // seal fails, the error is reported although the new value was already handed over.
    if (!KeptSettings::Set(handle, {kSection, name, {GameCvars::StringOf(cvar)}}, &error) ||
        !KeptSettings::SetSealed(handle, kSection, name.c_str(), sealed, &error)) {
        return ModError::Set(handle, OXEL_ERROR_REFUSED, "'%s' could not be kept: %s",
                             name.c_str(), error.c_str());
    }
    return 1;
}

// The common front of SetString and SetFloat: name read, variable found, then set called with
// both. set runs inside the guarded operation, so its return value is the mod's answer and it may
// count on cvar not being null.
template <typename Set>
int SetWith(const char* what, ModHandle* handle, const char* name, Set&& set) {
    return Operation::Run(what, handle, 0, LastError::Clear, [&]() -> int {
        std::string read;
        const NameRead status = ReadName(name, read);
        if (status == NameRead::Bad) return BadName(handle);
        GameCvars::GameCvar* cvar = GameCvars::Find(read.c_str());
        if (cvar == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND,
                                 "there is no config key '%s' to set - Add it first",
                                 read.c_str());
        }
        return set(read, cvar);
    });
}

// The table starts zeroed, so an operation without a line here would reach the mods as a null
// pointer.
void FillTable() {
    table.size = sizeof table;
    table.Has = &Has;
    table.Get = &Get;
    table.GetString = &GetString;
    table.GetFloat = &GetFloat;
    table.SetString = &SetString;
    table.SetFloat = &SetFloat;
    table.Add = &Add;
    table.Count = &Count;
    table.NameOf = &NameOf;
    table.Write = &Write;
    table.Keep = &Keep;
}

}  // namespace

bool Install() {
    // Checked before anything is hooked or published, so a false return leaves nothing to undo.
    if (!GameCvars::Located()) {
        Log::Write(LogLevel::Error,
                   "Config is not where it was expected, the config interface is not installed");
        return false;
    }
    std::string reason;
    // A failed hook is no reason to stop: reading and setting variables does not depend on it,
    // only what the game's own write puts into the file.
    if (!ConfigWriteHook::Install(reason)) {
        Log::Write(LogLevel::Warn,
                   "Config_Write is not hooked, so a mod's cvars and key bindings are saved into "
                   "Morvanth.cfg as the player's own");
    }
    // Filled before its address is handed out, so nobody who finds the table through the host sees
    // empty entries.
    FillTable();
    ModApi::SetTable(offsetof(OxelHost, config), &table);
    Log::Write(LogLevel::Info, "Config interface installed");
    return true;
}

const ::ConfigInterface& Table() { return table; }

// A bad name is answered like an unknown one, with 0 and no error of its own, because Named folds
// both into null.
int OXEL_CALL Has(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of Has in the config interface", handle, 0,
                          LastError::Clear, [&] { return Named(name) != nullptr ? 1 : 0; });
}

int OXEL_CALL Get(ModHandle* handle, const char* name, CvarInfo* info) {
    return Operation::Run("a mod's call of Get in the config interface", handle, 0,
                          LastError::Clear, [&]() -> int {
        constexpr const char* kNowhere = "Get wants somewhere to answer";
        // Only the size field is checked at this point: how large the mod's record is can be known
        // only after reading it.
        if (!Memory::IsCommitted(info, sizeof info->size)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", kNowhere);
        }
        std::string read;
        const NameRead status = ReadName(name, read);
        if (status == NameRead::Bad) return BadName(handle);
        const GameCvars::GameCvar* cvar = GameCvars::Find(read.c_str());
        if (cvar == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no config key '%s'",
                                 read.c_str());
        }
        // A record smaller than this build's CvarInfo gets 0 and nothing is written into it; an
        // equal or larger one goes on.
        if (info->size < sizeof info->size) return 0;
        // The values stand in the order of CvarInfo's members, so a change there has to be
        // followed here. The record is completed locally and goes to the mod in one copy.
        const CvarInfo own{sizeof(CvarInfo), GameCvars::NameOf(cvar), GameCvars::StringOf(cvar),
                           GameCvars::SecondOf(cvar), cvar->value, cvar->flags};
        // Nothing copied means the memory behind the size field could not take the record, which
        // is the same error to the mod as no record at all.
        if (SizedRecords::CopyOut(info, &own, sizeof own) == 0) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", kNowhere);
        }
        return 1;
    });
}

const char* OXEL_CALL GetString(ModHandle* handle, const char* name, const char* fallback) {
    // A null fallback becomes the empty text, so a mod asking for a variable that is not there
    // does not get null back. The same text is the guarded operation's answer when it cannot run.
    const char* orElse = fallback != nullptr ? fallback : "";
    return Operation::Run("a mod's call of GetString in the config interface", handle, orElse,
                          LastError::Clear, [&] {
                              const GameCvars::GameCvar* cvar = Named(name);
                              return cvar != nullptr ? GameCvars::StringOf(cvar) : orElse;
                          });
}

float OXEL_CALL GetFloat(ModHandle* handle, const char* name, float fallback) {
    return Operation::Run("a mod's call of GetFloat in the config interface", handle, fallback,
                          LastError::Clear, [&] {
                              const GameCvars::GameCvar* cvar = Named(name);
                              return cvar != nullptr ? cvar->value : fallback;
                          });
}

int OXEL_CALL SetString(ModHandle* handle, const char* name, const char* value) {
    return SetWith("a mod's call of SetString in the config interface", handle, name,
                   [&](const std::string& read, GameCvars::GameCvar* cvar) -> int {
                       // The value is read before the player's one is set aside, so a refused
                       // value leaves no override behind.
                       std::string text;
                       if (!ReadValue(value, text)) {
                           return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", kBadValue);
                       }
                       // Has to come before the set, or the mod's value would be recorded as the
                       // player's. With "90" from the player, setting "100" stores "90" as
                       // playerValue; a later "110" finds the name present and leaves "90" alone.
                       RememberPlayerValue(handle, read, cvar);
                       return GameCvars::SetString(cvar, text.c_str()) ? 1 : 0;
                   });
}

int OXEL_CALL SetFloat(ModHandle* handle, const char* name, float value) {
    return SetWith("a mod's call of SetFloat in the config interface", handle, name,
                   [&](const std::string& read, GameCvars::GameCvar* cvar) -> int {
                       RememberPlayerValue(handle, read, cvar);
                       return GameCvars::SetFloat(cvar, value) ? 1 : 0;
                   });
}

int OXEL_CALL Add(ModHandle* handle, const char* name, const char* defaultValue,
                  uint32_t flags) {
    return Operation::Run("a mod's call of Add in the config interface", handle, 0,
                          LastError::Clear, [&]() -> int {
        std::string read;
        const NameRead status = ReadName(name, read);
        if (status == NameRead::Bad) return BadName(handle);
        // An empty name is refused outright here, since there is no lookup that would turn it
        // down.
        if (status == NameRead::Missing || GameCvars::Console() == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Add wants a name");
        }
        std::string value;
        if (!ReadValue(defaultValue, value)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "%s", kBadValue);
        }
        const std::vector<KeptSettings::Entry> kept = KeptSettings::List(handle, kSection);
        // The kept value wins over the mod's default: with default "1" and "3" kept from an
        // earlier run, the game is given "3". Without a usable kept value the default stands.
        if (const std::string* keptValue = KeptValue(kept, read)) value = *keptValue;
        return GameCvars::Add(read.c_str(), value.c_str(), flags) ? 1 : 0;
    });
}

int OXEL_CALL Count(ModHandle* handle) {
    return Operation::Run("a mod's call of Count in the config interface", handle, 0,
                          LastError::Clear, [] { return static_cast<int>(GameCvars::Count()); });
}

const char* OXEL_CALL NameOf(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of NameOf in the config interface", handle, "",
                          LastError::Clear, [&] {
                              // Negative indexes are answered before the cast, which would turn -1
                              // into the largest size_t.
                              return index < 0 ? ""
                                               : GameCvars::NameOf(GameCvars::At(
                                                     static_cast<size_t>(index)));
                          });
}

int OXEL_CALL Write(ModHandle* handle, uint32_t arg) {
    return Operation::Run("a mod's call of Write in the config interface", handle, 0,
                          LastError::Clear, [&]() -> int {
        if (GameCvars::Console() == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                                 "the config object is not up yet");
        }
        if (!GameCvars::WriteConfig(arg, 1)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_IN_THIS_BUILD,
                                 "Config_Write is not there to call");
        }
        return 1;
    });
}

// With keep 0 the kept entry is withdrawn; otherwise either an earlier run's value comes back or
// the current one is stored, depending on whether this mod already owns an override. The variable
// has to exist in each case, also for withdrawing.
int OXEL_CALL Keep(ModHandle* handle, const char* name, int keep, int sealed) {
    return Operation::Run("a mod's call of Keep in the config interface", handle, 0,
                          LastError::Clear, [&]() -> int {
        std::string read;
        const NameRead status = ReadName(name, read);
        if (status == NameRead::Bad) return BadName(handle);
        GameCvars::GameCvar* cvar = GameCvars::Find(read.c_str());
        if (cvar == nullptr) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "there is no variable called '%s'",
                                 read.c_str());
        }
        // Only the kept entry goes. The variable holds its value, and the override stays, so the
        // player's value still returns when the mod is unloaded.
        if (keep == 0) {
            KeptSettings::Remove(handle, kSection, read.c_str());
            return 1;
        }
        // An owner has already chosen a value in this run, and bringing the kept one back would
        // undo that choice. Example: "100" is kept, the player has "90" and the mod has set
        // nothing; Keep sets "90" aside and the variable becomes "100". From then on the mod is
        // the owner, and a further Keep stores the current value.
        if (!Owns(handle, read)) {
            // A value kept from an earlier run that this run never changed comes back now.
            const std::vector<KeptSettings::Entry> kept = KeptSettings::List(handle, kSection);
            if (const std::string* value = KeptValue(kept, read)) {
                RememberPlayerValue(handle, read, cvar);
                GameCvars::SetString(cvar, value->c_str());
                std::string error;
                // The kept value itself is unchanged on this path, so only its seal is brought up
                // to date.
                if (!KeptSettings::SetSealed(handle, kSection, read.c_str(), sealed != 0,
                                             &error)) {
                    return ModError::Set(handle, OXEL_ERROR_REFUSED,
                                         "'%s' could not be kept: %s", read.c_str(),
                                         error.c_str());
                }
                return 1;
            }
        }
        // Reached by an owner, or when nothing usable was kept for this name.
        return StoreCurrent(handle, read, cvar, sealed != 0);
    });
}

// A reference to the live list: nothing may add or drop an override while a caller walks it.
const std::vector<CvarOverride>& Overrides() { return overrides; }

void RememberPlayerValue(ModHandle* handle, const std::string& name,
                         const GameCvars::GameCvar* cvar) {
    // Compared by name alone, whoever the owner is. If a second mod's change were recorded too,
    // its playerValue would be the first mod's value.
    for (const CvarOverride& entry : overrides) {
        if (entry.name == name) return;
    }
    overrides.push_back({handle, name, GameCvars::StringOf(cvar)});
}

void PutBackKept(ModHandle* handle) {
    if (handle == nullptr) return;
    for (const KeptSettings::Entry& entry : KeptSettings::List(handle, kSection)) {
        // A kept entry is held to the same limits as a value from a call, and one that fails is
        // skipped without holding up the rest.
        if (entry.key.empty() || entry.values.empty() || !Acceptable(entry.values.front())) {
            continue;
        }
        GameCvars::GameCvar* cvar = GameCvars::Find(entry.key.c_str());
        // A variable the mod adds itself may not exist yet at its load; Add looks up the kept
        // value again when it creates it.
        if (cvar == nullptr) continue;
        RememberPlayerValue(handle, entry.key, cvar);
        GameCvars::SetString(cvar, entry.values.front().c_str());
    }
}

void DropMod(ModHandle* handle) {
    if (handle == nullptr) return;
    // This loop has to run before the overrides are undone. If the player has "90", and the mod
    // leaves "110" with "100" kept, "110" is stored now and "90" goes back below; the other way
    // round "90" would be kept as the mod's value.
    for (const KeptSettings::Entry& entry : KeptSettings::List(handle, kSection)) {
        const GameCvars::GameCvar* cvar = GameCvars::Find(entry.key.c_str());
        if (cvar != nullptr) {
            KeptSettings::Set(handle, {entry.section, entry.key, {GameCvars::StringOf(cvar)}});
        }
    }
    std::vector<CvarOverride> others;
    for (const CvarOverride& entry : overrides) {
        if (entry.owner != handle) {
            others.push_back(entry);
            continue;
        }
        // Looked up again by name, since an override holds no pointer to the variable; one that is
        // gone is passed over, and its override is dropped all the same.
        GameCvars::GameCvar* cvar = GameCvars::Find(entry.name.c_str());
        if (cvar != nullptr) GameCvars::SetString(cvar, entry.playerValue.c_str());
    }
    // The other mods' overrides stay in their order, and none with this handle remains.
    overrides.swap(others);
}

}  // namespace ConfigCapability
