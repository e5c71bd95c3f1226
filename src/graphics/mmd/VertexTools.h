// The vertex tools of the mmd table: one vertex read, vertices selected by box, sphere or list,
// the selected ones moved by a matrix, normals worked out from the faces. Every change goes
// through the model's edit snapshot, so the mod's unload puts the model back as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"

namespace VertexTools {

// The indexes a selection picks among count 32-byte vertices, in the order it names them (a
// listed index twice is picked twice). A list selection with an unreadable list picks none.
std::vector<uint32_t> SelectFrameVertices(const uint8_t* vertices, int32_t count,
                                          const VertexSelection& selection);

// GetVertex, SelectVertices, TransformVertices and ComputeNormals: filled in every case.
void FillSlots(MmdInterface& table);

}  // namespace VertexTools
