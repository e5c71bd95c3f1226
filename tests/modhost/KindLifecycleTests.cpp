// An object kind's life inside the booted loader: a test-only registrant installs into the
// placement slot as the capabilities that define kinds will, its kinds get the first ids of
// the process, the stand-in's rooms reach their handlers through the slot, unloading the
// owner withdraws them, and shutdown gives the game its routine back.
#include "InProcessLoader.h"
#include "KindRoom.h"
#include "core/mods/KindRegistry.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"

namespace {

using namespace KindTest;

constexpr uint32_t kBonus = 9;

class KindLifecycle : public InProcessLoader {
protected:
    void TearDown() override { Shutdown::Run(); }

    static uint32_t& Slot() { return *Image().At<uint32_t>(Standin::kPlacementSlotAddress); }
    static void Build(Room& room) { Standin::RoomObjects::Build(Image(), room.Body()); }
};

TEST_F(KindLifecycle, KindsAreBuiltUntilTheirOwnerUnloadsAndTheSlotIsPutBackAtShutdown) {
    const uint32_t gameRoutine =
        static_cast<uint32_t>(Image().Address(Standin::kPlacementCreateAddress));
    const uint32_t dispatch =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&KindRegistry::Dispatch));
    ASSERT_EQ(Slot(), gameRoutine);
    ASSERT_TRUE(Boot::Run());
    ASSERT_TRUE(KindRegistry::InstallSlot());
    EXPECT_EQ(Slot(), dispatch);

    ModHandle* owner = ModHandle::New();
    ModHandle* other = ModHandle::New();
    EXPECT_EQ(KindRegistry::Register(owner, "crate", &Create, &Borrow), 100u);
    EXPECT_EQ(KindRegistry::Register(other, "spring", &Create, nullptr), 101u);

    Room room({kBonus, 100, 101});
    Build(room);
    EXPECT_EQ(GameBuilt(), std::vector<const void*>{room.Placement(0)});
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"create", room.Body(), room.Placement(1), 100},
                                             {"create", room.Body(), room.Placement(2), 101}}));

    // The game puts a routine of its own in the slot; the next frame takes it back.
    Slot() = gameRoutine;
    RunFrame();
    EXPECT_EQ(Slot(), dispatch);

    const size_t running = LinesFrom().size();
    ModHandle::Unload(owner);
    Calls().clear();
    Standin::RoomObjects::Reset();
    Build(room);
    EXPECT_EQ(GameBuilt(), std::vector<const void*>{room.Placement(0)});
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"create", room.Body(), room.Placement(2), 101}}));
    EXPECT_EQ(LinesFrom(running),
              std::vector<std::string>{
                  "[WARN ] Placements of kind 100 are not built: no mod defines that kind"});
    EXPECT_EQ(KindRegistry::Register(other, "crate", &Create, nullptr), 102u);

    Shutdown::Run();
    EXPECT_EQ(Slot(), gameRoutine);
    Calls().clear();
    Standin::RoomObjects::Reset();
    Room plain({kBonus});
    Build(plain);
    EXPECT_EQ(GameBuilt(), std::vector<const void*>{plain.Placement(0)});
    EXPECT_TRUE(Calls().empty());
    ModHandle::Delete(owner);
    ModHandle::Delete(other);
}

}  // namespace
