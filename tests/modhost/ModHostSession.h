// The fixture of the mod host's tests: a loader session whose game folder gets test mods
// from the archives the build packed, the game's call of Menu_RegisterAll as the game makes
// it, and what a test looks for afterwards: log lines, the Loading_SetProgress calls, and the
// transient copies in the cache, on disk and mapped.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "standin/image/GameAddresses.h"
#include "standin/stage/FrameTime.h"
#include "LoaderSession.h"
#include "MappedFiles.h"
#include "standin/stage/LoadingRoutines.h"
#include "standin/menus/MenuRoutines.h"
#include "standin/RoutineProbe.h"

class ModHostSession : public LoaderSession {
protected:
    // What the game passes Menu_RegisterAll in these tests: its menu system in ECX and two
    // stack arguments (the probe pushes four; the routine removes two).
    static constexpr uint32_t kMenuSystem = 0x0BADCAFE;
    static constexpr std::array<uint32_t, 4> kMenuArguments = {0x11111111, 0x22222222,
                                                               0x33333333, 0x44444444};

    // Copies the named archives (<id>.oxel) into the game folder's mods/: the test mods, or
    // those of another folder of the build.
    void Install(std::initializer_list<const char*> ids, const char* from = MOD_TEST_ARCHIVES) {
        for (const char* id : ids) {
            const std::string name = std::string(id) + ".oxel";
            const auto bytes = Standin::GameFolder::ReadFile(std::string(from) + "/" + name);
            ASSERT_TRUE(bytes.has_value()) << name;
            ASSERT_TRUE(folder.WriteModsFile(name, *bytes)) << name;
        }
    }

    // The game registering its menus: a call of the routine's address from assembly.
    ProbeResult RegisterMenus() {
        return ProbeRoutine(image.Address(Standin::kMenuRegisterAllAddress), kMenuSystem,
                            kMenuArguments);
    }

    // Boot, then the loading screen up when the game registers its menus: phase 1 has run
    // over what was installed. False when boot fails.
    bool BootAndLoadMods() {
        if (!starter.Boot()) return false;
        Standin::LoadingScreen::Show(image);
        RegisterMenus();
        return true;
    }

    // One frame of the game's main loop.
    void Tick() {
        using FrameTick = void(__attribute__((thiscall))*)(void* game);
        static char game[64];
        Standin::SetFrameTime(image, 1.0f / 60.0f);
        reinterpret_cast<FrameTick>(image.Address(Standin::kGameFrameTickAddress))(game);
    }

    // Shuts the loader down and answers the lines it logged on the way.
    std::vector<std::string> ShutDown() {
        const size_t running = Lines().size();
        starter.Shutdown();
        return LinesFrom(running);
    }

    // The log's lines from index first on.
    std::vector<std::string> LinesFrom(size_t first) const {
        const std::vector<std::string> lines = Lines();
        return std::vector<std::string>(lines.begin() + std::min(first, lines.size()),
                                        lines.end());
    }

    // The position of the first line equal to line; lines.size() when there is none.
    static size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    }
    // count lines from first on, fewer at the end.
    static std::vector<std::string> Window(const std::vector<std::string>& lines, size_t first,
                                           size_t count) {
        first = std::min(first, lines.size());
        return std::vector<std::string>(lines.begin() + first,
                                        lines.begin() + std::min(first + count, lines.size()));
    }

    // Lines that mention a mod: "[id] " anywhere, or "'id'".
    std::vector<std::string> LinesAbout(const std::string& id) const {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            if (line.find("[" + id + "] ") != std::string::npos ||
                line.find("'" + id + "'") != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The name a mod's transient copy has in this process.
    static std::string CopyName(const std::string& id) {
        return id + "." + std::to_string(getpid()) + ".dll";
    }

    // The transient copies of this process in the cache folder, sorted.
    std::vector<std::string> CopiesOnDisk() const {
        std::vector<std::string> names;
        const std::string suffix = "." + std::to_string(getpid()) + ".dll";
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder.Mods() + "/.cache", error)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Whether the process still maps a file of this name: a library not freed.
    static bool Mapped(const std::string& name) { return MapsFileNamed(name); }

    uint32_t RecordAddress() const {
        return static_cast<uint32_t>(image.Address(Standin::kCurrentDialogAddress));
    }
};

// One Loading_SetProgress call in a form a failure message shows whole.
inline std::string Describe(const Standin::LoadingScreen::ProgressCall& call) {
    return "'" + call.text + "' / '" + call.secondText + "' at " +
           std::to_string(call.progress) + (call.drawn ? ", drawn" : ", not drawn") +
           ", busy " + std::to_string(call.busy) + ", shown " + std::to_string(call.modsShown);
}

inline std::vector<std::string> DescribeAll(
    const std::vector<Standin::LoadingScreen::ProgressCall>& calls) {
    std::vector<std::string> described;
    for (const auto& call : calls) described.push_back(Describe(call));
    return described;
}
