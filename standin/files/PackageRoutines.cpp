// Package_OpenFile and the routine that closes its records. Package_OpenFile starts with its
// signature bytes, run for real: they keep the package object, return 0 for a null or empty
// name and call the lookup, here ours, which answers the stand-in's own files. Records and
// data come from the tracked allocator, as the game's do.
#include <cstring>
#include <mutex>

#include "standin/memory/Allocator.h"
#include "standin/files/CRuntime.h"
#include "standin/image/GameAddresses.h"
#include "standin/files/GameFolder.h"
#include "standin/image/GameImage.h"
#include "GameNames.h"
#include "standin/files/FilesArea.h"
#include "PackageRoutines.h"

namespace Standin {

namespace {

using X86::Reg;

// The source tag the game's own allocations carry.
constexpr const char* kPackageSource = ".\\Package.cpp";
constexpr uint32_t kRecordLine = 212;
constexpr uint32_t kDataLine = 230;

std::mutex& LedgerLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Ledger() {
    static std::vector<std::string> requests;
    return requests;
}

void* TrackedAlloc(uint32_t size, uint32_t line) {
    return Allocator::CompleteAlloc(Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), size,
                                    kPackageSource, line);
}

// The lookup inside Package_OpenFile: the package object in ECX, the name on the stack.
__attribute__((thiscall, force_align_arg_pointer)) GameFileRecord* FindGameFile(
    void* /*package*/, const char* name) {
    {
        std::lock_guard<std::mutex> guard(LedgerLock());
        Ledger().push_back(name);
    }
    std::optional<std::string> text = PackageFiles::OwnCopy(name);
    // A loose file named by its whole path on the game's drive is read from the disk.
    if (!text && name[0] == 'Z' && name[1] == ':') {
        text = GameFolder::ReadFile(CRuntime::NativePath(name));
    }
    if (!text) return nullptr;
    auto* record = static_cast<GameFileRecord*>(TrackedAlloc(sizeof(GameFileRecord), kRecordLine));
    if (record == nullptr) return nullptr;
    std::strncpy(record->name, name, sizeof record->name - 1);
    record->name[sizeof record->name - 1] = '\0';
    record->size = static_cast<uint32_t>(text->size());
    record->data = static_cast<uint8_t*>(TrackedAlloc(record->size + 1, kDataLine));
    if (record->data == nullptr) {
        Allocator::Release(record);
        return nullptr;
    }
    std::memcpy(record->data, text->data(), text->size());
    record->data[record->size] = 0;
    return record;
}

__attribute__((cdecl, force_align_arg_pointer)) void CloseGameFile(GameFileRecord* record) {
    if (record == nullptr) return;
    Allocator::Release(record->data);
    Allocator::Release(record);
}

// (name) -> record or 0, the package object in ECX; removes its argument. The signature
// saves ESI and EDI, keeps the object in EDI, branches to +0x35 for a null or empty name and
// calls the lookup thiscall, which removes the name it was passed.
Routine PackageOpenFile() {
    constexpr uint32_t kAtNoName = 0x35;  // 74 29 at +0x0A and 74 19 at +0x1A
    Routine routine;
    routine.name = "Package_OpenFile";
    routine.address = kPackageOpenFileAddress;
    routine.pattern =
        "56 8B 74 24 08 57 8B F9 85 F6 74 29 8B C6 8D 50 01 8A 08 40 84 C9 75 F9 2B C2 74 19 56 "
        "8B CF E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&FindGameFile)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(4);

        code.At(kAtNoName);
        code.Zero(Reg::Eax);
        code.Pop(Reg::Edi);
        code.Pop(Reg::Esi);
        code.Ret(4);
    };
    return routine;
}

// (record); cdecl. Reads its argument and hands it on.
Routine PackageCloseFile() {
    Routine routine;
    routine.name = "Package_CloseFile";
    routine.address = kPackageCloseFileAddress;
    routine.pattern = "8B 44 24 04 50 E8 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(&CloseGameFile)};
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.AddEsp(0x04);
        code.Ret();
    };
    return routine;
}

// Whether block is a live block of the tracked allocator of exactly size bytes.
std::string CheckBlock(const void* block, uint32_t size, const char* what) {
    const std::optional<LiveBlock> live = Allocator::Find(block);
    if (!live) return std::string(what) + " is not a block of the game allocator; ";
    if (live->size != size) {
        return std::string(what) + " is a block of " + std::to_string(live->size) +
               " bytes, not " + std::to_string(size) + "; ";
    }
    return "";
}

}  // namespace

std::vector<Routine> PackageRoutines() {
    return {PackageOpenFile(), PackageCloseFile()};
}

namespace PackageFiles {

const std::vector<File>& Own() {
    static const std::vector<File> files = {
        {"data/motd.txt", "Welcome to Morvanth.\n"},
        {"data/credits.txt", "Morvanth was made by a small team, long ago.\n"},
        {"textures/wall.bmp", "BM the game's own wall"},
        {"levels/pack1.lvl", "LEVELPACK 1\n"},
        // The castle's two demos, which the menus play (standin/progress/DemoScriptFile.h).
        {"demos/castle1.dem",
         "demo 1\n"
         "# Along the first room's floor, a turn, and back.\n"
         "value 1\n"
         "place 11 -1.5 -1.2 0\n"
         "camera_start 0 1.5 -4 0 -0.3 1\n"
         "move 1 0 0 20 0\n"
         "time 12 1 1\n"
         "view -1 1 -3 -1 -1 0 0.1 0\n"
         "camera -1 1.5 -4 -1 -1.2 0 0.2 1\n"
         "move -1 0 1 10 0\n"},
        {"demos/castle2.dem",
         "demo 1\n"
         "value 2\n"
         "place 11 0 -1.2 0\n"
         "move 1 0 0 12 0\n"
         "time 6 -1 0\n"
         "move 0 0 0 6 0\n"},
        {"menus/main.menu",
         "$name main\n"
         "$items {\n"
         "    $item { $id ID_PLAY }\n"
         "    $item { $id ID_OPTIONS $sub_menu options }\n"
         "    $item { $id ID_QUIT $box_menu quit_box }\n"
         "}\n"},
        {"menus/options.menu",
         "$name options\n"
         "$items {\n"
         "    $item { $id ID_SOUND }\n"
         "    $item { $id ID_BACK }\n"
         "}\n"},
        // The new-game screen as each level pack builds it (GamePacks.h).
        {"menus/new_morvanth.menu",
         "$name IDM_NEW_GAME\n"
         "$items {\n"
         "    $item { $id ID_CASTLE }\n"
         "}\n"},
        {"menus/new_crypts.menu",
         "$name IDM_NEW_GAME\n"
         "$items {\n"
         "    $item { $id ID_CRYPT }\n"
         "}\n"},
    };
    return files;
}

std::optional<std::string> OwnCopy(const std::string& name) {
    const std::string wanted = CanonicalName(name);
    for (const File& file : Own()) {
        if (CanonicalName(file.name) == wanted) return std::string(file.text);
    }
    return std::nullopt;
}

std::vector<std::string> GameRequests() {
    std::lock_guard<std::mutex> guard(LedgerLock());
    return Ledger();
}

void Reset() {
    std::lock_guard<std::mutex> guard(LedgerLock());
    Ledger().clear();
}

Opened Open(const GameImage& image, const char* name) {
    using OpenRoutine = GameFileRecord*(__attribute__((thiscall))*)(void* package, const char*);
    static char package[64];
    const auto open = reinterpret_cast<OpenRoutine>(image.Address(kPackageOpenFileAddress));
    Opened opened;
    GameFileRecord* record = open(package, name);
    if (record == nullptr) return opened;
    opened.found = true;
    opened.problem = CheckBlock(record, sizeof *record, "the record");
    if (!opened.problem.empty()) return opened;
    opened.name.assign(record->name, strnlen(record->name, sizeof record->name));
    opened.problem = CheckBlock(record->data, record->size + 1, "the data");
    if (!opened.problem.empty()) return opened;
    if (record->data[record->size] != 0) opened.problem = "the data does not end in a zero byte";
    opened.bytes.assign(reinterpret_cast<const char*>(record->data), record->size);
    if (!opened.problem.empty()) return opened;
    using CloseRoutine = void(__attribute__((cdecl))*)(GameFileRecord*);
    reinterpret_cast<CloseRoutine>(image.Address(kPackageCloseFileAddress))(record);
    return opened;
}

}  // namespace PackageFiles

}  // namespace Standin
