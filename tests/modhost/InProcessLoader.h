// The loader running inside the test program rather than as the library the starter loads, so
// a test can read the mod host's own records: the stand-in game mapped for the whole program,
// one game folder whose library file names the loader, and the game's call of
// Menu_RegisterAll. The loader's paths and its game check hold for the life of the process.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "LogLines.h"
#include "WindowsPath.h"
#include "core/log/Log.h"
#include "core/mods/ModHandle.h"
#include "core/mods/SkipList.h"
#include "core/text/Paths.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixControl.h"
#include "standin/RoutineProbe.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/menus/MenuRoutines.h"
#include "standin/files/GameFolder.h"
#include "standin/stage/LoadingRoutines.h"

class InProcessLoader : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        PosixControl::Reset();
        image_ = new Standin::GameImage();
        ASSERT_TRUE(image_->Map()) << image_->Error();
        // The loader's paths are set once a process, so every suite shares the one game
        // folder, emptied to the library and an empty mods folder.
        static Standin::GameFolder folder(VESTREL_LIBRARY_PATH);
        ASSERT_TRUE(folder.Ok()) << folder.Error();
        folder_ = &folder;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Folder(), error)) {
            if (entry.path() != folder.Library()) std::filesystem::remove_all(entry.path(), error);
        }
        ASSERT_TRUE(std::filesystem::create_directory(folder.Mods(), error)) << error.message();
        PosixControl::OverrideModuleFileName(kLoaderModule, WideWindowsPath(folder_->Library()));
        Paths::SetLoaderModule(kLoaderModule);
        ASSERT_TRUE(Paths::Init());
    }
    static void TearDownTestSuite() {
        folder_ = nullptr;
        delete image_;
        image_ = nullptr;
        PosixControl::Reset();
    }

    void SetUp() override {
        // Each case boots as a new process would: its boot makes the log anew (shutdown
        // leaves it open for the process's last lines) and reads its own skip.txt.
        Log::Close();
        SkipList::ReadAgain();
        Standin::LoadingScreen::Reset();
        Standin::LoadingScreen::Hide(Image());
        Standin::MenuRegistrations::Reset();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_->Mods(), error)) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }

    static const Standin::GameImage& Image() { return *image_; }
    static const Standin::GameFolder& Folder() { return *folder_; }

    // Copies the named test archives (<id>.oxel) into the mods folder.
    static void Install(std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            const std::string name = std::string(id) + ".oxel";
            const auto bytes =
                Standin::GameFolder::ReadFile(std::string(MOD_TEST_ARCHIVES) + "/" + name);
            ASSERT_TRUE(bytes.has_value()) << name;
            ASSERT_TRUE(folder_->WriteModsFile(name, *bytes)) << name;
        }
    }

    // The game registering its menus: its menu system in ECX and two stack arguments.
    static ProbeResult RegisterMenus() {
        return ProbeRoutine(Image().Address(Standin::kMenuRegisterAllAddress), 0x0BADCAFE,
                            {0x11111111, 0x22222222, 0x33333333, 0x44444444});
    }

    // One frame of the game: Game_FrameTick on a game object of its own.
    static void RunFrame() {
        using FrameTick = void(__attribute__((thiscall))*)(void* gameObject);
        int object = 0;
        reinterpret_cast<FrameTick>(Image().Address(Standin::kGameFrameTickAddress))(&object);
    }

    // A discovered mod's index in load order.
    static int IndexOf(const std::string& id) {
        const auto& manifests = ModDiscovery::Manifests();
        for (size_t i = 0; i < manifests.size(); ++i) {
            if (manifests[i].id == id) return static_cast<int>(i);
        }
        ADD_FAILURE() << id << " was not discovered";
        return -1;
    }

    // torve.log's lines, from index first on.
    static std::vector<std::string> LinesFrom(size_t first = 0) {
        const std::vector<std::string> lines =
            LogLines::FromFile(Standin::GameFolder::ReadFile(folder_->Log()).value_or(""));
        return std::vector<std::string>(lines.begin() + std::min(first, lines.size()),
                                        lines.end());
    }
    // Whether the log holds line, whole, from firstLine on, and how many times.
    bool Logged(const std::string& line) const {
        return LogLines::Has(LinesFrom(firstLine), line);
    }
    size_t CountLogged(const std::string& line) const {
        return LogLines::Count(LinesFrom(firstLine), line);
    }

    // A mod's last error as the tests compare it: its code and its text.
    static std::string Error(const ModHandle* handle) {
        return std::to_string(handle->lastErrorCode) + " " + handle->lastErrorText;
    }

    // Where a case's own lines begin: a fixture sets it once the loader has booted.
    size_t firstLine = 0;

private:
    // Stands for the loader's module: only its file name is ever asked for.
    static inline void* const kLoaderModule = reinterpret_cast<void*>(0x7F000000);
    static inline Standin::GameImage* image_ = nullptr;
    static inline Standin::GameFolder* folder_ = nullptr;
};
