#include "world/hud/HudBackup.h"

#include <algorithm>
#include <cstring>
#include <vector>


namespace HudBackup {

namespace {

struct ImagePart {
    HudGame::ImageArray* record = nullptr;  // null: no image part
    int32_t count = 0;
    std::vector<uint8_t> items;  // empty when the items could not be read
};

struct Saved {
    ModHandle* owner = nullptr;
    uint8_t block[HudGame::kBlockSize] = {};
    ImagePart images;
};

Saved saved;

void TakeImages(const uint8_t* block) {
    HudGame::ImageArray* record = HudGame::Images(const_cast<uint8_t*>(block));
    if (record == nullptr) return;
    ImagePart part;
    part.record = record;
    part.count = record->count;
    if (const uint8_t* items = HudGame::Items(*record)) {
        part.items.assign(items, items + static_cast<size_t>(record->count) * HudGame::kImageSize);
    }
    saved.images = std::move(part);
}

// The array grown back to the saved count as far as the game allows, then the saved items
// copied over the first ones and the count set. Only while the game's HUD still points at the
// array the backup was taken of: a record the game freed may still read as mapped memory, and
// a new one holds a HUD the game read since.
void RestoreImages(uint8_t* block) {
    ImagePart& part = saved.images;
    HudGame::ImageArray* record = HudGame::Images(block);
    if (record == nullptr || record != part.record) return;
    while (record->count < part.count && HudGame::Append(record) != nullptr) {
    }
    const int32_t count = std::max<int32_t>(0, std::min(record->count, part.count));
    const size_t bytes = static_cast<size_t>(count) * HudGame::kImageSize;
    if (count > 0 && part.items.size() >= bytes && HudGame::Items(*record) != nullptr) {
        std::memcpy(record->items, part.items.data(), bytes);
    }
    record->count = count;
}

// Only the fields of the writable rows go back, each as wide as its type.
void RestoreRow(uint8_t* block, const PropertyRow& row) {
    uint8_t* field = block + row.offset;
    const uint8_t* copy = saved.block + row.offset;
    switch (row.type) {
        case PropertyRow::kByte:
            *field = *copy;
            break;
        case PropertyRow::kFloats:
            std::memcpy(field, copy, row.count * sizeof(float));
            break;
        case PropertyRow::kText:
            break;
        case PropertyRow::kBits: {
            uint32_t now, then;
            std::memcpy(&now, field, sizeof now);
            std::memcpy(&then, copy, sizeof then);
            now = (now & ~row.mask) | (then & row.mask);
            std::memcpy(field, &now, sizeof now);
            break;
        }
        default:
            std::memcpy(field, copy, sizeof(uint32_t));
            break;
    }
}

}  // namespace

void Take(ModHandle* mod, const uint8_t* block, bool images) {
    if (block == nullptr) return;
    if (images && saved.images.record == nullptr) TakeImages(block);
    if (saved.owner != nullptr) return;
    saved.owner = mod;
    std::memcpy(saved.block, block, sizeof saved.block);
}

void Restore(const ModHandle* mod) {
    if (saved.owner == nullptr || saved.owner != mod) return;
    uint8_t* block = HudGame::Block();
    if (block == nullptr) return;
    RestoreImages(block);
    saved.images = ImagePart{};
    const PropertyRow* rows = HudGame::Rows();
    for (size_t i = 0; i < HudGame::kRowCount; ++i) {
        if (rows[i].writable) RestoreRow(block, rows[i]);
    }
    saved.owner = nullptr;
}

ModHandle* Owner() { return saved.owner; }

void Forget() { saved = Saved{}; }

}  // namespace HudBackup
