// The key bindings' fixture: the stand-in game after its start-up, its console and keys
// bound, and the loader booted inside the test program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "MappedPages.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/kept/KeptSettings.h"
#include "platform/posix/PosixControl.h"
#include "screens/input/GameBindings.h"
#include "screens/input/InputBindings.h"
#include "screens/input/InputCapability.h"
#include "standin/console/CvarRoutines.h"
#include "standin/console/GameConsole.h"
#include "standin/input/KeyBindings.h"
#include "standin/memory/Allocator.h"

namespace KeyBindingFixture {

using Words = std::vector<std::string>;

constexpr int kF1 = 0x70;
constexpr int kTab = 0x09;
constexpr int kC = 'C';
constexpr int kF11 = 0x7A;
constexpr int kA = 'A';
constexpr int kMouse2 = 257;

// The game after its start-up: its console with its commands and variables, its keys bound.
class StartedGame : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Allocator::Attach(
            Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        Standin::Console::SetUp(Image());
        Standin::Cvars::Reset();
        Standin::Bindings::SetUp(Image());
        ASSERT_TRUE(Standin::Console::Start(Image()));
        Standin::Cvars::AddGameOwn(Image());
        Standin::Bindings::BindDefaults(Image());
    }

    static std::string Bound(int key) { return Standin::Bindings::Describe(Image(), key); }
};

class KeyBindingTest : public StartedGame {
protected:
    void SetUp() override {
        StartedGame::SetUp();
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        EXPECT_EQ(Standin::Bindings::Release(Image()), std::vector<std::string>{});
        EXPECT_EQ(InputBlocks(), 0u);
        EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    }

    // The input table as a mod gets it.
    static const InputInterface& Table() { return InputCapability::Table(); }

    // The blocks the game's input code holds: each command binding's array and its texts.
    static size_t InputBlocks() {
        size_t count = 0;
        for (const Standin::LiveBlock& block : Standin::Allocator::LiveBlocks()) {
            if (block.source == ".\\Input.cpp") ++count;
        }
        return count;
    }
    static size_t BlocksHeldByEntries() {
        size_t count = 0;
        for (int key = 0; key < GameBindings::kKeyCount; ++key) {
            const Standin::GameBindingEntry* entry = Standin::Bindings::Entry(Image(), key);
            if (entry->kind == Standin::kBindingCommand) count += 1 + entry->countOrFlag;
        }
        return count;
    }

    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

}  // namespace KeyBindingFixture
