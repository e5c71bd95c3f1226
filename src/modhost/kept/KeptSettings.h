// Each mod's kept settings: what capabilities keep for a mod apart from the game's own files
// (cvars, key bindings, scores, level-pack states), in <mods>\state\<id>.torve, every line
// tagged to the machine and the mod. Read back when the mod loads, before its OxelInit;
// written when it unloads and, while it runs, by the flush at most every 2000 ms when
// something changed. Everything runs on the game thread.
#pragma once

#include <string>
#include <vector>

struct ModHandle;

namespace KeptSettings {

// A setting as its users see it: section and key identify it within a mod.
struct Entry {
    std::string section;
    std::string key;
    std::vector<std::string> values;
};

// <mods>\state\<id>.torve.
std::u16string PathFor(const std::string& id);

// The handle's record made or found and filled from its file: every line that answers to
// its tag. A line that does not is dropped with a WARN line and left out of the next write.
// A missing file reads back as no settings. A file that is there but cannot be read to its
// end puts nothing back and is left as it is: nothing is kept for the mod this run, so the
// part that was read never replaces it (WARN). Null does nothing.
void ReadBack(ModHandle* handle, const std::string& id);

// Writes a record that was read back: the file replaced whole once the new one is written
// and flushed, or deleted when nothing is kept. A failure keeps the old file and the values
// in memory, and logs ERROR "[<id>] its kept settings could not be written".
void Write(ModHandle* handle);
// The record forgotten, once the unload wrote it.
void Erase(ModHandle* handle);

// The post-update entry: every changed record written, at most every 2000 ms.
void FlushTick();

// Creates or replaces one setting (a new one is unsealed). False, with the reason in error,
// when the handle has no record read back whole or the setting could not be written faithfully (see
// KeptSetting::Unwritable: an unsealed value with a double quote is refused, not mangled).
bool Set(ModHandle* handle, const Entry& setting, std::string* error = nullptr);
// Seals or unseals the first setting with that section and key. False when a text is null,
// there is no record or no such setting, or the setting could not be written unsealed.
bool SetSealed(ModHandle* handle, const char* section, const char* key, bool sealed,
               std::string* error = nullptr);
// Every setting with that section and key. Null texts do nothing.
void Remove(ModHandle* handle, const char* section, const char* key);
// The settings of a section in stored order; empty without a record or for a null section.
std::vector<Entry> List(ModHandle* handle, const char* section);

}  // namespace KeptSettings
