// The object-kind registry in the game's placement slot: the stand-in builds a room by calling
// whatever the slot holds once per placement, so each placement reaches the game's routine, a
// kind's handler, or nothing, through the path the game itself takes.
#include <sys/mman.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "KindRoom.h"
#include "LogLines.h"
#include "core/frame/FrameCapability.h"
#include "core/frame/FrameLists.h"
#include "core/frame/FrameTestSupport.h"
#include "core/mods/KindRegistry.h"

namespace {

using namespace KindTest;
using FrameTest::Handle;
using Standin::RoomObjects::kObjectBase;

// Game classes of the stand-in's rooms.
constexpr uint32_t kBonus = 9;
constexpr uint32_t kDoor = 2;

uint32_t RoutineValue(const void* routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

// A routine the game writes into the slot in place of its first one.
std::vector<const void*> g_otherGameRoutine;
__attribute__((cdecl)) uint32_t OtherGameRoutine(void*, void* placement) {
    g_otherGameRoutine.push_back(placement);
    return 7;
}

class KindRegistryTest : public FrameTest::FrameFixture {
protected:
    void SetUp() override {
        FrameTest::FrameFixture::SetUp();
        if (HasFatalFailure()) return;
        Calls().clear();
        g_otherGameRoutine.clear();
        gameRoutine = RoutineValue(Address(Standin::kPlacementCreateAddress));
    }
    void TearDown() override {
        KindRegistry::Shutdown();
        FrameTest::FrameFixture::TearDown();
    }

    uint32_t& Slot() const { return *image.At<uint32_t>(Standin::kPlacementSlotAddress); }
    void Build(Room& room) const { Standin::RoomObjects::Build(image, room.Body()); }

    uint32_t gameRoutine = 0;
    const uint32_t dispatch = RoutineValue(reinterpret_cast<const void*>(&KindRegistry::Dispatch));
};

TEST_F(KindRegistryTest, KindsAreBuiltByTheirHandlersAndGameClassesByTheGame) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    EXPECT_EQ(Slot(), dispatch);
    const uint32_t kind = KindRegistry::Register(Handle(1), "crate", &Create, &Borrow);
    const uint32_t other = KindRegistry::Register(Handle(2), "spring", &Create, nullptr);
    ASSERT_NE(kind, 0u);
    EXPECT_EQ(other, kind + 1) << "one counter for every mod";

    Room room({kBonus, kind, kDoor, other});
    Build(room);
    EXPECT_EQ(GameBuilt(), (std::vector<const void*>{room.Placement(0), room.Placement(2)}));
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"create", room.Body(), room.Placement(1), kind},
                                             {"create", room.Body(), room.Placement(3), other}}));
    // The game's answers reach the game's caller; a kind's placement answers 0.
    EXPECT_EQ(Standin::RoomObjects::SlotAnswers(),
              (std::vector<uint32_t>{kObjectBase + 1, 0, kObjectBase + 2, 0}));
}

TEST_F(KindRegistryTest, RegistrationsAreRefusedWithoutWhatTheyNeedOrUnderATakenName) {
    const uint32_t first = KindRegistry::Register(Handle(1), "lamp", &Create, nullptr);
    ASSERT_NE(first, 0u);
    // A name from a mod that runs into a page that is not there, and one without its zero
    // within the longest name.
    auto* pages = static_cast<char*>(
        mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + 0x1000, 0x1000, PROT_NONE), 0);
    char* runsOff = pages + 0x1000 - 4;
    std::memcpy(runsOff, "drum", 4);
    const std::string tooLong(KindRegistry::kMaxNameBytes, 'n');
    struct Case {
        const char* what;
        ModHandle* owner;
        const char* name;
        KindRegistry::Handler create;
    };
    const Case refused[] = {
        {"no owner", nullptr, "fresh", &Create},
        {"no name", Handle(1), nullptr, &Create},
        {"an empty name", Handle(1), "", &Create},
        {"no create handler", Handle(1), "fresh", nullptr},
        {"the same name, same mod", Handle(1), "lamp", &Create},
        {"the same name, another mod", Handle(2), "lamp", &Create},
        {"a name that runs off committed memory", Handle(1), runsOff, &Create},
        {"a name of 256 characters", Handle(1), tooLong.c_str(), &Create},
        {"a name in no memory", Handle(1), pages + 0x1000, &Create},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(KindRegistry::Register(c.owner, c.name, c.create, &Borrow), 0u) << c.what;
    }
    munmap(pages, 0x2000);
    // Names are compared byte for byte; refusals spend no id.
    EXPECT_EQ(KindRegistry::Register(Handle(1), "Lamp", &Create, nullptr), first + 1);
    EXPECT_EQ(KindRegistry::Register(Handle(1), tooLong.substr(1).c_str(), &Create, nullptr),
              first + 2)
        << "255 characters are a name";
}

TEST_F(KindRegistryTest, ADroppedKindsPlacementsAreBuiltByNobodyAndItsIdIsNotGivenAgain) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    const uint32_t dropped = KindRegistry::Register(Handle(1), "crate", &Create, &Borrow);
    const uint32_t kept = KindRegistry::Register(Handle(2), "spring", &Create, nullptr);
    KindRegistry::DropMod(Handle(1));
    KindRegistry::DropMod(Handle(1));  // a second unload finds nothing

    Room room({dropped, kept, kBonus, dropped, kept + 50});
    KindRegistry::AddBorrow(room.Placement(0), kept);
    PosixControl::Reset();
    Build(room);
    // The game never meets a class it does not know, borrowed or not.
    EXPECT_EQ(GameBuilt(), (std::vector<const void*>{room.Placement(2)}));
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"create", room.Body(), room.Placement(1), kept}}));
    // One line for each kind, however many of its placements a room holds.
    EXPECT_EQ(LogLines::FromDebugger(),
              (std::vector<std::string>{
                  "[WARN ] Placements of kind " + std::to_string(dropped) +
                      " are not built: no mod defines that kind",
                  "[WARN ] Placements of kind " + std::to_string(kept + 50) +
                      " are not built: no mod defines that kind",
              }));

    EXPECT_EQ(KindRegistry::Register(Handle(1), "crate", &Create, nullptr), kept + 1)
        << "the name is free again, the id is not";
}

TEST_F(KindRegistryTest, ABorrowingPlacementReachesTheGameThenItsBorrowHandler) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    const uint32_t crate = KindRegistry::Register(Handle(1), "crate", &Create, &Borrow);
    const uint32_t plain = KindRegistry::Register(Handle(1), "plain", &Create, nullptr);
    const uint32_t gone = KindRegistry::Register(Handle(2), "gone", &Create, &Borrow);
    KindRegistry::DropMod(Handle(2));

    Room room({kBonus, kBonus, kBonus, kBonus, kDoor});
    KindRegistry::AddBorrow(room.Placement(0), plain);
    KindRegistry::AddBorrow(room.Placement(0), crate);  // replaces the first pair
    KindRegistry::AddBorrow(room.Placement(1), plain);  // a kind without a borrow handler
    KindRegistry::AddBorrow(room.Placement(2), gone);   // a dropped kind
    KindRegistry::AddBorrow(room.Placement(3), 0);
    KindRegistry::AddBorrow(nullptr, crate);
    Build(room);
    EXPECT_EQ(GameBuilt().size(), 5u);
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"borrow", room.Body(), room.Placement(0), crate}}));
}

TEST_F(KindRegistryTest, APlacementThatCannotBeReadIsOfClassZero) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    ASSERT_NE(KindRegistry::Register(Handle(1), "crate", &Create, nullptr), 0u);
    void* page = mmap(nullptr, 0x1000, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);

    Room room({kBonus, kBonus});
    room.Point(0, page);
    room.Point(1, nullptr);
    Build(room);
    EXPECT_EQ(GameBuilt(), (std::vector<const void*>{page, nullptr}));
    EXPECT_TRUE(Calls().empty());
    munmap(page, 0x1000);
}

TEST_F(KindRegistryTest, WhenTheGameReplacesTheSlotTheNextFramePutsDispatchBack) {
    ASSERT_TRUE(FrameCapability::Install());
    ASSERT_TRUE(KindRegistry::InstallSlot());
    ASSERT_TRUE(KindRegistry::InstallSlot());  // the rearming joins the frame once
    EXPECT_EQ(FrameCallbackList::Size(), 1u);
    const uint32_t kind = KindRegistry::Register(Handle(1), "crate", &Create, nullptr);

    Slot() = RoutineValue(reinterpret_cast<const void*>(&OtherGameRoutine));
    int object = 0;
    RunFrame(&object);
    EXPECT_EQ(Slot(), dispatch);

    Room room({kBonus, kind});
    Build(room);
    EXPECT_EQ(g_otherGameRoutine, std::vector<const void*>{room.Placement(0)});
    EXPECT_TRUE(GameBuilt().empty()) << "the game's first routine is no longer called";
    EXPECT_EQ(Calls().size(), 1u);

    // Shutdown puts back the routine the game wrote last.
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), RoutineValue(reinterpret_cast<const void*>(&OtherGameRoutine)));
}

TEST_F(KindRegistryTest, ShutdownPutsTheSlotBackOnlyWhileItHoldsDispatch) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), gameRoutine);

    // The game took the slot over since: its value stays.
    ASSERT_TRUE(KindRegistry::InstallSlot());
    Slot() = 0x12345678;
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), 0x12345678u);

    // A registry that never armed the slot since touches nothing.
    Slot() = dispatch;
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), dispatch);
    Slot() = gameRoutine;
}

TEST_F(KindRegistryTest, AnEmptySlotIsArmedWithoutForgettingTheGamesRoutine) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    Slot() = 0;  // the game cleared it
    KindRegistry::RearmSlot();
    EXPECT_EQ(Slot(), dispatch);
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), gameRoutine);

    // A slot that was empty when it was first armed is emptied again: Dispatch is not left
    // there for the game to call once the library is gone.
    Slot() = 0;
    ASSERT_TRUE(KindRegistry::InstallSlot());
    EXPECT_EQ(Slot(), dispatch);
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), 0u);
    Slot() = gameRoutine;
}

TEST_F(KindRegistryTest, AGameRoutineThatIsNotThereIsNotCalled) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    const uint32_t kind = KindRegistry::Register(Handle(1), "crate", &Create, &Borrow);
    void* page = mmap(nullptr, 0x1000, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    // The game wrote a routine into its slot that points nowhere; the next frame stores it.
    Slot() = RoutineValue(page);
    KindRegistry::RearmSlot();
    EXPECT_EQ(Slot(), dispatch);

    Room room({kBonus, kind});
    KindRegistry::AddBorrow(room.Placement(0), kind);
    Build(room);
    EXPECT_TRUE(GameBuilt().empty());
    EXPECT_EQ(Calls(), (std::vector<Handled>{{"borrow", room.Body(), room.Placement(0), kind},
                                             {"create", room.Body(), room.Placement(1), kind}}));
    KindRegistry::Shutdown();
    EXPECT_EQ(Slot(), RoutineValue(page));
    munmap(page, 0x1000);
    Slot() = gameRoutine;
}

TEST_F(KindRegistryTest, ASlotThatCannotBeReadOrWrittenFailsTheInstallAndIsLeftAlone) {
    PosixControl::RefuseProtectionChange(true);
    EXPECT_FALSE(KindRegistry::InstallSlot());
    PosixControl::RefuseProtectionChange(false);
    EXPECT_EQ(Slot(), gameRoutine);

    uint8_t* page = reinterpret_cast<uint8_t*>(
        image.Address(Standin::kPlacementSlotAddress) & ~uintptr_t{0xFFF});
    ASSERT_EQ(mprotect(page, 0x1000, PROT_NONE), 0);
    EXPECT_FALSE(KindRegistry::InstallSlot());
    KindRegistry::RearmSlot();
    KindRegistry::Shutdown();
    ASSERT_EQ(mprotect(page, 0x1000, PROT_READ | PROT_WRITE), 0);
    EXPECT_EQ(Slot(), gameRoutine);
    EXPECT_EQ(FrameCallbackList::Size(), 0u);
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>(
                  2, "[ERROR] The placement slot is not where it was reversed from"));
}

// Handlers that register while they run, and one that throws.
uint32_t g_registeredInside = 0;
void RegisteringCreate(void* room, void* placement, uint32_t kind) {
    Create(room, placement, kind);
    g_registeredInside = KindRegistry::Register(Handle(3), "made inside", &Create, nullptr);
    KindRegistry::AddBorrow(placement, kind);
}
void ThrowingCreate(void*, void*, uint32_t) { throw std::runtime_error("the handler broke"); }

TEST_F(KindRegistryTest, AHandlerMayRegisterWhileItRunsAndOneThatThrowsCostsItsPlacementOnly) {
    ASSERT_TRUE(KindRegistry::InstallSlot());
    const uint32_t registering =
        KindRegistry::Register(Handle(1), "registering", &RegisteringCreate, nullptr);
    const uint32_t throwing = KindRegistry::Register(Handle(1), "throwing", &ThrowingCreate, nullptr);
    PosixControl::Reset();

    Room room({registering, throwing, kBonus});
    Build(room);
    EXPECT_EQ(g_registeredInside, throwing + 1);
    EXPECT_EQ(GameBuilt(), std::vector<const void*>{room.Placement(2)});
    EXPECT_EQ(LogLines::FromDebugger(),
              std::vector<std::string>{
                  "[ERROR] Lost building a placement of a room: the handler broke"});
}

}  // namespace
