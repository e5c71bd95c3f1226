// The pack routines open with the bytes the loader expects and go on to a body of the
// routine's own calling form: the pack list in ECX, a word in EDX, one stack argument that
// the body removes. packs.sav is text: "pack <current>" then one "open <level>" line a level.
#include "GamePacks.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"

namespace Standin {

namespace {

// Keeps the pack list that lies inside the game image and answers the game's calls on it. SetUp
// runs first: it fills the pack records in the static state, points the image's list at the
// state's name array and opens the first level. SetGameFolder comes after it, because SetUp clears
// the folder, and ReadProgress needs both. The wrappers in Packs call the game addresses, where
// the routines jump to the bodies above, so game and wrappers change one and the same list.
// ReadProgress calls OpenLevelBody directly, so no detour takes part in loading.
struct Pack {
    const char* name;
    const char* newGameMenu;
    const char* text;
};
// The game's two packs, each with the new-game menu script the game holds for it.
constexpr Pack kPacks[] = {
    {"Morvanth", "menus/new_morvanth.menu", "The castle, the keep and the tower."},
    {"Crypts", "menus/new_crypts.menu", "Below the castle."},
};
constexpr int32_t kPackCount = sizeof kPacks / sizeof kPacks[0];
constexpr const char* kFirstLevel = "castle";

// The image's list holds a bare pointer to names, so this storage has to stay in place while the
// image is used; the static object in TheState gives it that lifetime.
struct State {
    char names[Packs::kOpenCapacity][256];
    GamePack packs[kPackCount];
    std::string folder;
    GamePackList* list = nullptr;
};

State& TheState() {
    static State state;
    return state;
}

// Clearing the whole field first and copying at most size - 1 bytes leaves a terminator even when
// the text is cut, and no tail of a longer earlier text. The size must be at least 1.
void CopyText(char* to, size_t size, const char* from) {
    std::memset(to, 0, size);
    std::strncpy(to, from, size - 1);
}

// The answer is the slot's index, or -1 when no slot matches. The comparison is exact, case
// included, and stops at the slot's 256 bytes.
int32_t Find(const GamePackList* list, const char* level) {
    for (int32_t i = 0; i < list->openCount; ++i) {
        if (std::strncmp(list->names[i], level, 256) == 0) return i;
    }
    return -1;
}

// Adds the level when it is not open yet; 0 for no level, one too long, or a full list.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t OpenLevelBody(GamePackList* list,
                                                                          uint32_t /*edx*/,
                                                                          const char* level) {
    // A length of 256 from strnlen means no terminator within a slot's size, so the longest level
    // name taken is 255 characters.
    if (list == nullptr || level == nullptr || level[0] == '\0' || strnlen(level, 256) == 256) {
        return 0;
    }
    // Tested before the capacity, so a level that is already open still answers 1 when all 64
    // slots are taken.
    if (Find(list, level) >= 0) return 1;
    if (list->openCount >= Packs::kOpenCapacity) return 0;
    // The name goes in before the count rises, so the new slot is filled by the time the count
    // covers it.
    CopyText(list->names[list->openCount], 256, level);
    ++list->openCount;
    return 1;
}

// Answers 1 only after the text has reached the stream without an error. An existing file of that
// name is replaced, and with no folder set nothing is created.
__attribute__((fastcall, force_align_arg_pointer)) uint32_t WriteBody(GamePackList* list,
                                                                      uint32_t /*edx*/,
                                                                      const char* name) {
    const std::string& folder = TheState().folder;
    if (list == nullptr || name == nullptr || folder.empty()) return 0;
    std::string text = "pack " + std::to_string(list->current) + "\r\n";
    for (int32_t i = 0; i < list->openCount; ++i) {
        text += std::string("open ") + list->names[i] + "\r\n";
    }
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file << text;
    // Flushing before good() makes a failed write show in the answer; otherwise the text could
    // still be waiting in the buffer. A file that did not open fails the same test.
    file.flush();
    return file.good() ? 1 : 0;
}

__attribute__((fastcall, force_align_arg_pointer)) GamePack* GetPackBody(GamePackList* list,
                                                                         uint32_t /*edx*/,
                                                                         int32_t index) {
    // The bound comes from the image's list but the record from the static state, so packCount
    // must not exceed kPackCount.
    if (list == nullptr || index < 0 || index >= list->packCount) return nullptr;
    return &TheState().packs[index];
}

}  // namespace

// Each opening has to leave ESP, ECX, EDX and the stack argument as the caller set them, because
// the body is reached by a jump and takes its arguments from there. The four open bytes after each
// E9 are the jump's distance, which depends on where the body lies.
std::vector<Routine> PackRoutines() {
    return {
        // PUSH EBP / MOV EBP,ESP / PUSH -1, undone (ADD ESP,4 / POP EBP), then JMP body.
        JumpAfterOpening("GamePacks_Write", kGamePacksWriteAddress,
                         "55 8B EC 6A FF 83 C4 04 5D E9 ?? ?? ?? ??",
                         reinterpret_cast<const void*>(&WriteBody)),
        // SUB ESP,0x104 / ADD ESP,0x104 / JMP body.
        JumpAfterOpening("GamePacks_OpenLevel", kGamePacksOpenLevelAddress,
                         "81 EC 04 01 00 00 81 C4 04 01 00 00 E9 ?? ?? ?? ??",
                         reinterpret_cast<const void*>(&OpenLevelBody)),
        // MOV EAX,[ESP+4] / JMP body.
        JumpAfterOpening("GamePacks_GetPack", kGamePacksGetPackAddress,
                         "8B 44 24 04 E9 ?? ?? ?? ??",
                         reinterpret_cast<const void*>(&GetPackBody)),
    };
}

namespace Packs {

void SetUp(const GameImage& image) {
    State& state = TheState();
    std::memset(state.names, 0, sizeof state.names);
    for (int32_t i = 0; i < kPackCount; ++i) {
        GamePack& pack = state.packs[i];
        // Records are numbered from 1 while GetPack's index starts at 0: index 0 holds 1, index 1
        // holds 2.
        pack.first = static_cast<uint32_t>(i + 1);
        CopyText(pack.name, sizeof pack.name, kPacks[i].name);
        CopyText(pack.newGameMenu, sizeof pack.newGameMenu, kPacks[i].newGameMenu);
        CopyText(pack.text, sizeof pack.text, kPacks[i].text);
    }
    state.folder.clear();
    state.list = image.At<GamePackList>(kPackListAddress);
    *state.list = GamePackList{};
    state.list->packCount = kPackCount;
    state.list->names = state.names;
    CopyText(state.names[0], 256, kFirstLevel);
    state.list->openCount = 1;
}

void SetGameFolder(const std::string& folder) { TheState().folder = folder; }

// An empty path stands for no folder; opening it fails, so ReadProgress and FileLevels then act as
// if there were no file.
std::string ProgressPath() {
    const std::string& folder = TheState().folder;
    return folder.empty() ? std::string() : folder + "/" + kProgressFileName;
}

void ReadProgress(const GameImage& image) {
    std::ifstream file(ProgressPath(), std::ios::binary);
    // Without a file the list stays as SetUp left it, with the first level open.
    if (!file) return;
    GamePackList* list = List(image);
    // Emptied only once the file is open, so the file's levels replace the first level and are not
    // added to it.
    list->openCount = 0;
    std::string line;
    while (std::getline(file, line)) {
        // The stream is binary and WriteBody ends lines with "\r\n"; getline takes off the '\n',
        // and the '\r' left over would become part of the level's name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line shorter than five characters cannot match. "pack 1" gives 1, and a word that is
        // no number gives 0.
        if (line.compare(0, 5, "pack ") == 0) list->current = std::atoi(line.c_str() + 5);
        // Empty, overlong and repeated names are dropped by the body's own rules, as are levels
        // past the capacity.
        if (line.compare(0, 5, "open ") == 0) OpenLevelBody(list, 0, line.c_str() + 5);
    }
}

// The list goes in ECX, a zero fills EDX and the name goes on the stack, which is how WriteBody
// takes them.
uint32_t Write(const GameImage& image, const char* name) {
    using Routine = uint32_t(__attribute__((fastcall))*)(GamePackList*, uint32_t, const char*);
    return reinterpret_cast<Routine>(image.Address(kGamePacksWriteAddress))(List(image), 0, name);
}

uint8_t OpenLevel(const GameImage& image, const char* level) {
    using Routine = uint8_t(__attribute__((fastcall))*)(GamePackList*, uint32_t, const char*);
    return reinterpret_cast<Routine>(image.Address(kGamePacksOpenLevelAddress))(List(image), 0,
                                                                                level);
}

const GamePack* GetPack(const GameImage& image, int32_t index) {
    using Routine = GamePack*(__attribute__((fastcall))*)(GamePackList*, uint32_t, int32_t);
    return reinterpret_cast<Routine>(image.Address(kGamePacksGetPackAddress))(List(image), 0,
                                                                              index);
}

GamePackList* List(const GameImage& image) { return image.At<GamePackList>(kPackListAddress); }

std::vector<std::string> OpenLevels(const GameImage& image) {
    std::vector<std::string> levels;
    const GamePackList* list = List(image);
    // The length is bounded because a slot filled to all 256 bytes would have no terminator.
    for (int32_t i = 0; i < list->openCount; ++i) levels.emplace_back(list->names[i], strnlen(list->names[i], 256));
    return levels;
}

std::optional<std::vector<std::string>> FileLevels() {
    std::ifstream file(ProgressPath(), std::ios::binary);
    if (!file) return std::nullopt;
    std::vector<std::string> levels;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Names are taken as they stand, repeats included, so this can differ from the open list
        // that ReadProgress builds from the same file.
        if (line.compare(0, 5, "open ") == 0) levels.push_back(line.substr(5));
    }
    return levels;
}

std::string Joined(const std::vector<std::string>& levels) {
    std::string text;
    for (const std::string& level : levels) text += (text.empty() ? "" : ", ") + level;
    return text.empty() ? "none" : text;
}

}  // namespace Packs

}  // namespace Standin
