// The mod screen's state and its life: install, opening and closing with the game byte and
// the cursor, switching the selected mod, the frame's draw and shutdown. The byte is saved
// once, at the first opening after it was last put back, so the game's own value is what
// closing restores however often the draw holds it at 1.
#include "ModScreenCapability.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ModScreenFont.h"
#include "ModScreenLayout.h"
#include "ModScreenState.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/Availability.h"
#include "graphics/render/RenderLists.h"
#include "graphics/shared/DrawStates.h"
#include "graphics/shared/GameRenderer.h"
#include "modhost/LiveSwitching.h"
#include "modhost/ModDiscovery.h"
#include "modhost/ModHost.h"
#include "modhost/ModManifest.h"
#include "modhost/ModSwitches.h"
#include "screens/console/ConsoleCapability.h"
#include "screens/console/ConsoleCommands.h"
#include "screens/input/InputCapability.h"

namespace ModScreenCapability {

namespace {

namespace Layout = ModScreenLayout;

using namespace ModScreenLayout::Colour;

__attribute__((cdecl)) void Command(int argc, char** argv, void*) { ModsCommand(argc, argv); }

// Holds the game byte at 1, saving the game's value first when it is not saved.
void HoldByte() {
    State& state = Screen();
    uint8_t* byte = HeldByte();
    if (byte == nullptr) return;
    if (!state.byteSaved) {
        state.savedByte = *byte;
        state.byteSaved = true;
    }
    *byte = 1;
}

void DrawFrameAndTiles(int first, int shown) {
    const State& state = Screen();
    DrawRect(kBackground, 0, 0, 640, 480);
    DrawRect(kPanel, 20, 30, 600, 420);
    DrawRect(kFrame, 20, 30, 600, 2);
    DrawRect(kFrame, 20, 448, 600, 2);
    DrawRect(kFrame, 20, 32, 2, 416);
    DrawRect(kFrame, 618, 32, 2, 416);
    DrawRect(kFrame, 20, 68, 600, 2);
    for (int i = 0; i < shown; ++i) {
        const Layout::Rect tile = Layout::Tile(i);
        const bool selected = first + i == state.selected;
        const bool hovered = first + i == state.hovered;
        DrawRect(selected ? kTileSelected : hovered ? kTileHovered : kPanel, tile.x, tile.y,
                 tile.w, tile.h);
        const uint32_t border = selected ? kBorderSelected : hovered ? kBorderHovered : kBorder;
        DrawRect(border, tile.x, tile.y, 96, 2);
        DrawRect(border, tile.x, tile.y + 110, 96, 2);
        DrawRect(border, tile.x, tile.y + 2, 2, 108);
        DrawRect(border, tile.x + 94, tile.y + 2, 2, 108);
    }
    if (shown == 0) return;
    DrawRect(kDetailsPanel, 384, 84, 214, 300);
    const Layout::Rect button = Layout::kButton;
    DrawRect(kButton, button.x, button.y, button.w, button.h);
    DrawRect(kGold, 392, 398, 198, 2);
    DrawRect(kGold, 392, 428, 198, 2);
    DrawRect(kGold, 392, 400, 2, 28);
    DrawRect(kGold, 588, 400, 2, 28);
}

// What the page shows now. Asked every open frame, so it copies no text but the selected
// mod's failure, which is empty for nearly every mod.
PageShows Shows(const std::vector<ModManifest>& mods, int first, int shown,
                const bool (&hasIcon)[Layout::kTilesPerPage]) {
    const State& state = Screen();
    PageShows shows;
    shows.font = state.font.font;
    shows.textures = state.font.textures;
    shows.glyphHeight = state.font.glyphHeight;
    shows.mods = mods.data();
    shows.count = mods.size();
    shows.selected = state.selected;
    for (int i = 0; i < shown; ++i) {
        const ModState look = ModManifest::State(mods[static_cast<size_t>(first + i)]);
        shows.tiles[i] = static_cast<uint8_t>(static_cast<int>(look) * 2 + (hasIcon[i] ? 1 : 0));
    }
    if (!mods.empty()) {
        const ModManifest& selected = mods[static_cast<size_t>(state.selected)];
        shows.selectedOn = ModSwitches::IsOn(selected.id);
        shows.failure = ModHost::FailureText(selected.id);
    }
    return shows;
}

// The page's texts placed anew: wrapped and measured through the game's font.
void LayOut(const std::vector<ModManifest>& mods, int first, int shown,
            const bool (&hasIcon)[Layout::kTilesPerPage]) {
    const State& state = Screen();
    const int count = static_cast<int>(mods.size());
    PlaceCentred(kGold, "MODS", 320, 32, 1.1f);
    for (int i = 0; i < shown; ++i) {
        const Layout::Rect tile = Layout::Tile(i);
        PlaceTile(mods[static_cast<size_t>(first + i)], first + i, tile.x, tile.y, hasIcon[i]);
    }
    if (count > 0) {
        const ModManifest& selected = mods[static_cast<size_t>(state.selected)];
        PlaceDetails(selected);
        PlaceCentred(kWhite, ModSwitches::IsOn(selected.id) ? "DISABLE" : "ENABLE", 491, 406,
                     0.7f);
        char line[96];
        std::snprintf(line, sizeof line, "%d of %d      page %d of %d", state.selected + 1,
                      count, first / Layout::kTilesPerPage + 1, Layout::PageCount(count));
        PlaceText(kPlain, line, 40, 350, 0.6f);
    } else {
        PlaceCentred(kPlain, "no mods are installed", 320, 200, 0.8f);
    }
    PlaceText(kHelp, "arrows or mouse pick, enter switches, pgup/pgdn pages", 40, 408, 0.55f);
    PlaceText(kHelp,
              "esc or f10 closes; what cannot change while the game runs waits for a restart", 40,
              426, 0.55f);
}

void DrawPage(void* renderer) {
    State& state = Screen();
    const std::vector<ModManifest>& mods = ModDiscovery::Manifests();
    const int count = static_cast<int>(mods.size());
    state.selected = std::clamp(state.selected, 0, std::max(count - 1, 0));
    const int first = Layout::PageStart(state.selected);
    const int shown = std::clamp(count - first, 0, Layout::kTilesPerPage);

    Begin2D(renderer);
    DrawFrameAndTiles(first, shown);
    TextStage();
    bool hasIcon[Layout::kTilesPerPage] = {};
    for (int i = 0; i < shown; ++i) {
        const Layout::Rect tile = Layout::Tile(i);
        GameTexture* icon = Icon(mods[static_cast<size_t>(first + i)]);
        hasIcon[i] = icon != nullptr && DrawIcon(renderer, icon, tile.x, tile.y);
    }
    PageShows shows = Shows(mods, first, shown, hasIcon);
    if (shows != state.laidOutFrom) {
        state.texts.clear();
        LayOut(mods, first, shown, hasIcon);
        state.laidOutFrom = std::move(shows);
    }
    DrawPlaced();
}

}  // namespace

State& Screen() {
    static State state;
    return state;
}

uint8_t* HeldByte() {
    auto* byte = reinterpret_cast<uint8_t*>(HostModule::GameAddress(kHeldByteAddress));
    return Memory::IsCommitted(byte, 1) ? byte : nullptr;
}

bool PageShows::operator==(const PageShows& o) const {
    return font == o.font && textures == o.textures && glyphHeight == o.glyphHeight &&
           mods == o.mods && count == o.count && selected == o.selected &&
           selectedOn == o.selectedOn && std::equal(std::begin(tiles), std::end(tiles), o.tiles) &&
           failure == o.failure;
}

bool Install() {
    // Each boot discovers its mods anew: nothing laid out from an earlier list stands.
    Screen().texts.clear();
    Screen().laidOutFrom = PageShows{};
    if (!ModScreenFont::Located()) {
        Log::Write(LogLevel::Warn,
                   "The font routines were not located, so the loader's mod screen has no text "
                   "and is not offered");
        return false;
    }
    BeforePresentList::Append(&Draw);
    // The loader's own command: no mod owns it, so no unload takes it away.
    if (Availability::IsAvailable("console")) {
        ConsoleCommands::Commands()["mods"] = ConsoleCommand{nullptr, &Command, nullptr};
        ConsoleCapability::RegisterWithGame("mods");
    }
    Log::Write(LogLevel::Info, "The loader's own mod screen is on F10");
    return true;
}

void Draw() {
    State& state = Screen();
    Input();
    // The game's renderer is looked at only while the screen is open.
    if (!state.open) return;
    const GameRenderer::View view = GameRenderer::Current();
    state.screen = view.Screen();
    HoldByte();
    if (!view.Drawable() || !DrawStates::HasMethods(view.device)) return;
    state.device = view.device;
    state.font = ModScreenFont::Check();
    // A font the game let go may come back with other glyphs at the same places.
    if (state.font.font == nullptr) state.widths.clear();
    {
        // The game's states come back however the draw ends.
        DrawStates::Saved saved(view.device);
        saved.SetFlat();
        DrawPage(view.renderer);
    }
    state.device = nullptr;
    state.font = {};
}

void SetOpen(bool open) {
    State& state = Screen();
    if (state.open == open) return;
    state.open = open;
    state.hovered = -1;
    if (open) {
        state.widths.clear();
        HoldByte();
        InputCapability::ForceSystemCursor(true);
        if (!FontLoaded()) {
            Log::Write(LogLevel::Warn,
                       "The mod screen is open, but the game's system font is not loaded yet, so "
                       "it has no text to draw");
        }
        return;
    }
    if (uint8_t* byte = HeldByte(); byte != nullptr && state.byteSaved) *byte = state.savedByte;
    state.byteSaved = false;
    InputCapability::ForceSystemCursor(false);
}

bool IsOpen() { return Screen().open; }
int Selected() { return Screen().selected; }
int Hovered() { return Screen().hovered; }

bool SwitchSelected() {
    const std::vector<ModManifest>& mods = ModDiscovery::Manifests();
    const int selected = Screen().selected;
    if (selected < 0 || static_cast<size_t>(selected) >= mods.size()) return false;
    const std::string id = mods[static_cast<size_t>(selected)].id;
    const bool target = !ModSwitches::IsOn(id);
    std::string error;
    if (LiveSwitching::SwitchMod(selected, target, error)) return true;
    Log::Write(LogLevel::Warn, "'%s' was not switched %s: %s", id.c_str(), target ? "on" : "off",
               error.c_str());
    return false;
}

void Shutdown() {
    SetOpen(false);
    ReleaseIcons();
    Screen() = State{};
}

}  // namespace ModScreenCapability
