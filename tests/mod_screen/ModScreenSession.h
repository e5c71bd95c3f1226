// The fixture of the mod screen's tests: the loader booted inside the test program over the
// mod screen's archives, the game's device made and its renderer attached, the mods loaded on
// the loading screen, the game's console up; then frames played as the game plays them (its
// tick, then its drawing and present, where the screen draws) while the player's keys, mouse
// and window are set through the platform's stand-in.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hooks/D3d8.h"
#include "loader/Boot.h"
#include "loader/Shutdown.h"
#include "modhost/InProcessLoader.h"
#include "modhost/ModDiscovery.h"
#include "platform/posix/PosixWindows.h"
#include "standin/console/GameConsole.h"
#include "standin/render/FontRoutines.h"
#include "standin/image/GameAddresses.h"
#include "standin/input/GameWindow.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/game/GameRenderer.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"

// Virtual keys as the screen polls them.
namespace VirtualKey {
constexpr int kF10 = 0x79, kEscape = 0x1B, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28,
              kReturn = 0x0D, kSpace = 0x20, kPageUp = 0x21, kPageDown = 0x22,
              kLeftButton = 0x01;
}  // namespace VirtualKey

class ModScreenSession : public InProcessLoader {
protected:

    struct ColourVertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    struct TexturedVertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };

    void SetUp() override {
        InProcessLoader::SetUp();
        Standin::Direct3D::Reset();
        Standin::Textures::Reset(Image());
        Standin::GameWindow::Create(Image());
        *Image().At<uint8_t>(Standin::kConsoleOpenAddress) = 0;
        HeldByte() = 0;  // as the game starts; a case before may have left it set
    }
    void TearDown() override {
        Shutdown::Run();
        Standin::GameFonts::Unload(Image());
        Standin::FontDraws::Reset();
        if (game != nullptr) {
            Standin::Renderer::Detach(Image());
            game->ReleaseDevice();
            game->ReleaseDirect3D();
        }
        Standin::Direct3D::Reset();
        PosixControl::Reset();
        PosixWindows::Reset();
    }

    // Boots over the installed mods with a back buffer of that size and loads them.
    void Start(int32_t width = 640, int32_t height = 480) {
        // The boot makes the log anew, so its lines are all this case's.
        firstLine = 0;
        ASSERT_TRUE(Boot::Run());
        game = std::make_unique<Standin::GameRenderer>(D3d8::Hook(Standin::Direct3D::Create()));
        ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
        Standin::Textures::UseDevice(game->Device());
        Standin::Renderer::Attach(Image(), game->Device(), width, height);
        Standin::LoadingScreen::Show(Image());
        RegisterMenus();
        Standin::LoadingScreen::Hide(Image());
        Standin::LoadingScreen::Reset();
        ASSERT_TRUE(Standin::Console::Start(Image()));
        if (withFont) {
            ASSERT_TRUE(Standin::GameFonts::Load(Image(), game->Device()));
        }
        Frame();
    }

    // One frame: the game's tick (where queued switches apply), then its drawing and
    // present; answers the draws after the scene's own triangle.
    std::vector<Standin::Direct3D::Draw> Frame() {
        RunFrame();
        Standin::Direct3D::DeviceRecord& record = Device();
        const size_t before = record.draws.size();
        game->PlayFrame(Image());
        if (record.draws.size() <= before) return {};
        return std::vector<Standin::Direct3D::Draw>(record.draws.begin() + before + 1,
                                                    record.draws.end());
    }
    // A key pressed for one frame and let go on the next.
    std::vector<Standin::Direct3D::Draw> Press(int key) {
        PosixWindows::SetKeyDown(key, true);
        std::vector<Standin::Direct3D::Draw> draws = Frame();
        PosixWindows::SetKeyDown(key, false);
        Frame();
        return draws;
    }
    // The cursor over a point of the 640 x 480 screen (the window's client area is 640 x 480,
    // 3 pixels right of and 22 below its corner at 0, 0).
    static void PointAt(float x, float y) {
        PosixWindows::SetCursorScreenPoint(static_cast<int32_t>(x) + 3,
                                           static_cast<int32_t>(y) + 22);
    }
    void Click(float x, float y) {
        PointAt(x, y);
        Press(VirtualKey::kLeftButton);
    }

    Standin::Direct3D::DeviceRecord& Device() const {
        return *Standin::Direct3D::Device(game->Device());
    }
    static uint8_t& HeldByte() { return *Image().At<uint8_t>(0x680681); }

    // This boot's log lines.
    std::vector<std::string> Log() const { return LinesFrom(firstLine); }

    // The untextured rectangles drawn, as {colour, left, top, right, bottom} in pixels.
    struct Rect {
        uint32_t colour;
        float left, top, right, bottom;
        bool operator==(const Rect& o) const {
            return colour == o.colour && left == o.left && top == o.top && right == o.right &&
                   bottom == o.bottom;
        }
    };
    static std::vector<Rect> Rects(const std::vector<Standin::Direct3D::Draw>& draws) {
        std::vector<Rect> rects;
        for (const auto& draw : draws) {
            if (draw.stride != sizeof(ColourVertex) || draw.vertices.size() != 4 * 20) continue;
            ColourVertex v[4];
            std::memcpy(v, draw.vertices.data(), sizeof v);
            rects.push_back({v[0].colour, v[0].x, v[0].y, v[2].x, v[2].y});
        }
        return rects;
    }
    static size_t CountColour(const std::vector<Rect>& rects, uint32_t colour) {
        return static_cast<size_t>(std::count_if(
            rects.begin(), rects.end(), [&](const Rect& r) { return r.colour == colour; }));
    }

    // The texts Font_Draw drew on the last frame played, as {text, colour, x, y}: the
    // text's bottom-left in back-buffer pixels counted upward.
    struct Text {
        std::string text;
        uint32_t colour;
        float x, y;
    };
    std::vector<Text> FrameTexts() {
        Standin::FontDraws::Reset();
        Frame();
        std::vector<Text> texts;
        for (const auto& drawn : Standin::FontDraws::Texts()) {
            const auto channel = [](float value) {
                return static_cast<uint32_t>(value * 255.0f + 0.5f);
            };
            texts.push_back({drawn.text,
                             channel(drawn.colour[3]) << 24 | channel(drawn.colour[0]) << 16 |
                                 channel(drawn.colour[1]) << 8 | channel(drawn.colour[2]),
                             drawn.x, drawn.y});
        }
        return texts;
    }
    static const Text* Find(const std::vector<Text>& texts, const std::string& text) {
        for (const Text& t : texts) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }

    // The picture of the frame the device presented last.
    Standin::FramePicture Picture() const {
        std::optional<Standin::FramePicture> picture =
            Standin::FramePicture::LastPresented(game->Device());
        EXPECT_TRUE(picture.has_value());
        return picture ? *picture : Standin::FramePicture{};
    }
    // Pixels of exactly that colour in a rectangle of the picture.
    static size_t PixelsOf(const Standin::FramePicture& picture, uint32_t colour, int32_t x,
                           int32_t y, int32_t w, int32_t h) {
        size_t count = 0;
        for (int32_t py = y; py < y + h; ++py) {
            for (int32_t px = x; px < x + w; ++px) count += picture.Pixel(px, py) == colour;
        }
        return count;
    }

    std::unique_ptr<Standin::GameRenderer> game;
    // Whether the game has loaded its fonts by the time the mods are loaded.
    bool withFont = true;

private:
};
