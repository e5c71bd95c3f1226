// The console table, the game's handler of the loader's commands and the capability's
// install, drop and uninstall. Each operation is a way in from a mod: guarded, its handle's
// tag checked first, every text it passes read only as far as its memory is there; none
// touches the last error. Only a command node the loader itself had the game make is ever
// unlinked and freed: a name the game answered to on its own stays the game's.
#include "ConsoleCapability.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleCommands.h"
#include "TimeScaleGuard.h"
#include "core/crash/Guard.h"
#include "core/frame/FrameLists.h"
#include "core/game/GameFunctions.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "screens/shared/GameConsole.h"

namespace {

::ConsoleInterface table{};

// The longest command name the loader hands the game: a word a player types.
constexpr size_t kMaxName = 63;
// Lines and printed texts are read this far; the game's own buffers hold far less.
constexpr size_t kMaxLine = 4095;
constexpr size_t kInputCharacters = GameConsole::kInputCapacity - 1;

bool timeScaleNoticeLogged = false;

// A command name a mod passes, when it is one the game may be handed.
bool ReadName(const char* name, std::string& out) {
    std::string_view text;
    if (!ModText::ReadPlain(name, kMaxName, text) || text.empty()) return false;
    out.assign(text);
    return true;
}

// A text a mod passes, cut to limit bytes (which were there to read) when longer.
bool ReadCut(const char* text, size_t limit, std::string& out) {
    std::string_view read;
    switch (ModText::Read(text, limit, read)) {
        case ModText::Status::Read:
            out.assign(read);
            return true;
        case ModText::Status::TooLong:
            out.assign(text, limit);
            return true;
        default:
            return false;
    }
}

// A block handed back to the game's allocator, when its memory is there at all: a pointer
// the game's node holds is checked like any other game pointer.
void FreeBlock(void* block) {
    if (Memory::IsCommitted(block, 1)) GameFunctions::Free(block);
}

// The node's blocks and the node, in the order the game's own removal frees them.
void FreeNode(GameConsole::CommandNode* node) {
    void** nameBlock = node->nameBlock;
    if (Memory::IsCommitted(nameBlock, sizeof *nameBlock)) {
        FreeBlock(*nameBlock);
        FreeBlock(nameBlock);
    }
    FreeBlock(node->bodyBlock);
    FreeBlock(node);
}

// Takes the node out of its bucket. False, nothing changed, when the links cannot be
// followed: a first node no bucket heads, or a neighbour whose memory is not there.
bool Unlink(GameConsole::CommandNode* node) {
    GameConsole::CommandNode* previous = node->previous;
    GameConsole::CommandNode* next = node->next;
    if (previous != nullptr && !Memory::IsCommitted(previous, sizeof *previous)) return false;
    if (next != nullptr && !Memory::IsCommitted(next, sizeof *next)) return false;
    GameConsole::CommandNode** head = nullptr;
    if (previous == nullptr) {
        head = GameConsole::Bucket(GameConsole::BucketHeadedBy(node));
        if (head == nullptr) return false;
    }
    if (previous != nullptr) {
        previous->next = next;
    } else {
        *head = next;
    }
    if (next != nullptr) next->previous = previous;
    return true;
}

void FillTable() {
    table.size = sizeof table;
    table.Print = &ConsoleCapability::Print;
    table.AddCommand = &ConsoleCapability::AddCommand;
    table.RemoveCommand = &ConsoleCapability::RemoveCommand;
    table.Execute = &ConsoleCapability::Execute;
    table.IsOpen = &ConsoleCapability::IsOpen;
    table.SetOpen = &ConsoleCapability::SetOpen;
    table.SetInputLine = &ConsoleCapability::SetInputLine;
}

}  // namespace

namespace ConsoleCapability {

bool Install() {
    if (!GameConsole::CanWrite() || !GameConsole::CanRegister() || !GameConsole::CanExecute()) {
        Log::Write(LogLevel::Warn,
                   "The console routines were not all located, so the console interface is not "
                   "offered");
        return false;
    }
    FillTable();
    ModApi::SetTable(offsetof(OxelHost, console), &table);
    FrameCallbackList::Append(&RegisterPending);
    Log::Write(LogLevel::Info, "Console interface installed");
    return true;
}

const ::ConsoleInterface& Table() { return table; }

void OXEL_CALL Print(ModHandle* handle, int kind, const char* text) {
    Operation::Run("a mod's call of Print in the console interface", handle, LastError::Keep,
                   [&] {
                       std::string read;
                       if (ReadCut(text, kMaxLine, read)) GameConsole::Write(kind, read.c_str());
                   });
}

int OXEL_CALL AddCommand(ModHandle* handle, const char* name, OxelCommandFunction fn,
                         void* user) {
    return Operation::Register("a mod's call of AddCommand", handle, 0, LastError::Keep, [&] {
        std::string read;
        if (fn == nullptr || !ReadName(name, read) || !GameConsole::CanRegister()) return 0;
        ConsoleCommands::Commands()[read] = ConsoleCommand{handle, fn, user};
        RegisterWithGame(read.c_str());
        return 1;
    });
}

void OXEL_CALL RemoveCommand(ModHandle* handle, const char* name) {
    Operation::Run("a mod's call of RemoveCommand", handle, LastError::Keep, [&] {
        std::string_view read;
        if (ModText::Read(name, kMaxName, read) != ModText::Status::Read) return;
        const auto found = ConsoleCommands::Commands().find(read);
        if (found != ConsoleCommands::Commands().end()) ConsoleCommands::Commands().erase(found);
    });
}

void OXEL_CALL Execute(ModHandle* handle, const char* line) {
    Operation::Run("a mod's call of Execute in the console interface", handle, LastError::Keep,
                   [&] {
                       std::string_view read;
                       if (!GameConsole::CanExecute() ||
                           ModText::Read(line, kMaxLine, read) != ModText::Status::Read) {
                           return;
                       }
                       const std::string guarded(TimeScaleGuard::Guard(read));
                       if (guarded != read && !timeScaleNoticeLogged) {
                           timeScaleNoticeLogged = true;
                           Log::Write(LogLevel::Info,
                                      "com_time_scale 0 would stop the game dead; running '%s'",
                                      guarded.c_str());
                       }
                       GameConsole::Execute(guarded.c_str());
                   });
}

int OXEL_CALL IsOpen(ModHandle* handle) {
    return Operation::Run("a mod's call of IsOpen in the console interface", handle, 0,
                          LastError::Keep, [] {
                              const uint8_t* open = GameConsole::OpenFlag();
                              return open != nullptr && *open != 0 ? 1 : 0;
                          });
}

void OXEL_CALL SetOpen(ModHandle* handle, int open) {
    Operation::Run("a mod's call of SetOpen in the console interface", handle, LastError::Keep,
                   [&] {
                       if (uint8_t* flag = GameConsole::OpenFlag()) *flag = open != 0 ? 1 : 0;
                   });
}

void OXEL_CALL SetInputLine(ModHandle* handle, const char* text) {
    Operation::Run("a mod's call of SetInputLine", handle, LastError::Keep, [&] {
        char* line = GameConsole::InputLine();
        uint32_t* length = GameConsole::InputLength();
        std::string read;
        if (line == nullptr || length == nullptr || !ReadCut(text, kInputCharacters, read)) {
            return;
        }
        std::memcpy(line, read.data(), read.size());
        line[read.size()] = '\0';
        *length = static_cast<uint32_t>(read.size());
    });
}

void Dispatch(int argc, char** argv) {
    Guard::Run("a console command the game ran", [&] {
        if (ConsoleCommands::Dispatch(argc, argv, kMaxLine) != ConsoleCommands::Outcome::Unknown) {
            return;
        }
        const std::string line =
            std::string(argv[0]) + " is not available: the mod that added it is gone\n";
        GameConsole::Write(1, line.c_str());
    });
}

bool RegisterWithGame(const char* name) {
    ConsoleCommands::HandedNames& handed = ConsoleCommands::Handed();
    if (handed.count(std::string_view(name)) != 0) return true;
    if (GameConsole::Console() == nullptr || !GameConsole::CanRegister()) return false;
    const GameConsole::CommandNode* own = GameConsole::FindCommand(name);
    if (own != nullptr && own->nameBlock != nullptr) {
        Log::Write(LogLevel::Warn,
                   "The console already answers to '%s', so a mod's command of that name will "
                   "not run - pick another",
                   name);
        handed.emplace(name, ConsoleCommands::Handover::AnsweredByGame);
        return false;
    }
    GameConsole::Register(name, &Dispatch);
    handed.emplace(name, ConsoleCommands::Handover::Registered);
    return true;
}

void RemoveFromGame(const char* name) {
    ConsoleCommands::HandedNames& handed = ConsoleCommands::Handed();
    const auto found = handed.find(std::string_view(name));
    if (found == handed.end()) return;
    if (found->second == ConsoleCommands::Handover::Registered) {
        // No node: the game has no such command (any more), so there is nothing to take out.
        GameConsole::CommandNode* node = GameConsole::FindCommand(name);
        if (node != nullptr) {
            if (!Unlink(node)) return;
            FreeNode(node);
        }
    }
    handed.erase(found);
}

void RegisterPending() {
    // Once every command is handed over, a frame does not look at the game's console at all.
    // Both maps are in byte order, so one pass along the two answers it, with no lookup per
    // command: mods bring many commands, and this runs every frame.
    const ConsoleCommands::HandedNames& handed = ConsoleCommands::Handed();
    auto next = handed.begin();
    bool waiting = false;
    for (const auto& entry : ConsoleCommands::Commands()) {
        while (next != handed.end() && next->first < entry.first) ++next;
        if (next == handed.end() || next->first != entry.first) {
            waiting = true;
            break;
        }
    }
    if (!waiting || GameConsole::Console() == nullptr) return;
    for (const auto& entry : ConsoleCommands::Commands()) RegisterWithGame(entry.first.c_str());
}

void DropMod(ModHandle* handle) {
    if (handle == nullptr) return;
    ConsoleCommands::EraseWhere(
        [handle](const ConsoleCommand& command) { return command.owner == handle; },
        [](const std::string& name) { RemoveFromGame(name.c_str()); });
}

void DropCode(const CodeRange& code) {
    ConsoleCommands::EraseWhere(
        [&code](const ConsoleCommand& command) { return code.Holds(command.fn); },
        [](const std::string& name) { RemoveFromGame(name.c_str()); });
}

void Uninstall() {
    // Every name the game was handed: the map's, and also those whose map entry a mod removed,
    // since the game must not keep a handler that lives in this library.
    std::vector<std::string> names;
    for (const auto& entry : ConsoleCommands::Handed()) names.push_back(entry.first);
    for (const std::string& name : names) RemoveFromGame(name.c_str());
    ConsoleCommands::Clear();
    table = ::ConsoleInterface{};
}

}  // namespace ConsoleCapability
