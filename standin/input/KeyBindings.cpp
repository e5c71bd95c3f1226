// The entries' names, the three binding routines and the game's own bindings. The routines
// open with bytes of the game's kind that load the entry and skip a null one, then hand the
// rest to C++ here; each removes its own stack arguments.
#include "KeyBindings.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "standin/memory/Allocator.h"
#include "standin/console/CvarRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/console/GameConsole.h"
#include "standin/image/GameImage.h"
#include "standin/input/InputArea.h"
#include "Keyboard.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr const char* kInputSource = ".\\Input.cpp";
constexpr uint32_t kArrayLine = 412;
constexpr uint32_t kTextLine = 419;
// Where each routine's null-entry branch lands.
constexpr uint32_t kAtEnd = 0x20;
// The branch distance counts from the end of the opening bytes. Unbind and cvar open with 9 bytes
// and jump 0x17, which gives 0x20; the command routine opens with 10 and jumps 0x26, which gives
// 0x30. Changing a pattern's length or its last byte means changing these offsets too.
constexpr uint32_t kAtCommandEnd = 0x30;

// Kept because WrittenLines is called without arguments and still has to find the image. It holds
// only the address, so the image given to SetUp must outlive later use.
struct State {
    const GameImage* image = nullptr;
};

State& TheState() {
    static State state;
    return state;
}

// The game's names of the virtual keys it names; the others have none.
const std::array<const char*, 256>& KeyNames() {
    // Built once, on first use, and kept for the rest of the run, because the entries in the image
    // store these pointers rather than copies of the text.
    static const std::array<const char*, 256> names = [] {
        // Value-initialised, so a key that nothing below fills in stays null, and ConfigLines
        // leaves such a key out.
        std::array<const char*, 256> table{};
        const struct {
            int key;
            const char* name;
        } named[] = {
            {0x08, "BACKSPACE"}, {0x09, "TAB"},        {0x0D, "ENTER"},      {0x10, "SHIFT"},
            {0x11, "CTRL"},      {0x12, "ALT"},        {0x13, "PAUSE"},      {0x14, "CAPSLOCK"},
            {0x1B, "ESCAPE"},    {0x20, "SPACE"},      {0x21, "PGUP"},       {0x22, "PGDN"},
            {0x23, "END"},       {0x24, "HOME"},       {0x25, "LEFTARROW"},  {0x26, "UPARROW"},
            {0x27, "RIGHTARROW"}, {0x28, "DOWNARROW"}, {0x2D, "INS"},        {0x2E, "DEL"},
            {0x6A, "KP_STAR"},   {0x6B, "KP_PLUS"},    {0x6D, "KP_MINUS"},   {0x6E, "KP_DEL"},
            {0x6F, "KP_SLASH"},  {0x90, "NUMLOCK"},    {0x91, "SCROLLLOCK"}, {0xBA, "SEMICOLON"},
            {0xBB, "EQUALS"},    {0xBC, "COMMA"},      {0xBD, "MINUS"},      {0xBE, "PERIOD"},
            {0xBF, "SLASH"},     {0xC0, "TILDE"},      {0xDB, "LEFTBRACKET"},
            {0xDC, "BACKSLASH"}, {0xDD, "RIGHTBRACKET"}, {0xDE, "QUOTE"},
        };
        for (const auto& entry : named) table[entry.key] = entry.name;
        static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        static const char* const kKeypad[] = {"KP_0", "KP_1", "KP_2", "KP_3", "KP_4",
                                              "KP_5", "KP_6", "KP_7", "KP_8", "KP_9"};
        for (int i = 0; i < 10; ++i) {
            // The codes of the digit and letter keys equal their ASCII characters, so '0' + 3 is
            // both key 0x33 and the slot for "3".
            table['0' + i] = kDigits[i];
            table[0x60 + i] = kKeypad[i];
        }
        // Static because the table points into it after the lambda returns. Static storage starts
        // zeroed, so the second byte of each pair already ends the string.
        static char letters[26][2];
        for (int i = 0; i < 26; ++i) {
            letters[i][0] = static_cast<char>('A' + i);
            table['A' + i] = letters[i];
        }
        // Four bytes hold the longest name, "F12", and its terminator. The keys run from 0x70 for
        // F1 to 0x7B for F12.
        static char functions[12][4];
        for (int i = 0; i < 12; ++i) {
            std::snprintf(functions[i], sizeof functions[i], "F%d", i + 1);
            table[0x70 + i] = functions[i];
        }
        return table;
    }();
    return names;
}

const char* const kMouseNames[] = {"MOUSE1", "MOUSE2", "MOUSE3", "MOUSE4",
                                   "MOUSE5", "MOUSE6", "MOUSE7", "MOUSE8"};

// What a binding owns goes back to the allocator; the entry keeps its name.
void Clear(GameBindingEntry* entry) {
    // countOrFlag is an argument count only for a command; for a cvar it holds the flag, so the
    // kind must be tested before the loop. The texts go before the array, since the array is the
    // only record of where they are.
    if (entry->kind == kBindingCommand && entry->arguments != nullptr) {
        for (uint32_t i = 0; i < entry->countOrFlag; ++i) {
            if (entry->arguments[i] != nullptr) Allocator::Release(entry->arguments[i]);
        }
        Allocator::Release(entry->arguments);
    }
    // With the kind and pointers zeroed, clearing the same entry again releases nothing. The
    // target is dropped without being released, because the entry does not own it.
    entry->kind = 0;
    entry->target = nullptr;
    entry->countOrFlag = 0;
    entry->arguments = nullptr;
    entry->commandFlag = 0;
}

// Called from emitted code that may not keep the stack alignment the compiler expects, hence the
// realigning attribute. As cdecl it leaves its argument on the stack for the emitted code to
// remove.
__attribute__((cdecl, force_align_arg_pointer)) void UnbindEntry(GameBindingEntry* entry) {
    Clear(entry);
}

// The game drops what the key held before, so a cvar binding never leaks a command's texts.
__attribute__((cdecl, force_align_arg_pointer)) void BindCvarEntry(GameBindingEntry* entry,
                                                                   void* cvar, uint32_t flag) {
    // Runs before the null test, so binding a null cvar still unbinds the key.
    Clear(entry);
    if (cvar == nullptr) return;
    entry->kind = kBindingCvar;
    entry->target = cvar;
    entry->countOrFlag = flag & 0xFF;
}

// The texts are copied into blocks of the game's own; a refused block leaves the key unbound.
__attribute__((cdecl, force_align_arg_pointer)) void BindCommandEntry(
    GameBindingEntry* entry, void* nameBlock, uint32_t count, const char* const* arguments,
    uint32_t flag) {
    // The old binding is gone before the new arguments are looked at: a call with no name block, a
    // zero count or no array therefore acts as an unbind. The arguments must not point into the
    // texts this entry held, as those are already released here.
    Clear(entry);
    if (nameBlock == nullptr || count == 0 || arguments == nullptr) return;
    auto* array =
        static_cast<char**>(Allocator::Allocate(count * sizeof(char*), kInputSource, kArrayLine));
    if (array == nullptr) return;
    for (uint32_t i = 0; i < count; ++i) {
        // A null argument is stored as an empty text, so each slot of the finished array holds a
        // block that Clear can release.
        const char* text = arguments[i] != nullptr ? arguments[i] : "";
        const size_t length = std::strlen(text);
        array[i] = static_cast<char*>(
            Allocator::Allocate(static_cast<uint32_t>(length + 1), kInputSource, kTextLine));
        if (array[i] == nullptr) {
            // Undoes a partial copy: if the text at index 2 is refused, texts 0 and 1 are
            // released, then the array. The entry has not been written since Clear, so it stays
            // unbound.
            for (uint32_t j = 0; j < i; ++j) Allocator::Release(array[j]);
            Allocator::Release(array);
            return;
        }
        std::memcpy(array[i], text, length + 1);
    }
    // Written only once all the copies exist, so the entry never refers to a half-filled array.
    entry->kind = kBindingCommand;
    entry->target = nameBlock;
    entry->countOrFlag = count;
    entry->arguments = array;
    entry->commandFlag = static_cast<uint8_t>(flag);
}

// (entry); the entry in ECX too. PUSH ESI / MOV ESI,[ESP+8] / TEST ESI,ESI / JZ end.
Routine InputUnbind() {
    Routine routine;
    routine.name = "Input_Unbind";
    routine.address = kInputUnbindAddress;
    routine.pattern = "56 8B 74 24 08 85 F6 74 17";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // ESI already holds the entry, loaded by the opening bytes, and the caller's ESI lies on
        // the stack until the pop below.
        code.Push(Reg::Esi);
        code.Call(reinterpret_cast<const void*>(&UnbindEntry));
        code.AddEsp(0x04);
        code.JumpTo(kAtEnd);
        // The null branch and the normal path meet here, so both restore ESI and remove the one
        // stack argument.
        code.At(kAtEnd);
        code.Pop(Reg::Esi);
        code.Ret(4);
    };
    return routine;
}

// (entry, cvar, flag); the cvar in ECX. PUSH EBX / MOV EBX,[ESP+8] / TEST EBX,EBX / JZ end.
Routine InputBindCvar() {
    Routine routine;
    routine.name = "Input_BindCvar";
    routine.address = kInputBindCvarAddress;
    routine.pattern = "53 8B 5C 24 08 85 DB 74 17";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EBX, the return, the entry at +8, the cvar at +C, the flag at +10.
        code.PushStackSlot(0x10);
        // The same offset reaches a different argument: the push before moved ESP down by 4, so
        // the cvar that was at +C is now at +10.
        code.PushStackSlot(0x10);
        code.Push(Reg::Ebx);
        code.Call(reinterpret_cast<const void*>(&BindCvarEntry));
        code.AddEsp(0x0C);
        code.JumpTo(kAtEnd);
        code.At(kAtEnd);
        code.Pop(Reg::Ebx);
        // Removes the three stack arguments, 12 bytes; the copy of the cvar in ECX takes no stack
        // space.
        code.Ret(12);
    };
    return routine;
}

// (entry, name block, count, arguments, flag). PUSH ESI / PUSH EDI / MOV EDI,[ESP+C] /
// TEST EDI,EDI / JZ end.
Routine InputBindCommand() {
    Routine routine;
    routine.name = "Input_BindCommand";
    routine.address = kInputBindCommandAddress;
    routine.pattern = "56 57 8B 7C 24 0C 85 FF 74 26";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        // [ESP] EDI, ESI, the return, the entry at +C, then the name block, the count, the
        // arguments and the flag at +1C: each push brings the one before it to +1C.
        for (int i = 0; i < 4; ++i) code.PushStackSlot(0x1C);
        // Pushed last so that it becomes the first parameter of BindCommandEntry. With the four
        // words above, that makes the 0x14 bytes removed after the call.
        code.Push(Reg::Edi);
        code.Call(reinterpret_cast<const void*>(&BindCommandEntry));
        code.AddEsp(0x14);
        code.JumpTo(kAtCommandEnd);
        code.At(kAtCommandEnd);
        // The registers come back in the reverse of the order in which the opening bytes pushed
        // them.
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(20);
    };
    return routine;
}

// A word as the game writes it in its file: between double quotes, which it drops inside.
std::string Quoted(const char* text) {
    // For example, say "hi" becomes "say hi" with only the outer quotes left; a null text becomes
    // an empty pair of quotes.
    std::string quoted = "\"";
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (*c != '"') quoted += *c;
    }
    return quoted + "\"";
}

// Adapts ConfigLines to the argument-free callback that SetUp registers, and answers with no lines
// while no image has been set.
std::string WrittenLines() {
    const GameImage* image = TheState().image;
    return image != nullptr ? Bindings::ConfigLines(*image) : std::string();
}

}  // namespace

std::vector<Routine> BindingRoutines() {
    return {InputUnbind(), InputBindCvar(), InputBindCommand()};
}

namespace Bindings {

void SetUp(const GameImage& image) {
    TheState().image = &image;
    for (int key = 0; key < kKeyCount; ++key) {
        GameBindingEntry* entry = Entry(image, key);
        // Wipes the entry without releasing anything, which suits a freshly mapped image only: a
        // live command binding would lose its blocks. It must come before the name is set, or it
        // would erase it.
        std::memset(entry, 0, sizeof *entry);
        entry->name = key < kFirstMouseButton ? KeyNames()[key]
                                              : kMouseNames[key - kFirstMouseButton];
    }
    Cvars::SetExtraLines(&WrittenLines);
}

void BindDefaults(const GameImage& image) {
    GameConsoleRecord* console = Console::Get(image);
    // Finds the console's own name block for a command, because a binding's target must be that
    // block and not a copy of the text. It walks the chain of the command's bucket and compares
    // case-sensitively; null means the command is absent and its binding is skipped.
    auto nameBlock = [&](const char* command) -> void* {
        if (console == nullptr) return nullptr;
        for (GameCommandNode* node = console->buckets[Console::BucketOf(command)];
             node != nullptr; node = node->next) {
            if (node->name != nullptr && std::strcmp(node->name->text, command) == 0) {
                return node->name;
            }
        }
        return nullptr;
    };
    if (void* version = nameBlock("version")) BindCommand(image, 0x70, version, {"version"}, false);
    if (void* echo = nameBlock("echo")) BindCommand(image, 0x09, echo, {"+echo", "scores"}, true);
    if (void* clear = nameBlock("clear")) BindCommand(image, 'C', clear, {"clear"}, false);
    if (console != nullptr) {
        if (GameCvar* gamma = Cvars::Find(image, "r_gamma")) BindCvar(image, 0x7A, gamma, true);
    }
}

GameBindingEntry* Entry(const GameImage& image, int key) {
    if (key < 0 || key >= kKeyCount) return nullptr;
    // The mouse offset is also counted from key 0, so the key is not reduced by 256. Key 255 ends
    // at 4 + 256 * 56 = 14340, where the key states begin; key 256 starts at 264 + 256 * 56 =
    // 14600, beyond them.
    const uint32_t offset = key < kFirstMouseButton ? kKeyEntriesOffset : kMouseEntriesOffset;
    return image.At<GameBindingEntry>(kGameInputAddress + offset +
                                      static_cast<uint32_t>(key) * sizeof(GameBindingEntry));
}

void Unbind(const GameImage& image, int key) {
    GameBindingEntry* entry = Entry(image, key);
    // The entry is passed twice because the routine takes it both in ECX and on the stack. An
    // out-of-range key gives a null entry, which the routine's opening branch skips.
    reinterpret_cast<UnbindRoutine>(image.Address(kInputUnbindAddress))(entry, entry);
}

void BindCvar(const GameImage& image, int key, void* cvar, bool flag) {
    reinterpret_cast<BindCvarRoutine>(image.Address(kInputBindCvarAddress))(
        cvar, Entry(image, key), cvar, flag ? 1 : 0);
}

void BindCommand(const GameImage& image, int key, void* nameBlock,
                 const std::vector<std::string>& arguments, bool flag) {
    // These pointers borrow from the argument strings and last only for the call, which is enough
    // because BindCommandEntry copies the texts. An empty list gives a count of 0 and so unbinds
    // the key.
    std::vector<const char*> texts;
    for (const std::string& argument : arguments) texts.push_back(argument.c_str());
    reinterpret_cast<BindCommandRoutine>(image.Address(kInputBindCommandAddress))(
        Entry(image, key), nameBlock, static_cast<uint32_t>(texts.size()), texts.data(),
        flag ? 1 : 0);
}

std::string Describe(const GameImage& image, int key) {
    const GameBindingEntry* entry = Entry(image, key);
    if (entry == nullptr) return "";
    if (entry->kind == kBindingCvar) {
        const auto* cvar = static_cast<const GameCvar*>(entry->target);
        return std::string("cvar ") + (cvar->name != nullptr ? cvar->name : "") + " " +
               std::to_string(entry->countOrFlag & 0xFF);
    }
    if (entry->kind != kBindingCommand) return "";
    // For TAB's default binding this gives "command 1 +echo scores".
    std::string text = "command " + std::to_string(entry->commandFlag);
    for (uint32_t i = 0; i < entry->countOrFlag; ++i) text += std::string(" ") + entry->arguments[i];
    return text;
}

std::vector<std::string> Release(const GameImage& image) {
    std::vector<std::string> problems;
    for (int key = 0; key < kKeyCount; ++key) {
        GameBindingEntry* entry = Entry(image, key);
        bool sound = true;
        if (entry->kind == kBindingCommand) {
            // The array is looked up before any element is read, and the loop stops at the first
            // text that is not a live block. Clear would release each of these pointers, so it
            // runs only when all were found.
            sound = Allocator::Find(entry->arguments).has_value();
            for (uint32_t i = 0; sound && i < entry->countOrFlag; ++i) {
                sound = Allocator::Find(entry->arguments[i]).has_value();
            }
        }
        if (sound) {
            // Clears directly instead of calling Unbind, so the routine at the game's address is
            // not run.
            Clear(entry);
        } else {
            problems.push_back("key " + std::to_string(key) + " holds memory that is not the game's");
        }
    }
    return problems;
}

std::string ConfigLines(const GameImage& image) {
    std::string lines;
    for (int key = 0; key < kKeyCount; ++key) {
        const GameBindingEntry* entry = Entry(image, key);
        // A key without a name cannot be written as a bind line, so it is left out even when
        // bound.
        if (entry->name == nullptr) continue;
        if (entry->kind == kBindingCvar) {
            const auto* cvar = static_cast<const GameCvar*>(entry->target);
            // Gives, for example, bind F11 cvar "r_gamma" 1, ended by a carriage return and line
            // feed.
            lines += std::string("bind ") + entry->name + " cvar " + Quoted(cvar->name) + " " +
                     std::to_string(entry->countOrFlag & 0xFF) + "\r\n";
        } else if (entry->kind == kBindingCommand) {
            lines += std::string("bind ") + entry->name;
            // The first argument is the command's own name, so TAB's default is written as bind
            // TAB "+echo" "scores".
            for (uint32_t i = 0; i < entry->countOrFlag; ++i) {
                lines += " " + Quoted(entry->arguments[i]);
            }
            lines += "\r\n";
        }
    }
    return lines;
}

}  // namespace Bindings

}  // namespace Standin
