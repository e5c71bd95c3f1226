// A real mod from a real archive changes the current room of a loaded level in its OxelInit;
// its unload, through the loader's own unload sequence, leaves every byte of the level as the
// mod found it.
#include <algorithm>

#include "RoomsFixture.h"
#include "modhost/ModHost.h"

namespace {

class RoomMod : public InProcessLoader {
protected:
    void TearDown() override {
        if (Standin::Level::Loaded(Image())) Standin::Level::Free(Image());
        Shutdown::Run();
    }
    static std::vector<std::string> Changed(const Standin::Level::Snapshot& before) {
        return Standin::Level::Differences(before, Standin::Level::Take(Image()));
    }
};

TEST_F(RoomMod, AModsRoomChangesAreUndoneByItsUnload) {
    ASSERT_TRUE(Standin::Level::Load(Image(), "levels/rooms.lvl"));
    const Standin::Level::Snapshot before = Standin::Level::Take(Image());
    Install({"room_builder"});
    ASSERT_TRUE(Boot::Run());
    // Library mods come up on the loading screen, when the game registers its menus.
    Standin::LoadingScreen::Show(Image());
    RegisterMenus();
    Standin::LoadingScreen::Hide(Image());
    ASSERT_EQ(ModHost::Loaded().size(), 1u);
    const std::vector<std::string> lines = LinesFrom();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] [room_builder] box 3 (code 0), changed 1, triangle 2, cell 1, "
                        "grid 1"),
              lines.end());
    const Standin::RoomBody& body = Standin::Level::Object(Image())->currentRoom->body;
    ASSERT_EQ(body.boxCount, 4);
    EXPECT_EQ(body.boxes[3].word0, 77);
    EXPECT_EQ(body.boxes[0].word0, 78);
    EXPECT_EQ(body.lightTriangleCount, 3);
    EXPECT_EQ(body.cells[3][2].character, 'X');
    EXPECT_EQ(body.cells[1][39].character, '#');
    EXPECT_NE(Changed(before), std::vector<std::string>{});

    ModHandle::Unload(ModHost::Loaded()[0]);
    EXPECT_EQ(Changed(before), std::vector<std::string>{});
}

}  // namespace
