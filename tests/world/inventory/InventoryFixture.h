// What the inventory tests share: the loader booted inside the test program, the stand-in's
// level loaded with its player, two mods' handles, a small bonus type table of the game's,
// and the game's inventory code as bytes to compare.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "platform/posix/PosixControl.h"
#include "standin/world/inventory/InventoryRoutines.h"
#include "standin/world/level/Level.h"
#include "standin/world/level/LevelControlRoutines.h"
#include "world/inventory/InventoryCapability.h"

class InventoryTest : public InProcessLoader {
protected:
    // A row is 0x118 bytes; the last field AddType writes, at 0x114, takes its final four.
    static constexpr uint32_t kTypeSize = 280;
    static constexpr uint32_t kTypeTableAddress = 0x69148C;
    static constexpr uint32_t kTypeCountAddress = 0x691490;

    void SetUp() override {
        InProcessLoader::SetUp();
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Standin::Level::Load(Image(), Standin::LevelControl::kKnownLevels[0]));
        player = Standin::Level::Run(Image())->player;
        ASSERT_NE(player, nullptr);
        v = InventoryCapability::Table();
        ASSERT_EQ(v.size, sizeof v);
        // Read before the overwrite below, because TearDown has to write them back: `types` dies
        // with the test object and the game would be left pointing at freed rows.
        gameTable = *Image().At<uint32_t>(kTypeTableAddress);
        gameCount = *Image().At<int32_t>(kTypeCountAddress);
        AddType("Key", "key", 0, 30.0f, 50);
        AddType("Torch", "torch", 0x2, 10.0f, 5, 4.0f);
        AddType("Lamp", "lamp", 0, 20.0f, 7);
        *Image().At<uint32_t>(kTypeTableAddress) =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(types.data()));
        *Image().At<int32_t>(kTypeCountAddress) = static_cast<int32_t>(types.size() / kTypeSize);
        // Taken after the boot and before the test body, so it is the baseline for whatever a test
        // does to the code.
        code = Code();
    }
    void TearDown() override {
        PosixControl::RefuseProtectionChangeAt(nullptr);
        // The drops need live handles, so they come before the deletes; they also run while the
        // level is still loaded. A test may have dropped a mod already, so this can be its second
        // drop.
        InventoryCapability::DropMod(*first);
        InventoryCapability::DropMod(*second);
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        *Image().At<uint32_t>(kTypeTableAddress) = gameTable;
        *Image().At<int32_t>(kTypeCountAddress) = gameCount;
    }

    // A bonus type of the game's table: name, res_id, flags, time, pts_out, burn_time.
    void AddType(const char* name, const char* resId, uint32_t flags, float time, int32_t points,
                 float burn = 0.0f) {
        std::vector<uint8_t> type(kTypeSize, 0);
        std::strcpy(reinterpret_cast<char*>(&type[0]), name);
        std::strcpy(reinterpret_cast<char*>(&type[0x40]), resId);
        // Counts the rows already present, so each row gets its own icon: Key 0x1000, Torch
        // 0x1001, Lamp 0x1002.
        const uint32_t icon = 0x1000 + static_cast<uint32_t>(types.size() / kTypeSize);
        std::memcpy(&type[0x8C], &icon, 4);
        std::memcpy(&type[0xB4], &points, 4);
        std::memcpy(&type[0xDC], &flags, 4);
        std::memcpy(&type[0xF8], &time, 4);
        std::memcpy(&type[0x114], &burn, 4);
        // Growing the vector can move every row. A test that adds a type after SetUp must write
        // the table address and count into the image again.
        types.insert(types.end(), type.begin(), type.end());
    }
    // The index is not checked, and the pointer goes stale at the next AddType.
    uint8_t* Type(int32_t index) { return types.data() + index * kTypeSize; }

    Standin::InventorySlot* PlayerSlots() const { return Standin::Inventory::PlayerSlots(player); }

    // Every byte of the game's inventory routines.
    static std::vector<uint8_t> Code() {
        // The ranges are half-open, 418 + 44 + 149 + 39 bytes, joined in this order into 650.
        std::vector<uint8_t> bytes;
        for (auto [from, to] : {std::pair<uint32_t, uint32_t>{0x4303C0, 0x430562},
                                {0x4316FC, 0x431728},
                                {0x443FEA, 0x44407F},
                                {0x44E728, 0x44E74F}}) {
            const uint8_t* at = Image().At<uint8_t>(from);
            bytes.insert(bytes.end(), at, at + (to - from));
        }
        return bytes;
    }
    // The slot count each of the six immediates holds.
    static std::vector<int> SizeBytes() {
        std::vector<int> sizes;
        for (uint32_t at : {0x430416u, 0x430477u, 0x4304E4u, 0x43052Bu, 0x43170Fu, 0x44E737u}) {
            sizes.push_back(*Image().At<uint8_t>(at));
        }
        return sizes;
    }
    // The expected value for SizeBytes: Sizes(5) is six fives.
    static std::vector<int> Sizes(int count) { return std::vector<int>(6, count); }

    // The slot addresses the game's code gave for that instruction row in the last frame.
    static std::vector<uintptr_t> Visits(int32_t row) {
        const auto& visits = Standin::Inventory::Seen().visits;
        const auto found = visits.find(row);
        return found != visits.end() ? found->second : std::vector<uintptr_t>{};
    }
    // The addresses of `count` slots in a row, 96 bytes apart, to compare with Visits: Run(0x1000,
    // 3) gives 0x1000, 0x1060, 0x10C0.
    static std::vector<uintptr_t> Run(uintptr_t first, int count) {
        std::vector<uintptr_t> run;
        for (int i = 0; i < count; ++i) run.push_back(first + 96u * static_cast<uint32_t>(i));
        return run;
    }
    uintptr_t PlayerSlot(int i) const { return reinterpret_cast<uintptr_t>(&PlayerSlots()[i]); }

    // Writes the name straight into game memory, past the table, and leaves the slot's other
    // fields as they were. The name must be shorter than the field, or it gets no terminator.
    void Name(int slot, const char* name) {
        std::strncpy(PlayerSlots()[slot].name, name, sizeof PlayerSlots()[slot].name);
    }
    std::string SlotName(int slot) {
        InventorySlotRecord record{};
        record.size = sizeof record;
        return v.GetSlot(first, slot, &record) == 1 ? record.name : "<none>";
    }

    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
    Standin::GameEntity* player = nullptr;
    InventoryInterface v{};
    std::vector<uint8_t> types;
    std::vector<uint8_t> code;
    uint32_t gameTable = 0;  // the game's own table, back after the test
    int32_t gameCount = 0;
};
