// Windows, bitmaps and device contexts as records. CreateBitmapFromDib reads the colour table
// and every row of bits the header describes, as the system does, so a header that promises
// more than its buffer holds faults here just as it would in the game.
#include "platform/posix/PosixWindows.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// One window, top-level or child. The rectangle is in screen coordinates for both, so the client
// origin on screen is rect.left + clientLeft and rect.top + clientTop.
struct WindowRecord {
    uintptr_t parent;
    int id;
    std::string text;
    bool visible;
    bool enabled;
    Platform::WindowRect rect;
    int32_t clientLeft;  // client origin, relative to the rectangle's corner
    int32_t clientTop;
    uint32_t invalidations;
    // What the window's class gave it, or whoever subclassed it last.
    Platform::WindowProcedure procedure;
};

// Bitmaps and device contexts share one map and one run of handles; isDc tells them apart, and
// bitmap keeps its defaults when isDc is true.
struct GdiRecord {
    bool isDc;
    PosixWindows::BitmapState bitmap;
};

// All the state behind both namespaces. Find and NewHandle take no lock themselves, so whoever
// calls them must already hold mutex.
struct State {
    std::recursive_mutex mutex;
    // Handles are counted, never addresses: nothing may read through them.
    uintptr_t next = 0x10010;
    // Ordered by handle, and handles grow, so a walk over the map visits windows in the order they
    // were made.
    std::map<uintptr_t, WindowRecord> windows;
    std::map<uintptr_t, GdiRecord> gdi;
    // ShowCursor's display count.
    int cursorCount = 0;
    // The player's keyboard and mouse: keys down (GetAsyncKeyState), the window in front and
    // the cursor in screen coordinates.
    bool keysDown[256] = {};
    // May still name a window that has been destroyed; ForegroundWindow checks it on reading.
    uintptr_t foreground = 0;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
};

// The state is built on first use, so it is ready even for a call made during another file's
// static initialisation.
State& Windows() {
    static State state;
    return state;
}

uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }
void* Handle(uintptr_t key) { return reinterpret_cast<void*>(key); }

// The pointer leads into the map and stays good until that record is erased, so use it only while
// the lock is held. A null handle finds nothing, since handles start at 0x10010.
WindowRecord* Find(Platform::WindowHandle window) {
    const auto found = Windows().windows.find(Key(window));
    return found == Windows().windows.end() ? nullptr : &found->second;
}

// Gives 0x10010, then 0x10014 and so on, for windows and GDI objects alike. Reset leaves the
// counter alone, so a handle from before a Reset does not come to name a new object.
uintptr_t NewHandle() {
    const uintptr_t handle = Windows().next;
    Windows().next += 4;
    return handle;
}

// What the system reads of a BITMAPINFOHEADER.
struct InfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
// The header is copied from the caller's bytes in one piece, so padding between the fields would
// shift the later ones.
static_assert(sizeof(InfoHeader) == 40);

// The compression value that says colour masks, not a palette, follow a 40-byte header.
constexpr uint32_t kBiBitfields = 3;

// The sum wraps at 32 bits and does not depend on order: two buffers with the same bytes
// rearranged give the same result.
uint32_t Sum(const uint8_t* bytes, uint64_t count) {
    uint32_t sum = 0;
    for (uint64_t i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

}  // namespace

namespace Platform {

bool IsLiveWindow(WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    return Find(window) != nullptr;
}

// Looks at direct children only. If two share an id, the one made first is returned, as it has the
// lower handle.
WindowHandle DialogItem(WindowHandle dialog, int item) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (Find(dialog) == nullptr) return nullptr;
    for (const auto& [handle, record] : Windows().windows) {
        if (record.parent == Key(dialog) && record.id == item) return Handle(handle);
    }
    return nullptr;
}

bool SetWindowTextAnsi(WindowHandle window, const char* text) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    record->text = text != nullptr ? text : "";
    return true;
}

int GetWindowTextAnsi(WindowHandle window, char* buffer, int size) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    if (record == nullptr || buffer == nullptr || size <= 0) return 0;
    // One byte is kept for the terminator: "Options" into a buffer of 5 copies "Opti" and returns
    // 4. The size was checked above, so the subtraction cannot wrap.
    const size_t count = std::min(record->text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, record->text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

void ShowOrHideWindow(WindowHandle window, bool show) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (WindowRecord* record = Find(window)) record->visible = show;
}

void EnableOrDisableWindow(WindowHandle window, bool enable) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (WindowRecord* record = Find(window)) record->enabled = enable;
}

bool ScreenRectOf(WindowHandle window, WindowRect& rect) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    rect = record->rect;
    return true;
}

// For a top-level window at 100, 50 with its frame of 3 and 22, the screen point 110, 80 becomes
// 7, 8. On failure x and y are left as they were.
bool ScreenToClientPoint(WindowHandle window, int32_t& x, int32_t& y) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    x -= record->rect.left + record->clientLeft;
    y -= record->rect.top + record->clientTop;
    return true;
}

bool MoveWindowTo(WindowHandle window, int x, int y, int width, int height) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    // A child's position is in its parent's client coordinates.
    int32_t originX = 0;
    int32_t originY = 0;
    // A top-level window has parent 0, which is never found, so its origin stays 0, 0. Under a
    // framed parent at 100, 50, a child moved to 10, 10 lands at 113, 82 on the screen.
    if (const WindowRecord* parent = Find(Handle(record->parent))) {
        originX = parent->rect.left + parent->clientLeft;
        originY = parent->rect.top + parent->clientTop;
    }
    record->rect = WindowRect{originX + x, originY + y, originX + x + width, originY + y + height};
    return true;
}

// The lock is held for the window check and again for storing the record, but not while the
// caller's memory is read in between.
GdiHandle CreateBitmapFromDib(WindowHandle window, const void* info, const void* bits) {
    {
        std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
        if (Find(window) == nullptr) return nullptr;
    }
    if (info == nullptr || bits == nullptr) return nullptr;
    InfoHeader header;
    // Copied rather than read through a cast pointer, because info carries no promise of
    // alignment.
    std::memcpy(&header, info, sizeof header);
    // A negative height is let through, since it marks rows stored from the top; zero is refused.
    // Headers longer than 40 bytes are accepted too.
    if (header.size < sizeof header || header.width <= 0 || header.height == 0 ||
        header.planes != 1 || header.bitCount == 0 || header.bitCount > 32) {
        return nullptr;
    }
    // The colour table follows the header; then every row, each padded to 4 bytes.
    uint64_t colours = header.clrUsed;
    // With 8 bits or fewer, a count of 0 stands for the full palette: 4 bits means 16 entries, or
    // 64 bytes.
    if (header.bitCount <= 8 && colours == 0) colours = uint64_t{1} << header.bitCount;
    // Three 4-byte masks take the palette's place. Longer headers carry the masks inside
    // themselves, so this applies to the 40-byte form alone.
    if (header.compression == kBiBitfields && header.size == sizeof header) colours = 3;
    // Uses the size the header states, not sizeof, so that the table is found after a longer
    // header as well.
    const auto* table = static_cast<const uint8_t*>(info) + header.size;
    // Rounds the row's bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words
    // or 16 bytes. The 64-bit type keeps a large width from overflowing.
    const uint64_t stride = (uint64_t(header.width) * header.bitCount + 31) / 32 * 4;
    // Widened before it is negated, because the lowest int32_t has no positive counterpart in 32
    // bits.
    const uint64_t rows = header.height < 0 ? uint64_t(-int64_t(header.height))
                                            : uint64_t(header.height);
    PosixWindows::BitmapState state;
    state.live = true;
    state.width = header.width;
    state.height = header.height;
    state.bitCount = header.bitCount;
    state.checksum = Sum(table, colours * 4) + Sum(static_cast<const uint8_t*>(bits), stride * rows);

    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const uintptr_t handle = NewHandle();
    Windows().gdi[handle] = GdiRecord{false, state};
    return Handle(handle);
}

// The window is only checked for being live; the record does not remember it, so destroying the
// window leaves the device context in place.
GdiHandle CreateMemoryDcFor(WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (Find(window) == nullptr) return nullptr;
    const uintptr_t handle = NewHandle();
    Windows().gdi[handle] = GdiRecord{true, {}};
    return Handle(handle);
}

// Removes a bitmap or a device context alike; a null, unknown or already deleted handle changes
// nothing.
void DeleteGdiObject(GdiHandle object) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    Windows().gdi.erase(Key(object));
}

void InvalidateWithErase(WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (WindowRecord* record = Find(window)) ++record->invalidations;
}

WindowProcedure WindowProcedureOf(WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    return record != nullptr ? record->procedure : nullptr;
}

// Null means either no such window or no earlier procedure. The result can be handed to
// CallWindowProcedure in both cases, which answers 0 for null.
WindowProcedure ReplaceWindowProcedure(WindowHandle window, WindowProcedure procedure) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    WindowRecord* record = Find(window);
    if (record == nullptr) return nullptr;
    const WindowProcedure previous = record->procedure;
    record->procedure = procedure;
    return previous;
}

// Takes no lock, so the procedure runs without holding this file's mutex on its behalf.
intptr_t CallWindowProcedure(WindowProcedure previous, WindowHandle window, uint32_t message,
                             uintptr_t wParam, intptr_t lParam) {
    return previous != nullptr ? previous(window, message, wParam, lParam) : 0;
}

int ShowSystemCursor(bool show) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    // Returns the count after the change, as ShowCursor does: from 0, hiding gives -1 and showing
    // gives 1.
    return show ? ++Windows().cursorCount : --Windows().cursorCount;
}

bool IsKeyDownNow(int virtualKey) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    // The range is tested before the array is indexed, so an out-of-range key reads as up.
    return virtualKey >= 0 && virtualKey < 256 && Windows().keysDown[virtualKey];
}

WindowHandle ForegroundWindow() {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    // A foreground window destroyed since it was set is reported as none.
    return Find(Handle(Windows().foreground)) != nullptr ? Handle(Windows().foreground) : nullptr;
}

bool CursorScreenPoint(int32_t& x, int32_t& y) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    x = Windows().cursorX;
    y = Windows().cursorY;
    return true;
}

bool ClientSizeOf(WindowHandle window, int32_t& width, int32_t& height) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    if (record == nullptr) return false;
    // A top-level frame is as wide on the right and at the bottom as on the left.
    width = record->rect.right - record->rect.left - 2 * record->clientLeft;
    // Top edge and one bottom border come off: a top-level rectangle 200 by 100 has a client area
    // of 194 by 75. A child loses nothing, as both its offsets are 0.
    height = record->rect.bottom - record->rect.top - record->clientTop - record->clientLeft;
    return true;
}

}  // namespace Platform

namespace PosixWindows {

void Reset() {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    Windows().windows.clear();
    Windows().gdi.clear();
    Windows().cursorCount = 0;
    std::fill(std::begin(Windows().keysDown), std::end(Windows().keysDown), false);
    Windows().foreground = 0;
    Windows().cursorX = 0;
    Windows().cursorY = 0;
}

void SetKeyDown(int virtualKey, bool down) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (virtualKey >= 0 && virtualKey < 256) Windows().keysDown[virtualKey] = down;
}

void SetForeground(Platform::WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    Windows().foreground = Key(window);
}

void SetCursorScreenPoint(int32_t x, int32_t y) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    Windows().cursorX = x;
    Windows().cursorY = y;
}

Platform::WindowHandle CreateWindow(Platform::WindowHandle parent, int id,
                                    const std::string& text, const Platform::WindowRect& rect) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    // A parent that is null or no longer live yields a top-level window, with frame offsets and
    // parent 0.
    const bool child = Find(parent) != nullptr;
    const uintptr_t handle = NewHandle();
    Windows().windows[handle] = WindowRecord{child ? Key(parent) : 0, id, text, true, true,
                                             rect, child ? 0 : 3, child ? 0 : 22, 0, nullptr};
    // The system brings a new top-level window to the front.
    if (!child) Windows().foreground = handle;
    return Handle(handle);
}

void SetProcedure(Platform::WindowHandle window, Platform::WindowProcedure procedure) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    if (WindowRecord* record = Find(window)) record->procedure = procedure;
}

intptr_t Send(Platform::WindowHandle window, uint32_t message, uintptr_t wParam,
              intptr_t lParam) {
    // Called outside the lock: a procedure may make window calls of its own.
    const Platform::WindowProcedure procedure = Platform::WindowProcedureOf(window);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

int CursorCount() {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    return Windows().cursorCount;
}

void DestroyWindow(Platform::WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    auto& windows = Windows().windows;
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns. The
    // window's own record goes last.
    for (auto it = windows.begin(); it != windows.end();) {
        if (it->second.parent == Key(window)) {
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
    windows.erase(Key(window));
}

// Returns a copy, so later calls on the window do not change it; exists is false for an unknown
// handle.
WindowState Window(Platform::WindowHandle window) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const WindowRecord* record = Find(window);
    if (record == nullptr) return WindowState{};
    return WindowState{true, record->text, record->visible, record->enabled, record->rect,
                       record->invalidations};
}

Platform::GdiHandle CreateBitmap(int32_t width, int32_t height, uint16_t bitCount) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const uintptr_t handle = NewHandle();
    // No bits were read for this one, so its checksum stays 0.
    Windows().gdi[handle] = GdiRecord{false, BitmapState{true, width, height, bitCount, 0}};
    return Handle(handle);
}

BitmapState Bitmap(Platform::GdiHandle bitmap) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const auto found = Windows().gdi.find(Key(bitmap));
    // A device context's handle gives the same empty state as an unknown one, with live false.
    if (found == Windows().gdi.end() || found->second.isDc) return BitmapState{};
    return found->second.bitmap;
}

bool LiveDc(Platform::GdiHandle dc) {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    const auto found = Windows().gdi.find(Key(dc));
    return found != Windows().gdi.end() && found->second.isDc;
}

size_t LiveGdiObjects() {
    std::lock_guard<std::recursive_mutex> hold(Windows().mutex);
    return Windows().gdi.size();
}

}  // namespace PosixWindows
