// The game's demo player and the menus' demo (Demo.h). The player and its list are the game's
// own objects outside the image; everything a script points at is a block of the tracked
// allocator, grown and freed as the game's routines grow and free them.
#include "Demo.h"

#include <cstring>

#include "DemoScriptFile.h"
#include "standin/files/PackageRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/input/Keyboard.h"
#include "standin/memory/Allocator.h"
#include "standin/world/camera/Camera.h"
#include "standin/world/level/Level.h"
#include "standin/world/player/PlayerWalk.h"

namespace Standin::Demo {

namespace {

constexpr char kSource[] = "DemoList.cpp";
constexpr uint32_t kScriptsLine = 120;

struct Kept {
    const GameImage* image = nullptr;
    DemoPlayer player{};
    DemoList list{};
    Ledger ledger;
    std::vector<MadeScript> made;
    // The menus' demo: the level's paths while it comes round again.
    std::vector<std::string> paths;
    bool inMenus = false;
};

// One object for the whole run: SetUp assigns over it instead of making a new one, so the player
// and list addresses given to the game stay valid.
Kept& State() {
    static Kept kept;
    return kept;
}

__attribute__((cdecl, force_align_arg_pointer)) DemoPlayer* GetPlayer() {
    return &State().player;
}

__attribute__((cdecl, force_align_arg_pointer)) void SetStopFade(float fade) {
    ++State().ledger.stops;
    State().ledger.lastFade = fade;
}

uint32_t Word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// Calling through the image's address runs whatever code stands there now, so a changed routine
// takes effect.
template <typename Routine>
Routine At(uint32_t address) {
    return reinterpret_cast<Routine>(State().image->Address(address));
}

// Playback moves the cursors inside the entry lists themselves, so a script played before would
// otherwise skip the entries it had passed.
void ResetCursors(DemoScript& script) {
    for (int32_t i = 0; script.moves != nullptr && i < script.moveCount; ++i) {
        for (DemoEntryList* list :
             {script.moves[i].times, script.moves[i].views, script.moves[i].cameras}) {
            if (list != nullptr) list->cursor = 0;
        }
    }
}

// The player stands at the script's place when its room is the current one.
void PutPlayer(const DemoScript& script) {
    const GameImage& image = *State().image;
    const GameLevel* level = Level::Object(image);
    GameEntity* player = Level::Run(image)->player;
    if (script.hasPlace == 0 || !Level::Loaded(image) || player == nullptr ||
        level->currentRoom == nullptr || level->currentRoom->number != script.place[0]) {
        return;
    }
    // The place words hold float bits, so they are copied, not converted: 0x3F800000 becomes 1.0.
    std::memcpy(&player->position[0], &script.place[1], sizeof(float));
    std::memcpy(&player->position[1], &script.place[2], sizeof(float));
    player->oldPosition[0] = player->position[0];
    player->oldPosition[1] = player->position[1];
}

void PutCamera(const DemoScript& script) {
    if (script.hasCameraStart == 0) return;
    auto* camera = State().image->At<GameCamera>(kCameraAddress);
    // The direction is relative to the eye: position (1, 2, 3) with direction (0, 0, 1) gives the
    // target (1, 2, 4).
    for (int i = 0; i < 3; ++i) {
        camera->eye[i] = script.cameraPosition[i];
        camera->target[i] = script.cameraPosition[i] + script.cameraDirection[i];
    }
}

// The last keyframe of the list the clock has reached, the cursor past it.
DemoKeyframe* Reached(DemoEntryList* list, float clock, DemoKeyframe* was) {
    if (list == nullptr || list->entries == nullptr) return was;
    auto* entries = static_cast<DemoKeyframe*>(list->entries);
    // Stops at the first entry still ahead. With times 1, 2 and 5, cursor 0 and clock 2.5 it
    // returns the second entry and leaves the cursor at 2; when nothing new is reached, was stays
    // in effect.
    while (list->cursor < list->count && entries[list->cursor].time <= clock) {
        was = &entries[list->cursor++];
    }
    return was;
}

// Takes over the script's blocks by copying its record, so the caller must not free them
// afterwards. The array may move, which makes earlier pointers into it stale.
void AppendScript(DemoList& list, const DemoScript& script) {
    const uint32_t size = static_cast<uint32_t>((list.count + 1) * sizeof(DemoScript));
    void* grown = Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), list.scripts, size, kSource,
        kScriptsLine);
    if (grown == nullptr) {
        DemoScript lost = script;
        DemoScriptFile::Free(lost);
        return;
    }
    list.scripts = static_cast<DemoScript*>(grown);
    list.scripts[list.count++] = script;
}

// Each script's own blocks go before the array that holds the pointers to them. Going through
// FreeScript also marks the scripts freed in made.
void FreeScripts(DemoList& list) {
    for (int32_t i = 0; list.scripts != nullptr && i < list.count; ++i) {
        FreeScript(list.scripts[i]);
    }
    if (list.scripts != nullptr) Allocator::Release(list.scripts);
    list.scripts = nullptr;
    list.count = 0;
    list.currentIndex = 0;
    list.current = nullptr;
    ClearPlayback(list);
}

template <typename Value>
void Put(std::vector<uint8_t>& bytes, const Value* from, size_t count) {
    const auto* at = reinterpret_cast<const uint8_t*>(from);
    bytes.insert(bytes.end(), at, at + count * sizeof(Value));
}

void PutList(std::vector<uint8_t>& bytes, const DemoEntryList* list, size_t entrySize) {
    // A null list is written as -1 and an empty one as 0, so the two differ. Two time entries give
    // 4 + 2 * 12 = 28 bytes; the cursor is left out because playback moves it.
    const int32_t count = list != nullptr ? list->count : -1;
    Put(bytes, &count, 1);
    if (list != nullptr && list->entries != nullptr && count > 0) {
        Put(bytes, static_cast<const uint8_t*>(list->entries), count * entrySize);
    }
}

}  // namespace

void SetUp(const GameImage& image) {
    Kept& kept = State();
    kept = Kept{};
    kept.image = &image;
    kept.player.tag = kDemoPlayerTag;
    // Set after the reset, which clears it.
    kept.player.list = &kept.list;
    *image.At<uint32_t>(kDemoPlayerGetterPointerAddress) =
        Word(reinterpret_cast<const void*>(&GetPlayer));
    *image.At<uint32_t>(kDemoStopSetterPointerAddress) =
        Word(reinterpret_cast<const void*>(&SetStopFade));
    *image.At<uint8_t>(kDemoPlayingFlagAddress) = 0;
}

DemoPlayer* Player() { return &State().player; }
DemoList* List() { return &State().list; }

uint8_t& PlayingFlag() { return *State().image->At<uint8_t>(kDemoPlayingFlagAddress); }

void StartScript(DemoScript& script) {
    script.clock = 0.0f;
    script.currentMove = 0;
    script.started = 1;
    std::memset(script.output, 0, sizeof script.output);
    script.moveFrames = 0;
    script.cameraOn = script.hasCameraStart;
    ResetCursors(script);
    PutPlayer(script);
    PutCamera(script);
}

void ClearPlayback(DemoList& list) {
    list.framesPlayed = 0;
    list.movesDone = 0;
    list.lastFlag = 0;
    list.view = nullptr;
    list.turns = 0;
    list.camera = nullptr;
}

void Stop(DemoList& list) {
    const GameImage& image = *State().image;
    ClearPlayback(list);
    list.current = nullptr;
    PlayingFlag() = 0;
    // Read from the slot at each stop, so a setter put there later is the one called; a zero slot
    // is passed over.
    const uint32_t setter = *image.At<uint32_t>(kDemoStopSetterPointerAddress);
    if (setter != 0) reinterpret_cast<DemoStopSetter>(static_cast<uintptr_t>(setter))(1.0f);
}

// The script arrives without its list, so the playback fields go to the kept list. Example: a move
// (1, 0) of 10 frames with a time entry {5, 0, 1}, stepped one frame at a time, gives (1, 0) for
// five calls and (0, 1) for the next five; the tenth call ends the move.
int32_t Step(DemoScript& script, int32_t frames, int32_t* output, int32_t peek) {
    if (script.moves == nullptr || script.currentMove < 0 ||
        script.currentMove >= script.moveCount) {
        return 0;
    }
    DemoList& list = State().list;
    DemoMove& move = script.moves[script.currentMove];
    if (script.moveFrames == 0) {
        script.output[0] = move.dx;
        script.output[1] = move.dy;
        script.output[2] = move.flag;
    }
    if (move.times != nullptr && move.times->entries != nullptr) {
        const auto* entries = static_cast<const DemoTimeEntry*>(move.times->entries);
        // A loop, since a step of several frames can pass more than one entry; the last one
        // reached wins.
        while (move.times->cursor < move.times->count &&
               entries[move.times->cursor].frame <= script.moveFrames) {
            script.output[0] = entries[move.times->cursor].dx;
            script.output[1] = entries[move.times->cursor].dy;
            ++move.times->cursor;
            ++list.turns;
        }
    }
    if (output != nullptr) std::memcpy(output, script.output, sizeof script.output);
    // A peek has its output by now and leaves the clock, the frame counts and the keyframes in
    // effect alone.
    if (peek != 0) return 1;
    frames = frames > 0 ? frames : 0;
    script.clock += static_cast<float>(frames) * *State().image->At<float>(kFrameTimeAddress);
    // Keyframe times run on the script's clock, not from the start of the move.
    list.view = Reached(move.views, script.clock, list.view);
    list.camera = Reached(move.cameras, script.clock, list.camera);
    list.lastFlag = script.output[2];
    list.framesPlayed += frames;
    script.moveFrames += frames;
    // Frames beyond the move's end are dropped: 8 played plus 5 in a move of 10 starts the next
    // move at 0, not 3.
    if (script.moveFrames >= move.frames) {
        ++script.currentMove;
        script.moveFrames = 0;
        ++list.movesDone;
        // What was in effect pointed into the finished move's lists.
        list.view = nullptr;
        list.camera = nullptr;
    }
    return 1;
}

uint32_t LoadList(DemoList& list, const char* const* paths) {
    Kept& kept = State();
    ++kept.ledger.loads;
    FreeScripts(list);
    kept.made.clear();
    for (size_t i = 0; paths != nullptr && paths[i] != nullptr; ++i) {
        DemoScript script{};
        const int32_t count = list.count;
        // A failed read leaves the buffer zeroed with no blocks, so the file is skipped with
        // nothing to free.
        if (ReadScript(script, paths[i]) == 0) continue;
        AppendScript(list, script);
        // The count grows only if the append succeeded. The content is taken now, before play
        // begins.
        if (list.count > count) {
            kept.made.push_back({list.scripts[count].moves, Contents(list.scripts[count]), false});
        }
    }
    // Set only after the loop, because each append may move the array.
    if (list.count > 0) list.current = &list.scripts[0];
    return list.count > 0 ? 1 : 0;
}

int32_t Next(DemoList& list) {
    ++State().ledger.nexts;
    const int32_t next = list.currentIndex + 1;
    // At the end currentIndex stays on the last script, so another call answers 0 again.
    if (list.scripts == nullptr || next < 0 || next >= list.count) {
        list.current = nullptr;
        // The demo is over.
        PlayingFlag() = 0;
        return 0;
    }
    ClearPlayback(list);
    list.currentIndex = next;
    list.current = &list.scripts[next];
    StartScript(*list.current);
    return 1;
}

int32_t ReadScript(DemoScript& buffer, const char* path) {
    Ledger& ledger = State().ledger;
    ++ledger.reads;
    std::memset(&buffer, 0, sizeof buffer);
    const PackageFiles::Opened opened =
        path != nullptr ? PackageFiles::Open(*State().image, path) : PackageFiles::Opened{};
    std::string error = !opened.found            ? "there is no such file"
                        : !opened.problem.empty() ? opened.problem
                                                  : "";
    if (error.empty() && DemoScriptFile::Read(opened.bytes, buffer, error)) return 1;
    ++ledger.failedReads;
    ledger.lastReadError = std::string(path != nullptr ? path : "(no path)") + ": " + error;
    return 0;
}

void FreeScript(DemoScript& script) {
    // The marking comes first because Free sets script.moves to null and the match would be lost.
    for (MadeScript& made : State().made) {
        if (!made.freed && made.moves == script.moves) made.freed = true;
    }
    DemoScriptFile::Free(script);
}

bool PlayInMenus(const GameImage& image, const std::vector<std::string>& paths) {
    Kept& kept = State();
    kept.paths = paths;
    std::vector<const char*> list;
    for (const std::string& path : paths) list.push_back(path.c_str());
    // The null ends the loop in LoadList; the strings belong to paths, which outlives the call.
    list.push_back(nullptr);
    // Only the low byte of the answer counts, so 0x100 would read as a failure.
    const bool loaded =
        (reinterpret_cast<DemoLoadListRoutine>(image.Address(kDemoLoadListAddress))(
             &kept.list, list.data()) & 0xFF) != 0;
    kept.inMenus = loaded && kept.list.current != nullptr;
    if (!kept.inMenus) return false;
    // Taken from the pointer the routine left, so Next goes on from that script: with the third
    // one current the index is 2.
    kept.list.currentIndex = static_cast<int32_t>(kept.list.current - kept.list.scripts);
    ClearPlayback(kept.list);
    StartScript(*kept.list.current);
    // Without the flag ActiveBody answers null and Tick would play nothing.
    PlayingFlag() = 1;
    return true;
}

void LeaveMenus(const GameImage&) {
    Kept& kept = State();
    kept.inMenus = false;
    if (kept.list.current != nullptr) At<DemoListRoutine>(kDemoBreakAddress)(&kept.list);
}

void Tick() {
    Kept& kept = State();
    // The game's demo player runs only while a level's demo list is loaded.
    if (kept.image == nullptr || kept.list.count == 0) return;
    DemoList* list = At<DemoActiveRoutine>(kDemoActiveAddress)();
    if (list == nullptr) return;
    Ledger& ledger = kept.ledger;
    ++ledger.activeFrames;
    if (Keyboard::State(*kept.image, kBreakKey) != 0) {
        At<DemoListRoutine>(kDemoBreakAddress)(list);
        ++ledger.keyBreaks;
        kept.inMenus = false;
        return;
    }
    const auto getMove = At<DemoGetMoveRoutine>(kDemoGetMoveAddress);
    int32_t output[3] = {};
    if (getMove(list, 1, output, 0) == 0) {
        // The script's end: the next one, or the menus show their demo again from the start,
        // and either gives this frame's move.
        if (At<DemoListRoutine>(kDemoNextAddress)(list) == 0) {
            if (!kept.inMenus) return;
            ++ledger.rounds;
            // PlayInMenus assigns kept.paths, so it gets a copy that this assignment cannot touch.
            const std::vector<std::string> paths = kept.paths;
            PlayInMenus(*kept.image, paths);
        }
        list = At<DemoActiveRoutine>(kDemoActiveAddress)();
        if (list == nullptr || getMove(list, 1, output, 0) == 0) return;
    }
    PlayerWalk::Steer(output[0], output[1]);
    ++ledger.moves;
    ledger.steered[0] += output[0];
    ledger.steered[1] += output[1];
    std::memcpy(ledger.lastOutput, output, sizeof output);
}

void Release() {
    Kept& kept = State();
    kept.inMenus = false;
    if (kept.image != nullptr) FreeScripts(kept.list);
}

const Ledger& Seen() { return State().ledger; }

// Pointers and cursors stay out, so equal files give equal bytes wherever their blocks lie. A
// script with one move and no lists gives 53 bytes of head, 20 of move words and three counts of
// 4, 85 in all.
std::vector<uint8_t> Contents(const DemoScript& script) {
    std::vector<uint8_t> bytes;
    Put(bytes, &script.value, 1);
    Put(bytes, script.place, 4);
    Put(bytes, &script.hasPlace, 1);
    Put(bytes, &script.hasCameraStart, 1);
    Put(bytes, script.cameraPosition, 3);
    Put(bytes, script.cameraDirection, 3);
    Put(bytes, &script.moveCount, 1);
    for (int32_t i = 0; script.moves != nullptr && i < script.moveCount; ++i) {
        const DemoMove& move = script.moves[i];
        // Reads dx, dy, flag, frames and reserved in one go, which relies on the five lying side
        // by side in DemoMove.
        Put(bytes, &move.dx, 5);
        PutList(bytes, move.times, sizeof(DemoTimeEntry));
        PutList(bytes, move.views, sizeof(DemoKeyframe));
        PutList(bytes, move.cameras, sizeof(DemoKeyframe));
    }
    return bytes;
}

const std::vector<MadeScript>& Made() { return State().made; }

}  // namespace Standin::Demo
