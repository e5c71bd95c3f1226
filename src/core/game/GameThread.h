// Which thread is the game's. The game drives the loader from one thread, and nothing of the
// loader's but the log is locked, so a mod's call is served on that thread only.
#pragma once

namespace GameThread {

// The calling thread is the game's from now on: boot runs on it, and so does every frame.
void Adopt();
// True on the game's thread, and on any thread before one was adopted: until boot no mod is
// loaded to call in from another.
bool IsCurrent();

}  // namespace GameThread
