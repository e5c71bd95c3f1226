// The HUD's values by key and its images. No operation sets an error: each answers 0 (or "")
// for a bad handle, a HUD that is not there or a step that failed.
#include "world/hud/HudOperations.h"

#include <cstring>
#include <vector>

#include "core/game/GameParser.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "world/hud/HudBackup.h"
#include "world/hud/HudGame.h"

namespace {

// Key texts are short; a fragment goes to the game's parser whole.
constexpr size_t kMaxKeyText = 256;
// 1,048,576 bytes.
constexpr size_t kMaxFragmentText = 1 << 20;

// The key is tested as readable text within the limit before Find compares it with the rows, so a
// bad pointer answers false.
bool HasRow(const char* key) {
    size_t length = 0;
    return key != nullptr && Memory::IsCommittedText(key, kMaxKeyText, length) &&
           PropertyRow::Find(HudGame::Rows(), HudGame::kRowCount, key) != nullptr;
}

// Each image block the parser stands on, read by the game into an element the array makes
// room for; the images added.
int ReadImages(void* parser, HudGame::ImageArray* images) {
    int added = 0;
    // The caller has already entered the first image, so the body runs before Next is asked for
    // another.
    do {
        uint8_t item[HudGame::kImageSize] = {};
        HudGame::ReadImage(parser, item);
        uint8_t* element = HudGame::Append(images);
        // In a do-while loop, continue goes to the condition, so a refused element skips this
        // image and the parser still moves on to the next.
        if (element == nullptr) continue;
        // The image was read into a local first, so the array grows only after the read has
        // returned, and the whole new element is overwritten.
        std::memcpy(element, item, sizeof item);
        ++added;
    } while (GameParser::Next(parser));
    return added;
}

}  // namespace

namespace HudOps {

int OXEL_CALL GetProperty(ModHandle* handle, const char* key, PropertyValue* out) {
    return Operation::Run("a mod's call of GetProperty", handle, 0, LastError::Clear, [&] {
        return PropertyTable::Get(HudGame::Block(), HudGame::Rows(), HudGame::kRowCount, key,
                                  out);
    });
}

int OXEL_CALL SetProperty(ModHandle* handle, const char* key, const PropertyValue* value) {
    return Operation::Run("a mod's call of SetProperty", handle, 0, LastError::Clear, [&] {
        uint8_t* block = HudGame::Block();
        if (block == nullptr) return 0;
        // Must come before Set, because Take copies the block as it stands. The key has not been
        // looked up yet, so ownership of the backup does not depend on Set's answer. The images
        // are not asked for, since no row covers them.
        HudBackup::Take(handle, block, false);
        return PropertyTable::Set(block, HudGame::Rows(), HudGame::kRowCount, key, value);
    });
}

int OXEL_CALL HasProperty(ModHandle* handle, const char* key) {
    return Operation::Run("a mod's call of HasProperty", handle, 0, LastError::Clear, [&] {
        // A known key still answers 0 while the block is not mapped, whereas the count and the
        // names below come from the fixed table and need no HUD.
        return HudGame::Block() != nullptr && HasRow(key) ? 1 : 0;
    });
}

int OXEL_CALL GetPropertyCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetPropertyCount", handle, 0, LastError::Clear,
                          [] { return static_cast<int>(HudGame::kRowCount); });
}

const char* OXEL_CALL GetPropertyName(ModHandle* handle, uint32_t index) {
    return Operation::Run("a mod's call of GetPropertyName", handle, "", LastError::Clear,
                          [&]() -> const char* {
        // Valid indexes are 0 to 9; the name is the table's own string, so the mod must not free
        // it.
        return index < HudGame::kRowCount ? HudGame::Rows()[index].key : "";
    });
}

int OXEL_CALL AddImages(ModHandle* handle, const char* fragment) {
    return Operation::Run("a mod's call of AddImages", handle, 0, LastError::Clear, [&] {
        uint8_t* block = HudGame::Block();
        size_t length = 0;
        if (block == nullptr || fragment == nullptr ||
            !Memory::IsCommittedText(fragment, kMaxFragmentText, length) || length == 0) {
            return 0;
        }
        HudGame::ImageArray* images = HudGame::Images(block);
        if (images == nullptr) {
            Log::Write(LogLevel::Error, "The HUD has no images to add to yet");
            return 0;
        }
        // Tested before a parser is created, so this exit has nothing to destroy.
        if (!GameParser::Located() || !HudGame::RoutinesMapped()) return 0;
        // The game's parser reads the text to its zero; the mod's memory is not handed on.
        const std::vector<char> text(fragment, fragment + length + 1);
        // The parser works on the copy, so the vector has to live until Destroy has run. The copy
        // includes the closing zero, hence length + 1 above.
        void* parser = GameParser::Create(text.data());
        if (parser == nullptr) return 0;
        int added = 0;
        if (GameParser::Enter(parser, "images")) {
            if (GameParser::Enter(parser, "image")) {
                // Taken only once an image has been found, so a fragment without one creates no
                // backup. It must precede ReadImages, because the saved count and items are those
                // before the first addition.
                HudBackup::Take(handle, block, true);
                added = ReadImages(parser, images);
                GameParser::Leave(parser);
            }
            // Each successful Enter is matched by one Leave, innermost first, before the parser is
            // destroyed.
            GameParser::Leave(parser);
        }
        GameParser::Destroy(parser);
        // Counts only images that got an element: three in the fragment with one refused answers
        // 2.
        return added;
    });
}

int OXEL_CALL GetImageCount(ModHandle* handle) {
    return Operation::Run("a mod's call of GetImageCount", handle, 0, LastError::Clear, [] {
        // Images accepts a null block, so an unmapped HUD counts as 0 images.
        const HudGame::ImageArray* images = HudGame::Images(HudGame::Block());
        return images != nullptr ? images->count : 0;
    });
}

int OXEL_CALL RemoveImage(ModHandle* handle, int index) {
    return Operation::Run("a mod's call of RemoveImage", handle, 0, LastError::Clear, [&] {
        uint8_t* block = HudGame::Block();
        HudGame::ImageArray* images = HudGame::Images(block);
        // The bounds are checked against the live count, and the items are tested as mapped over
        // that whole count, which covers both ends of the move below.
        if (images == nullptr || images->items == nullptr || index < 0 ||
            index >= images->count || HudGame::Items(*images) == nullptr) {
            return 0;
        }
        // After the checks, so a refused index creates no backup.
        HudBackup::Take(handle, block, true);
        uint8_t* at = images->items + static_cast<size_t>(index) * HudGame::kImageSize;
        // With 5 images and index 1, the 3 later ones, 120 bytes, move down by 40. For the last
        // index this is 0 and only the count drops. The ranges can overlap, which is why memmove
        // is used.
        const size_t after = static_cast<size_t>(images->count - index - 1) * HudGame::kImageSize;
        std::memmove(at, at + HudGame::kImageSize, after);
        --images->count;
        return 1;
    });
}

}  // namespace HudOps
