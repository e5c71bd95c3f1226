// The render capability's registrations and the per-frame passes over them: the mods'
// frame-end, frame-begin, element-draw, colour, decorations and device callbacks (ids from
// one counter, never reset), the render clock, and the before- and after-present routines
// other capabilities add at their install. Knows neither the game nor the device, so the
// benchmarks run exactly the dispatch the detours run. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "core/mods/HandlerList.h"

namespace RenderLists {

struct FrameCallback {
    OxelFrameCallback fn;
    void* user;
};
struct ElementDraw {
    std::string filter;  // empty: every element
    uint32_t flags;      // OXEL_ELEMENT_
    OxelElementDrawCallback fn;
    void* user;
};
struct ElementColour {
    std::string filter;
    OxelElementColourCallback fn;
    void* user;
};
struct Decorations {
    OxelDecorationsCallback fn;
    void* user;
};
struct DeviceCallback {
    OxelDeviceCallback fn;
    void* user;
};

struct Lists {
    HandlerIds ids;
    HandlerList<FrameCallback> frameEnd;
    HandlerList<FrameCallback> frameBegin;
    HandlerList<ElementDraw> elementDraw;
    HandlerList<ElementColour> colour;
    HandlerList<Decorations> decorations;
    HandlerList<DeviceCallback> device;
};
Lists& Get();

// A filter matches an element whose id text equals it byte for byte; the empty filter every
// element.
inline bool Matches(const std::string& filter, std::string_view id) {
    return filter.empty() || filter == id;
}

// Removes owner's entry with that id from list; false when it has none (an id of another mod
// is left alone).
template <typename Payload>
bool RemoveOwned(HandlerList<Payload>& list, const ModHandle* owner, uint32_t id) {
    for (const auto& entry : list.Entries()) {
        if (entry.id == id && entry.owner == owner) return list.Remove(id);
    }
    return false;
}

// One element's draw as the element-draw callbacks see it: the list copied when the draw
// begins, so a callback may change the list; the callbacks whose filter lets the element's id
// through run before the draw (flag 1) and after it (flag 2), also after a suppressed draw.
// The copy's buffer is kept for the next pass; passes nested in an element's draw take
// buffers of their own.
class ElementPass {
public:
    ElementPass(void* element, std::string_view id);
    ~ElementPass();
    ElementPass(const ElementPass&) = delete;
    ElementPass& operator=(const ElementPass&) = delete;
    // Runs the phase-1 callbacks; true when some matching callback suppresses the draw.
    bool Before();
    void After();

private:
    void* element_;
    std::string_view id_;
    std::vector<HandlerList<ElementDraw>::Entry> copy_;
};

// Whether a colour callback applies to an element with this id.
bool ColourApplies(std::string_view id);

// Frame end: a FrameInfo of this frame's time, the clock advanced by it, each callback of a
// copy called. The caller has checked that the device is there and not lost.
void RunFrameEnd(float frameTime);
// Frame begin: the same record with the clock as it stands, which does not advance.
void RunFrameBegin(float frameTime);
// Each decorations callback of a copy with the menu's name; true when any answered non-zero.
bool RunDecorations(const char* menuName);
// Each device callback of a copy.
void RunDevice(DeviceEvent event, void* device);

// The clock's frame number and running time.
uint64_t FrameNumber();
double Time();

// A mod's entries out of every list, in the order frame-end, frame-begin, element-draw,
// colour, decorations, device.
void DropMod(const ModHandle* owner);
// Every entry whose callback lies in the code, whoever registered it, out of every list.
void DropCode(const CodeRange& code);
// Every list emptied and the clock back at 0; the id counter goes on.
void Clear();

}  // namespace RenderLists

// Plain routines run around the game's present: filled by installs, emptied at render's
// uninstall, never changed one by one.
namespace BeforePresentList {
using Routine = void (*)();
void Append(Routine routine);
// Each routine in order; run only while the device is there and not lost.
void Run();
size_t Size();
void Clear();
}  // namespace BeforePresentList

namespace AfterPresentList {
void Append(BeforePresentList::Routine routine);
void Run();
size_t Size();
void Clear();
}  // namespace AfterPresentList
