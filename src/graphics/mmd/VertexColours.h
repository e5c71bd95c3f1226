// Per-vertex colours of game models: at most one ColourRecord a model, written into the
// model's render data and written again whenever the game rebuilds or uploads it. Invariant:
// before a record's colours first go into a render data, the colours it held are saved, so
// the mod's unload (or UncolourModel) gives the game back exactly what it had.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"
#include "graphics/mmd/GameModel.h"

struct ModHandle;

struct ColourRecord {
    ModHandle* owner = nullptr;
    GameModel* model = nullptr;
    ModelRenderData* written = nullptr;  // the render data last written into; null until then
    std::vector<uint32_t> colours;       // one ARGB a vertex, in the render data's order
    // What the render data held before any mod's colours went in.
    ModelRenderData* savedFrom = nullptr;
    std::vector<uint32_t> saved;
};

namespace VertexColours {

// The first record of the model, or null. Cheap when no model is coloured.
ColourRecord* FirstOf(const GameModel* model);
bool Any();

// The record's colours into its model's current render data (white past the list's end),
// the render data's own colours saved first; on success the render data is noted. False
// when the model, its render data or its vertex array is not usable.
bool Apply(ColourRecord& record);
// 36-byte vertices about to be written into a render data for the record: its colours saved
// first. False when they cannot be read.
bool SaveBefore(ColourRecord& record, ModelRenderData* render, const uint8_t* vertices,
                int32_t count);

// The game's model has a new render data (mesh replaced): every record of it applied again.
void MeshReplaced(GameModel* model);
// The game loaded a model again under a record's name: its colours follow.
void Rebound(GameModel* from, GameModel* to);
// The game frees the model and no record keeps its name: its colours go.
void Dropped(GameModel* model);

// ColourModel and UncolourModel: filled in every case.
void FillSlots(MmdInterface& table);
// The mod's records: their models' colours put back, the records erased. Safe twice.
void DropMod(ModHandle* handle);
// The renderer's upload slot put back, every record forgotten (uninstall).
void Uninstall();

}  // namespace VertexColours
