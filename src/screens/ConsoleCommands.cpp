// The command map and the handed-over names. The entry is copied before its handler runs, so
// a handler may remove or replace its own command (or unload its mod's others) while it runs.
#include "screens/ConsoleCommands.h"

#include <vector>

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

void EraseOwnedBy(const ModHandle* owner,
                  const std::function<void(const std::string&)>& before) {
    std::vector<std::string> owned;
    for (const auto& [name, command] : Commands()) {
        if (command.owner == owner) owned.push_back(name);
    }
    for (const std::string& name : owned) {
        before(name);
        Commands().erase(name);
    }
}

void Clear() {
    Commands().clear();
    Handed().clear();
}

}  // namespace ConsoleCommands
