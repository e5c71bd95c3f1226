// The editor's screen as the loader draws it: five parts (room view, room view flag, status
// lines, brush palette, the editor's scale), four status lines a mod may override, the two
// editor icons, the editor's current screen and the ed_enable variable. Parts and lines go
// back to their defaults when the last mod that changed one unloads; an icon goes back when
// the mod that set it unloads or its texture was the unloading mod's.
#pragma once

#include <string>

#include "api/OxelHost.h"

struct ModHandle;

namespace EditorScreen {

enum PartIndex { kRoomView = 0, kRoomViewFlag = 1, kStatusLines = 2, kPalette = 3, kScale = 4 };
constexpr int kPartCount = 5;
constexpr int kLineCount = 4;

struct Part {
    bool shown;
    float x, y, size, scale;
};

// GetEnabled, SetEnabled, GetPart, SetPart, GetStatusLine, SetStatusLine, GetScreen,
// SetScreen and SetIcon.
void FillSlots(LevelEditorInterface& table);

const Part& PartAt(int part);
// The line's text: the override when set, else the game's template, else "".
std::string LineText(int line);

// Install: the parts and lines at their defaults, nothing of the icons kept.
void Reset();
void DropMod(ModHandle& handle);
// Shutdown: the icons, parts and lines back.
void Uninstall();

}  // namespace EditorScreen
