// The "player" capability: the PlayerInterface table through which mods read, move, kill,
// burn and revive the player, keep his lives and score, step him, ask the game about his
// place, hear his events and take over his think, his death, his states and his moves. Its
// install places nothing (the hooks come on demand); its uninstall ends every hold, removes
// the hooks and leaves no routine of the loader's in a game entity.
#pragma once

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace PlayerCapability {

// After the frame lists exist. Always available: no game checks here.
bool Install();
void Uninstall();
// A mod's unload: its event subscriptions, its driver, its death stand-in, its move handler,
// its state stand-ins. Safe twice and for a mod that did nothing here.
void DropMod(ModHandle& handle);
// Every subscription and hold whose handler lies in the code.
void DropCode(const CodeRange& code);

const ::PlayerInterface& Table();

}  // namespace PlayerCapability
