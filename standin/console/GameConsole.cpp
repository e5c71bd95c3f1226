// The game's side of its console: making it at start-up with the game's own commands,
// the player typing, the text shown, and letting it go at exit. The table is read back
// only through checks of the allocator, so a node the loader freed but left linked, or links
// it broke, are reported rather than followed.
#include <cstdio>
#include <cstring>
#include <optional>

#include "standin/memory/Allocator.h"
#include "CvarRoutines.h"
#include "standin/image/GameAddresses.h"
#include "GameConsole.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

constexpr const char* kConsoleSource = ".\\Console.cpp";
constexpr uint32_t kRecordLine = 96;

using RegisterRoutine = void(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                         const char* name,
                                                         GameCommandHandler handler);
using ExecuteRoutine = void(__attribute__((fastcall))*)(void* console, uint32_t zero,
                                                        const char* line);

// The one list of shown text behind Show, Output, OutputText and ClearOutput. It is separate from
// the console record, so text can be shown before Start and stays after Release.
std::vector<Console::Shown>& ShownList() {
    static std::vector<Console::Shown> shown;
    return shown;
}

// ---- The game's own commands ------------------------------------------------------------------

__attribute__((cdecl, force_align_arg_pointer)) void Echo(int argc, char** argv) {
    std::string text;
    // Starts at 1 because the first word is the command itself; "echo a b" shows "a b" and a lone
    // "echo" shows an empty line.
    for (int i = 1; i < argc; ++i) text += (i > 1 ? " " : "") + std::string(argv[i]);
    Console::Show(0, text + "\n");
}

__attribute__((cdecl, force_align_arg_pointer)) void Clear(int, char**) { Console::ClearOutput(); }

__attribute__((cdecl, force_align_arg_pointer)) void Version(int, char**) {
    Console::Show(0, "Morvanth 1.0.3\n");
}

struct OwnCommand {
    const char* name;
    GameCommandHandler handler;
};
constexpr OwnCommand kOwnCommands[] = {{"echo", &Echo}, {"clear", &Clear}, {"version", &Version}};

GameConsoleRecord** Pointer(const GameImage& image) {
    return image.At<GameConsoleRecord*>(kGameConsolePointerAddress);
}

// The block at that address when it is a live block of exactly that size.
bool IsBlock(const void* block, uint32_t size) {
    // Asks the allocator rather than reading the memory, so a freed or foreign pointer is
    // recognised without being followed.
    const std::optional<LiveBlock> live = Allocator::Find(block);
    return live && live->size == size;
}

bool IsText(const char* text) {
    const std::optional<LiveBlock> live = Allocator::Find(text);
    // The search for the terminator stops at the block's own size, so unterminated text is
    // rejected without reading past its end.
    return live && live->size > 0 && std::memchr(text, 0, live->size) != nullptr;
}

// What is wrong with a node, "" when it and its blocks are the game's as it made them.
std::string NodeProblem(const GameCommandNode* node, const GameCommandNode* previous) {
    // Must come first: the later checks read the node's fields, which is only sound once it is
    // known to be a live block of the right size. The name is likewise checked before its text is
    // reached.
    if (!IsBlock(node, sizeof *node)) return "is not a block of the game allocator";
    // Only the two addresses are compared, so the previous node may already have been freed, as it
    // has been during Release. The first node of a bucket must link back to null.
    if (node->previous != previous) return "does not link back to the node before it";
    if (node->name != nullptr &&
        (!IsBlock(node->name, sizeof *node->name) || !IsText(node->name->text))) {
        return "has a name that is not the game's";
    }
    if (node->body != nullptr && !IsBlock(node->body, sizeof *node->body)) {
        return "has a body that is not the game's";
    }
    return "";
}

}  // namespace

namespace Console {

// Forgets any console pointer without freeing it, so a console still in use has to go through
// Release first.
void SetUp(const GameImage& image) {
    *Pointer(image) = nullptr;
    *image.At<uint8_t>(kConsoleOpenAddress) = 0;
    std::memset(image.At<char>(kConsoleInputLineAddress), 0, kConsoleInputCapacity);
    *image.At<uint32_t>(kConsoleInputLengthAddress) = 0;
    ClearOutput();
}

bool Start(const GameImage& image) {
    // A second call succeeds without registering the commands again.
    if (*Pointer(image) != nullptr) return true;
    auto* console = static_cast<GameConsoleRecord*>(
        Allocator::Allocate(sizeof(GameConsoleRecord), kConsoleSource, kRecordLine));
    if (console == nullptr) return false;
    // Leaves every bucket and the head of the variable list null, which the registering below and
    // Cvar_Add both rely on.
    std::memset(console, 0, sizeof *console);
    const auto registerCommand =
        reinterpret_cast<RegisterRoutine>(image.Address(kCmdRegisterAddress));
    for (const OwnCommand& command : kOwnCommands) {
        // Goes through the game address, so a detour placed there sees these registrations too.
        // The console is passed directly because the image's pointer to it is set only after the
        // loop.
        registerCommand(console, 0, command.name, command.handler);
    }
    *Pointer(image) = console;
    return true;
}

GameConsoleRecord* Get(const GameImage& image) { return *Pointer(image); }

const std::vector<std::string>& OwnCommands() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const OwnCommand& command : kOwnCommands) list.push_back(command.name);
        return list;
    }();
    return names;
}

uint32_t BucketOf(const char* name) {
    uint32_t hash = 0;
    // Each step wraps at 32 bits, and the cast keeps characters above 127 from counting as
    // negative. "ab" gives 97 * 31 + 98 = 3105 before the remainder is taken.
    for (const char* c = name; *c != '\0'; ++c) hash = hash * 31 + static_cast<uint8_t>(*c);
    return hash % kCommandBucketCount;
}

std::vector<std::string> Commands(const GameImage& image) {
    std::vector<std::string> names;
    const GameConsoleRecord* console = Get(image);
    if (console == nullptr) return names;
    for (const GameCommandNode* head : console->buckets) {
        const GameCommandNode* previous = nullptr;
        for (const GameCommandNode* node = head; node != nullptr; node = node->next) {
            // Gives up on the rest of this bucket only, since the links beyond a bad node cannot
            // be followed; later buckets are still listed. Names come out in bucket order, not in
            // the order they were registered.
            if (!NodeProblem(node, previous).empty()) break;
            if (node->name != nullptr) names.emplace_back(node->name->text);
            previous = node;
        }
    }
    return names;
}

void Type(const GameImage& image, const std::string& line) {
    char* input = image.At<char>(kConsoleInputLineAddress);
    // Leaves one byte for the terminator; a longer line is cut to fit and the rest is dropped.
    const size_t length = std::min<size_t>(line.size(), kConsoleInputCapacity - 1);
    std::memcpy(input, line.data(), length);
    input[length] = '\0';
    *image.At<uint32_t>(kConsoleInputLengthAddress) = static_cast<uint32_t>(length);
    Show(0, "]" + std::string(input) + "\n");
    // Without a console the line is still shown, but nothing runs.
    if (GameConsoleRecord* console = Get(image)) {
        reinterpret_cast<ExecuteRoutine>(image.Address(kConsoleExecuteAddress))(console, 0,
                                                                                 input);
    }
    // Cleared only after the call returns, because the execute routine was handed this very buffer
    // and not a copy.
    input[0] = '\0';
    *image.At<uint32_t>(kConsoleInputLengthAddress) = 0;
}

void TypeInSession(const GameImage& image, const std::string& line) {
    *image.At<uint8_t>(kConsoleOpenAddress) = 1;
    // The open flag is set just for the length of this call, so code run by the line sees the
    // console as open.
    Type(image, line);
    *image.At<uint8_t>(kConsoleOpenAddress) = 0;
    std::fprintf(stderr, "standin-game: the player typed '%s' in the console\n", line.c_str());
}

std::vector<Shown> Output() { return ShownList(); }

std::string OutputText() {
    std::string text;
    for (const Console::Shown& shown : ShownList()) text += shown.text;
    return text;
}

void ClearOutput() { ShownList().clear(); }

void Show(int kind, const std::string& text) { ShownList().push_back({kind, text}); }

// Frees the commands, then the variables, then the console, and returns one message for each
// bucket whose chain was broken; an empty list means every node passed its checks.
std::vector<std::string> Release(const GameImage& image) {
    std::vector<std::string> problems;
    GameConsoleRecord* console = Get(image);
    if (console == nullptr) return problems;
    for (uint32_t bucket = 0; bucket < kCommandBucketCount; ++bucket) {
        const GameCommandNode* previous = nullptr;
        GameCommandNode* node = console->buckets[bucket];
        while (node != nullptr) {
            const std::string problem = NodeProblem(node, previous);
            if (!problem.empty()) {
                problems.push_back("a node of bucket " + std::to_string(bucket) + " " + problem);
                // The bad node and those after it are left unfreed, since neither its blocks nor
                // its links can be relied on. The other buckets are still released.
                break;
            }
            // Taken while the node is still alive; it is released before the loop moves on.
            GameCommandNode* next = node->next;
            if (node->name != nullptr) {
                // The text goes before the name, as the pointer to it is stored in the name block.
                Allocator::Release(node->name->text);
                Allocator::Release(node->name);
            }
            if (node->body != nullptr) Allocator::Release(node->body);
            // Kept as the previous node only for its address, never read again.
            previous = node;
            Allocator::Release(node);
            node = next;
        }
        console->buckets[bucket] = nullptr;
    }
    // Must precede the console's own release, because the head of the variable list lies inside
    // that block.
    Cvars::Release(console);
    Allocator::Release(console);
    *Pointer(image) = nullptr;
    return problems;
}

}  // namespace Console

}  // namespace Standin
