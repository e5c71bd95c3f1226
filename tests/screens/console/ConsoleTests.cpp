// The console table called the way a mod calls it, with the loader inside this program over
// the stand-in's console: commands handed to the game (at once or once its console exists),
// typed by the player and dispatched to their mod, taken out of the game's table with their
// blocks freed when their mod unloads and at shutdown, and never a command of the game's own.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/frame/FrameLists.h"
#include "core/mods/ModHandle.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/console/ConsoleCommands.h"
#include "standin/console/GameConsole.h"
#include "standin/memory/Allocator.h"

namespace {

struct Call {
    std::vector<std::string> words;
    void* user;
};
std::vector<Call> calls;

void OXEL_CALL Remember(int argc, char** argv, void* user) {
    Call call{{}, user};
    for (int i = 0; i < argc; ++i) call.words.emplace_back(argv[i]);
    calls.push_back(call);
}

using Words = std::vector<std::string>;

class ConsoleTest : public InProcessLoader {
protected:
    void SetUp() override {
        InProcessLoader::SetUp();
        calls.clear();
        Standin::Allocator::Attach(
            Image().At<Standin::MemTracker>(Standin::kMemTrackerRecordAddress));
        Standin::Console::SetUp(Image());
        first = ModHandle::New();
        first->id = "first";
        second = ModHandle::New();
        second->id = "second";
        // The mod screen's own `mods` command would be in every count here.
        ASSERT_TRUE(Folder().WriteModsFile("skip.txt", "mod_screen\n"));
        ASSERT_TRUE(Boot::Run());
    }
    void TearDown() override {
        ModHandle::Delete(first);
        ModHandle::Delete(second);
        Shutdown::Run();
        EXPECT_EQ(Standin::Console::Release(Image()), std::vector<std::string>{});
    }

    void StartConsole() { ASSERT_TRUE(Standin::Console::Start(Image())); }
    void Type(const std::string& line) {
        Standin::Console::ClearOutput();
        Standin::Console::Type(Image(), line);
    }
    // What the console showed for the last typed line, its echo left out.
    std::string Shown() const {
        const std::string text = Standin::Console::OutputText();
        return text.substr(text.find('\n') + 1);
    }
    Words GameCommands() const {
        Words names = Standin::Console::Commands(Image());
        std::sort(names.begin(), names.end());
        return names;
    }
    static Words With(Words names, std::initializer_list<const char*> more) {
        names.insert(names.end(), more.begin(), more.end());
        std::sort(names.begin(), names.end());
        return names;
    }
    Words Own() const { return With(Standin::Console::OwnCommands(), {}); }
    size_t LoggedCount(const std::string& line) const {
        const std::vector<std::string> lines = LinesFrom();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Names the game files under one bucket, as many as asked.
    static Words SameBucket(size_t count) {
        Words names{"k0"};
        const uint32_t wanted = Standin::Console::BucketOf("k0");
        for (int i = 1; names.size() < count && i < 100000; ++i) {
            const std::string name = "k" + std::to_string(i);
            if (Standin::Console::BucketOf(name.c_str()) == wanted) names.push_back(name);
        }
        return names;
    }

    ModHandle* first = nullptr;
    ModHandle* second = nullptr;
};

TEST_F(ConsoleTest, TheTableIsInstalledWithItsSevenOperations) {
    const ConsoleInterface& table = ConsoleCapability::Table();
    EXPECT_EQ(table.size, 32u);
    EXPECT_EQ(table.AddCommand, &ConsoleCapability::AddCommand);
    EXPECT_EQ(table.SetInputLine, &ConsoleCapability::SetInputLine);
    EXPECT_EQ(LoggedCount("[INFO ] Console interface installed"), 1u);
}

TEST_F(ConsoleTest, AnAddedCommandRunsWhenThePlayerTypesIt) {
    StartConsole();
    int user = 0;
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "greet", &Remember, &user), 1);
    EXPECT_EQ(GameCommands(), With(Own(), {"greet"}));
    Type("greet the \"whole world\"");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words, (Words{"greet", "the", "whole world"}));
    EXPECT_EQ(calls[0].user, &user);
    // A mod running the line runs it the same way.
    ConsoleCapability::Execute(first, "greet again");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].words, (Words{"greet", "again"}));
}

TEST_F(ConsoleTest, BadNamesAndHandlersAreRefusedAndNothingIsHandedToTheGame) {
    StartConsole();
    const std::string longest(63, 'n');
    const std::string tooLong(64, 'n');
    struct Case {
        const char* name;
        OxelCommandFunction fn;
        int expected;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, &Remember, 0},
             {"", &Remember, 0},
             {"fine", nullptr, 0},
             {tooLong.c_str(), &Remember, 0},
             {"tab\there", &Remember, 0},
             {"line\nend", &Remember, 0},
             {"bell\x07", &Remember, 0},
             {"del\x7F", &Remember, 0},
             {"c1\xC2\x85", &Remember, 0},       // U+0085, a C1 control
             {"cut\xC3", &Remember, 0},          // a sequence that stops short
             {"over\xC0\xAF", &Remember, 0},     // an overlong '/'
             {"sur\xED\xA0\x80", &Remember, 0},  // an encoded surrogate
             {longest.c_str(), &Remember, 1},
             {"caf\xC3\xA9", &Remember, 1},
         }) {
        EXPECT_EQ(ConsoleCapability::AddCommand(first, c.name, c.fn, nullptr), c.expected)
            << (c.name ? c.name : "(null)");
    }
    EXPECT_EQ(GameCommands(), With(Own(), {longest.c_str(), "caf\xC3\xA9"}));
    EXPECT_EQ(ConsoleCommands::Commands().size(), 2u);
    // A handle without the tag does nothing.
    char notAHandle[64] = {};
    EXPECT_EQ(ConsoleCapability::AddCommand(reinterpret_cast<ModHandle*>(notAHandle), "other", &Remember,
                                            nullptr),
              0);
    EXPECT_EQ(ConsoleCommands::Commands().count("other"), 0u);
}

TEST_F(ConsoleTest, ACommandAddedBeforeTheConsoleExistsIsHandedOverByTheFrameCallback) {
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "early", &Remember, nullptr), 1);
    RunFrame();  // no console yet: the name waits
    // Without a console no line runs; printing needs only the game's routine.
    Standin::Console::ClearOutput();
    ConsoleCapability::Execute(first, "early");
    ConsoleCapability::Print(first, 0, "before the console\n");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Standin::Console::OutputText(), "before the console\n");
    StartConsole();
    EXPECT_EQ(GameCommands(), Own());
    RunFrame();
    EXPECT_EQ(GameCommands(), With(Own(), {"early"}));
    RunFrame();  // handed over once only
    EXPECT_EQ(GameCommands(), With(Own(), {"early"}));
    Type("early 1");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].words, (Words{"early", "1"}));
}

// The game's own command of a name is never the loader's to take out: not when the mod
// that asked for the name unloads, not at shutdown.
TEST_F(ConsoleTest, ANameTheGameAnswersAlreadyStaysTheGamesOwn) {
    StartConsole();
    const std::string warning =
        "[WARN ] The console already answers to 'echo', so a mod's command of that name will "
        "not run - pick another";
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "echo", &Remember, nullptr), 1);
    EXPECT_EQ(ConsoleCapability::AddCommand(second, "echo", &Remember, nullptr), 1);
    RunFrame();
    EXPECT_EQ(LoggedCount(warning), 1u);
    Type("echo still the game's");
    EXPECT_EQ(Shown(), "still the game's\n");
    EXPECT_TRUE(calls.empty());

    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    ModHandle::Unload(second);
    ModHandle::Unload(first);
    EXPECT_EQ(GameCommands(), Own());
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    Type("echo after the unload");
    EXPECT_EQ(Shown(), "after the unload\n");
}

TEST_F(ConsoleTest, TheLaterAddOwnsANameAndOnlyItsUnloadTakesTheCommandOut) {
    StartConsole();
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    int firstUser = 1;
    int secondUser = 2;
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "shared", &Remember, &firstUser), 1);
    EXPECT_EQ(ConsoleCapability::AddCommand(second, "shared", &Remember, &secondUser), 1);
    ModHandle::Unload(first);
    Type("shared");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].user, &secondUser);

    ModHandle::Unload(second);
    EXPECT_EQ(GameCommands(), Own());
    EXPECT_TRUE(ConsoleCommands::Commands().empty());
    // Node, name holder, name and body all went back to the game's allocator.
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(Standin::Allocator::ForeignFrees(), 0u);
    // The drop finds nothing the second time.
    ModHandle::Unload(second);
    Type("shared");
    EXPECT_EQ(Shown(), "Unknown command \"shared\"\n");
}

TEST_F(ConsoleTest, ARemovedCommandSaysItIsGoneAndComesBackWithoutANewRegistration) {
    StartConsole();
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "fleeting", &Remember, nullptr), 1);
    const Standin::GameCommandNode* node = Standin::Console::Get(Image())->buckets
        [Standin::Console::BucketOf("fleeting")];
    ConsoleCapability::RemoveCommand(first, "fleeting");
    Type("fleeting");
    const std::vector<Standin::Console::Shown> shown = Standin::Console::Output();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, 1);
    EXPECT_EQ(shown[1].text, "fleeting is not available: the mod that added it is gone\n");
    EXPECT_TRUE(calls.empty());

    // Any mod may remove it; adding it again reuses the game's registration.
    EXPECT_EQ(ConsoleCapability::AddCommand(second, "fleeting", &Remember, nullptr), 1);
    EXPECT_EQ(Standin::Console::Get(Image())->buckets[Standin::Console::BucketOf("fleeting")],
              node);
    Type("fleeting");
    EXPECT_EQ(calls.size(), 1u);
}

// Shutdown takes out every command the game was handed by the loader, also one whose map
// entry a mod removed: the game must not keep a handler inside the unloaded library.
TEST_F(ConsoleTest, ShutdownLeavesTheGameOnlyItsOwnCommands) {
    StartConsole();
    const size_t blocks = Standin::Allocator::LiveBlocks().size();
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "kept", &Remember, nullptr), 1);
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "removed", &Remember, nullptr), 1);
    EXPECT_EQ(ConsoleCapability::AddCommand(second, "version", &Remember, nullptr), 1);
    ConsoleCapability::RemoveCommand(first, "removed");
    Shutdown::Run();
    EXPECT_EQ(GameCommands(), Own());
    EXPECT_EQ(Standin::Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(ConsoleCapability::Table().size, 0u);
    Type("version");
    EXPECT_EQ(Shown(), "Morvanth 1.0.3\n");
}

TEST_F(ConsoleTest, NodesAreUnlinkedFromTheHeadTheMiddleAndTheEndOfABucket) {
    StartConsole();
    const Words names = SameBucket(5);
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
        EXPECT_EQ(ConsoleCapability::AddCommand(first, name.c_str(), &Remember, nullptr), 1);
    }
    // The game files each new name first: names[4] heads the bucket, names[0] ends it.
    for (const std::string& gone : {names[2], names[4], names[0]}) {
        EXPECT_EQ(ConsoleCapability::AddCommand(second, gone.c_str(), &Remember, nullptr), 1);
    }
    ModHandle::Unload(second);
    EXPECT_EQ(GameCommands(), With(Own(), {names[1].c_str(), names[3].c_str()}));
    for (const std::string& name : {names[1], names[3]}) Type(name);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].words, (Words{names[3]}));
    // TearDown's release walks the bucket and checks every link back.
}

TEST_F(ConsoleTest, TimeScaleZeroRunsAsATinyScaleAndIsLoggedOnce) {
    StartConsole();
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "com_time_scale", &Remember, nullptr), 1);
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "com_time_scale_max", &Remember, nullptr), 1);
    const std::pair<const char*, Words> cases[] = {
        {"com_time_scale 0", {"com_time_scale", "0.0001"}},
        {"COM_TIME_SCALE    \t 0.0", {"com_time_scale", "0.0001"}},
        {"com_time_scale stop", {"com_time_scale", "0.0001"}},
        {"com_time_scale", {"com_time_scale"}},
        {"com_time_scale   ", {"com_time_scale"}},
        {"com_time_scale 0.5", {"com_time_scale", "0.5"}},
        {"com_time_scale_max 0", {"com_time_scale_max", "0"}},
    };
    for (const auto& [line, words] : cases) {
        calls.clear();
        ConsoleCapability::Execute(first, line);
        ASSERT_EQ(calls.size(), 1u) << line;
        EXPECT_EQ(calls[0].words, words) << line;
    }
    EXPECT_EQ(LoggedCount("[INFO ] com_time_scale 0 would stop the game dead; running "
                          "'com_time_scale 0.0001'"),
              1u);
}

TEST_F(ConsoleTest, TheInputLineAndTheOpenFlagAreTheGamesOwn) {
    char* line = Image().At<char>(Standin::kConsoleInputLineAddress);
    const uint32_t& length = *Image().At<uint32_t>(Standin::kConsoleInputLengthAddress);
    const std::string text(300, 'x');
    ConsoleCapability::SetInputLine(first, text.c_str());
    EXPECT_EQ(std::string(line), text.substr(0, 255));
    EXPECT_EQ(length, 255u);
    ConsoleCapability::SetInputLine(first, "say hi");
    EXPECT_EQ(std::string(line), "say hi");
    EXPECT_EQ(length, 6u);
    ConsoleCapability::SetInputLine(first, nullptr);
    EXPECT_EQ(std::string(line), "say hi");

    uint8_t& open = *Image().At<uint8_t>(Standin::kConsoleOpenAddress);
    EXPECT_EQ(ConsoleCapability::IsOpen(first), 0);
    ConsoleCapability::SetOpen(first, 5);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(ConsoleCapability::IsOpen(first), 1);
    ConsoleCapability::SetOpen(first, 0);
    EXPECT_EQ(open, 0);
}

// The game calling the loader's handler with what its node holds, the way its tokenizer
// would for a line it could not split: nothing is read through a missing argv, nothing runs
// and nothing is shown; a name the map no longer has gets the not-available line.
TEST_F(ConsoleTest, TheGamesCallOfTheHandlerIsCheckedBeforeAnythingRuns) {
    StartConsole();
    EXPECT_EQ(ConsoleCapability::AddCommand(first, "probe", &Remember, nullptr), 1);
    const Standin::GameCommandNode* node =
        Standin::Console::Get(Image())->buckets[Standin::Console::BucketOf("probe")];
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->body, nullptr);
    const Standin::GameCommandHandler handler = node->body->handler;
    char probe[] = "probe";
    char gone[] = "gone";
    char* named[] = {probe, nullptr};
    char* unnamed[] = {nullptr, probe};
    char* stranger[] = {gone, nullptr};
    struct Case {
        const char* what;
        int argc;
        char** argv;
        const char* shown;
        size_t runs;
    };
    for (const Case& c : std::vector<Case>{
             {"argc 0", 0, named, "", 0},
             {"argc below 0", -1, named, "", 0},
             {"argv null", 1, nullptr, "", 0},
             {"argv[0] null", 2, unnamed, "", 0},
             {"a name the map lacks", 1, stranger,
              "gone is not available: the mod that added it is gone\n", 0},
             {"its own name", 1, named, "", 1},
         }) {
        calls.clear();
        Standin::Console::ClearOutput();
        handler(c.argc, c.argv);
        EXPECT_EQ(Standin::Console::OutputText(), c.shown) << c.what;
        EXPECT_EQ(calls.size(), c.runs) << c.what;
    }
}

TEST_F(ConsoleTest, PrintHandsTheTextAndTheKindToTheGame) {
    StartConsole();
    Standin::Console::ClearOutput();
    ConsoleCapability::Print(first, 2, "100% sure %s\n");
    ConsoleCapability::Print(first, 0, nullptr);
    const std::vector<Standin::Console::Shown> shown = Standin::Console::Output();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 2);
    EXPECT_EQ(shown[0].text, "100% sure %s\n");
}

}  // namespace
