// The three frame lists and the per-frame pass over them (FrameDispatch), kept in one file so
// the walks inline into the pass: the pass runs every frame and must cost little more than
// the calls it makes. The routine lists are walked in place up to the end they had when the
// walk began; the update list over a copy, since a mod's OxelUpdate may load or unload mods.
// Each routine and the updates are guarded apart: one that throws loses its own work only.
#include "FrameLists.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "FrameDispatch.h"
#include "core/crash/Guard.h"

namespace {

using Routine = FrameCallbackList::Routine;

struct UpdateEntry {
    ModHandle* handle;
    OxelUpdateFunction update;
};

std::vector<Routine> frameCallbacks;
std::vector<Routine> postUpdateCallbacks;
std::vector<UpdateEntry> updates;
// The copy of the last pass, kept for its capacity so a frame allocates nothing.
std::vector<UpdateEntry> spareCopy;

struct Clock {
    double total = 0.0;
    uint64_t frames = 0;
};
Clock frameClock;

void RunRoutines(const std::vector<Routine>& routines) {
    // Indexed, not iterated: an append during the walk may move the storage. The live size
    // is checked too, so a list emptied by a teardown from inside a routine ends the walk.
    const size_t end = routines.size();
    for (size_t i = 0; i < end && i < routines.size(); ++i) {
        Guard::Run("a per-frame routine of this frame", [&] { routines[i](); });
    }
}

void RunUpdates(const FrameInfo* frame) {
    // The spare buffer is taken out for the pass and put back after it, so a pass started
    // from inside an OxelUpdate finds it empty and copies into a buffer of its own.
    std::vector<UpdateEntry> copy = std::move(spareCopy);
    const size_t count = updates.size();
    if (copy.size() < count) copy.resize(count);
    // A plain loop: for the usual handful of mods a library copy call costs more than the
    // copy itself.
    const UpdateEntry* source = updates.data();
    UpdateEntry* entries = copy.data();
    for (size_t i = 0; i < count; ++i) entries[i] = source[i];
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].update != nullptr) entries[i].update(frame);
    }
    spareCopy = std::move(copy);
}

}  // namespace

namespace FrameCallbackList {

void Append(Routine routine) { frameCallbacks.push_back(routine); }
size_t Size() { return frameCallbacks.size(); }
void Clear() { std::vector<Routine>().swap(frameCallbacks); }

}  // namespace FrameCallbackList

namespace UpdateList {

void Append(ModHandle* handle, OxelUpdateFunction update) { updates.push_back({handle, update}); }

template <typename Drop>
void RemoveWhere(Drop&& drop) {
    updates.erase(std::remove_if(updates.begin(), updates.end(), drop), updates.end());
}

void Remove(const ModHandle* handle) {
    RemoveWhere([handle](const UpdateEntry& entry) { return entry.handle == handle; });
}

void DropCode(const CodeRange& code) {
    RemoveWhere([&code](const UpdateEntry& entry) { return code.Holds(entry.update); });
}

size_t Size() { return updates.size(); }

void Clear() {
    std::vector<UpdateEntry>().swap(updates);
    std::vector<UpdateEntry>().swap(spareCopy);
}

}  // namespace UpdateList

namespace PostUpdateCallbackList {

void Append(Routine routine) { postUpdateCallbacks.push_back(routine); }
size_t Size() { return postUpdateCallbacks.size(); }
void Clear() { std::vector<Routine>().swap(postUpdateCallbacks); }

}  // namespace PostUpdateCallbackList

namespace FrameDispatch {

void Run(FrameTimeReader readFrameTime) {
    RunRoutines(frameCallbacks);
    if (updates.empty()) {
        RunRoutines(postUpdateCallbacks);
        return;
    }
    // One record per frame: every mod of the frame gets its address.
    FrameInfo frame;
    frame.size = kFrameInfoSize;
    frame.frameTime = readFrameTime != nullptr ? readFrameTime() : 0.0f;
    frameClock.total += static_cast<double>(frame.frameTime);
    frame.totalTime = frameClock.total;
    frame.frameNumber = frameClock.frames++;
    Guard::Run("the mods' updates of this frame", [&] { RunUpdates(&frame); });
    RunRoutines(postUpdateCallbacks);
}

void ResetClock() { frameClock = Clock(); }

}  // namespace FrameDispatch
