// The arithmetic of the vertex tools on 32-byte vertices (position, normal, u, v), apart from
// any game or mod memory so it can be measured on its own: a selection's test of one
// position, a vertex moved by a matrix, and normals worked out from a frame's faces.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"

namespace VertexMath {

// Whether the position (x, y, z) is picked by a box or sphere selection; every other mode
// picks every position (a list is the caller's to walk).
bool Inside(const VertexSelection& selection, const float* position);
// Position × M and normal × M (made unit length again when not zero), M row-major for row
// vectors; u and v stay.
void Transform(uint8_t* vertex, const float* m);
// Each vertex's normal from the summed unnormalised normals of its faces; a vertex whose sum
// is 1e-6 long or less keeps its own. Triangles naming a vertex past count are passed over.
void NormalsFromFaces(uint8_t* vertices, int32_t count, const uint16_t* indices,
                      int32_t indexCount);

}  // namespace VertexMath
