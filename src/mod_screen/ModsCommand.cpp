// The console command `mods`: the list of installed mods with their switches and states,
// switching one by its id, and the screen toggled. What it prints goes to the game's console,
// a line at a time.
#include <cstdio>
#include <string>

#include "ModScreenCapability.h"
#include "ModScreenLayout.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"
#include "screens/shared/GameConsole.h"

namespace ModScreenCapability {

namespace {

constexpr int kPlainText = 0;

void Print(const std::string& text) { GameConsole::Write(kPlainText, (text + "\n").c_str()); }

template <typename... Arguments>
void PrintF(const char* format, Arguments... arguments) {
    char line[1024];
    std::snprintf(line, sizeof line, format, arguments...);
    Print(line);
}

void Switch(const std::string& id, bool on) {
    const std::vector<ModManifest>& mods = ModDiscovery::Manifests();
    for (size_t i = 0; i < mods.size(); ++i) {
        if (mods[i].id != id) continue;
        std::string error;
        if (LiveSwitching::SwitchMod(static_cast<int32_t>(i), on, error)) {
            PrintF("'%s' is %s", id.c_str(), on ? "on" : "off");
        } else {
            PrintF("'%s' was not switched %s: %s", id.c_str(), on ? "on" : "off", error.c_str());
        }
        return;
    }
    PrintF("there is no mod called '%s'", id.c_str());
}

void List() {
    const std::vector<ModManifest>& mods = ModDiscovery::Manifests();
    if (mods.empty()) {
        Print("no mods are installed");
        return;
    }
    for (size_t i = 0; i < mods.size(); ++i) {
        const ModManifest& mod = mods[i];
        PrintF("%2zu  %-22s %-3s %-8s %s", i + 1, mod.id.c_str(),
               ModSwitches::IsOn(mod.id) ? "on" : "off",
               ModScreenLayout::Look(ModManifest::State(mod)).word, mod.name.c_str());
    }
    Print("mods on <id> / mods off <id> switch one, mods screen opens the screen (F10)");
}

}  // namespace

void ModsCommand(int argc, char** argv) {
    // The console's dispatch has checked argv's words and its first text; the rest are the
    // game's, read as they are.
    const std::string second = argc >= 2 && argv[1] != nullptr ? argv[1] : "";
    if (argc >= 3 && argv[2] != nullptr && (second == "on" || second == "off")) {
        Switch(argv[2], second == "on");
    } else if (argc >= 2 && second == "screen") {
        SetOpen(!IsOpen());
    } else {
        List();
    }
}

}  // namespace ModScreenCapability
