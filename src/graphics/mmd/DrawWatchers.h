// Mods' draw watchers: routines called before or after the game draws a node of one model,
// with the node's frames, texture and world matrix. A watcher never hears a draw made while
// a draw of the loader's or another watcher runs (the draw nesting counter).
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"
#include "graphics/mmd/GameModel.h"

namespace DrawWatchers {

enum Phase : uint8_t { kAfter = 0, kBefore = 1 };

// The watchers of the model and phase called with the node's values; nothing when none is.
void Dispatch(GameModel* model, int32_t frameA, int32_t frameB, float blend,
              const uint8_t* node, Phase phase);
bool Any();

// WatchDraw (refusing every call unless the node draw is hooked) and WatchDrawn.
void FillWatchDraw(MmdInterface& table, bool (*nodeHooked)());
void FillWatchDrawn(MmdInterface& table);

// The game loaded a model again under a record's name: its watchers follow.
void Rebound(GameModel* from, GameModel* to);
// The mod's watchers removed (its release list then finds nothing). Safe twice.
void DropMod(ModHandle* handle);
// Every watcher whose routine lies in the code removed, whoever registered it.
void DropCode(const CodeRange& code);
// Every watcher forgotten (uninstall).
void Forget();

}  // namespace DrawWatchers
