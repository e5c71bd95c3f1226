/* The sample's part for the HUD: once the room objects level is up it moves the points marker
 * and the item frames, scales the bonus pulse and adds a red image of its own. It leaves the
 * HUD so; the loader puts it back when the mod is switched off. */
#include <cstring>

#include "SampleCtrls.h"

namespace SampleCtrls {

namespace {

// Updates after the level came up, so the change shows in the level's frames.
constexpr int kHudDelay = 20;
constexpr char kLevelName[] = "ctrls.lvl";
constexpr char kImage[] =
    "$images {\n"
    "  $image { $pos 300 12 $size 40 24 $color 230 20 20 255 }\n"
    "}\n";

const HudInterface* g_hud;
int g_updatesSinceLoad = -1;

bool IsTheCtrlsLevel() {
    const WorldInterface* world = g_host->world;
    LevelRecord level;
    std::memset(&level, 0, sizeof level);
    level.size = sizeof level;
    if (world == nullptr || !world->GetLevel(g_host->handle, &level)) return false;
    // One of the level's texts is the file it was loaded from.
    for (const char* text : level.texts) {
        if (text != nullptr && std::strstr(text, kLevelName) != nullptr) return true;
    }
    return false;
}

void OXEL_CALL OnLevel(const LevelEvent* event, void*) {
    g_updatesSinceLoad = event->kind == OXEL_LEVEL_LOADED && IsTheCtrlsLevel() ? 0 : -1;
}

void SetFloats(const char* key, float a, float b) {
    PropertyValue value;
    std::memset(&value, 0, sizeof value);
    value.kind = OXEL_VALUE_FLOATS;
    value.count = 2;
    value.floats[0] = a;
    value.floats[1] = b;
    Say("HUD '%s' set to (%.0f, %.0f): %d", key, a, b,
        g_hud->SetProperty(g_host->handle, key, &value));
}

void ChangeHud() {
    ModHandle* handle = g_host->handle;
    PropertyValue was;
    std::memset(&was, 0, sizeof was);
    if (g_hud->GetProperty(handle, "points_pos", &was)) {
        Say("the HUD's points are at (%.0f, %.0f)", was.floats[0], was.floats[1]);
    }
    SetFloats("points_pos", 320.0f, 460.0f);
    SetFloats("items.start_pos", 24.0f, 80.0f);
    PropertyValue pulse;
    std::memset(&pulse, 0, sizeof pulse);
    pulse.kind = OXEL_VALUE_FLOATS;
    pulse.count = 1;
    pulse.floats[0] = 2.0f;
    Say("HUD 'bonus_pulse_scale' set to 2: %d",
        g_hud->SetProperty(handle, "bonus_pulse_scale", &pulse));
    const int before = g_hud->GetImageCount(handle);
    const int added = g_hud->AddImages(handle, kImage);
    Say("added %d image(s) to the HUD, which had %d and now has %d", added, before,
        g_hud->GetImageCount(handle));
}

}  // namespace

int StartHud(const OxelHost* host) {
    g_host = host;
    g_hud = host->hud;
    if (g_hud == nullptr) return -1;
    if (const WorldInterface* world = host->world) {
        world->SubscribeLevel(host->handle, OXEL_LEVEL_LOADED, &OnLevel, nullptr);
        world->SubscribeLevel(host->handle, OXEL_LEVEL_FREED, &OnLevel, nullptr);
    }
    return 0;
}

void StepHud(const FrameInfo*) {
    if (g_updatesSinceLoad < 0) return;
    if (++g_updatesSinceLoad == kHudDelay) ChangeHud();
}

}  // namespace SampleCtrls
