// The key bindings of the input capability. Before a mod first changes a key, the binding
// the key had is remembered as the player's (one record per mod and key, in one ordered
// list); the config write puts the players' bindings back around the game's own write, and a
// mod's unload applies its records from the last to the first. A mod may keep a key's
// binding in its kept settings (section "input"), which puts it back at its next load.
#pragma once

#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "modhost/kept/KeptSettings.h"

struct BindingRecord {
    ModHandle* owner = nullptr;
    int key = 0;
    int kind = 0;                         // 0 none, 1 cvar, 2 command
    std::string target;                   // the cvar's or command's name
    std::vector<std::string> arguments;   // command: the command as the game stores it first
    bool flag = false;

    // A kept "input" setting: key the decimal key text (-1 when it is none), values [kind
    // word "cvar", "command" or "none"; target; "1" or "0"; the arguments].
    static BindingRecord FromKeptSetting(const KeptSettings::Entry& setting);
    // The values a kept setting stores for this binding.
    std::vector<std::string> KeptValues() const;
    // The key unbound, then bound to the record's cvar or command when the game knows it.
    void Apply() const;
};

namespace InputBindings {

// The key's binding as the game holds it now, with no owner; kind 0 for a key out of range.
BindingRecord ReadBinding(int key);
// Appends the key's current binding as the player's, unless this mod has a record for it.
void RememberOriginalBinding(ModHandle* handle, int key);
// The players' bindings, in the order they were remembered.
const std::vector<BindingRecord>& Remembered();

// Around the game's config write: every key a mod changed gets the player's binding (its
// earliest record), answering the bindings the keys had just before (the mods'), one a key,
// to apply again in order afterwards.
std::vector<BindingRecord> PutPlayersBack();
void ApplyInOrder(const std::vector<BindingRecord>& bindings);

// The mod's load: its kept "input" settings put back, each key's binding remembered first.
void PutBackKept(ModHandle* handle);
// The mod's unload: its kept keys take what it left, then its records are applied from the
// last to the first and erased. Safe to run twice.
void DropMod(ModHandle* handle);
// The capability's uninstall: the list emptied without applying anything.
void Clear();

// The input table's binding slots.
int OXEL_CALL GetBinding(ModHandle* handle, int key, BindingInfo* out);
int OXEL_CALL FindKey(ModHandle* handle, const char* name);
const char* OXEL_CALL GetCommandArg(ModHandle* handle, int key, int index);
int OXEL_CALL BindCommand(ModHandle* handle, int key, const char* command, int count,
                          const char** args, int flag);
int OXEL_CALL BindCvar(ModHandle* handle, int key, const char* cvar, int flag);
int OXEL_CALL Unbind(ModHandle* handle, int key);
int OXEL_CALL Keep(ModHandle* handle, int key, int keep, int sealed);

}  // namespace InputBindings
