// What the save-slot tests share: the loader booted inside the test program over the
// stand-in's loaded level, the slot operations in a table of the test's own with the save
// pair placed, two mods' handles, and a working directory of the test's own, where the game
// keeps its saves folder (the loader's folder is elsewhere).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LogLines.h"
#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "progress/sav/SaveGame.h"
#include "progress/sav/SaveSlots.h"
#include "progress/sav/SlotFiles.h"
#include "standin/progress/SaveRoutines.h"
#include "standin/world/level/Level.h"

// A mod's side of the handlers: what its save handler writes (one WriteSlotData a chunk) and
// what its load handler heard.
struct ModSide {
    const ProgressInterface* table = nullptr;
    ModHandle* handle = nullptr;
    std::vector<std::string> chunks;
    int writeAnswer = -1;
    struct Heard {
        int slot;
        bool null;
        std::string bytes;
    };
    std::vector<Heard> heard;
};

inline void OXEL_CALL SaveChunks(int, void* user) {
    auto* side = static_cast<ModSide*>(user);
    for (const std::string& chunk : side->chunks) {
        side->writeAnswer = side->table->WriteSlotData(side->handle, chunk.data(),
                                                       static_cast<uint32_t>(chunk.size()));
    }
}

inline void OXEL_CALL HearLoad(int slot, const void* bytes, uint32_t length, void* user) {
    auto* side = static_cast<ModSide*>(user);
    side->heard.push_back({slot, bytes == nullptr,
                           bytes != nullptr ? std::string(static_cast<const char*>(bytes), length)
                                            : std::string()});
}

class SlotsTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        char folder[] = "/tmp/vestrel-slots-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work_ = folder;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work_);
        mod = ModHandle::New();
        mod->id = "saver";
        other = ModHandle::New();
        other->id = "other";
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Standin::Level::Load(Image(), "levels/rooms.lvl"));
        SaveSlots::FillSlots(p);
        if (!SaveGame::HooksPlaced()) SaveSlots::PlaceHooks();
        ASSERT_TRUE(SaveGame::HooksPlaced());
        first.table = second.table = &p;
        first.handle = mod;
        second.handle = other;
    }
    void TearDown() override {
        SaveSlots::DropMod(*mod);
        SaveSlots::DropMod(*other);
        SaveSlots::Forget();
        Standin::Saves::NextWrite(Standin::Saves::Next::Work);
        Standin::Saves::NextRead(Standin::Saves::Next::Work);
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
        Shutdown::Run();
        SaveSlots::RemoveHooks();
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(work_, error);
    }

    // Registers both handlers of a mod's side.
    void Listen(ModSide& side) {
        ASSERT_NE(p.OnSlotSave(side.handle, &SaveChunks, &side), 0);
        ASSERT_NE(p.OnSlotLoad(side.handle, &HearLoad, &side), 0);
    }

    // A slot file's bytes as they are in the game's working directory.
    static std::string SlotFile(int slot) {
        return Standin::GameFolder::ReadFile(SlotFiles::PathOf(slot)).value_or("");
    }
    static void PutSlotFile(int slot, const std::string& bytes) {
        std::filesystem::create_directories("saves");
        std::FILE* file = std::fopen(SlotFiles::PathOf(slot).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // What the game alone writes for the live level (its header and the level's section),
    // taken before any handler or change is there to add to it.
    static std::string GameSave(int slot, const char* title) {
        if (Standin::Saves::Write(Image(), SlotFiles::PathOf(slot).c_str(), title) == 0) return "";
        return SlotFile(slot);
    }
    int ErrorCode(ModHandle* handle) const { return handle->lastErrorCode; }
    std::string ErrorText(ModHandle* handle) const { return handle->lastErrorText.c_str(); }

    std::vector<std::string> LogHolding(const std::string& text) const {
        return LogLines::Holding(LinesFrom(), text);
    }

    ProgressInterface p{};
    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
    ModSide first;
    ModSide second;

private:
    std::string work_;
    std::filesystem::path previous_;
};
