// The level events mods subscribe to: a level loaded (0), about to be freed (1), a room
// activated (2) and the bonus clock run out (3). Subscriptions are handed out by the world
// interface; the three level detours and the bonus-clock poll fire them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/OxelHost.h"
#include "core/hooks/CodeRange.h"

struct ModHandle;

namespace World {

// A subscription's id (from 1) or 0 when it could not be kept. May throw std::bad_alloc.
uint32_t SubscribeLevel(ModHandle* owner, int32_t kind, LevelEventFunction handler, void* user);
// Calls, over a copy of the list, every subscriber of that kind with the event and its user
// word. Kinds 0, 1 and 3 carry -1, 0, -1, -1, -1.
void FireLevelEvent(int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
// The release function of a subscription's ReleaseEntry: removes the first with that id.
void OXEL_CALL DropLevelSubscription(uint32_t id);
// A mod's unload; safe twice and for a mod that subscribed nothing.
void DropLevelSubscriptions(const ModHandle* owner);
// Every subscription whose handler lies in a library about to be freed.
void DropLevelCode(const CodeRange& code);
// The world's uninstall.
void ForgetLevelSubscriptions();
size_t LevelSubscriptionCount();

}  // namespace World
