// The command map and the handed-over names. The entry is copied before its handler runs, so
// a handler may remove or replace its own command (or unload its mod's others) while it runs.
#include "ConsoleCommands.h"

#include <vector>

#include "core/memory/CommittedMemory.h"
#include "core/text/ModText.h"

namespace ConsoleCommands {

Map& Commands() {
    static Map commands;
    return commands;
}

HandedNames& Handed() {
    static HandedNames names;
    return names;
}

bool Run(int argc, char** argv) {
    const Map& commands = Commands();
    const auto found = commands.find(std::string_view(argv[0]));
    if (found == commands.end()) return false;
    const ConsoleCommand command = found->second;
    command.fn(argc, argv, command.user);
    return true;
}

Outcome Dispatch(int argc, char** argv, size_t maxName) {
    if (argc <= 0 || !Memory::IsCommittedArray(argv, argc, sizeof *argv)) return Outcome::Unreadable;
    std::string_view name;
    if (ModText::Read(argv[0], maxName, name) != ModText::Status::Read) {
        return Outcome::Unreadable;
    }
    return Run(argc, argv) ? Outcome::Ran : Outcome::Unknown;
}

void EraseWhere(const std::function<bool(const ConsoleCommand&)>& erase,
                const std::function<void(const std::string&)>& before) {
    std::vector<std::string> picked;
    for (const auto& [name, command] : Commands()) {
        if (erase(command)) picked.push_back(name);
    }
    for (const std::string& name : picked) {
        before(name);
        Commands().erase(name);
    }
}

void Clear() {
    Commands().clear();
    Handed().clear();
}

}  // namespace ConsoleCommands
