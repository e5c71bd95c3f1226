// The game's own use of Direct3D 8, as Morvanth makes it: it creates one device on its
// IDirect3D8 object, draws each frame in a scene and presents it, notices a lost device by
// TestCooperativeLevel and resets it once it may, and releases the device and the object at
// its end. Every call goes through the objects' function tables as they are.
#pragma once

#include <cstdint>
#include <vector>

namespace Standin {

class GameImage;

class GameRenderer {
public:
    // What one frame came to.
    enum class Frame { Drawn, Lost, Reset, ResetFailed, NoDevice };

    explicit GameRenderer(void* direct3d) : direct3d_(direct3d) {}

    // CreateDevice for a 640 x 480 window; the result as the call answered it.
    int32_t CreateDevice();
    // One frame: the device's state tested, a reset when it waits for one, else a scene with
    // one triangle textured from stage 0 (null: untextured) drawn and presented.
    Frame DrawFrame(void* texture = nullptr);
    // One frame as the game draws it through its own routines and its renderer object (which
    // must be attached): the device's state tested (a lost device marks the renderer lost, one
    // waiting for Reset is reset), Render_Begin, the scene's triangle, the game state's draw,
    // the menu's decorations when a menu is given, the menu elements' draws, the game state's
    // third routine and Render_Present, which the game calls also while the device is lost.
    Frame PlayFrame(const GameImage& image, void* menu = nullptr,
                    const std::vector<void*>& elements = {});
    // Release of the device and of the object; each answers the count left.
    uint32_t ReleaseDevice();
    uint32_t ReleaseDirect3D();

    void* Direct3D() const { return direct3d_; }
    void* Device() const { return device_; }

private:
    void* direct3d_;
    void* device_ = nullptr;
};

}  // namespace Standin
