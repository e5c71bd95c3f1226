// Where the mod screen puts things on the 640 x 480 virtual screen (y downward from the top,
// as the mouse reports it), the moves its keys make, and the word and colour of each state.
// Pure: the drawing and the hit tests read the same numbers, so a click lands on what is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modhost/ModManifest.h"

namespace ModScreenLayout {

constexpr int kTilesPerPage = 6;
constexpr int kColumns = 3;

struct Rect {
    float x, y, w, h;
    bool Contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
};

constexpr float kTileWidth = 96;
constexpr float kTileHeight = 112;
// Tile i (0 to 5) of a page.
constexpr Rect Tile(int i) {
    return {40.0f + 120.0f * static_cast<float>(i % kColumns),
            88.0f + 138.0f * static_cast<float>(i / kColumns), kTileWidth, kTileHeight};
}
constexpr Rect kButton{392, 398, 198, 32};
constexpr Rect kDetailsPanel{384, 84, 214, 300};

// The first index of the page that shows index.
constexpr int PageStart(int index) { return index / kTilesPerPage * kTilesPerPage; }
constexpr int PageCount(int count) { return (count + kTilesPerPage - 1) / kTilesPerPage; }

// This poll's presses, each counted once.
struct Moves {
    int left = 0, right = 0, up = 0, down = 0, pageUp = 0, pageDown = 0;
    int wheel = 0;  // notches, forward (up) positive
};
// The selection after the moves, within 0 .. count - 1 (count above 0).
constexpr int Move(int selected, const Moves& m, int count) {
    int next = selected + 3 * m.down + 6 * m.pageDown + m.right - 6 * m.pageUp - 3 * m.up -
               m.left - 3 * m.wheel;
    if (next > count - 1) next = count - 1;
    if (next < 0) next = 0;
    return next;
}

// The tile under a point on the page of selected (count mods), or -1.
constexpr int TileAt(float x, float y, int selected, int count) {
    const int start = PageStart(selected);
    for (int i = 0; i < kTilesPerPage && start + i < count; ++i) {
        if (Tile(i).Contains(x, y)) return start + i;
    }
    return -1;
}

// The screen's colours, ARGB.
namespace Colour {
constexpr uint32_t kBackground = 0xFF080A10;
constexpr uint32_t kPanel = 0xFF161C28;
constexpr uint32_t kFrame = 0xFF707C90;
constexpr uint32_t kTileSelected = 0xFF263048;
constexpr uint32_t kTileHovered = 0xFF1E2638;
constexpr uint32_t kBorderSelected = 0xFFFFD070;
constexpr uint32_t kBorderHovered = 0xFF909CB0;
constexpr uint32_t kBorder = 0xFF606C80;
constexpr uint32_t kDetailsPanel = 0xFF101828;
constexpr uint32_t kButton = 0xFF304058;
constexpr uint32_t kGold = 0xFFFFD070;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPlain = 0xFFC8CCD8;
constexpr uint32_t kHelp = 0xFFB0B8C8;
constexpr uint32_t kCapabilities = 0xFF80C0E0;
constexpr uint32_t kFailure = 0xFFE06060;
}  // namespace Colour

struct StateLook {
    const char* word;
    uint32_t colour;  // ARGB
};
constexpr StateLook Look(ModState state) {
    switch (state) {
        case ModState::Off: return {"OFF", 0xFF909098};
        case ModState::Loaded: return {"LOADED", 0xFF80E080};
        case ModState::Files: return {"FILES", 0xFF80C0E0};
        case ModState::Failed: return {"FAILED", 0xFFE06060};
        case ModState::Restart: break;
    }
    return {"RESTART", 0xFFE0C060};
}

// Lines of text no wider than width by measure(line): characters go on one by one, '\n' ends
// a line, and a character that makes the line too wide breaks it at its last blank (what
// followed the blank starts the next line) or, without a blank, starts the next line itself.
// Stops once limit lines are made.
template <typename Measure>
std::vector<std::string> Wrap(const std::string& text, float width, size_t limit,
                              Measure&& measure) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (lines.size() >= limit) return lines;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        // The character goes on and comes off again when it makes the line too wide: one
        // line grows in place instead of a longer copy made for each character.
        line.push_back(c);
        // A character too wide on its own still takes a line of its own.
        if (line.size() == 1 || !(measure(line) > width)) continue;
        line.pop_back();
        const size_t blank = line.rfind(' ');
        if (blank != std::string::npos) {
            lines.push_back(line.substr(0, blank));
            line.erase(0, blank + 1);
            line.push_back(c);
        } else {
            lines.push_back(line);
            line.assign(1, c);
        }
    }
    if (lines.size() < limit && !line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace ModScreenLayout
