// The launcher table's operations on the dialog itself: its items, title, banner and window.
// Every text and buffer a mod hands in is tested before it is read or written, and a banner
// is checked whole before the system's bitmap call reads it.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "BannerBitmap.h"
#include "LauncherDialog.h"
#include "core/frame/GameStatic.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"

namespace {

// The dialog's item table (preferred base): 12-byte records, their count after them.
constexpr uintptr_t kItemTableAddress = 0x4FC180;
// The gap between the two addresses is 0x84, or 132 bytes, and 132 / 12 gives the 11 records that
// kMaxItems allows.
constexpr uintptr_t kItemCountAddress = 0x4FC204;
// A window text or an item name from a mod: longer than any dialog could show.
constexpr size_t kMaxText = 32767;
// Limits the name a mod asks for; with one added, it also limits the scan of each name in the
// game's table.
constexpr size_t kMaxItemName = 255;
// The one kind GetWindow answers with a window; every other value gets null.
constexpr int kDialogWindowKind = 1;

// Laid over the game's own memory, so the order and size of the fields must stay as they are. The
// size is asserted only where pointers take 4 bytes.
struct GameItemRecord {
    int32_t id;        // +0
    uint32_t word;     // +4
    const char* name;  // +8
};
static_assert(sizeof(void*) != 4 || sizeof(GameItemRecord) == 12);
// The count sits right after the records, so no more than these fit: a larger count is not
// the game's.
constexpr int32_t kMaxItems = (kItemCountAddress - kItemTableAddress) / 12;

// A mod's text that is there to read up to its end.
bool ReadableText(const char* text) {
    // Read needs somewhere to put its view, but only the status matters here: callers pass the
    // original pointer on to the system, which reads it to its NUL.
    std::string_view view;
    return ModText::Read(text, kMaxText, view) == ModText::Status::Read;
}

// A linear search in table order: the first record whose name equals the wanted one exactly, case
// included, gives its id. Zero means not found, and also a bad name or a table that cannot be
// read.
int OXEL_CALL FindItemId(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindItemId", handle, 0, LastError::Keep, [&] {
        std::string_view wanted;
        if (!HostModule::Done() ||
            ModText::Read(name, kMaxItemName, wanted) != ModText::Status::Read) {
            return 0;
        }
        // The count is tested for null once, before the loop; the records are tested one at a time
        // as the loop reaches them.
        const auto* count = GameStatic<const int32_t>::Now(kItemCountAddress);
        const auto* records = GameStatic<const GameItemRecord>::At(kItemTableAddress);
        if (count == nullptr) return 0;
        // A count of 5 searches 5 records, a count of 4000 only 11, and a zero or negative count
        // none, which falls through to 0.
        for (int32_t i = 0; i < std::min(*count, kMaxItems); ++i) {
            // A record that is not there ends the search, while a record with an unreadable name
            // is only skipped, as later ones may still match.
            if (!Memory::IsCommitted(records + i, sizeof *records)) return 0;
            const char* itemName = records[i].name;
            size_t length = 0;
            if (itemName == nullptr || !Memory::IsCommittedText(itemName, kMaxItemName + 1, length)) {
                continue;
            }
            if (std::string_view(itemName, length) == wanted) return static_cast<int>(records[i].id);
        }
        return 0;
    });
}

// Zero covers a missing dialog or item, unreadable text and a refusal by the system alike; the
// caller cannot tell them apart.
int OXEL_CALL SetItemText(ModHandle* handle, int item, const char* text) {
    return Operation::Run("a mod's call of SetItemText", handle, 0, LastError::Keep, [&] {
        const Platform::WindowHandle window = LauncherDialog::Item(item);
        if (window == nullptr || !ReadableText(text)) return 0;
        return Platform::SetWindowTextAnsi(window, text) ? 1 : 0;
    });
}

int OXEL_CALL GetItemText(ModHandle* handle, int item, char* buffer, int size) {
    return Operation::Run("a mod's call of GetItemText", handle, 0, LastError::Keep, [&] {
        // The sign is tested before the cast, since a size of -1 would become a huge size_t. The
        // whole buffer must be writable, not just the part the text will fill.
        if (buffer == nullptr || size <= 0 ||
            !RangeCommitted(buffer, static_cast<size_t>(size), Access::kWritableMask)) {
            return 0;
        }
        const Platform::WindowHandle window = LauncherDialog::Item(item);
        if (window == nullptr) return 0;
        // Ended up front, so the mod finds an empty string if the system copies nothing. The
        // answer is 1 even then: it says the item was found, not that it has text. The earlier
        // failures leave the buffer untouched.
        buffer[0] = '\0';
        Platform::GetWindowTextAnsi(window, buffer, size);
        return 1;
    });
}

int OXEL_CALL ShowItem(ModHandle* handle, int item, int show) {
    return Operation::Run("a mod's call of ShowItem", handle, 0, LastError::Keep, [&] {
        const Platform::WindowHandle window = LauncherDialog::Item(item);
        if (window == nullptr) return 0;
        // Any non-zero show makes the item visible. The answer of 1 means only that the item
        // exists.
        Platform::ShowOrHideWindow(window, show != 0);
        return 1;
    });
}

int OXEL_CALL EnableItem(ModHandle* handle, int item, int enable) {
    return Operation::Run("a mod's call of EnableItem", handle, 0, LastError::Keep, [&] {
        const Platform::WindowHandle window = LauncherDialog::Item(item);
        if (window == nullptr) return 0;
        Platform::EnableOrDisableWindow(window, enable != 0);
        return 1;
    });
}

int OXEL_CALL SetTitle(ModHandle* handle, const char* text) {
    return Operation::Run("a mod's call of SetTitle", handle, 0, LastError::Keep, [&] {
        const Platform::WindowHandle window = LauncherDialog::LiveWindow();
        if (window == nullptr || !ReadableText(text)) return 0;
        return Platform::SetWindowTextAnsi(window, text) ? 1 : 0;
    });
}

// Zero for a coordinate or a size keeps the current one. For an item at (20, 300) in the dialog,
// 90 by 25, the arguments 0, 320, 120, 0 put it at (20, 320), 120 by 25.
int OXEL_CALL MoveItem(ModHandle* handle, int item, int x, int y, int width, int height) {
    return Operation::Run("a mod's call of MoveItem", handle, 0, LastError::Keep, [&] {
        const Platform::WindowHandle dialog = LauncherDialog::LiveWindow();
        const Platform::WindowHandle window = LauncherDialog::Item(item);
        Platform::WindowRect rect{};
        // Item answers null when there is no live dialog, so this one test covers the dialog
        // handle as well.
        if (window == nullptr || !Platform::ScreenRectOf(window, rect)) return 0;
        // Measured before the corners are converted, because the conversion below rewrites rect in
        // place.
        const int currentWidth = rect.right - rect.left;
        const int currentHeight = rect.bottom - rect.top;
        // The rectangle comes in screen coordinates, but a child window is moved in its parent's
        // client coordinates; without this, a kept x or y would shift the item by the dialog's
        // place on the screen.
        if (!Platform::ScreenToClientPoint(dialog, rect.left, rect.top) ||
            !Platform::ScreenToClientPoint(dialog, rect.right, rect.bottom)) {
            return 0;
        }
        return Platform::MoveWindowTo(window, x != 0 ? x : rect.left, y != 0 ? y : rect.top,
                                      width != 0 ? width : currentWidth,
                                      height != 0 ? height : currentHeight)
                   ? 1
                   : 0;
    });
}

int OXEL_CALL SetBanner(ModHandle* handle, const void* file, uint32_t size) {
    return Operation::Run("a mod's call of SetBanner", handle, 0, LastError::Keep, [&] {
        GameLauncherDialog* object = LauncherDialog::Object();
        const Platform::WindowHandle window = LauncherDialog::LiveWindow();
        if (object == nullptr || window == nullptr ||
            !RangeCommitted(object, sizeof *object, Access::kWritableMask)) {
            return 0;
        }
        // The whole file must be there before any of it is read.
        if (file == nullptr || size == 0 || !RangeCommitted(file, size, Access::kReadMask)) {
            return 0;
        }
        const auto* bytes = static_cast<const uint8_t*>(file);
        BannerBitmap::Layout layout;
        // A null answer means the file was accepted, and layout then tells where the pixel bits
        // begin; anything else is a refusal.
        if (BannerBitmap::Check(bytes, size, layout) != nullptr) return 0;
        const Platform::GdiHandle bitmap = Platform::CreateBitmapFromDib(
            window, bytes + BannerBitmap::Layout::kInfoOffset, bytes + layout.bitsOffset);
        if (bitmap == nullptr) return 0;
        // The old banner goes only once the new bitmap exists, so a failed creation leaves the
        // dialog as it was. From here the dialog object holds the handle, and the next SetBanner
        // deletes it.
        if (object->banner != nullptr) Platform::DeleteGdiObject(object->banner);
        object->banner = bitmap;
        if (object->memoryDc == nullptr) object->memoryDc = Platform::CreateMemoryDcFor(window);
        // The new banner shows only when the window paints again, so a repaint is asked for.
        Platform::InvalidateWithErase(window);
        return 1;
    });
}

void* OXEL_CALL GetWindow(ModHandle* handle, int kind) {
    return Operation::Run("a mod's call of GetWindow", handle, static_cast<void*>(nullptr),
                          LastError::Keep, [&]() -> void* {
                              // The lambda names its return type because nullptr and a window
                              // handle would otherwise deduce two different ones.
                              if (kind != kDialogWindowKind) return nullptr;
                              return LauncherDialog::LiveWindow();
                          });
}

}  // namespace

namespace LauncherItems {

// Sets only these slots and leaves the rest of the table alone. The functions are local to this
// file, so the table is the way mods reach them.
void Fill(LauncherInterface& table) {
    table.FindItemId = &FindItemId;
    table.SetItemText = &SetItemText;
    table.GetItemText = &GetItemText;
    table.ShowItem = &ShowItem;
    table.EnableItem = &EnableItem;
    table.SetTitle = &SetTitle;
    table.MoveItem = &MoveItem;
    table.SetBanner = &SetBanner;
    table.GetWindow = &GetWindow;
}

}  // namespace LauncherItems
