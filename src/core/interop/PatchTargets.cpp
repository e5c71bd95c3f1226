// Candidates are taken at every offset, aligned or not: game code and data do not keep what a
// mod patches aligned, and a false candidate costs only a look-up.
#include "core/interop/PatchTargets.h"

#include <cstring>

namespace PatchTargets {

namespace {

#pragma pack(push, 1)
struct CallOrJump {
    uint8_t opcode;  // E8 xxxxxxxx: CALL +5+xxxxxxxx; E9 xxxxxxxx: JMP +5+xxxxxxxx
    int32_t operand;
};
struct ConditionalJump {
    uint8_t escape;     // 0F
    uint8_t condition;  // 8x xxxxxxxx: Jcc +6+xxxxxxxx
    int32_t operand;
};
#pragma pack(pop)
static_assert(sizeof(CallOrJump) == 5 && sizeof(ConditionalJump) == 6);
static_assert(kBefore + 1 == sizeof(ConditionalJump) && kAfter + 1 == sizeof(ConditionalJump));

template <typename T>
T At(const uint8_t* window, size_t offset) {
    T value;
    std::memcpy(&value, window + offset, sizeof value);
    return value;
}

}  // namespace

std::vector<uintptr_t> Collect(const uint8_t* window, size_t size, uintptr_t windowStart,
                               uintptr_t spanStart, size_t spanLength) {
    std::vector<uintptr_t> targets;
    if (window == nullptr || spanLength == 0 || spanStart < windowStart) return targets;
    const size_t first = spanStart - windowStart;  // the write's bytes in the window
    if (first >= size) return targets;
    const size_t end = first + spanLength < size ? first + spanLength : size;
    // Whether [offset, offset + length) lies in the window and shares a byte with the write.
    const auto overlaps = [&](size_t offset, size_t length) {
        return offset + length <= size && offset < end && offset + length > first;
    };
    const size_t from = first >= kBefore ? first - kBefore : 0;
    for (size_t offset = from; offset < end; ++offset) {
        const uintptr_t here = windowStart + offset;
        if (overlaps(offset, sizeof(uint32_t))) {
            targets.push_back(At<uint32_t>(window, offset));
        }
        const uint8_t opcode = window[offset];
        if ((opcode == 0xE8 || opcode == 0xE9) && overlaps(offset, sizeof(CallOrJump))) {
            const auto jump = At<CallOrJump>(window, offset);
            targets.push_back(here + sizeof jump + static_cast<uintptr_t>(jump.operand));
        }
        if (opcode == 0x0F && overlaps(offset, sizeof(ConditionalJump))) {
            const auto jump = At<ConditionalJump>(window, offset);
            if ((jump.condition & 0xF0) == 0x80) {
                targets.push_back(here + sizeof jump + static_cast<uintptr_t>(jump.operand));
            }
        }
    }
    return targets;
}

}  // namespace PatchTargets
