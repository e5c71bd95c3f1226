// What the room tests share: the loader booted inside the test program over the stand-in's
// level, loaded, two mods' handles, the world table's room slots, and the level's records as
// the game lays them out.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "api/OxelHost.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "standin/memory/Allocator.h"
#include "standin/world/level/Level.h"
#include "world/world/RoomParts.h"
#include "world/world/WorldCapability.h"

// Boots the loader, loads a level and gives each test two mod handles and a copy of the world
// table, whose slots are called directly. A test changes the level through a slot and then looks
// at the level's own memory, either at a single record or by comparing snapshots. The byte helpers
// return copies, so what they took before a change can be compared after it. Teardown undoes both
// mods' changes before the level goes, since the undoing writes into it.
class RoomsTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        ASSERT_TRUE(Boot::Run());
        ASSERT_TRUE(Standin::Level::Load(Image(), "levels/rooms.lvl"));
        w = WorldCapability::Table();
        // A size that differs would mean that the table and this header disagree about the slots.
        ASSERT_EQ(w.size, sizeof w);
    }
    // GoogleTest runs this even after a failed ASSERT in SetUp, hence the check for a loaded
    // level. The handles are deleted only after their drops have used them. A test may already
    // have dropped one, so a second drop must do no harm.
    void TearDown() override {
        Drop(first);
        Drop(second);
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
    }

    // The mod's unload as far as the room parts go.
    static void Drop(ModHandle* handle) { RoomParts::DropMod(*handle); }

    // A reference into the live level; the index must be a room that exists, as nothing is checked
    // here.
    static Standin::RoomBody& Body(int32_t index) {
        return Standin::Level::RoomAt(Image(), index)->body;
    }
    static int32_t CurrentIndex() {
        const Standin::GameLevel* level = Standin::Level::Object(Image());
        // Pointer subtraction counts entries, so this holds only while the current room lies
        // inside the level's array.
        return static_cast<int32_t>(level->currentRoom - level->rooms);
    }
    static std::vector<uint8_t> Bytes(const void* from, size_t length) {
        const auto* bytes = static_cast<const uint8_t*>(from);
        return std::vector<uint8_t>(bytes, bytes + length);
    }
    static std::vector<uint8_t> Boxes(int32_t index) {
        const Standin::RoomBody& body = Body(index);
        return Bytes(body.boxes, static_cast<size_t>(body.boxCount) * sizeof(Standin::RoomBox));
    }
    static std::vector<uint8_t> Triangles(int32_t index) {
        const Standin::RoomBody& body = Body(index);
        return Bytes(body.lightTriangles,
                     static_cast<size_t>(body.lightTriangleCount) * sizeof(Standin::LightTriangle));
    }
    static std::vector<uint8_t> Cells(int32_t index) {
        return Bytes(Body(index).cells, sizeof Body(index).cells);
    }
    static std::vector<std::string> Changed(const Standin::Level::Snapshot& before) {
        return Standin::Level::Differences(before, Standin::Level::Take(Image()));
    }

    static RoomBoxRecord Box(int32_t word0, float value) {
        RoomBoxRecord box{};
        box.size = sizeof box;
        box.word0 = word0;
        for (float& v : box.values) v = value;
        return box;
    }
    static LightTriangleRecord Triangle(uint32_t word) {
        LightTriangleRecord triangle{};
        triangle.size = sizeof triangle;
        for (uint32_t& w : triangle.words) w = word;
        return triangle;
    }

    ::WorldInterface w{};
    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};
