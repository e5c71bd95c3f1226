// Every allocation goes through the game's tracked allocator, since the game frees these
// arrays itself when it loads the next level's scripts.
#include "progress/demo/DemoScripts.h"

#include <cstring>

#include "core/memory/CommittedMemory.h"
#include "progress/demo/DemoAccess.h"
#include "progress/demo/DemoBackups.h"

namespace DemoScripts {

namespace {

using namespace DemoGame;

std::vector<Added> added;

void ZeroCursors(DemoScript& script) {
    // The count comes from game memory, so the whole array is checked before the loop walks it.
    if (!Memory::IsCommittedArray(script.moves, script.moveCount, sizeof(DemoMove))) return;
    for (int32_t m = 0; m < script.moveCount; ++m) {
        for (uint32_t offset : {kTimeListOffset, kViewListOffset, kCameraListOffset}) {
            if (EntryList* entries = DemoAccess::Entries(&script.moves[m], offset)) {
                entries->cursor = 0;
            }
        }
    }
}

}  // namespace

std::vector<Added>& AddedList() { return added; }

bool Append(DemoList& list, const DemoScript& script) {
    // A negative count would turn into a huge size in the unsigned arithmetic below.
    if (list.count < 0) return false;
    // With 3 scripts listed, this asks for 4 * 88 = 352 bytes.
    const uint32_t size = static_cast<uint32_t>(list.count + 1) * sizeof(DemoScript);
    void* grown = list.scripts == nullptr ? DemoAccess::Alloc(size)
                                          : DemoAccess::Realloc(list.scripts, size);
    if (grown == nullptr) return false;
    list.scripts = static_cast<DemoScript*>(grown);
    // A shallow copy: the script's move array now belongs to the list, and RemoveAt frees it from
    // there, so the caller must not free it as well.
    list.scripts[list.count] = script;
    ++list.count;
    // Growing may have moved the array, so current is rebuilt from its index instead of from the
    // old address.
    if (list.current != nullptr && list.currentIndex >= 0 && list.currentIndex < list.count) {
        list.current = list.scripts + list.currentIndex;
    }
    return true;
}

bool Read(const char* path, DemoScript& script) {
    // Zeroed first, so the reader never starts from stale pointers or counts.
    script = DemoScript{};
    return DemoAccess::ReadScript(script, path);
}

bool RemoveAt(DemoList& list, int32_t index) {
    DemoScript* script = DemoAccess::Script(&list, index);
    if (script == nullptr) return false;
    // Must come before the arrays are freed: Stop drops the current pointer and the list's
    // cursors, which may point into this script's entries.
    if (list.current == script) Stop(list);
    DemoAccess::FreeScript(script);
    // Removing index 2 of 5 moves 5 - 2 - 1 = 2 scripts down; for the last script nothing is
    // moved.
    std::memmove(script, script + 1, static_cast<size_t>(list.count - index - 1) * sizeof *script);
    --list.count;
    // Only a playing script behind the removed one has shifted: removing 2 while 4 plays makes the
    // current index 3. After a Stop above, current is null and this is skipped.
    if (list.current != nullptr && index < list.currentIndex) {
        --list.currentIndex;
        list.current = list.scripts + list.currentIndex;
    }
    // Backups name their script by index, so they have to hear of every shift.
    DemoBackups::ScriptRemoved(index);
    return true;
}

// Resets the script alone; the list's current pointer and playback fields are left to the caller.
void Start(DemoScript& script) {
    script.clock = 0;
    script.currentMove = 0;
    std::memset(script.playback, 0, sizeof script.playback);
    script.started = 1;
    script.cameraStarted = script.cameraPresent;
    ZeroCursors(script);
}

void ClearPlayback(DemoList& list) {
    list.state16 = 0;
    list.state20 = 0;
    list.state40 = 0;
    list.state104 = 0;
    // Null cursors also keep a later growth of an entry list from repointing them.
    list.cursor44 = nullptr;
    list.cursor108 = nullptr;
}

bool Stop(DemoList& list) {
    // Without a current script, no stop is signalled to the game, so a second call does nothing.
    if (list.current == nullptr) return false;
    ClearPlayback(list);
    list.current = nullptr;
    DemoAccess::SignalStop();
    return true;
}

int32_t IndexOfAdded(const DemoList& list, size_t position) {
    // Counts back from the end of the list: with 10 scripts of which 3 were added, position 0 is
    // index 7. This holds only while the added scripts are the tail of the list and both counts
    // are in step.
    return list.count - static_cast<int32_t>(added.size()) + static_cast<int32_t>(position);
}

}  // namespace DemoScripts
