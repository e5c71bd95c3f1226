// The remembered bindings are kept in one list in the order they were taken: the config
// write applies them in that order, and a mod's unload walks its own from the last back, so
// that the binding each key had before that mod's first change is the one that stays; on a
// key another mod changed since, that mod's record takes the binding over instead.
#include "InputBindings.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "GameBindings.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/mods/SizedRecord.h"
#include "core/text/ModText.h"
#include "screens/shared/GameConsole.h"
#include "screens/shared/GameCvars.h"

namespace {

constexpr const char* kSection = "input";
// A cvar's or command's name, and one argument, as long as a mod may hand them.
constexpr size_t kMaxName = 255;
constexpr size_t kMaxArgument = 4095;
constexpr int kMaxArguments = 1024;

std::vector<BindingRecord>& Records() {
    static std::vector<BindingRecord> records;
    return records;
}

bool InRange(int key) { return key >= 0 && key < GameBindings::kKeyCount; }

std::string KeyText(int key) { return std::to_string(key); }

// The decimal key of a kept setting; -1 for anything else.
int KeyOf(const std::string& text) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != text.npos) {
        return -1;
    }
    return std::atoi(text.c_str());
}

// Key names are ASCII; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const char* KindWord(int kind) {
    switch (kind) {
        case GameBindings::kKindCvar: return "cvar";
        case GameBindings::kKindCommand: return "command";
        default: return "none";
    }
}

void* CommandNameBlock(const std::string& command) {
    GameConsole::CommandNode* node = GameConsole::FindCommand(command.c_str());
    return node != nullptr ? static_cast<void*>(node->nameBlock) : nullptr;
}

// The game's binding of the command: its stored arguments the command's name (with "+"
// when flagged) and then the arguments given. False when the console does not know it.
bool BindCommandNamed(int key, const std::string& command,
                      const std::vector<std::string>& arguments, bool flag) {
    void* nameBlock = CommandNameBlock(command);
    if (nameBlock == nullptr) return false;
    const std::string first = (flag ? "+" : "") + command;
    std::vector<const char*> argv{first.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return GameBindings::BindCommand(key, nameBlock, argv, flag);
}

}  // namespace

BindingRecord BindingRecord::FromKeptSetting(const KeptSettings::Entry& setting) {
    BindingRecord record;
    record.key = KeyOf(setting.key);
    const std::vector<std::string>& values = setting.values;
    if (values.size() < 3) return record;
    record.kind = values[0] == "cvar" ? GameBindings::kKindCvar
                  : values[0] == "command" ? GameBindings::kKindCommand
                                           : 0;
    record.target = values[1];
    record.flag = values[2] == "1";
    record.arguments.assign(values.begin() + 3, values.end());
    return record;
}

std::vector<std::string> BindingRecord::KeptValues() const {
    std::vector<std::string> values{KindWord(kind), target, flag ? "1" : "0"};
    values.insert(values.end(), arguments.begin(), arguments.end());
    return values;
}

void BindingRecord::Apply() const {
    GameBindings::Unbind(key);
    if (kind == GameBindings::kKindCvar) {
        GameCvars::GameCvar* cvar = GameCvars::Find(target.c_str());
        if (cvar != nullptr) GameBindings::BindCvar(key, cvar, flag);
    } else if (kind == GameBindings::kKindCommand) {
        const std::vector<std::string> rest(
            arguments.empty() ? arguments.end() : arguments.begin() + 1, arguments.end());
        BindCommandNamed(key, target, rest, flag);
    }
}

namespace InputBindings {

BindingRecord ReadBinding(int key) {
    BindingRecord record;
    record.key = key;
    const GameBindings::View view = GameBindings::Read(key);
    record.kind = view.kind;
    record.flag = view.flag;
    if (view.target != nullptr) record.target = view.target;
    for (const char* argument : view.arguments) {
        record.arguments.emplace_back(argument != nullptr ? argument : "");
    }
    return record;
}

void RememberOriginalBinding(ModHandle* handle, int key) {
    for (const BindingRecord& record : Records()) {
        if (record.owner == handle && record.key == key) return;
    }
    BindingRecord record = ReadBinding(key);
    record.owner = handle;
    Records().push_back(std::move(record));
}

const std::vector<BindingRecord>& Remembered() { return Records(); }

std::vector<BindingRecord> PutPlayersBack() {
    // Over a copy: applying calls into the game, which must not see the list change under it.
    const std::vector<BindingRecord> players = Records();
    // Each key's current binding is noted once, before any is applied. When several mods
    // changed a key, the earliest record holds the player's binding and the later ones hold
    // mods' bindings; applied from the last to the first, the earliest is the one that stays.
    std::vector<BindingRecord> current;
    for (const BindingRecord& player : players) {
        const bool noted = std::any_of(current.begin(), current.end(),
                                       [&](const BindingRecord& c) { return c.key == player.key; });
        if (!noted) current.push_back(ReadBinding(player.key));
    }
    for (auto it = players.rbegin(); it != players.rend(); ++it) it->Apply();
    return current;
}

void ApplyInOrder(const std::vector<BindingRecord>& bindings) {
    for (const BindingRecord& binding : bindings) binding.Apply();
}

void PutBackKept(ModHandle* handle) {
    if (!GameBindings::Located()) return;
    for (const KeptSettings::Entry& setting : KeptSettings::List(handle, kSection)) {
        const BindingRecord kept = BindingRecord::FromKeptSetting(setting);
        if (!InRange(kept.key)) continue;
        RememberOriginalBinding(handle, kept.key);
        kept.Apply();
    }
}

void DropMod(ModHandle* handle) {
    for (const KeptSettings::Entry& setting : KeptSettings::List(handle, kSection)) {
        const int key = KeyOf(setting.key);
        if (!InRange(key)) continue;
        KeptSettings::Set(handle, {kSection, setting.key, ReadBinding(key).KeptValues()});
    }
    // Each of the mod's records with its place among the others'.
    std::vector<std::pair<BindingRecord, size_t>> own;
    std::vector<BindingRecord> others;
    for (BindingRecord& record : Records()) {
        if (record.owner == handle) {
            own.emplace_back(std::move(record), others.size());
        } else {
            others.push_back(std::move(record));
        }
    }
    std::vector<BindingRecord>& records = Records();
    records = std::move(others);
    // A key another mod changed after this one holds that mod's binding: applying ours would
    // undo it, and that mod's record (this mod's binding) would later put a gone mod's binding
    // back for good. That record takes over ours instead.
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        BindingRecord& dropped = it->first;
        const auto later = std::find_if(
            records.begin() + static_cast<std::ptrdiff_t>(it->second), records.end(),
            [&](const BindingRecord& record) { return record.key == dropped.key; });
        if (later == records.end()) {
            dropped.Apply();
        } else {
            dropped.owner = later->owner;
            *later = std::move(dropped);
        }
    }
}

void Clear() { Records().clear(); }

int OXEL_CALL GetBinding(ModHandle* handle, int key, BindingInfo* out) {
    return Operation::Run("a mod's call of GetBinding", handle, 0, LastError::Keep, [&]() -> int {
        uint32_t callerSize = 0;
        if (!InRange(key) || !Memory::IsCommitted(out, sizeof callerSize)) return 0;
        std::memcpy(&callerSize, out, sizeof callerSize);
        if (callerSize < sizeof callerSize) return 1;
        const GameBindings::View view = GameBindings::Read(key);
        BindingInfo info{};
        info.size = sizeof info;
        info.keyName = view.name;
        info.isMouseButton = key >= GameBindings::kFirstMouseButton ? 1 : 0;
        info.kind = view.kind;
        info.target = view.target;
        info.flag = view.flag ? 1 : 0;
        info.argumentCount = static_cast<uint32_t>(view.arguments.size());
        if (SizedRecords::CopyOut(out, &info, sizeof info) == 0) return 0;
        // Unlike the other getters, the size word keeps the caller's own value.
        std::memcpy(out, &callerSize, sizeof callerSize);
        return 1;
    });
}

int OXEL_CALL FindKey(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindKey", handle, -1, LastError::Keep, [&]() -> int {
        std::string_view wanted;
        if (ModText::Read(name, kMaxName, wanted) != ModText::Status::Read || wanted.empty()) {
            return -1;
        }
        for (int key = 0; key < GameBindings::kKeyCount; ++key) {
            const char* keyName = GameBindings::Read(key).name;
            if (keyName != nullptr && SameIgnoringCase(keyName, wanted)) return key;
        }
        return -1;
    });
}

const char* OXEL_CALL GetCommandArg(ModHandle* handle, int key, int index) {
    return Operation::Run("a mod's call of GetCommandArg", handle,
                          static_cast<const char*>(nullptr), LastError::Keep,
                          [&]() -> const char* {
                              const GameBindings::View view = GameBindings::Read(key);
                              if (view.kind != GameBindings::kKindCommand || index < 0 ||
                                  static_cast<size_t>(index) >= view.arguments.size()) {
                                  return nullptr;
                              }
                              return view.arguments[static_cast<size_t>(index)];
                          });
}

int OXEL_CALL BindCommand(ModHandle* handle, int key, const char* command, int count,
                          const char** args, int flag) {
    return Operation::Run("a mod's call of BindCommand", handle, 0, LastError::Keep, [&]() -> int {
        std::string_view name;
        if (!InRange(key) || !ModText::ReadPlain(command, kMaxName, name) || name.empty()) return 0;
        std::vector<std::string> arguments;
        if (args != nullptr && count > 0) {
            if (count > kMaxArguments ||
                !Memory::IsCommittedArray(args, count, sizeof(const char*))) {
                return 0;
            }
            for (int i = 0; i < count; ++i) {
                std::string_view argument;
                if (args[i] != nullptr && !ModText::ReadPlain(args[i], kMaxArgument, argument)) return 0;
                arguments.emplace_back(argument);
            }
        }
        RememberOriginalBinding(handle, key);
        GameBindings::Unbind(key);
        return BindCommandNamed(key, std::string(name), arguments, flag != 0) ? 1 : 0;
    });
}

int OXEL_CALL BindCvar(ModHandle* handle, int key, const char* cvar, int flag) {
    return Operation::Run("a mod's call of BindCvar", handle, 0, LastError::Keep, [&]() -> int {
        std::string_view name;
        if (!InRange(key) || !ModText::ReadPlain(cvar, kMaxName, name) || name.empty()) return 0;
        const std::string owned(name);
        RememberOriginalBinding(handle, key);
        GameCvars::GameCvar* found = GameCvars::Find(owned.c_str());
        if (found == nullptr) return 0;
        return GameBindings::BindCvar(key, found, flag != 0) ? 1 : 0;
    });
}

int OXEL_CALL Unbind(ModHandle* handle, int key) {
    return Operation::Run("a mod's call of Unbind", handle, 0, LastError::Keep, [&]() -> int {
        if (!InRange(key)) return 0;
        RememberOriginalBinding(handle, key);
        GameBindings::Unbind(key);
        return 1;
    });
}

int OXEL_CALL Keep(ModHandle* handle, int key, int keep, int sealed) {
    return Operation::Run("a mod's call of Keep", handle, 0, LastError::Keep, [&]() -> int {
        if (!InRange(key)) return 0;
        const std::string keyText = KeyText(key);
        if (keep == 0) {
            KeptSettings::Remove(handle, kSection, keyText.c_str());
            return 1;
        }
        // A binding the kept file cannot hold faithfully is refused, not stored mangled.
        if (!KeptSettings::Set(handle, {kSection, keyText, ReadBinding(key).KeptValues()})) {
            return 0;
        }
        // A seal the line cannot take leaves the binding kept plain, and the mod told so.
        return KeptSettings::SetSealed(handle, kSection, keyText.c_str(), sealed != 0) ? 1 : 0;
    });
}

}  // namespace InputBindings
