// GameConsoleWrite, Cmd_Register, Console_Execute and Console_FindCommand. The first three
// start with their signature bytes, run for real, and hand the rest to C++ here; the fourth
// sits at its fixed address with bytes of the stand-in's own. Every block a command is made
// of comes from the tracked allocator, since the loader frees a command through
// Mem_FreeTracked and the game frees the rest at exit.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/memory/Allocator.h"
#include "CvarRoutines.h"
#include "standin/image/GameAddresses.h"
#include "GameConsole.h"
#include "standin/console/ConsoleArea.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr const char* kConsoleSource = ".\\Console.cpp";
constexpr uint32_t kNodeLine = 318;
// Argument words past these are dropped, as the game's tokenizer does.
constexpr size_t kMaxArguments = 64;

void* TrackedAlloc(uint32_t size) { return Allocator::Allocate(size, kConsoleSource, kNodeLine); }

// The inside of Console_FindCommand: the table (console +8) and a name.
__attribute__((cdecl, force_align_arg_pointer)) GameCommandNode* FindCommand(
    GameCommandNode** table, const char* name) {
    if (table == nullptr || name == nullptr) return nullptr;
    for (GameCommandNode* node = table[Console::BucketOf(name)]; node != nullptr;
         node = node->next) {
        if (node->name != nullptr && node->name->text != nullptr &&
            std::strcmp(node->name->text, name) == 0) {
            return node;
        }
    }
    return nullptr;
}

// The rest of Cmd_Register: the signature has refused a null name or handler and measured
// the name. A name the table holds already is refused with the game's own line; a new one
// goes first into its bucket. Answers 1 when added.
__attribute__((cdecl, force_align_arg_pointer)) uint32_t RegisterCommand(
    GameConsoleRecord* console, uint32_t length, const char* name, GameCommandHandler handler) {
    if (console == nullptr || length == 0) return 0;
    if (FindCommand(console->buckets, name) != nullptr) {
        Console::Show(0, std::string("Cmd_Register: ") + name + " already defined\n");
        return 0;
    }
    auto* node = static_cast<GameCommandNode*>(TrackedAlloc(sizeof(GameCommandNode)));
    auto* nameBlock = static_cast<GameCommandName*>(TrackedAlloc(sizeof(GameCommandName)));
    auto* text = static_cast<char*>(TrackedAlloc(length + 1));
    auto* body = static_cast<GameCommandBody*>(TrackedAlloc(sizeof(GameCommandBody)));
    if (node == nullptr || nameBlock == nullptr || text == nullptr || body == nullptr) {
        for (void* block : {static_cast<void*>(node), static_cast<void*>(nameBlock),
                            static_cast<void*>(text), static_cast<void*>(body)}) {
            if (block != nullptr) Allocator::Release(block);
        }
        return 0;
    }
    std::memcpy(text, name, length + 1);
    nameBlock->text = text;
    body->handler = handler;
    body->flags = 0;
    GameCommandNode*& head = console->buckets[Console::BucketOf(name)];
    node->name = nameBlock;
    node->body = body;
    node->previous = nullptr;
    node->next = head;
    if (head != nullptr) head->previous = node;
    head = node;
    return 1;
}

// The words of one command: blanks separate them, double quotes hold blanks in one.
std::vector<std::string> Words(const std::string& command) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < command.size() && words.size() < kMaxArguments) {
        while (at < command.size() && (command[at] == ' ' || command[at] == '\t')) ++at;
        if (at >= command.size()) break;
        std::string word;
        if (command[at] == '"') {
            const size_t close = command.find('"', at + 1);
            word = command.substr(at + 1, close == std::string::npos ? std::string::npos
                                                                     : close - at - 1);
            at = close == std::string::npos ? command.size() : close + 1;
        } else {
            while (at < command.size() && command[at] != ' ' && command[at] != '\t') {
                word += command[at++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The commands of a line: ';' and line ends part them, except inside quotes.
std::vector<std::string> Commands(const char* line) {
    std::vector<std::string> commands(1);
    bool quoted = false;
    for (const char* c = line; *c != '\0'; ++c) {
        if (*c == '"') quoted = !quoted;
        if (!quoted && (*c == ';' || *c == '\n' || *c == '\r')) {
            commands.emplace_back();
        } else {
            commands.back() += *c;
        }
    }
    return commands;
}

// A line that names one of the console's variables (the list at console +4) sets it to the
// next word, or shows its value when there is none.
bool RunVariableLine(GameConsoleRecord* console, int argc, char** argv) {
    if (!Cvars::ExecuteLine(console, argc, argv)) return false;
    if (argc == 1) {
        const auto* cvar = static_cast<const GameCvar*>(console->firstVariable);
        while (cvar != nullptr &&
               (cvar->name == nullptr || std::strcmp(cvar->name, argv[0]) != 0)) {
            cvar = cvar->next;
        }
        const char* value = cvar != nullptr && cvar->string != nullptr ? cvar->string : "";
        Console::Show(0, std::string("\"") + argv[0] + "\" is \"" + value + "\"\n");
    }
    return true;
}

void RunCommand(GameConsoleRecord* console, const std::string& command) {
    std::vector<std::string> words = Words(command);
    if (words.empty()) return;
    // argv as the game hands it out: writable words, then a null.
    std::vector<std::vector<char>> storage;
    std::vector<char*> argv;
    for (const std::string& word : words) {
        storage.emplace_back(word.begin(), word.end());
        storage.back().push_back('\0');
    }
    for (std::vector<char>& word : storage) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    const GameCommandNode* node = FindCommand(console->buckets, argv[0]);
    if (node != nullptr && node->body != nullptr && node->body->handler != nullptr) {
        node->body->handler(argc, argv.data());
        return;
    }
    if (RunVariableLine(console, argc, argv.data())) return;
    Console::Show(0, "Unknown command \"" + words[0] + "\"\n");
}

// The rest of Console_Execute: each command of the line in turn.
__attribute__((cdecl, force_align_arg_pointer)) void ExecuteLine(GameConsoleRecord* console,
                                                                 const char* line) {
    if (console == nullptr || line == nullptr) return;
    for (const std::string& command : Commands(line)) RunCommand(console, command);
}

// The rest of GameConsoleWrite: the format and its arguments as the caller pushed them.
__attribute__((cdecl, force_align_arg_pointer)) void WriteText(int kind, const char* format,
                                                               char* arguments) {
    if (format == nullptr) return;
    char text[0x400];
    // i386 passes variadic arguments on the stack, where a va_list points.
    std::vsnprintf(text, sizeof text, format, reinterpret_cast<va_list>(arguments));
    Console::Show(kind, text);
}

// (kind, format, arguments...); cdecl. The signature opens a 0x408-byte frame with the
// cookie at its top, saves ESI and loads the format into it.
Routine ConsoleWrite() {
    Routine routine;
    routine.name = "GameConsoleWrite";
    routine.address = kGameConsoleWriteAddress;
    routine.pattern =
        "81 EC 08 04 00 00 A1 ?? ?? ?? ?? 33 C4 89 84 24 04 04 00 00 56 8B B4 24 14 04 00 00 "
        "8B C6";
    routine.fills = {Fill::Address(kSecurityCookieAddress)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] ESI, the frame, the return at +40C, kind at +410, format, the arguments.
        code.Bytes({0x8D, 0x84, 0x24, 0x18, 0x04, 0x00, 0x00});  // LEA EAX,[ESP+418]
        code.Push(Reg::Eax);
        code.Push(Reg::Esi);
        code.Bytes({0xFF, 0xB4, 0x24, 0x18, 0x04, 0x00, 0x00});  // PUSH DWORD [ESP+418]: kind
        code.Call(reinterpret_cast<const void*>(&WriteText));
        code.AddEsp(0x0C);
        code.Pop(Reg::Esi);
        code.Bytes({0x81, 0xC4, 0x08, 0x04, 0x00, 0x00});  // ADD ESP,408
        code.Ret();
    };
    return routine;
}

// The console in ECX, 0 in EDX, (name, handler) removed by the routine. The signature saves
// EDI with the name, branches to +0x6F for a null name, saves EBP with the handler, branches
// to +0x6E for a null handler, saves ESI and leaves the name's length in EAX.
Routine CmdRegister() {
    constexpr uint32_t kAtNoHandler = 0x6E;
    constexpr uint32_t kAtNoName = 0x6F;
    Routine routine;
    routine.name = "Cmd_Register";
    routine.address = kCmdRegisterAddress;
    routine.pattern =
        "57 8B 7C 24 08 85 FF 74 66 55 8B 6C 24 10 85 ED 74 5C 8B C7 56 8D 70 01 8A 10 40 84 "
        "D2 75 F9 2B C6";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Push(Reg::Ebp);  // handler
        code.Push(Reg::Edi);  // name
        code.Push(Reg::Eax);  // its length
        code.Push(Reg::Ecx);  // the console
        code.Call(reinterpret_cast<const void*>(&RegisterCommand));
        code.AddEsp(0x10);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebp);
        code.Pop(Reg::Edi);
        code.Ret(8);

        code.At(kAtNoHandler);
        code.Pop(Reg::Ebp);
        code.At(kAtNoName);
        code.Pop(Reg::Edi);
        code.Ret(8);
    };
    return routine;
}

// The console in ECX, 0 in EDX, (line) removed by the routine. The signature opens an
// exception frame record on the stack (it reads FS:[0] but never links the record in).
Routine ConsoleExecute() {
    Routine routine;
    routine.name = "Console_Execute";
    routine.address = kConsoleExecuteAddress;
    routine.pattern = "6A FF 68 B8 58 4C 00 64 A1 00 00 00 00 50 83 EC 0C 53 56 57";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EDI, ESI, EBX, 12 bytes, the old chain head, the handler word, -1, the
        // return at +24, the line at +28.
        code.PushStackSlot(0x28);
        code.Push(Reg::Ecx);
        code.Call(reinterpret_cast<const void*>(&ExecuteLine));
        code.AddEsp(0x08);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.AddEsp(0x18);
        code.Ret(4);
    };
    return routine;
}

// The table in ECX, 0 in EDX, (name) removed by the routine; answers the node or 0.
Routine ConsoleFindCommand() {
    Routine routine;
    routine.name = "Console_FindCommand";
    routine.address = kConsoleFindCommandAddress;
    routine.pattern = "8B 44 24 04 50 51 E8 ?? ?? ?? ??";  // MOV EAX,[ESP+4]; PUSH EAX; PUSH ECX
    routine.fills = {Fill::CallTo(&FindCommand)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Ret(4);
    };
    return routine;
}

}  // namespace

std::vector<Routine> ConsoleRoutines() {
    return {ConsoleWrite(), CmdRegister(), ConsoleExecute(), ConsoleFindCommand()};
}

}  // namespace Standin
