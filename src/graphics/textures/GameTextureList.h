// The game's texture list as the loader walks it: from the manager's head along the next
// pointers, taking only committed records that carry the texture tag, at most
// kMaxGameTextures of them, so a broken or looping list still ends.
#pragma once

#include <cstddef>

#include "graphics/shared/GameTexture.h"

namespace GameTextureList {

// The texture manager where it lies in this process; null while its page is not mapped.
void* Manager();
// The manager's first word; null without a manager.
GameTexture* Head();

// Whether the address holds a whole committed record with the texture tag.
bool IsTextureRecord(const void* address);

// Calls visit(texture, index) for each texture of the list in order; visit answers false
// to stop the walk early.
template <typename Visit>
void Walk(Visit&& visit) {
    GameTexture* node = Head();
    for (size_t index = 0; index < kMaxGameTextures && IsTextureRecord(node); ++index) {
        if (!visit(node, index)) return;
        node = node->next;
    }
}

}  // namespace GameTextureList
