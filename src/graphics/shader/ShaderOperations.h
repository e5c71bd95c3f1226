// The shader table's seventeen operations, in slot order.
#pragma once

#include "api/OxelHost.h"

namespace ShaderOps {

// The most a mod hands in one call; past these the call is refused whole.
constexpr int kMaxVertices = 65535;
// In bytes. With kMaxVertices it caps one DrawTriangles call at 65535 x 256 = 16,776,960 bytes,
// which fits a 32-bit size.
constexpr int kMaxStride = 256;
// A register count and not a size: first + count may reach 8 but not pass it.
constexpr int kPixelRegisters = 8;
constexpr int kMaxItems = 4096;
// 1,048,576 bytes, the distance within which the source's closing zero must be found.
constexpr size_t kMaxSource = 1 << 20;

// Throughout the table 0 means refused, failed or nothing found. The creating and built-in calls
// otherwise answer a shader id, which is never 0.
int OXEL_CALL HasDevice(ModHandle* handle);
int OXEL_CALL GetBuiltinVertexShader(ModHandle* handle, int variant);
int OXEL_CALL GetBuiltinPixelShader(ModHandle* handle, int type);
int OXEL_CALL CreateVertexShader(ModHandle* handle, const uint32_t* declaration,
                                 const uint32_t* tokens, int count);
int OXEL_CALL CreatePixelShader(ModHandle* handle, const uint32_t* tokens, int count);
int OXEL_CALL DeleteVertexShader(ModHandle* handle, int id);
int OXEL_CALL DeletePixelShader(ModHandle* handle, int id);
int OXEL_CALL SetShaders(ModHandle* handle, int vertexId, int pixelId);
int OXEL_CALL SetVertexConstants(ModHandle* handle, int first, const float* data, int count);
int OXEL_CALL SetPixelConstants(ModHandle* handle, int first, const float* data, int count);
int OXEL_CALL DrawTriangles(ModHandle* handle, const void* vertices, int vertexCount,
                            int stride);
int OXEL_CALL AssembleVertexShader(ModHandle* handle, const char* source,
                                   const uint32_t* declaration);
int OXEL_CALL AssemblePixelShader(ModHandle* handle, const char* source);
// A null world stands for the identity matrix.
int OXEL_CALL DrawModel(ModHandle* handle, int model, const float* world, void* texture);
int OXEL_CALL SetMatrixRegisters(ModHandle* handle, int worldViewProjection, int world);
int OXEL_CALL SetColourRegister(ModHandle* handle, int reg);
// Answers how many items could be drawn, so 0 can mean a refused list or one in which no item
// could be drawn.
int OXEL_CALL DrawList(ModHandle* handle, const DrawItem* items, int count);

}  // namespace ShaderOps
