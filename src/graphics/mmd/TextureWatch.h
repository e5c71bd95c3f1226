// The watch on the texture the game's model renderer is on (its slot 10 replaced once), so a
// mod's own draw can set the renderer back to the game's texture afterwards. Placed by the
// first draw or draw watcher that needs it; taken out at uninstall.
#pragma once

struct GameTexture;

namespace TextureWatch {

// Slot 10 replaced when it is not yet; true when the watch is in place.
bool Place();
bool Placed();
// The texture the renderer is on, as the game's node draw gives it.
void Note(GameTexture* texture);
// The last texture the renderer was set to, when one was recorded since the watch was placed.
bool Recorded(GameTexture*& texture);
// The slot put back and the recorded texture forgotten (uninstall).
void Uninstall();

}  // namespace TextureWatch
