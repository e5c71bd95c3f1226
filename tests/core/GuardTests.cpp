// The guard at every way into the loader, with allocations made to fail for real by this
// program's own operator new: what a guarded call answers and logs, and the core operations
// and shared helpers as a mod reaches them through its record, each answering its failure
// value while memory is short and working again after.
#include <stdexcept>
#include <string>

#include "FailingAllocator.h"
#include "ModFixture.h"
#include "core/crash/Guard.h"
#include "core/mods/CoreOperations.h"
#include "core/mods/ModError.h"
#include "core/mods/ReleaseList.h"
#include "core/mods/ReleaseSlots.h"
#include "core/text/Paths.h"

namespace {

// Something that allocates and that the compiler may not leave out.
std::vector<char> g_kept;
void Allocate() { g_kept = std::vector<char>(64, 'x'); }

class GuardTest : public ModFixture {
protected:
    void TearDown() override {
        FailingAllocator::Disarm();
        ModFixture::TearDown();
    }
};

TEST_F(GuardTest, AThrowingBodyAnswersTheFailureValueAndTheLineSaysWhatWasLost) {
    const struct {
        const char* name;
        void (*body)();
        const char* line;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); },
         "[ERROR] Lost the test's work: out of memory"},
        {"standard exception", [] { throw std::runtime_error("the archive moved"); },
         "[ERROR] Lost the test's work: the archive moved"},
        {"anything else", [] { throw 42; },
         "[ERROR] Lost the test's work: an exception of unknown type"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(Guard::Run("the test's work", -1, [&] {
                      c.body();
                      return 7;
                  }),
                  -1)
            << c.name;
        expected.push_back(c.line);
    }
    EXPECT_EQ(Guard::Run("the test's work", -1, [] { return 7; }), 7);
    EXPECT_EQ(Lines(), expected);
}

TEST_F(GuardTest, AnExceptionTextTooLongIsCutAndAttemptHandsTheReasonBackUnlogged) {
    const std::string longText(400, 'e');
    Guard::Reason reason;
    EXPECT_FALSE(Guard::Attempt(reason, [&] { throw std::runtime_error(longText); }));
    EXPECT_EQ(std::string(reason.text), longText.substr(0, Guard::Reason::kSize - 1));
    EXPECT_TRUE(Guard::Attempt(reason, [] {}));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(GuardTest, WhenTheLineCannotBeWrittenEitherNothingEscapes) {
    // The body's allocation fails, then the log's own (the debugger capture of the test build)
    // and its fallback's: the loss goes unrecorded there, but the caller gets its value.
    FailingAllocator::FailAt(1, 3);
    EXPECT_EQ(Guard::Run("the test's work", 0, [] {
                  Allocate();
                  return 1;
              }),
              0);
    EXPECT_EQ(FailingAllocator::Failures(), 3u);

    // With the fallback's allocation left to succeed, its fixed text reaches the debugger.
    FailingAllocator::FailAt(1, 2);
    Guard::Run("the test's work", [] { Allocate(); });
    FailingAllocator::Disarm();
    EXPECT_EQ(PosixControl::DebugOutput().back(),
              "Vestrel lost work to an exception and could not log it\n");
}

// ---- The core operations and helpers, as a mod reaches them --------------------------------

class OperationGuardTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        mod = NewHandle("tester", "2.3.4");
        ModApi::Build(mod);
    }

    ModHandle* mod = nullptr;
};

TEST_F(OperationGuardTest, GetLoaderDirectoryAnswersEmptyWhileMemoryIsShortAndTheFolderAfter) {
    PosixControl::OverrideModuleFileName(nullptr, u"C:\\Games\\Morvanth\\Vestrel.dll");
    ASSERT_TRUE(Paths::Init());

    FailingAllocator::FailAt(1);
    EXPECT_STREQ(mod->host.GetLoaderDirectory(), "");
    EXPECT_EQ(FailingAllocator::Failures(), 1u);
    EXPECT_STREQ(mod->host.GetLoaderDirectory(), "C:\\Games\\Morvanth");
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "[ERROR] Lost a mod's call of GetLoaderDirectory: out of memory"});
}

TEST_F(OperationGuardTest, LogLosesOnlyTheLineItCouldNotWrite) {
    // The test build's debugger capture allocates for every line: the mod's line reaches the
    // file before that fails, and the loss is logged after it.
    FailingAllocator::FailAt(1);
    mod->host.Log(mod, OXEL_LOG_INFO, "while memory is short");
    mod->host.Log(mod, OXEL_LOG_WARN, "after");
    EXPECT_EQ(FailingAllocator::Failures(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[INFO ] [tester] while memory is short",
                           "[ERROR] Lost a mod's call of Log: out of memory",
                           "[WARN ] [tester] after",
                       }));
}

// The handle is made with room for the longest error, so keeping one needs no memory; a
// handle whose room cannot be made is not made at all.
TEST_F(OperationGuardTest, SetErrorKeepsItsTextInTheRoomTheHandleWasMadeWith) {
    const std::string longest(ModError::kMaxText - 4, 'm');
    ModError::Set(mod, OXEL_ERROR_NOT_FOUND, "an older error");

    FailingAllocator::FailAt(1);
    ModError::Set(mod, OXEL_ERROR_BAD_ARGUMENT, "bad %s", longest.c_str());
    const unsigned failures = FailingAllocator::Failures();
    FailingAllocator::Disarm();
    EXPECT_EQ(failures, 0u);
    EXPECT_EQ(mod->host.GetLastErrorCode(mod), OXEL_ERROR_BAD_ARGUMENT);
    EXPECT_EQ(std::string(mod->host.GetLastErrorText(mod)), "bad " + longest);

    FailingAllocator::FailAt(2);
    EXPECT_THROW(ModHandle::New(), std::bad_alloc);
    EXPECT_EQ(FailingAllocator::Failures(), 1u);
    EXPECT_TRUE(Lines().empty());
}

int g_released = 0;
void OXEL_CALL CountRelease(uint32_t argument) { g_released += static_cast<int>(argument); }

TEST_F(OperationGuardTest, ARegistrationWhoseEntryCannotBeKeptAnswersZeroAndUsesNoId) {
    g_released = 0;
    FailingAllocator::FailAt(1);
    EXPECT_EQ(ReleaseList::Register(*mod, &CountRelease, 1), 0u);
    EXPECT_EQ(FailingAllocator::Failures(), 1u);
    EXPECT_TRUE(mod->releases.empty());

    EXPECT_EQ(ReleaseList::Register(*mod, &CountRelease, 10), 1u);
    EXPECT_EQ(ReleaseList::Register(*mod, &CountRelease, 100), 2u);
    ReleaseSlots::Release(mod, 1);
    EXPECT_EQ(g_released, 10);
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "[ERROR] Lost a mod's registration (its release entry could not be "
                           "kept): out of memory"});
}

// A release function of the loader's own that runs out of memory.
void OXEL_CALL AllocatingRelease(uint32_t) { Allocate(); }

TEST_F(OperationGuardTest, AReleaseThatThrowsAnswersTheModAndTheOtherEntriesStay) {
    g_released = 0;
    ASSERT_EQ(ReleaseList::Register(*mod, &CountRelease, 1), 1u);
    ASSERT_EQ(ReleaseList::Register(*mod, &AllocatingRelease, 0), 2u);
    ASSERT_EQ(ReleaseList::Register(*mod, &CountRelease, 100), 3u);

    FailingAllocator::FailAt(1);
    ReleaseSlots::ReleaseKeepError(mod, 2);
    EXPECT_EQ(FailingAllocator::Failures(), 1u);
    ASSERT_EQ(mod->releases.size(), 2u);

    // At unload one release that throws does not keep the others from running.
    ASSERT_EQ(ReleaseList::Register(*mod, &AllocatingRelease, 0), 4u);
    FailingAllocator::FailAt(1);
    ReleaseList::ReleaseAll(mod->releases);
    EXPECT_EQ(g_released, 101);
    EXPECT_TRUE(mod->releases.empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "[ERROR] Lost a mod's call of Release: out of memory",
                           "[ERROR] Lost a release function of a mod being unloaded: out of "
                           "memory",
                       }));
}

}  // namespace
