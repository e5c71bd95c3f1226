// The editor hold: one mod at a time holds the editor, with four mode flags (freeze the
// game's entities, hide the world, poll the keys, replace the game's editor). The flags are
// all off while nobody holds it.
#pragma once

#include "api/OxelHost.h"

struct ModHandle;

namespace EditorHold {

struct Mode {
    bool freeze = false;
    bool hide = false;
    bool poll = false;
    bool replace = false;
};

// Enter, Leave, IsHolding, GetMode and SetMode.
void FillSlots(LevelEditorInterface& table);

ModHandle* Holder();
// The holder's flags; all off when nobody holds.
const Mode& Current();
// A mod's unload: the hold given up as Leave gives it up.
void DropMod(ModHandle& handle);
void Forget();

}  // namespace EditorHold
