// The end-word search reads a mod's words page by page, so a stream that stops short of its
// end word at an unmapped page is refused instead of read past.
#include "graphics/shader/ShaderTokens.h"

#include "core/memory/CommittedMemory.h"

namespace ShaderTokens {

namespace {

constexpr uintptr_t kPage = 4096;

// The index of the first word equal to end among the first limit words, reading only words
// found readable; -1 when there is none there.
int Find(const uint32_t* words, int limit, uint32_t end) {
    int checkedUpTo = 0;
    for (int i = 0; i < limit; ++i) {
        if (i == checkedUpTo) {
            const auto at = reinterpret_cast<uintptr_t>(words + i);
            const uintptr_t pageEnd = (at & ~(kPage - 1)) + kPage;
            int run = static_cast<int>((pageEnd - at + 3) / 4);
            if (run > limit - i) run = limit - i;
            if (!Memory::IsCommitted(words + i, static_cast<size_t>(run) * 4)) return -1;
            checkedUpTo = i + run;
        }
        if (words[i] == end) return i;
    }
    return -1;
}

}  // namespace

int StreamLength(const uint32_t* tokens, int count) {
    if (tokens == nullptr) return 0;
    const int limit = count > 0 ? count : kMaxTokens;
    if (limit > kMaxTokens) return 0;
    return Find(tokens, limit, kEndWord) + 1;
}

int DeclarationLength(const uint32_t* declaration) {
    if (declaration == nullptr) return 0;
    return Find(declaration, kMaxDeclarationWords, kDeclarationEnd) + 1;
}

const uint32_t kDefaultDeclaration[6] = {0x20000000, 0x40020000, 0x40020001,
                                         0x40040002, 0x40010003, 0xFFFFFFFF};

}  // namespace ShaderTokens
