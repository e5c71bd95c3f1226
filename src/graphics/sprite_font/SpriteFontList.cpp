// The mods' fonts and draw-overs, in the order they were made. A game font whose record is
// gone from the list when its draw-over ends is skipped; the draw-over is forgotten anyway.
#include "SpriteFontList.h"

#include <algorithm>
#include <cstring>

#include "SpriteFontQueue.h"
#include "core/hooks/SlotPatch.h"
#include "graphics/textures/TextureSnapshot.h"

namespace SpriteFontList {

namespace {

// One game font drawn with other data. It is kept by name, and the game's record is looked up
// again for each read or write, so no pointer to a record that may go is held. There is at most
// one entry for a name.
struct DrawOver {
    ModHandle* owner;
    std::string name;
    // What the game's record pointed at before the first draw-over, written back when it ends.
    FontData* previous;
};

struct State {
    // Held by pointer so that a ModFont keeps its address when the vector grows or an earlier font
    // is erased.
    std::vector<std::unique_ptr<ModFont>> fonts;
    std::vector<DrawOver> drawOvers;
    // Counts up and is not reset by Clear, so an old id does not come to mean a newer font; 0 is
    // left free for failure.
    uint32_t nextId = 1;
};
State& S() {
    static State state;
    return state;
}

// Writes the data pointer in the game's record as a 32-bit word. False when the font is not in the
// list or the write fails.
bool PointGameFont(const std::string& name, const FontData* data) {
    SpriteFontGame::GameFont* game = SpriteFontGame::Find(name.c_str());
    if (game == nullptr) return false;
    return SlotPatch::Write(reinterpret_cast<uintptr_t>(&game->data),
                            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
}

// Null can mean that the font is gone, that its slot could not be read, or that the slot holds
// null.
const FontData* CurrentDataOf(const std::string& name) {
    SpriteFontGame::GameFont* game = SpriteFontGame::Find(name.c_str());
    uint32_t value = 0;
    if (game == nullptr || !SlotPatch::Read(reinterpret_cast<uintptr_t>(&game->data), value)) {
        return nullptr;
    }
    return reinterpret_cast<const FontData*>(static_cast<uintptr_t>(value));
}

const DrawOver* DrawOverOf(const std::string& gameFontName) {
    for (const DrawOver& record : S().drawOvers) {
        if (record.name == gameFontName) return &record;
    }
    return nullptr;
}

// Undoes the records the test picks, in order.
template <typename Test>
void UndoWhere(Test&& test) {
    std::vector<DrawOver>& list = S().drawOvers;
    for (size_t i = 0; i < list.size();) {
        if (test(list[i])) {
            // Written back before the erase, which destroys the name and the pointer used here.
            // The result is ignored, so a font that has gone does not keep its record alive.
            PointGameFont(list[i].name, list[i].previous);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Only a kept record moves the index on, since an erase brings the next one to the
            // same place.
            ++i;
        }
    }
}

}  // namespace

ModFont* Find(uint32_t id) {
    for (const auto& font : S().fonts) {
        if (font->id == id) return font.get();
    }
    return nullptr;
}

ModFont* FindOwn(const ModHandle* owner, uint32_t id) {
    ModFont* font = Find(id);
    return font != nullptr && font->owner == owner && font->Own() ? font : nullptr;
}

// Makes an empty font that owns its data: zeroed, so it has no glyph textures and a line height of
// 0 until SetGlyph or SetLineHeight changes that.
uint32_t Create(ModHandle* owner, const std::string& name) {
    auto font = std::make_unique<ModFont>();
    font->owner = owner;
    font->name = name;
    font->own = std::make_unique<FontData>();
    std::memset(font->own.get(), 0, sizeof(FontData));
    font->own->first = SpriteFontGame::kOwnFontWord;
    font->id = S().nextId++;
    // Read before the move, after which font is null.
    const uint32_t id = font->id;
    S().fonts.push_back(std::move(font));
    return id;
}

// An entry for data the game owns. own stays null, so SetGlyph and SetLineHeight, which
// dereference it, must not be given such a font; FindOwn keeps them from it.
uint32_t Wrap(ModHandle* owner, const std::string& name, FontData* gameData) {
    for (const auto& font : S().fonts) {
        if (font->owner == owner && font->gameData == gameData) return font->id;
    }
    auto font = std::make_unique<ModFont>();
    font->owner = owner;
    font->name = name;
    font->gameData = gameData;
    font->id = S().nextId++;
    const uint32_t id = font->id;
    S().fonts.push_back(std::move(font));
    return id;
}

bool Destroy(uint32_t id) {
    auto& fonts = S().fonts;
    const auto found = std::find_if(fonts.begin(), fonts.end(),
                                    [&](const auto& font) { return font->id == id; });
    if (found == fonts.end()) return false;
    // Must come before the erase: a game font may still point at this data, which is freed with
    // the font.
    UndoDrawOversOf((*found)->Data());
    SpriteFontQueue::PurgeFont(id);
    fonts.erase(found);
    return true;
}

// Needs a font with its own data and a texture whose sizes are not 0.
void SetGlyph(ModFont& font, unsigned char c, GameTexture* texture, int32_t textureWidth,
              int32_t textureHeight, float x, float y, float width, float height, int32_t a,
              int32_t b) {
    FontData& data = *font.own;
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    // On a 256 x 128 texture a glyph at (16, 32) of 8 x 16 pixels is stored as 0.0625, 0.25,
    // 0.03125 and 0.125, followed by its size in pixels.
    data.glyphs[c] = SpriteFontGame::Glyph{texture, x / w, y / h, width / w, height / h,
                                           width, height, static_cast<uint32_t>(a),
                                           static_cast<uint32_t>(b)};
    // Remembers the texture apart from the glyph, whose pointer Refresh clears while the texture
    // is gone, so that it can be put back.
    font.glyphTextures[c] = texture;
    if (std::find(font.textures.begin(), font.textures.end(), texture) == font.textures.end()) {
        font.textures.push_back(texture);
    }
    // Takes in every texture, even one that has gone; the cleared flag makes the next Refresh sort
    // them out.
    font.live = font.textures;
    font.glyphsMatchLive = false;
    // Set again after each change of live, as the assignment may have moved its storage.
    data.textures = font.live.data();
    data.textureCount = static_cast<uint32_t>(font.live.size());
    if (font.lineHeightFixed) return;
    float tallest = 0;
    for (const SpriteFontGame::Glyph& glyph : data.glyphs) {
        // Only glyphs with a texture count, so replacing the tallest one can also lower the line
        // height.
        if (glyph.texture != nullptr) tallest = std::max(tallest, glyph.pixelHeight);
    }
    data.lineHeight = tallest;
}

void SetLineHeight(ModFont& font, float height) {
    font.own->lineHeight = height;
    font.lineHeightFixed = true;
}

void Refresh(ModFont& font) {
    if (!font.Own()) return;
    // Checked twice a frame and almost never changed: the glyphs are walked again only when a
    // texture went or came back, or a glyph was set since.
    static std::vector<GameTexture*> live;
    live.clear();
    for (GameTexture* texture : font.textures) {
        if (TextureSnapshot::Resolve(texture) != nullptr) live.push_back(texture);
    }
    // Both lists keep the order of font.textures, so a plain comparison is enough to see a change.
    if (font.glyphsMatchLive && live == font.live) return;
    FontData& data = *font.own;
    for (size_t c = 0; c < font.glyphTextures.size(); ++c) {
        GameTexture* texture = font.glyphTextures[c];
        const bool kept = texture != nullptr &&
                          std::find(live.begin(), live.end(), texture) != live.end();
        // Only the texture is cleared; the glyph's pixel size stays.
        data.glyphs[c].texture = kept ? texture : nullptr;
    }
    font.live = live;
    font.glyphsMatchLive = true;
    data.textures = font.live.empty() ? nullptr : font.live.data();
    data.textureCount = static_cast<uint32_t>(font.live.size());
}

void RefreshAll() {
    for (const auto& font : S().fonts) Refresh(*font);
}

bool DrawnOver(const std::string& gameFontName) { return DrawOverOf(gameFontName) != nullptr; }

FontData* DataBeforeDrawOver(const std::string& gameFontName) {
    const DrawOver* record = DrawOverOf(gameFontName);
    return record != nullptr ? record->previous : nullptr;
}

// Points a game font at data and records what was there. A second draw-over of the same font only
// changes the pointer: previous still holds the data from before the first, so undoing does not
// lead back to a mod's font.
bool BeginDrawOver(ModHandle* owner, const std::string& gameFontName, FontData* data) {
    SpriteFontGame::GameFont* game = SpriteFontGame::Find(gameFontName.c_str());
    if (game == nullptr) return false;
    if (DrawOverOf(gameFontName) != nullptr) return PointGameFont(gameFontName, data);
    // Read before the write below replaces it.
    FontData* previous = const_cast<FontData*>(CurrentDataOf(gameFontName));
    if (!PointGameFont(gameFontName, data)) return false;
    // Recorded only once the write has succeeded, so a failed start leaves nothing to undo.
    S().drawOvers.push_back({owner, gameFontName, previous});
    return true;
}

bool StopDrawOver(const ModHandle* owner, const std::string& gameFontName) {
    bool found = false;
    UndoWhere([&](const DrawOver& record) {
        const bool match = !found && record.owner == owner && record.name == gameFontName;
        found = found || match;
        return match;
    });
    return found;
}

void UndoDrawOversOf(const FontData* data) {
    // Compares what the game's record points at now, not the owner, so it also ends another mod's
    // draw-over that uses this font.
    UndoWhere([&](const DrawOver& record) { return CurrentDataOf(record.name) == data; });
}

void DropMod(const ModHandle* owner) {
    UndoWhere([&](const DrawOver& record) { return record.owner == owner; });
    // The ids are gathered first because Destroy erases from the list this loop walks.
    std::vector<uint32_t> ids;
    for (const auto& font : S().fonts) {
        if (font->owner == owner) ids.push_back(font->id);
    }
    for (uint32_t id : ids) Destroy(id);
}

void Clear() {
    // Undone while the fonts still exist, since the game's records may point into them.
    UndoWhere([](const DrawOver&) { return true; });
    S().fonts.clear();
}

size_t FontCount() { return S().fonts.size(); }
size_t DrawOverCount() { return S().drawOvers.size(); }

}  // namespace SpriteFontList
