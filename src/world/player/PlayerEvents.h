// The player's events (died, revived, lives changed, score changed), found by a poll once a
// frame that compares what it reads with what it read the frame before. While nobody listens
// the poll reads nothing, and the first frame it reads again only sets what it compares with.
#pragma once

#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

namespace PlayerEvents {

// The subscription's id (from 1); may throw std::bad_alloc.
uint32_t Subscribe(ModHandle* owner, int32_t kind, PlayerEventFunction fn, void* user);
// The ReleaseEntry function: the subscription of that id goes.
void OXEL_CALL DropSubscription(uint32_t id);
void DropMod(const ModHandle* mod);
void DropCode(const CodeRange& code);
void Forget();

// The frame callback.
void Poll();

}  // namespace PlayerEvents
