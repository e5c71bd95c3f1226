// The words of shaders and declarations as the loader takes them from mods: the end words it
// requires before it copies anything, and the default declaration.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ShaderTokens {

constexpr uint32_t kEndWord = 0x0000FFFF;
constexpr uint32_t kDeclarationEnd = 0xFFFFFFFF;
// How far an end word is looked for; past it the stream or declaration is refused.
constexpr int kMaxTokens = 4096;
constexpr int kMaxDeclarationWords = 256;

// The words to take of a mod's stream: up to and including the first end word among the
// first count words (count of 0 or less: among the first kMaxTokens). 0 when there is none
// there or the words up to it cannot be read.
int StreamLength(const uint32_t* tokens, int count);
// The words of a declaration up to and including its end word; 0 when it has none among its
// first kMaxDeclarationWords or cannot be read.
int DeclarationLength(const uint32_t* declaration);

// Stream 0: position, normal (FLOAT3), D3DCOLOR diffuse, FLOAT2 texture co-ordinates; the
// 36-byte vertex of an mmd model.
extern const uint32_t kDefaultDeclaration[6];

}  // namespace ShaderTokens
