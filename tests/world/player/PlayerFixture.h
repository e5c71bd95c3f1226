// The player table called the way a mod calls it, with the loader inside this program over the
// stand-in's level: the game's frame (Game_FrameTick at its address) runs the loader's frame
// callbacks and the player's think, kill and state routines through his entity's pointers.
#pragma once

#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mods/Availability.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "standin/world/player/PlayerRoutines.h"
#include "world/player/PlayerCapability.h"

class PlayerTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        mod = ModHandle::New();
        mod->id = "player";
        other = ModHandle::New();
        other->id = "other";
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Availability::IsAvailable("player"));
        ASSERT_EQ(P().size, 124u);
    }
    void TearDown() override {
        Shutdown::Run();
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        ModHandle::Delete(mod);
        ModHandle::Delete(other);
    }

    static const ::PlayerInterface& P() { return PlayerCapability::Table(); }
    static void LoadLevel() {
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
    }
    static Standin::GameEntity& Player() { return *Standin::Level::Run(Image())->player; }
    static const Standin::PlayerGame::Ledger& Game() { return Standin::PlayerGame::Seen(); }
    static int32_t& Lives() { return *Image().At<int32_t>(Standin::kLivesAddress); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    // Writes over the game's code, as another build's bytes would stand there.
    static void Patch(uint32_t address, const void* bytes, size_t count) {
        auto* code = Image().At<uint8_t>(address);
        auto* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(code) & ~uintptr_t{0xFFF});
        ASSERT_EQ(mprotect(page, 0x2000, PROT_READ | PROT_WRITE | PROT_EXEC), 0);
        std::memcpy(code, bytes, count);
    }
    // The game's own first bytes of a state routine or of Player_AdjustMove, and the bytes that
    // stand there now.
    static std::vector<uint8_t> GameOpening(uint32_t address) {
        const auto bytes = [](const auto& prologue) {
            return std::vector<uint8_t>(std::begin(prologue), std::end(prologue));
        };
        switch (address) {
            case Standin::kPlayerOnFootAddress: return bytes(Standin::kOnFootPrologue);
            case Standin::kPlayerLadderAddress: return bytes(Standin::kLadderPrologue);
            case Standin::kPlayerChainAddress: return bytes(Standin::kChainPrologue);
            case Standin::kPlayerPipeAddress: return bytes(Standin::kPipePrologue);
            default: return bytes(Standin::kAdjustMovePrologue);
        }
    }
    static std::vector<uint8_t> OpeningNow(uint32_t address) {
        const uint8_t* at = Image().At<uint8_t>(address);
        return std::vector<uint8_t>(at, at + GameOpening(address).size());
    }
    std::string Error(const ModHandle* handle) const { return handle->lastErrorText; }
    int Code(const ModHandle* handle) const { return handle->lastErrorCode; }

    ModHandle* mod = nullptr;
    ModHandle* other = nullptr;
};
