// The game's console routines, called through their addresses in the game's calling forms:
// commands registered as tracked nodes in their buckets, found, run with argc and argv from
// a typed line, text written through a printf format, and the table let go at exit with
// every block back in the allocator, or the damage named.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/console/GameConsole.h"
#include "MappedGame.h"
#include "RoutineProbe.h"

namespace {

using namespace Standin;

using WriteRoutine = void(__attribute__((cdecl))*)(int kind, const char* format, ...);
using RegisterRoutine = void(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                         const char* name,
                                                         GameCommandHandler handler);
using FindRoutine = GameCommandNode*(__attribute__((fastcall))*)(void* table, uint32_t zero,
                                                                 const char* name);

// Filled by Remember and compared by the tests. It sits at file scope because a command handler is
// a plain function pointer with no room for a context argument, so SetUp has to empty it before
// each test.
std::vector<std::vector<std::string>> calls;

// Stands in as the handler of the test commands. The words are copied into strings, so a test can
// compare them after the call whatever becomes of the argv storage. It also checks that argv ends
// in a null pointer at index argc, as main's argv does.
__attribute__((cdecl)) void Remember(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i]);
    EXPECT_EQ(argv[argc], nullptr);
    calls.push_back(words);
}

// Narrows a pointer to the 32-bit word the probe passes or reads back. It keeps only the low 32
// bits, so it is exact only for addresses that fit in them.
uint32_t Word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

class ConsoleRoutines : public MappedGame {
protected:
    // The order matters: the base class's SetUp comes before anything that uses the image, and the
    // console pointer can only be read once Start has made the console.
    void SetUp() override {
        MappedGame::SetUp();
        calls.clear();
        ASSERT_TRUE(Console::Start(image));
        console = Console::Get(image);
        ASSERT_NE(console, nullptr);
    }

    // In fastcall the first two words travel in ecx and edx. The zero fills edx, so that name and
    // handler land on the stack.
    void Register(const char* name, GameCommandHandler handler = &Remember) {
        reinterpret_cast<RegisterRoutine>(image.Address(kCmdRegisterAddress))(console, 0, name,
                                                                              handler);
    }
    // Takes the bucket array rather than the console record as its first argument, unlike
    // Register.
    GameCommandNode* Find(const char* name) {
        return reinterpret_cast<FindRoutine>(image.Address(kConsoleFindCommandAddress))(
            console->buckets, 0, name);
    }
    // Two names the game files under one bucket.
    static std::pair<std::string, std::string> SameBucket() {
        // Tries the two-letter names in order against the bucket of "aa", skipping "aa" itself,
        // and stops at the first match. Searching keeps the tests free of any fixed knowledge of
        // the hash.
        const uint32_t wanted = Console::BucketOf("aa");
        for (char a = 'a'; a <= 'z'; ++a) {
            for (char b = 'a'; b <= 'z'; ++b) {
                const std::string name{a, b};
                if (name != "aa" && Console::BucketOf(name.c_str()) == wanted) {
                    return {"aa", name};
                }
            }
        }
        // With no match both names are empty, which a caller can tell by an empty second name.
        return {};
    }

    GameConsoleRecord* console = nullptr;
};

TEST_F(ConsoleRoutines, StartMakesATrackedConsoleWithTheGamesOwnCommands) {
    const std::optional<LiveBlock> block = Allocator::Find(console);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->size, sizeof(GameConsoleRecord));
    EXPECT_EQ(*image.At<GameConsoleRecord*>(kGameConsolePointerAddress), console);
    // Both lists are sorted because only the set of names matters here, not the order in which the
    // table is walked.
    std::vector<std::string> names = Console::Commands(image);
    std::vector<std::string> own = Console::OwnCommands();
    std::sort(names.begin(), names.end());
    std::sort(own.begin(), own.end());
    EXPECT_EQ(names, own);
    // A second start keeps the console the game has.
    ASSERT_TRUE(Console::Start(image));
    EXPECT_EQ(Console::Get(image), console);
}

TEST_F(ConsoleRoutines, RegisterFilesANodeOfTrackedBlocksAtItsBucketsHead) {
    const auto [first, second] = SameBucket();
    ASSERT_FALSE(second.empty());
    Register(first.c_str());
    Register(second.c_str());
    // New nodes go in at the front: after first and then second, the head is second and its next
    // is first.
    GameCommandNode* head = console->buckets[Console::BucketOf(first.c_str())];
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->name->text, second.c_str());
    EXPECT_EQ(head->previous, nullptr);
    ASSERT_NE(head->next, nullptr);
    EXPECT_STREQ(head->next->name->text, first.c_str());
    EXPECT_EQ(head->next->previous, head);
    EXPECT_EQ(head->body->handler, &Remember);
    // One command takes four separate blocks: the node, the name record, the name's text and the
    // body.
    for (const void* block : {static_cast<const void*>(head), static_cast<const void*>(head->name),
                              static_cast<const void*>(head->name->text),
                              static_cast<const void*>(head->body)}) {
        EXPECT_TRUE(Allocator::Find(block).has_value());
    }
    EXPECT_EQ(Find(first.c_str()), head->next);
    EXPECT_EQ(Find(second.c_str()), head);
    EXPECT_EQ(Find("nothing"), nullptr);
}

TEST_F(ConsoleRoutines, RegisterRefusesNullEmptyAndTakenNamesAndANullHandler) {
    // Counted after SetUp, so the console and its own commands are included. An equal count later
    // means a refused call left no block behind.
    const size_t blocks = Allocator::LiveBlocks().size();
    Register(nullptr);
    Register("");
    Register("fine", nullptr);
    EXPECT_EQ(Allocator::LiveBlocks().size(), blocks);
    // "echo" is already one of the game's own commands, so this takes the duplicate path, which
    // prints a message as well as refusing.
    Register("echo");
    EXPECT_EQ(Allocator::LiveBlocks().size(), blocks);
    EXPECT_EQ(Console::OutputText(), "Cmd_Register: echo already defined\n");
    EXPECT_NE(Find("echo")->body->handler, &Remember);
}

TEST_F(ConsoleRoutines, RoutinesKeepTheGamesRegistersAndRemoveTheirOwnArguments) {
    const char* name = "probe";
    const uint32_t handler = Word(reinterpret_cast<const void*>(&Remember));
    // Four words, 16 bytes, are handed over on the stack. Register removes its two stack
    // arguments, 8 bytes, and leaves 8. Find and execute each remove one and leave 12. The cdecl
    // write removes none and leaves 16.
    const ProbeResult registered = ProbeRoutine(image.Address(kCmdRegisterAddress), Word(console),
                                                {Word(name), handler, 0, 0});
    EXPECT_EQ(registered.stackLeft, 8u);
    const ProbeResult found = ProbeRoutine(image.Address(kConsoleFindCommandAddress),
                                           Word(console->buckets), {Word(name), 0, 0, 0});
    EXPECT_EQ(found.eax, Word(Find(name)));
    EXPECT_EQ(found.stackLeft, 12u);
    const char* line = "probe 1";
    const ProbeResult executed = ProbeRoutine(image.Address(kConsoleExecuteAddress),
                                              Word(console), {Word(line), 0, 0, 0});
    EXPECT_EQ(executed.stackLeft, 12u);
    const char* format = "%d";
    const ProbeResult written = ProbeRoutine(image.Address(kGameConsoleWriteAddress), 0,
                                             {1, Word(format), 7, 0});
    EXPECT_EQ(written.stackLeft, 16u);
    // Both calling conventions require the called routine to preserve ebx, esi and edi.
    for (const ProbeResult& result : {registered, found, executed, written}) {
        EXPECT_EQ(result.ebx, kProbeEbx);
        EXPECT_EQ(result.esi, kProbeEsi);
        EXPECT_EQ(result.edi, kProbeEdi);
    }
    // Only the execute probe runs the handler; registering and finding must not call it.
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"probe", "1"}}));
}

TEST_F(ConsoleRoutines, ATypedLineRunsEachOfItsCommandsWithItsWords) {
    Register("say");
    // Drops earlier output, so the expected text starts at the typed line's own echo.
    Console::ClearOutput();
    // Semicolons split commands with or without spaces around them, and quotes make "two words" a
    // single argument. The third command is unregistered, and the message names just its first
    // word.
    Console::Type(image, "say hello \"two words\" ; say again;nothing here");
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"say", "hello", "two words"},
                                                            {"say", "again"}}));
    EXPECT_EQ(Console::OutputText(),
              "]say hello \"two words\" ; say again;nothing here\nUnknown command \"nothing\"\n");
    // The input line is empty again once the line ran.
    EXPECT_EQ(*image.At<uint32_t>(kConsoleInputLengthAddress), 0u);
    EXPECT_EQ(image.At<char>(kConsoleInputLineAddress)[0], '\0');
    Console::ClearOutput();
    // The apostrophe does not open a quoted word here; it is printed as typed.
    Console::Type(image, "echo the game's own");
    EXPECT_EQ(Console::OutputText(), "]echo the game's own\nthe game's own\n");
}

TEST_F(ConsoleRoutines, WriteFormatsItsArgumentsAndKeepsTheKind) {
    Console::ClearOutput();
    reinterpret_cast<WriteRoutine>(image.Address(kGameConsoleWriteAddress))(
        3, "%s has %d of %s\n", "the player", 7, "them");
    const std::vector<Console::Shown> shown = Console::Output();
    // Stops the test here on a wrong count, since the next lines index the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, 3);
    EXPECT_EQ(shown[0].text, "the player has 7 of them\n");
}

TEST_F(ConsoleRoutines, ReleaseFreesEveryBlockOfASoundTable) {
    Register("one");
    Register("two");
    // An empty list means no damage was found. The game's own commands and the console must go
    // too, not just the two registered here.
    EXPECT_EQ(Console::Release(image), std::vector<std::string>{});
    EXPECT_TRUE(Allocator::LiveBlocks().empty());
    EXPECT_EQ(Console::Get(image), nullptr);
    EXPECT_EQ(Allocator::ForeignFrees(), 0u);
}

TEST_F(ConsoleRoutines, ReleaseNamesANodeFreedButLeftLinkedAndLinksThatDisagree) {
    const auto [first, second] = SameBucket();
    Register(first.c_str());
    Register(second.c_str());
    GameCommandNode* head = console->buckets[Console::BucketOf(first.c_str())];
    const std::string bucket = std::to_string(Console::BucketOf(first.c_str()));

    // The second node's back link broken: named, the rest of that bucket left alone.
    head->next->previous = nullptr;
    // The head is second and the node after it is first, whose back link is now null, so exactly
    // one message is expected.
    EXPECT_EQ(Console::Release(image),
              std::vector<std::string>{"a node of bucket " + bucket +
                                       " does not link back to the node before it"});
}

TEST_F(ConsoleRoutines, ReleaseNamesANodeThatIsNoLongerABlock) {
    Register("gone");
    GameCommandNode* node = Find("gone");
    ASSERT_NE(node, nullptr);
    const std::string bucket = std::to_string(Console::BucketOf("gone"));
    // Freed from the inside out: the text is reached through the name, and name and body through
    // the node, so the node must go last. The table is not told, and its link to the node stays.
    Allocator::Release(node->name->text);
    Allocator::Release(node->name);
    Allocator::Release(node->body);
    Allocator::Release(node);
    EXPECT_EQ(Console::Release(image),
              std::vector<std::string>{"a node of bucket " + bucket +
                                       " is not a block of the game allocator"});
}

}  // namespace
