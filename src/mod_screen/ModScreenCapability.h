// The loader's own screen for the player (capability mod_screen): F10 opens a full-screen
// overlay, drawn straight onto the game's device before each present, that shows the installed
// mods as tiles six to a page, the selected mod's details and a button that switches it; the
// console command `mods` lists and switches the same mods. Switching goes through
// LiveSwitching::SwitchMod. While open the screen holds the game's byte at 0x680681 at 1 and
// shows the system cursor; closing and shutdown put both back. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GameTexture;
struct ModManifest;

namespace ModScreenCapability {

// Needs the game's Font_Draw and Font_Measure; joins Draw to render's before-present list and
// registers `mods` with the console. INFO "The loader's own mod screen is on F10".
bool Install();

// The before-present entry: the keys read (Input), then, while open, the screen drawn.
void Draw();

// Opens or closes the screen: the game byte saved and held, the system cursor forced.
void SetOpen(bool open);
bool IsOpen();
// One poll of the keys and the mouse: edges of F10, Esc, the arrows, Return or Space, Page Up
// and Down, the left button, and the wheel; acted on only while the game window is in front.
void Input();
// Switches the selected mod to the opposite of its switch; false (with a WARN) when refused.
bool SwitchSelected();

// The selected mod's index (kept across closing) and the tile under the mouse (-1 for none).
int Selected();
int Hovered();

// Shutdown: closed (the game byte and the cursor put back), every icon texture released
// through the game, the state reset.
void Shutdown();

// Lines of at most width units at that scale, at most limit of them; none without the font.
std::vector<std::string> WrapText(const std::string& text, float scale, float width,
                                  size_t limit);
// The mod's icon as a texture of the game's, loaded once and kept; null when it has none.
GameTexture* Icon(const ModManifest& manifest);

// The console command: `mods`, `mods on <id>`, `mods off <id>`, `mods screen`.
void ModsCommand(int argc, char** argv);

}  // namespace ModScreenCapability
