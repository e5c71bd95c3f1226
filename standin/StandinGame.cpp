// standin-game <game folder>: plays the game's side of a short session against the loader in
// the folder (its Vestrel.so and mods/) and prints the folder's torve.log to standard output
// as it is. Exit codes: 0 the session ran, 1 usage, 2 no image or no loader, 3 no log.
#include <cstdio>
#include <optional>
#include <string>

#include "GameFolder.h"
#include "GameImage.h"
#include "Starter.h"

namespace {

int Run(const std::string& folder) {
    Standin::GameImage image;
    if (!image.Map()) {
        std::fprintf(stderr, "standin-game: %s\n", image.Error().c_str());
        return 2;
    }
    Standin::Starter starter(folder + "/Vestrel.so");
    if (!starter.Load()) {
        std::fprintf(stderr, "standin-game: %s\n", starter.Error().c_str());
        return 2;
    }
    if (!starter.Boot()) std::fprintf(stderr, "standin-game: Vestrel_Boot returned false\n");

    // The game's session goes here, in the order the game plays it: device creation
    // through Vestrel_HookD3d8's object, menu registration, frames, a file request.

    starter.Shutdown();
    starter.Unload();
    image.Unmap();

    const std::string logPath = folder + "/torve.log";
    const std::optional<std::string> log = Standin::GameFolder::ReadFile(logPath);
    if (!log) {
        std::fprintf(stderr, "standin-game: there is no %s\n", logPath.c_str());
        return 3;
    }
    std::fwrite(log->data(), 1, log->size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: standin-game <game folder holding Vestrel.so and mods/>\n");
        return 1;
    }
    return Run(argv[1]);
}
