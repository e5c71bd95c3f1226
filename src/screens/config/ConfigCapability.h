// The config capability's table: mods read, add and change the game's console variables, list
// them, have the game write its config file and keep a variable's value in their kept
// settings. A mod's first change of a variable sets the player's value aside (a CvarOverride),
// which the Config_Write detour puts back for the time of the game's write and the mod's
// unload puts back for good. The operations live in Config, since ConfigInterface is the
// table's own name.
#pragma once

#include <string>
#include <vector>

#include "api/OxelHost.h"

namespace GameCvars {
struct GameCvar;
}

namespace ConfigCapability {

// The player's value of one variable, taken before the first mod's first change of it.
struct CvarOverride {
    ModHandle* owner;
    std::string name;
    std::string playerValue;
};

// Places the Config_Write detour when the routine opens as expected (a WARN when not: the
// capability is still offered), fills the table and logs "Config interface installed";
// false, with an ERROR, when the console pointer or Cvar_Find is not there.
bool Install();

// The table as mods receive it.
const ::ConfigInterface& Table();

int OXEL_CALL Has(ModHandle* handle, const char* name);
int OXEL_CALL Get(ModHandle* handle, const char* name, CvarInfo* info);
const char* OXEL_CALL GetString(ModHandle* handle, const char* name, const char* fallback);
float OXEL_CALL GetFloat(ModHandle* handle, const char* name, float fallback);
int OXEL_CALL SetString(ModHandle* handle, const char* name, const char* value);
int OXEL_CALL SetFloat(ModHandle* handle, const char* name, float value);
int OXEL_CALL Add(ModHandle* handle, const char* name, const char* defaultValue,
                  uint32_t flags);
int OXEL_CALL Count(ModHandle* handle);
const char* OXEL_CALL NameOf(ModHandle* handle, int index);
int OXEL_CALL Write(ModHandle* handle, uint32_t arg);
int OXEL_CALL Keep(ModHandle* handle, const char* name, int keep, int sealed);

// The overrides in the order they were taken; at most one per variable name.
const std::vector<CvarOverride>& Overrides();
// Appends {handle, name, the variable's value} unless some override has that name already.
void RememberPlayerValue(ModHandle* handle, const std::string& name,
                         const GameCvars::GameCvar* cvar);
// The mod's load, before its OxelInit: each kept variable that exists takes its kept value,
// the player's value set aside first.
void PutBackKept(ModHandle* handle);
// The mod's unload: its kept variables follow the values it leaves, and every variable it
// was the first to change gets the player's value back.
void DropMod(ModHandle* handle);

}  // namespace ConfigCapability
