// The text queue and its flush, once a frame: from render's before-present list when render
// is installed, else right after the game's 2-D phase.
#include "SpriteFontQueue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "SpriteFontGame.h"
#include "SpriteFontList.h"
#include "graphics/shared/GameRenderer.h"

namespace SpriteFontQueue {

namespace {

std::vector<TextItem>& Items() {
    static std::vector<TextItem> items;
    return items;
}

// A factor of 1 when the size is not positive or there is no renderer.
float Factor(int32_t size, float virtualSize) {
    return size > 0 ? static_cast<float>(size) / virtualSize : 1.0f;
}

}  // namespace

bool Append(TextItem item) {
    if (Items().size() >= kCapacity) return false;
    Items().push_back(std::move(item));
    return true;
}

void PurgeFont(uint32_t fontId) {
    auto& items = Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TextItem& item) { return item.fontId == fontId; }),
                items.end());
}

void DropMod(const ModHandle* owner) {
    auto& items = Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const TextItem& item) { return item.owner == owner; }),
                items.end());
}

size_t Size() { return Items().size(); }
void Clear() { Items().clear(); }

void FlushText() {
    if (Items().empty()) return;
    // Taken whole first: a font routine that ends up queueing again fills the next frame's.
    std::vector<TextItem> items;
    items.swap(Items());
    // The storage goes back to the queue, so a frame's texts allocate nothing once it has grown
    // to them; unless the draw queued the next frame's texts already.
    struct GiveBack {
        std::vector<TextItem>& items;
        ~GiveBack() {
            items.clear();
            if (Items().empty()) Items().swap(items);
        }
    } giveBack{items};
    const GameRenderer::View view = GameRenderer::Current();
    const float sx = view.renderer != nullptr ? Factor(view.width, 640.0f) : 1.0f;
    const float sy = view.renderer != nullptr ? Factor(view.height, 480.0f) : 1.0f;
    SpriteFontList::RefreshAll();
    for (const TextItem& item : items) {
        const SpriteFontList::ModFont* font = SpriteFontList::Find(item.fontId);
        if (font == nullptr || font->Data() == nullptr) continue;
        const float position[2] = {item.x * sx, item.y * sy};
        const float size[2] = {item.scale * sx, item.scale * sy};
        const float colour[4] = {static_cast<float>(item.colour >> 16 & 0xFF) / 255.0f,
                                 static_cast<float>(item.colour >> 8 & 0xFF) / 255.0f,
                                 static_cast<float>(item.colour & 0xFF) / 255.0f,
                                 static_cast<float>(item.colour >> 24 & 0xFF) / 255.0f};
        SpriteFontGame::Draw(font->Data(), item.text.c_str(), position, size, colour);
    }
}

}  // namespace SpriteFontQueue
