/*
 * Copies particle fields between a mod's description and the game's records by table: each row
 * names a group bit, two offsets and a size. Write applies the rows whose group is asked for, then
 * fills the places a plain copy cannot: textures, duplicate colours, a flag byte and the animation
 * words. Read starts from a zeroed description and applies every row, so a field without a row
 * stays 0. The two record shapes have separate tables and offsets, chosen by the uni argument.
 */
#include "world/particles/ParticleLayout.h"

#include <cstddef>
#include <cstring>

namespace ParticleLayout {

namespace {

// A field copied as it is: where it lies in the description and in the record, its bytes.
struct Row {
    uint32_t group;
    uint32_t descOffset;
    uint32_t recordOffset;
    uint32_t bytes;
};

// A group may have several rows when its fields lie apart: 0x2000 moves description bytes 104 to
// 107 to record offset 124, and bytes 108 to 111 to offset 24. Group 0x4 has no row here, so it
// changes nothing in this record.
constexpr Row kRows[] = {
    {0x1, 8, 8, 12},      {0x2, 20, 108, 12},   {0x8, 36, 120, 4},    {0x10, 40, 20, 4},
    {0x20, 44, 88, 4},    {0x40, 48, 92, 4},    {0x80, 52, 28, 16},   {0x200, 76, 104, 4},
    {0x400, 80, 52, 4},   {0x400, 84, 56, 4},   {0x800, 88, 44, 4},   {0x1000, 92, 128, 12},
    {0x2000, 104, 124, 4}, {0x2000, 108, 24, 4}, {0x4000, 112, 96, 4}, {0x4000, 116, 100, 4},
    {0x8000, 120, 60, 4}, {0x8000, 124, 64, 4},  {0x10000, 132, 80, 4},
};
// The same group lands elsewhere in a uni record: 0x1 moves description bytes 8 to 19 to offset 12
// instead of 8. Group 0x2 has no row, so it is ignored on writing and reads as 0.
constexpr Row kUniRows[] = {
    {0x1, 8, 12, 12}, {0x4, 32, 172, 4}, {0x8, 36, 168, 4},  {0x10, 40, 36, 4},
    {0x20, 44, 108, 4}, {0x40, 48, 112, 4}, {0x80, 52, 64, 16},
};

// Kinds 0 to 2: the colour's other places and the animation's words.
constexpr uint32_t kColourCopyA = 140;
constexpr uint32_t kColourCopyB = 156;
constexpr uint32_t kColourClear = 48;
constexpr uint32_t kAnimationFlag = 68;
constexpr uint32_t kAnimationFrames = 72;
constexpr uint32_t kAnimationCount = 76;
constexpr uint32_t kAnimationClear = 84;
constexpr uint32_t kUniColourCopy = 48;
constexpr uint32_t kUniValue76Byte = 0;
// Texture A, texture B in each record.
constexpr uint32_t kTextures[2] = {0, 4};
// Texture A lies at 8 here, not 0, because byte 0 of a uni record is the flag written from
// value76.
constexpr uint32_t kUniTextures[2] = {8, 4};

void PutWord(uint8_t* record, uint32_t offset, uint32_t word) {
    std::memcpy(record + offset, &word, sizeof word);
}
// The records hold pointers as 32-bit words, so this fits only a 32-bit process.
uint32_t WordOf(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
const void* PointerOf(const uint8_t* record, uint32_t offset) {
    uint32_t word = 0;
    std::memcpy(&word, record + offset, sizeof word);
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(word));
}

template <size_t N>
void CopyIn(uint8_t* record, const Row (&rows)[N], const uint8_t* desc, uint32_t groups) {
    for (const Row& row : rows) {
        if ((groups & row.group) != 0) {
            std::memcpy(record + row.recordOffset, desc + row.descOffset, row.bytes);
        }
    }
}

template <size_t N>
void CopyOut(uint8_t* desc, const Row (&rows)[N], const uint8_t* record) {
    for (const Row& row : rows) {
        std::memcpy(desc + row.descOffset, record + row.recordOffset, row.bytes);
    }
}

}  // namespace

void Write(uint8_t* record, bool uni, const ParticleDesc& desc, uint32_t groups, Resolve resolve,
           FindAnimation findAnimation) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&desc);
    const uint32_t* textures = uni ? kUniTextures : kTextures;
    if ((groups & OXEL_PARTICLE_TEXTURES) != 0) {
        PutWord(record, textures[0], WordOf(resolve(desc.textureA)));
        PutWord(record, textures[1], WordOf(resolve(desc.textureB)));
    }
    if (uni) {
        CopyIn(record, kUniRows, bytes, groups);
        // The row has already put the colour at 64; the record keeps a second whole copy at 48,
        // and both must agree.
        if ((groups & OXEL_PARTICLE_COLOUR) != 0) {
            std::memcpy(record + kUniColourCopy, desc.colour, sizeof desc.colour);
        }
        if ((groups & OXEL_PARTICLE_VALUE76) != 0) {
            // Only zero or nonzero survives: 7 is stored as 1, and Read gives it back as 3.
            record[kUniValue76Byte] = desc.value76 != 0 ? 1 : 0;
        }
        return;
    }
    CopyIn(record, kRows, bytes, groups);
    if ((groups & OXEL_PARTICLE_COLOUR) != 0) {
        // The copies take the first three floats only, while the row above wrote all 16 bytes at
        // offset 28.
        std::memcpy(record + kColourCopyA, desc.colour, 3 * sizeof(float));
        std::memcpy(record + kColourCopyB, desc.colour, 3 * sizeof(float));
        PutWord(record, kColourClear, 0);
    }
    if ((groups & OXEL_PARTICLE_ANIMATION) != 0) {
        const void* frames = nullptr;
        int32_t count = 0;
        // The range is tested first, so the lookup is not called for a number such as 0 or 33. An
        // unused number clears all four words, which takes an earlier animation off the particle.
        const bool used = desc.animation >= 1 && desc.animation <= 32 &&
                          findAnimation(desc.animation, frames, count);
        PutWord(record, kAnimationFlag, used ? 1 : 0);
        PutWord(record, kAnimationFrames, used ? WordOf(frames) : 0);
        PutWord(record, kAnimationCount, used ? static_cast<uint32_t>(count) : 0);
        PutWord(record, kAnimationClear, 0);
    }
}

void Read(const uint8_t* record, bool uni, int32_t kind, ParticleDesc& out, Resolve resolve) {
    std::memset(&out, 0, sizeof out);
    out.size = sizeof out;
    out.kind = kind;
    auto* bytes = reinterpret_cast<uint8_t*>(&out);
    const uint32_t* textures = uni ? kUniTextures : kTextures;
    if (uni) {
        CopyOut(bytes, kUniRows, record);
        out.value76 = record[kUniValue76Byte] != 0 ? 3 : 0;
    } else {
        CopyOut(bytes, kRows, record);
        // Set after the rows are copied, so nothing a row may have put there remains.
        out.animationValue = 0;
    }
    out.textureA = static_cast<GameTexture*>(const_cast<void*>(resolve(PointerOf(record, textures[0]))));
    out.textureB = static_cast<GameTexture*>(const_cast<void*>(resolve(PointerOf(record, textures[1]))));
}

}  // namespace ParticleLayout
