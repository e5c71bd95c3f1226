// The save routines: each opens with the eight bytes the loader steals (PUSH EBP, then the
// frame's LEA EBP,[ESP-0x774]), undoes them and jumps to its body here, which the caller
// called with the C calling convention.
#include "SaveRoutines.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/level/Level.h"

namespace Standin {

namespace {

using X86::Reg;

// Writes the live level's changeable state to a slot file and reads it back into the same memory.
// WalkLevel is the one description of the records' layout: SectionOf appends the spans it visits,
// and ReadBody fills them from the file. SetUp must run before the game saves or loads, since the
// bodies find the level through the image it keeps. Each write or read is counted, then takes any
// outcome set by NextWrite or NextRead, and only then does its work.
constexpr const char* kPrologue = "55 8D AC 24 8C F8 FF FF";
constexpr uint32_t kMaxPlacements = 4096;

// The image is kept by address, so it must outlive the calls that use it. The two outcomes are
// separate: one set for the next write does not touch a read.
struct State {
    const GameImage* image = nullptr;
    Saves::Next nextWrite = Saves::Next::Work;
    Saves::Next nextRead = Saves::Next::Work;
    uint32_t reads = 0;
    uint32_t writes = 0;
};

State& TheState() {
    static State state;
    return state;
}

// Takes the next call's injected outcome, so it applies once.
Saves::Next Take(Saves::Next& next) {
    const Saves::Next taken = next;
    // Reset before the fault below, so a caller that recovers from the fault finds the routine
    // working again at its next call.
    next = Saves::Next::Work;
    if (taken == Saves::Next::Fault) {
        // Volatile keeps the compiler from dropping a read whose value is not used.
        volatile uint32_t* nowhere = reinterpret_cast<uint32_t*>(0x10);
        (void)*nowhere;
    }
    return taken;
}

// Where a placement's saved part lies and how long it is: a door's 12 bytes at +4, a bonus's
// or note's byte at +4, a monster's live byte at +0x54; nothing for any other class.
uint8_t* SavedPart(void* placement, uint32_t& size) {
    // The size is cleared first, so the caller gets 0 along with a null part. The class is the
    // placement's first 32-bit word.
    size = 0;
    if (placement == nullptr) return nullptr;
    const uint32_t placementClass = *static_cast<uint32_t*>(placement);
    auto* bytes = static_cast<uint8_t*>(placement);
    switch (placementClass) {
        case 2: size = 12; return bytes + 4;
        case 9:
        case 11: size = 1; return bytes + 4;
        case 10: size = 1; return bytes + 0x54;
        default: return nullptr;
    }
}

// Visits every span of the level's section after its name and its 8 bytes, in file order.
template <typename Visit>
void WalkLevel(GameLevel& level, Visit&& visit) {
    // All rooms' placements come before any room's memory. One room with a door, a monster and a
    // flagged memory gives 12 + 1 + 4 + 1 = 18 bytes. Changing the order or a size changes the
    // file layout for writing and reading alike.
    for (int32_t r = 0; r < level.roomCount; ++r) {
        RoomBody& body = level.rooms[r].body;
        auto* const* placements = reinterpret_cast<void* const*>(body.placements);
        // A room without a placement table, or with a count below 0 or at 4096 and above, adds no
        // placement records, yet its memory is still visited in the second pass.
        if (placements == nullptr || body.placementCount < 0 ||
            static_cast<uint32_t>(body.placementCount) >= kMaxPlacements) {
            continue;
        }
        for (int32_t i = 0; i < body.placementCount; ++i) {
            uint32_t size = 0;
            uint8_t* part = SavedPart(placements[i], size);
            if (part != nullptr) visit(part, size);
        }
    }
    for (int32_t r = 0; r < level.roomCount; ++r) {
        RoomMemory* memory = level.rooms[r].body.memory;
        if (memory == nullptr || memory->tag != kRoomMemoryTag) continue;
        // The flag is taken from the live memory, not from the file, so the live level decides
        // whether four more bytes are expected here.
        if (memory->flag != 0) visit(reinterpret_cast<uint8_t*>(&memory->value), 4);
        visit(&memory->byte44, 1);
    }
}

GameLevel* LiveLevel() {
    const GameImage* image = TheState().image;
    if (image == nullptr) return nullptr;
    GameLevel* level = Level::Object(*image);
    // A level without rooms counts as no level, because SectionOf and ReadBody go straight to
    // rooms[0].
    return level != nullptr && level->roomCount > 0 && level->rooms != nullptr ? level : nullptr;
}

std::string SectionOf(GameLevel& level) {
    // 2168 - 1904 = 264 bytes: 256 for the name and 8 for the two numbers. The zero fill also ends
    // the name, of which at most 255 bytes are copied.
    std::string bytes(Saves::kRecordsOffset - Saves::kLevelNameOffset, '\0');
    std::strncpy(&bytes[0], level.rooms[0].body.name, 255);
    // Subtracting the pointers counts whole rooms, so the first room is 0; -1 marks that there is
    // no current room.
    const int32_t index = level.currentRoom != nullptr
                              ? static_cast<int32_t>(level.currentRoom - level.rooms)
                              : -1;
    std::memcpy(&bytes[256], &index, 4);
    std::memcpy(&bytes[260], &level.roomNumber, 4);
    WalkLevel(level, [&](const uint8_t* part, uint32_t size) {
        bytes.append(reinterpret_cast<const char*>(part), size);
    });
    return bytes;
}

// The game makes its saves folder when it first saves.
void MakeFolderOf(const char* path) {
    // Only the last folder is made: "saves/a" makes "saves", whose own parent must exist. The
    // result of mkdir is ignored, since the folder is usually there already and fopen reports a
    // path that cannot be used.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return;
    const std::string folder(path, slash);
    mkdir(folder.c_str(), 0755);
}

__attribute__((cdecl, force_align_arg_pointer)) uint8_t WriteBody(const char* path,
                                                                  const char* title) {
    State& state = TheState();
    ++state.writes;
    if (Take(state.nextWrite) == Saves::Next::Refuse) return 0;
    GameLevel* level = LiveLevel();
    if (level == nullptr || path == nullptr) return 0;
    std::string bytes(Saves::kHeaderSize, '\0');
    bytes[0] = 'M';
    bytes[1] = 'S';
    bytes[2] = 1;
    // Up to 64 bytes from offset 3 reach offset 66, and the zero-filled header supplies the
    // terminator at 67 for a title of full length.
    std::strncpy(&bytes[Saves::kTitleOffset], title != nullptr ? title : "", 64);
    std::strncpy(&bytes[Saves::kHeaderLevelOffset], level->texts[0], 255);
    bytes += SectionOf(*level);
    MakeFolderOf(path);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed first, whatever fwrite answered, and a failed close also gives 0 because
    // buffered bytes may be written only then.
    return std::fclose(file) == 0 && written ? 1 : 0;
}

__attribute__((cdecl, force_align_arg_pointer)) uint8_t ReadBody(const char* path) {
    State& state = TheState();
    ++state.reads;
    if (Take(state.nextRead) == Saves::Next::Refuse) return 0;
    GameLevel* level = LiveLevel();
    if (level == nullptr || path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    // The game reads what the level lays out and no further.
    std::string bytes(Saves::kRecordsOffset, '\0');
    // Header, name and the two numbers are read as one block of 2168 bytes. Only the name is
    // compared, case ignored; the room index and number are passed over and not applied to the
    // level.
    bool ok = std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size() &&
              strncasecmp(&bytes[Saves::kLevelNameOffset], level->rooms[0].body.name, 255) == 0;
    if (ok) {
        WalkLevel(*level, [&](uint8_t* part, uint32_t size) {
            // Each span goes straight into the live level. After the first short read ok stays
            // false, so later spans keep their values while earlier ones hold the file's.
            if (ok) ok = std::fread(part, 1, size, file) == size;
        });
    }
    std::fclose(file);
    return ok ? 1 : 0;
}

// The caller's buffer must hold all 1904 bytes. Neither a live level nor an injected outcome plays
// a part here, and the call is not counted.
__attribute__((cdecl, force_align_arg_pointer)) int32_t ReadHeaderBody(const char* path,
                                                                     uint8_t* header) {
    if (path == nullptr || header == nullptr) return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    const bool read = std::fread(header, 1, Saves::kHeaderSize, file) == Saves::kHeaderSize;
    std::fclose(file);
    return read ? 1 : 0;
}

template <typename Body>
Routine SaveRoutine(const char* name, uint32_t address, Body* body) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = kPrologue;
    routine.continuation = [body](CodeWriter& code, const GameImage&) {
        // The LEA in the opening changes only EBP, so this one pop restores both EBP and ESP. The
        // jump then leaves the return address and arguments where a cdecl body expects them.
        code.Pop(Reg::Ebp);
        code.Jump(reinterpret_cast<const void*>(body));
    };
    return routine;
}

using WriteRoutine = uint8_t(__attribute__((cdecl))*)(const char*, const char*);
using ReadRoutine = uint8_t(__attribute__((cdecl))*)(const char*);
using ReadHeaderRoutine = int32_t(__attribute__((cdecl))*)(const char*, uint8_t*);

}  // namespace

std::vector<Routine> SaveRoutines() {
    return {SaveRoutine("SaveGame_Write", kSaveGameWriteAddress, &WriteBody),
            SaveRoutine("SaveGame_Read", kSaveGameReadAddress, &ReadBody),
            SaveRoutine("SaveGame_ReadHeader", kSaveGameReadHeaderAddress, &ReadHeaderBody)};
}

namespace Saves {

void SetUp(const GameImage& image) {
    State& state = TheState();
    // Counters and pending outcomes start afresh with each new image.
    state = State{};
    state.image = &image;
}

void NextWrite(Next next) { TheState().nextWrite = next; }
void NextRead(Next next) { TheState().nextRead = next; }

uint8_t Write(const GameImage& image, const char* path, const char* title) {
    return reinterpret_cast<WriteRoutine>(image.Address(kSaveGameWriteAddress))(path, title);
}

uint8_t Read(const GameImage& image, const char* path) {
    return reinterpret_cast<ReadRoutine>(image.Address(kSaveGameReadAddress))(path);
}

int32_t ReadHeader(const GameImage& image, const char* path, uint8_t* header) {
    return reinterpret_cast<ReadHeaderRoutine>(image.Address(kSaveGameReadHeaderAddress))(
        path, header);
}

// Works on the image it is given, not the one SetUp kept, and answers an empty text when there is
// no level with rooms.
std::string LevelSection(const GameImage& image) {
    GameLevel* level = Level::Object(image);
    if (level == nullptr || level->roomCount <= 0 || level->rooms == nullptr) return {};
    return SectionOf(*level);
}

// Counts calls, not successes: a refused or failed call is in it too.
uint32_t Reads() { return TheState().reads; }
uint32_t Writes() { return TheState().writes; }

}  // namespace Saves

}  // namespace Standin
