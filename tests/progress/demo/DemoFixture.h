// What the demo tests share: the stand-in's demo player, the loader booted inside the test
// program, two mods' handles calling the table as mods do, the level's scripts loaded through
// the game's Demo_LoadList and the game's other demo routines called at their addresses.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "progress/demo/DemoCapability.h"
#include "standin/image/GameAddresses.h"
#include "standin/progress/Demo.h"

// Three level scripts: the first with a place, a time entry, a view and a camera keyframe on
// its first move; the mod's own with a camera start.
constexpr char kLevelOne[] =
    "demo 1\n"
    "value 1.5\n"
    "place 11 -1.5 -1.2 0\n"
    "move 1 0 0 4 7\n"
    "time 2 0 1\n"
    "view 0 1 -3 0 0 0 0.1 1\n"
    "camera 1 2 3 4 5 6 0.3 0\n"
    "move 0 1 0 2 0\n";
constexpr char kLevelTwo[] =
    "demo 1\n"
    "value 2\n"
    "move -1 0 0 3 0\n";
constexpr char kModsOwn[] =
    "demo 1\n"
    "value 3\n"
    "camera_start 0 1 -3 0 0 1\n"
    "move 0 -1 1 5 9\n"
    "move 2 2 0 1 0\n";

class DemoTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Demo::SetUp(Image());
        *Image().At<float>(Standin::kFrameTimeAddress) = 0.1f;
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
        ASSERT_EQ(table.size, 140u);
        levelOne = File("one.dem", kLevelOne);
        levelTwo = File("two.dem", kLevelTwo);
        modsOwn = File("own.dem", kModsOwn);
        ASSERT_EQ(LoadList({levelOne, levelTwo}), 1u);
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        DemoCapability::Uninstall();
        Standin::Demo::Release();
    }

    static std::string Error(const ModHandle* handle) {
        return std::to_string(handle->lastErrorCode) + " " + handle->lastErrorText;
    }

    // A script file in the game folder's demos folder; its path as the game names it. The test
    // cases run side by side in processes of their own, each with its own game folder.
    static std::string File(const std::string& name, const std::string& text) {
        const std::string folder = Folder().Folder() + "/demos";
        std::filesystem::create_directories(folder);
        const std::string native = folder + "/" + name;
        std::ofstream(native, std::ios::binary) << text;
        return "Z:" + native;
    }

    // ---- The game's routines at their addresses.
    static uint32_t LoadList(const std::vector<std::string>& paths) {
        std::vector<const char*> list;
        for (const std::string& path : paths) list.push_back(path.c_str());
        list.push_back(nullptr);
        return reinterpret_cast<Standin::DemoLoadListRoutine>(
                   Image().Address(Standin::kDemoLoadListAddress))(List(), list.data()) &
               0xFF;
    }
    static Standin::DemoList* GameActive() {
        return reinterpret_cast<Standin::DemoActiveRoutine>(
            Image().Address(Standin::kDemoActiveAddress))();
    }
    // One frame of the move step; its output in output.
    static int32_t GameGetMove(int32_t (&output)[3], int32_t frames = 1) {
        return reinterpret_cast<Standin::DemoGetMoveRoutine>(
            Image().Address(Standin::kDemoGetMoveAddress))(List(), frames, output, 0);
    }
    static int32_t GameCall(uint32_t address) {
        return reinterpret_cast<Standin::DemoListRoutine>(Image().Address(address))(List());
    }

    static Standin::DemoList* List() { return Standin::Demo::List(); }
    static Standin::DemoScript& Script(int32_t index) { return List()->scripts[index]; }
    static std::vector<uint8_t> Contents(int32_t index) {
        return Standin::Demo::Contents(Script(index));
    }
    // The move's five words.
    static std::vector<int32_t> Words(int32_t script, int32_t move) {
        const Standin::DemoMove& m = Script(script).moves[move];
        return {m.dx, m.dy, m.flag, m.frames, m.reserved};
    }
    static DemoMoveRecord MoveRecord(std::vector<uint32_t> words) {
        DemoMoveRecord record{sizeof(DemoMoveRecord), {}, 0, 0, 0};
        std::memcpy(record.words, words.data(), sizeof record.words);
        return record;
    }

    const DemoInterface& table = DemoCapability::Table();
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
    std::string levelOne;
    std::string levelTwo;
    std::string modsOwn;
};
