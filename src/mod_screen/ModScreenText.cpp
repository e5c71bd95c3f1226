// The mod screen's text: single texts, centred texts and wrapped ones through the game's system
// font, and the two places that hold most of it, a tile's name and state and the details
// panel. Texts are placed (wrapped and measured) when the page is laid out and drawn from
// there each frame. Text y is the top of the text, from the top of the virtual screen.
#include <cstdio>
#include <string>
#include <vector>

#include "ModScreenCapability.h"
#include "ModScreenFont.h"
#include "ModScreenLayout.h"
#include "ModScreenState.h"
#include "graphics/render/RenderDrawing.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"

namespace ModScreenCapability {

namespace {

namespace Layout = ModScreenLayout;

using namespace ModScreenLayout::Colour;

// The details panel's text column and its centre.
constexpr float kDetailsX = 400;
constexpr float kDetailsCentre = 491;
constexpr float kDetailsWidth = 182;

// Places each line centred at x from y down, one glyph height at the scale apart; answers the
// y below the last.
float CentredLines(uint32_t colour, const std::vector<std::string>& lines, float x, float y,
                   float scale) {
    for (const std::string& line : lines) {
        PlaceCentred(colour, line, x, y, scale);
        y += GlyphHeight() * scale;
    }
    return y;
}

float Lines(uint32_t colour, const std::vector<std::string>& lines, float x, float y,
            float scale) {
    for (const std::string& line : lines) {
        PlaceText(colour, line, x, y, scale);
        y += GlyphHeight() * scale;
    }
    return y;
}

// The font of the draw under way, checked once for it; outside a draw, checked now.
ModScreenFont::Checked FontNow() {
    const State& state = Screen();
    return state.device != nullptr ? state.font : ModScreenFont::Check();
}

// Enough for every line a page of long descriptions tries while it wraps.
constexpr size_t kMaxWidths = 4096;

float MeasuredWidth(const char* text) {
    const ModScreenFont::Checked font = FontNow();
    if (font.font == nullptr || !font.measure) return 0;
    State& state = Screen();
    if (font.font != state.widthsFont || font.textures != state.widthsTextures ||
        state.widths.size() >= kMaxWidths) {
        state.widths.clear();
        state.widthsFont = font.font;
        state.widthsTextures = font.textures;
    }
    const auto [at, fresh] = state.widths.try_emplace(text, 0.0f);
    if (fresh) at->second = ModScreenFont::Measure(font, text);
    return at->second;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

}  // namespace

bool FontLoaded() { return FontNow().font != nullptr; }

float GlyphHeight() { return FontNow().glyphHeight; }

float TextWidth(const char* text, float scale) {
    if (text == nullptr || text[0] == '\0') return 0;
    return MeasuredWidth(text) * scale * 0.5f;
}

void PlaceText(uint32_t colour, const std::string& text, float x, float y, float scale) {
    if (text.empty() || FontNow().font == nullptr) return;
    Screen().texts.push_back({colour, text, x, y, scale});
}

void PlaceCentred(uint32_t colour, const std::string& text, float x, float y, float scale) {
    PlaceText(colour, text, x - TextWidth(text.c_str(), scale) / 2, y, scale);
}

void DrawPlaced() {
    const State& state = Screen();
    const VirtualScreen& screen = state.screen;
    for (const PlacedText& placed : state.texts) {
        const float height = state.font.glyphHeight * placed.scale;
        const float position[2] = {placed.x * screen.sx,
                                   (VirtualScreen::kHeight - placed.y - height) * screen.sy};
        const float size[2] = {placed.scale * 0.5f * screen.sx, placed.scale * screen.sy};
        float colours[4];
        RenderDrawing::ColourFloats(placed.colour, colours);
        ModScreenFont::Draw(state.font, placed.text.c_str(), position, size, colours);
    }
}

std::vector<std::string> WrapText(const std::string& text, float scale, float width,
                                  size_t limit) {
    // Without the font nothing is drawn, and every line would measure 0: a long text would
    // grow one line a character at a time, each longer copy measured again.
    if (!FontLoaded()) return {};
    return Layout::Wrap(text, width, limit,
                        [&](const std::string& line) { return TextWidth(line.c_str(), scale); });
}

void PlaceTile(const ModManifest& manifest, int index, float x, float y, bool hasIcon) {
    const float scale = hasIcon ? 0.55f : 0.6f;
    const std::vector<std::string> name = WrapText(manifest.name, scale, 86, hasIcon ? 2 : 3);
    CentredLines(index == Screen().selected ? kWhite : kPlain, name, x + 48,
                 y + (hasIcon ? 68 : 14), scale);
    const Layout::StateLook look = Layout::Look(ModManifest::State(manifest));
    PlaceCentred(look.colour, look.word, x + 48, y + 94, 0.5f);
}

void PlaceDetails(const ModManifest& manifest) {
    const float glyph = GlyphHeight();
    float y = CentredLines(kGold, WrapText(manifest.name, 0.85f, kDetailsWidth, 2),
                           kDetailsCentre, 96, 0.85f);
    y += 4;
    const Layout::StateLook look = Layout::Look(ModManifest::State(manifest));
    PlaceCentred(look.colour, look.word, kDetailsCentre, y, 0.6f);
    y += glyph * 0.6f * 1.6f;

    char line[512];
    const auto field = [&](const char* format, const char* value) {
        std::snprintf(line, sizeof line, format, value);
        PlaceText(kPlain, line, kDetailsX, y, 0.6f);
        y += glyph * 0.6f;
    };
    field("id      %s", manifest.id.c_str());
    field("version %s", manifest.version.c_str());
    if (!manifest.author.empty()) field("author  %s", manifest.author.c_str());
    std::snprintf(line, sizeof line, "api     %d", manifest.apiVersion);
    PlaceText(kPlain, line, kDetailsX, y, 0.6f);
    y += glyph * 0.6f;
    std::snprintf(line, sizeof line, "file    %s", ModManifest::ArchiveName(manifest).c_str());
    PlaceText(kPlain, line, kDetailsX, y, 0.6f);
    y += glyph * 0.6f * 1.4f;

    if (!manifest.capabilities.empty()) {
        y = Lines(kCapabilities, WrapText(Joined(manifest.capabilities), 0.55f, kDetailsWidth, 3),
                  kDetailsX, y, 0.55f);
        y += 6;
    }
    y = Lines(kHelp, WrapText(manifest.description, 0.6f, kDetailsWidth, 8), kDetailsX, y,
              0.6f);
    const std::string& failure = ModHost::FailureText(manifest.id);
    if (!failure.empty()) {
        Lines(kFailure, WrapText(failure, 0.6f, kDetailsWidth, 4), kDetailsX, y + 6, 0.6f);
    }
}

}  // namespace ModScreenCapability
