// The console variable routines. Each opens with bytes of the game's kind that keep `this`
// (the console or the variable) and pass the stack arguments to C++ here; each removes its
// own stack arguments, as the game's do. Config_Write opens with the five bytes the loader
// steals for its detour.
#include "CvarRoutines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "standin/memory/Allocator.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/console/ConsoleArea.h"

namespace Standin {

namespace {

using X86::Reg;

constexpr const char* kCvarSource = ".\\Cvar.cpp";
// Passed with kCvarSource to the allocator when a block is completed, so a variable's record and
// its texts carry different line numbers.
constexpr uint32_t kRecordLine = 118;
constexpr uint32_t kTextLine = 64;

// The settings and write history that every function here shares through TheState. The variables
// themselves are not in it: they hang from the console and outlive a Reset.
struct State {
    std::string folder;
    Cvars::WriteRecord lastWrite;
    Cvars::ExtraLines extraLines = nullptr;
};

// Built on the first call, so other files may use it during their own static start-up without
// depending on initialisation order.
State& TheState() {
    static State state;
    return state;
}

// The raw block is larger than asked by one header, while CompleteAlloc is told only the size the
// caller wanted. Callers must check for null.
void* TrackedAlloc(uint32_t size, uint32_t line) {
    return Allocator::CompleteAlloc(Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), size,
                                    kCvarSource, line);
}

// Null text is copied as an empty string, so a null result can only mean the allocation failed.
// The size counts the terminator: "0.8" takes 4 bytes.
char* CopyText(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(TrackedAlloc(static_cast<uint32_t>(length + 1), kTextLine));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

// Returns a reference into the console's memory, so callers can replace the head as well as read
// it. The console must not be null; each caller checks first.
GameCvar*& HeadOf(void* console) {
    return *reinterpret_cast<GameCvar**>(static_cast<uint8_t*>(console) + 4);
}

void* ConsoleOf(const GameImage& image) {
    return *image.At<void*>(kGameConsolePointerAddress);
}

// Walks the list from the head and compares names with case, so "Volume" does not find "volume".
// It is cdecl, which is why the continuation in CvarFind must drop its arguments, and it realigns
// the stack because a 32-bit caller may keep it aligned to only four bytes.
__attribute__((cdecl, force_align_arg_pointer)) GameCvar* FindCvar(void* console,
                                                                   const char* name) {
    if (console == nullptr || name == nullptr) return nullptr;
    for (GameCvar* cvar = HeadOf(console); cvar != nullptr; cvar = cvar->next) {
        if (cvar->name != nullptr && std::strcmp(cvar->name, name) == 0) return cvar;
    }
    return nullptr;
}

// The value text replaced and its number read from it; nothing when no copy can be made.
__attribute__((cdecl, force_align_arg_pointer)) void SetCvarString(GameCvar* cvar,
                                                                   const char* text) {
    if (cvar == nullptr) return;
    // Copied before the old text is released: the new text may be the variable's own string, and a
    // failed copy must leave the variable as it was.
    char* copy = CopyText(text);
    if (copy == nullptr) return;
    if (cvar->string != nullptr) Allocator::Release(cvar->string);
    cvar->string = copy;
    // Text that does not start with a number gives 0, and trailing text is ignored: "0.8x" gives
    // 0.8.
    cvar->value = std::strtof(copy, nullptr);
}

__attribute__((cdecl, force_align_arg_pointer)) void SetCvarFloat(GameCvar* cvar, float value) {
    char text[48];
    // %g keeps six significant digits, so 0.1f becomes "0.1" and 1234567 becomes "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    SetCvarString(cvar, text);
    // SetCvarString has just read the number back from the rounded text, which would turn 1234567
    // into 1234570. Storing the argument afterwards keeps the exact float.
    if (cvar != nullptr) cvar->value = value;
}

// A name already there keeps its value and gains the flags; a new one goes to the end.
__attribute__((cdecl, force_align_arg_pointer)) GameCvar* AddCvar(void* console,
                                                                  const char* name,
                                                                  const char* value,
                                                                  uint32_t flags) {
    if (console == nullptr || name == nullptr || name[0] == '\0') return nullptr;
    if (GameCvar* known = FindCvar(console, name)) {
        // Flags are only ever added here, so adding an archived variable again with flags 0 leaves
        // it archived. The value passed is ignored.
        known->flags |= flags;
        return known;
    }
    auto* cvar = static_cast<GameCvar*>(TrackedAlloc(sizeof(GameCvar), kRecordLine));
    if (cvar == nullptr) return nullptr;
    // Clears the link and the reserved word too; the null link is what makes this record the end
    // of the list.
    std::memset(cvar, 0, sizeof *cvar);
    cvar->name = CopyText(name);
    cvar->resetString = CopyText(value);
    cvar->string = CopyText(value);
    // All three texts or nothing: the record is not linked yet, so releasing it and whichever
    // copies succeeded leaves the list untouched.
    if (cvar->name == nullptr || cvar->resetString == nullptr || cvar->string == nullptr) {
        for (char* text : {cvar->name, cvar->resetString, cvar->string}) {
            if (text != nullptr) Allocator::Release(text);
        }
        Allocator::Release(cvar);
        return nullptr;
    }
    cvar->flags = flags;
    cvar->value = std::strtof(cvar->string, nullptr);
    // Follows the address of each link rather than the nodes, so an empty list needs no special
    // case: the link is then the console's head itself. Appending keeps the order in which List
    // and Config_Write see the variables.
    GameCvar** link = &HeadOf(console);
    while (*link != nullptr) link = &(*link)->next;
    *link = cvar;
    return cvar;
}

// A value as the game quotes it in its file: double quotes dropped, as its reader cannot
// take them back.
std::string Quoted(const char* text) {
    std::string quoted = "\"";
    // A null text is treated as empty and comes out as a bare pair of quotes, which ReadConfig
    // accepts as an empty value.
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        if (*c != '"') quoted += *c;
    }
    return quoted + "\"";
}

__attribute__((cdecl, force_align_arg_pointer)) uint32_t WriteConfigFile(void* console,
                                                                         uint32_t edx,
                                                                         uint32_t a,
                                                                         uint32_t b) {
    State& state = TheState();
    // Recorded before any check, so LastWrite also counts calls that write nothing and answer 0.
    state.lastWrite.edx = edx;
    state.lastWrite.a = a;
    state.lastWrite.b = b;
    ++state.lastWrite.count;
    if (console == nullptr || state.folder.empty()) return 0;
    std::string text = "// written by Morvanth\r\n";
    for (GameCvar* cvar = HeadOf(console); cvar != nullptr; cvar = cvar->next) {
        // Only the archive bit is tested, so other flags do not matter. Of the game's own
        // variables, volume gives the line set volume "0.8", while developer, with flags 0, is
        // left out.
        if ((cvar->flags & kCvarArchive) == 0 || cvar->name == nullptr) continue;
        text += std::string("set ") + cvar->name + " " + Quoted(cvar->string) + "\r\n";
    }
    // Appended as it comes, so the writer must supply its own line ends.
    if (state.extraLines != nullptr) text += state.extraLines();
    // Binary mode keeps the \r\n pairs as built; text mode on Windows would turn each \n into
    // another \r\n. The old file is replaced, not extended.
    std::ofstream file(Cvars::ConfigPath(), std::ios::binary | std::ios::trunc);
    file << text;
    // Pushes the buffered text out before the state is read, so a failed write shows in the
    // answer. A file that could not be opened also fails the check.
    file.flush();
    return file.good() ? 1 : 0;
}

// (name) -> cvar or 0; the console in ECX.
Routine CvarFind() {
    Routine routine;
    routine.name = "Cvar_Find";
    routine.address = kCvarFindAddress;
    routine.pattern = "56 8B F1 FF 74 24 08 56 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&FindCvar)};
    // Drops the two four-byte arguments FindCvar took, restores ESI, then removes the caller's one
    // stack argument. None of these steps touches EAX, so the variable found reaches the caller.
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Pop(Reg::Esi);
        code.Ret(4);
    };
    return routine;
}

// (text); the variable in ECX.
Routine CvarSetString() {
    Routine routine;
    routine.name = "Cvar_SetString";
    routine.address = kCvarSetStringAddress;
    routine.pattern = "53 8B D9 FF 74 24 08 53 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&SetCvarString)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Pop(Reg::Ebx);
        code.Ret(4);
    };
    return routine;
}

// (float); the variable in ECX.
Routine CvarSetFloat() {
    Routine routine;
    routine.name = "Cvar_SetFloat";
    routine.address = kCvarSetFloatAddress;
    routine.pattern = "57 8B F9 FF 74 24 08 57 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&SetCvarFloat)};
    // A float argument fills one four-byte stack word just as a pointer does, so the clean-up
    // sizes match those of Cvar_SetString.
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x08);
        code.Pop(Reg::Edi);
        code.Ret(4);
    };
    return routine;
}

// (name, default text, flags) -> cvar or 0; the console in ECX.
Routine CvarAdd() {
    Routine routine;
    routine.name = "Cvar_Add";
    routine.address = kCvarAddAddress;
    routine.pattern = "56 8B F1 FF 74 24 10 FF 74 24 10 FF 74 24 10 56 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&AddCvar)};
    // AddCvar took four words (console, name, value, flags), hence 0x10, but the caller pushed
    // only three, as the console came in ECX, hence Ret(12).
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x10);
        code.Pop(Reg::Esi);
        code.Ret(12);
    };
    return routine;
}

// (a, b) -> 1 when written; the console in ECX and a word in EDX, both handed on.
Routine ConfigWrite() {
    Routine routine;
    routine.name = "Config_Write";
    routine.address = kConfigWriteAddress;
    routine.pattern = "53 56 57 8B D9 FF 74 24 14 FF 74 24 14 52 53 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&WriteConfigFile)};
    // Four words go back for WriteConfigFile's arguments. The three saved registers must then be
    // popped in the reverse of the order they were pushed, before the caller's two words are
    // removed.
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x10);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Pop(Reg::Ebx);
        code.Ret(8);
    };
    return routine;
}

using FindRoutine = GameCvar*(__attribute__((fastcall))*)(void*, uint32_t, const char*);
using AddRoutine = GameCvar*(__attribute__((fastcall))*)(void*, uint32_t, const char*,
                                                          const char*, uint32_t);
using SetStringRoutine = void(__attribute__((fastcall))*)(GameCvar*, uint32_t, const char*);
using SetFloatRoutine = void(__attribute__((fastcall))*)(GameCvar*, uint32_t, float);
using WriteRoutine = uint32_t(__attribute__((fastcall))*)(void*, uint32_t, uint32_t, uint32_t);

}  // namespace

// Only describes the routines: address, bytes, call target and ending. Nothing is placed in an
// image here.
std::vector<Routine> CvarRoutines() {
    return {CvarFind(), CvarSetString(), CvarSetFloat(), CvarAdd(), ConfigWrite()};
}

namespace Cvars {

// Built once and shared. The two entries without kCvarArchive are not saved by Config_Write,
// though a line for them in the file would still be read.
const std::vector<Own>& GameOwn() {
    static const std::vector<Own> own = {
        {"name", "Player", kCvarArchive},
        {"sensitivity", "5", kCvarArchive},
        {"volume", "0.8", kCvarArchive},
        {"r_gamma", "1", kCvarArchive},
        {"com_time_scale", "1", 0},
        {"developer", "0", 0},
    };
    return own;
}

// Leaves the console's list alone; that is freed by Release.
void Reset() {
    State& state = TheState();
    state.lastWrite = WriteRecord{};
    state.folder.clear();
    state.extraLines = nullptr;
}

void AddGameOwn(const GameImage& image) {
    if (ConsoleOf(image) == nullptr) return;
    // Adding again is harmless to values already set, since AddCvar keeps a known variable's text.
    for (const Own& own : GameOwn()) Add(image, own.name, own.value, own.flags);
}

void SetGameFolder(const std::string& folder) { TheState().folder = folder; }

std::string ConfigPath() {
    const std::string& folder = TheState().folder;
    // An empty folder must give an empty path: joining it anyway would name a file at the root of
    // the drive.
    return folder.empty() ? std::string() : folder + "/" + kConfigFileName;
}

void ReadConfig(const GameImage& image) {
    const std::string path = ConfigPath();
    if (path.empty()) return;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        // getline removes only the \n, so the \r that Config_Write puts before it has to go before
        // the closing quote can be checked.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 4, "set ") != 0) continue;
        const size_t open = line.find(" \"", 4);
        // At least three characters from the space on means the closing quote is not the opening
        // one. In set volume "0.8" the space is at 10 and the size is 16, so the name is 6
        // characters from 4 and the value 16 - 10 - 3 = 3 characters from 12.
        if (open == std::string::npos || line.size() < open + 3 || line.back() != '"') continue;
        const std::string name = line.substr(4, open - 4);
        const std::string value = line.substr(open + 2, line.size() - open - 3);
        // Lines for unknown names are skipped rather than creating a variable, so the variables
        // must be added before the file is read.
        if (GameCvar* cvar = Find(image, name.c_str())) SetString(image, cvar, value.c_str());
    }
}

GameCvar* Find(const GameImage& image, const char* name) {
    // The fastcall type stands in for a member call: the first argument travels in ECX, the 0
    // merely fills EDX, the rest go on the stack and the callee removes them.
    return reinterpret_cast<FindRoutine>(image.Address(kCvarFindAddress))(ConsoleOf(image), 0,
                                                                           name);
}

GameCvar* Add(const GameImage& image, const char* name, const char* value, uint32_t flags) {
    return reinterpret_cast<AddRoutine>(image.Address(kCvarAddAddress))(ConsoleOf(image), 0,
                                                                         name, value, flags);
}

void SetString(const GameImage& image, GameCvar* cvar, const char* text) {
    reinterpret_cast<SetStringRoutine>(image.Address(kCvarSetStringAddress))(cvar, 0, text);
}

void SetFloat(const GameImage& image, GameCvar* cvar, float value) {
    reinterpret_cast<SetFloatRoutine>(image.Address(kCvarSetFloatAddress))(cvar, 0, value);
}

uint32_t WriteConfig(const GameImage& image, uint32_t edx, uint32_t a, uint32_t b) {
    return reinterpret_cast<WriteRoutine>(image.Address(kConfigWriteAddress))(ConsoleOf(image),
                                                                              edx, a, b);
}

void Release(void* console) {
    if (console == nullptr) return;
    GameCvar* cvar = HeadOf(console);
    // The head is cleared first, so the console no longer points at records that are about to be
    // freed.
    HeadOf(console) = nullptr;
    while (cvar != nullptr) {
        // Read before the record is released, as the link lies inside it.
        GameCvar* next = cvar->next;
        for (char* text : {cvar->name, cvar->resetString, cvar->string}) {
            if (text != nullptr) Allocator::Release(text);
        }
        Allocator::Release(cvar);
        cvar = next;
    }
}

// The pointers are the list's own records, not copies, and dangle once Release has run.
std::vector<GameCvar*> List(const GameImage& image) {
    std::vector<GameCvar*> list;
    void* console = ConsoleOf(image);
    if (console == nullptr) return list;
    for (GameCvar* cvar = HeadOf(console); cvar != nullptr; cvar = cvar->next) {
        list.push_back(cvar);
    }
    return list;
}

std::string ValueOf(const GameImage& image, const char* name) {
    // Searches directly instead of through the game address, so a detour on Cvar_Find does not see
    // this lookup. An absent variable and an empty one both give "".
    const GameCvar* cvar = FindCvar(ConsoleOf(image), name);
    return cvar != nullptr && cvar->string != nullptr ? cvar->string : "";
}

WriteRecord LastWrite() { return TheState().lastWrite; }

bool ExecuteLine(void* console, int argc, const char* const* argv) {
    if (argc < 1 || argv == nullptr) return false;
    GameCvar* cvar = FindCvar(console, argv[0]);
    if (cvar == nullptr) return false;
    // Words after the second are ignored: "volume 0.5 x" sets 0.5. A name alone changes nothing
    // but still counts as handled. The set goes straight to SetCvarString, not through the
    // routine's address.
    if (argc >= 2) SetCvarString(cvar, argv[1]);
    return true;
}

void SetExtraLines(ExtraLines writer) { TheState().extraLines = writer; }

}  // namespace Cvars

}  // namespace Standin
