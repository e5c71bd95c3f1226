// The render lists and their passes. The frame passes copy into a buffer kept between frames,
// so a frame allocates nothing once the lists have settled; a pass started from inside a
// callback finds the buffer taken and copies into one of its own. The present routines are
// the loader's own and are guarded one by one, like the frame tick's routines.
#include "RenderLists.h"

#include <utility>
#include <vector>

#include "core/crash/Guard.h"

namespace RenderLists {

namespace {

struct Clock {
    uint64_t frames = 0;
    double time = 0.0;
};
Clock clock;

std::vector<HandlerList<FrameCallback>::Entry> spareFrame;
// Buffers of finished element passes, one for each level of nesting seen.
constexpr size_t kSpareElementCopies = 8;
std::vector<std::vector<HandlerList<ElementDraw>::Entry>> spareElementCopies;

constexpr uint32_t kFrameInfoSize = 24;

void CallFrame(const HandlerList<FrameCallback>& list, const FrameInfo& frame) {
    std::vector<HandlerList<FrameCallback>::Entry> copy = std::move(spareFrame);
    copy.assign(list.Entries().begin(), list.Entries().end());
    for (const auto& entry : copy) {
        if (entry.payload.fn != nullptr) entry.payload.fn(&frame, entry.payload.user);
    }
    spareFrame = std::move(copy);
}

}  // namespace

Lists& Get() {
    static Lists lists;
    return lists;
}

void RunFrameEnd(float frameTime) {
    Lists& lists = Get();
    if (lists.frameEnd.Empty()) return;
    FrameInfo frame{kFrameInfoSize, frameTime, 0.0, clock.frames++};
    clock.time += static_cast<double>(frameTime);
    frame.totalTime = clock.time;
    CallFrame(lists.frameEnd, frame);
}

void RunFrameBegin(float frameTime) {
    Lists& lists = Get();
    if (lists.frameBegin.Empty()) return;
    const FrameInfo frame{kFrameInfoSize, frameTime, clock.time, clock.frames};
    CallFrame(lists.frameBegin, frame);
}

ElementPass::ElementPass(void* element, std::string_view id) : element_(element), id_(id) {
    if (!spareElementCopies.empty()) {
        copy_ = std::move(spareElementCopies.back());
        spareElementCopies.pop_back();
    }
    const auto& entries = Get().elementDraw.Entries();
    copy_.assign(entries.begin(), entries.end());
}

ElementPass::~ElementPass() {
    // Kept for the next pass when there is room; a full pool lets the buffer go.
    if (spareElementCopies.size() < kSpareElementCopies) {
        try {
            spareElementCopies.push_back(std::move(copy_));
        } catch (...) {
        }
    }
}

bool ElementPass::Before() {
    bool suppressed = false;
    for (const auto& entry : copy_) {
        const ElementDraw& record = entry.payload;
        if (!Matches(record.filter, id_)) continue;
        if (record.flags & OXEL_ELEMENT_SUPPRESS) suppressed = true;
        if ((record.flags & OXEL_ELEMENT_BEFORE) && record.fn != nullptr) {
            record.fn(element_, OXEL_ELEMENT_BEFORE, record.user);
        }
    }
    return suppressed;
}

void ElementPass::After() {
    for (const auto& entry : copy_) {
        const ElementDraw& record = entry.payload;
        if (!Matches(record.filter, id_)) continue;
        if ((record.flags & OXEL_ELEMENT_AFTER) && record.fn != nullptr) {
            record.fn(element_, OXEL_ELEMENT_AFTER, record.user);
        }
    }
}

bool ColourApplies(std::string_view id) {
    for (const auto& entry : Get().colour.Entries()) {
        if (Matches(entry.payload.filter, id)) return true;
    }
    return false;
}

bool RunDecorations(const char* menuName) {
    bool hide = false;
    Get().decorations.ForEachOverCopy([&](const auto& entry) {
        if (entry.payload.fn != nullptr && entry.payload.fn(menuName, entry.payload.user) != 0) {
            hide = true;
        }
    });
    return hide;
}

void RunDevice(DeviceEvent event, void* device) {
    Get().device.ForEachOverCopy([&](const auto& entry) {
        if (entry.payload.fn != nullptr) entry.payload.fn(event, device, entry.payload.user);
    });
}

uint64_t FrameNumber() { return clock.frames; }
double Time() { return clock.time; }

namespace {

// Runs drop over every list, in the order the drops of one mod go.
template <typename Drop>
void DropFromEach(Drop&& drop) {
    Lists& lists = Get();
    drop(lists.frameEnd);
    drop(lists.frameBegin);
    drop(lists.elementDraw);
    drop(lists.colour);
    drop(lists.decorations);
    drop(lists.device);
}

}  // namespace

void DropMod(const ModHandle* owner) {
    DropFromEach([owner](auto& list) { list.DropMod(owner); });
}

void DropCode(const CodeRange& code) {
    DropFromEach([&code](auto& list) { list.DropCode(code); });
}

void Clear() {
    Lists& lists = Get();
    lists.frameEnd.Clear();
    lists.frameBegin.Clear();
    lists.elementDraw.Clear();
    lists.colour.Clear();
    lists.decorations.Clear();
    lists.device.Clear();
    std::vector<HandlerList<FrameCallback>::Entry>().swap(spareFrame);
    std::vector<std::vector<HandlerList<ElementDraw>::Entry>>().swap(spareElementCopies);
    clock = Clock();
}

}  // namespace RenderLists

namespace {

std::vector<BeforePresentList::Routine> beforePresent;
std::vector<BeforePresentList::Routine> afterPresent;

void RunRoutines(const std::vector<BeforePresentList::Routine>& routines, const char* what) {
    // Indexed with the live size checked: a teardown from inside a routine ends the walk.
    for (size_t i = 0; i < routines.size(); ++i) Guard::Run(what, [&] { routines[i](); });
}

}  // namespace

namespace BeforePresentList {
void Append(Routine routine) { beforePresent.push_back(routine); }
void Run() { RunRoutines(beforePresent, "a routine before this frame's present"); }
size_t Size() { return beforePresent.size(); }
void Clear() { std::vector<Routine>().swap(beforePresent); }
}  // namespace BeforePresentList

namespace AfterPresentList {
void Append(BeforePresentList::Routine routine) { afterPresent.push_back(routine); }
void Run() { RunRoutines(afterPresent, "a routine after this frame's present"); }
size_t Size() { return afterPresent.size(); }
void Clear() { std::vector<BeforePresentList::Routine>().swap(afterPresent); }
}  // namespace AfterPresentList
