// The type side's lists, from install to uninstall: definitions waiting for the game's table,
// the types mods added, the first-change backups and the kinds' substitute type records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/monsters/MonsterTypes.h"

namespace MonsterTypeLists {

struct Defined {
    std::string name;
    ModHandle* owner;  // null once its mod has unloaded; the type stays in the table
};

// A type or a type box as it was before the first mod changed it. The record is named by its
// index and name, since the game's grow moves the table; it is found again at the restore.
struct TypeBackup {
    ModHandle* owner;
    int32_t index;
    std::string name;
    uint8_t saved[kMonsterTypeSize];
    // The resource words (+64, +68, +72, +76) the changes wrote; a word is put back only while
    // it still holds what was written, since the game may have freed and reloaded its own.
    uintptr_t written[4];
};

struct BoxBackup {
    ModHandle* owner;
    int32_t index;
    std::string name;
    int32_t box;
    MonsterBoxWords saved;
};

struct KindType {
    std::string name;
    std::unique_ptr<GameMonsterType> image;  // all zero but the name
    ModHandle* owner;  // the lookup answers the image only while this is set
};

struct State {
    std::vector<MonsterTypes::Pending> pending;
    std::vector<Defined> defined;
    std::vector<TypeBackup> typeBackups;
    std::vector<BoxBackup> boxBackups;
    std::vector<KindType> kindTypes;
};

State& Lists();

}  // namespace MonsterTypeLists
