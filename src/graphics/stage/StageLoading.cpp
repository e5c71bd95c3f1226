// The loading screen's fields are the game's; the loader writes the two texts and the progress
// value and has the game redraw the screen with Loading_SetProgress. A frame of the mod's own
// goes straight to the device: the game is inside its loading, not inside its frame.
#include "StageLoading.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "StageGame.h"
#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/text/ModText.h"
#include "graphics/render/RenderHooks.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/GameRenderer.h"
#include "graphics/shared/GraphicsGame.h"
#include "modhost/LoadingScreen.h"
#include "platform/D3d8Interface.h"

namespace StageLoading {

namespace {

namespace Device8 = D3d8Interface::Device8;

// The longer of the screen's two text fields keeps this many characters.
constexpr size_t kLongestText = 263;
constexpr int32_t kFullProgress = 100;

// A word of the game's data, 0 when it is not mapped.
uint32_t GameWord(uintptr_t preferred) {
    const auto* address =
        reinterpret_cast<const uint32_t*>(HostModule::GameAddress(preferred));
    return Memory::IsCommitted(address, sizeof *address) ? *address : 0;
}

// The text as far as the fields keep it; false when it cannot be read.
bool ReadText(const char* text, std::string& out) {
    std::string_view read;
    switch (ModText::Read(text, kLongestText, read)) {
        case ModText::Status::Read:
            out.assign(read);
            return true;
        case ModText::Status::TooLong:
            out.assign(text, kLongestText);
            return true;
        default:
            return false;
    }
}

void WriteFirstFrameLine() {
    static bool written = false;
    if (written) return;
    written = true;
    const uint32_t spriteStates = GameWord(RenderHooks::kSpriteStatesAddress);
    const bool ready = GameWord(RenderHooks::kQuadDrawPointerAddress) != 0 && spriteStates != 0;
    Log::Write(LogLevel::Info, "stage: first loading frame - scene %p, sprite states %p, 2D %s",
               reinterpret_cast<void*>(HostModule::GameAddress(GraphicsGame::kScene)),
               reinterpret_cast<void*>(static_cast<uintptr_t>(spriteStates)),
               ready ? "ready" : "NOT READY, so nothing 2D will draw");
}

}  // namespace

bool Up() { return LoadingScreen::Screen() != nullptr; }

bool SetText(const char* text) {
    void* screen = LoadingScreen::Screen();
    std::string line;
    if (screen == nullptr || text == nullptr || !ReadText(text, line)) return false;
    LoadingScreen::SetText(screen, line.c_str());
    LoadingScreen::Redraw();
    return true;
}

bool SetProgress(int32_t percent, const char* text) {
    void* screen = LoadingScreen::Screen();
    std::string line;
    if (screen == nullptr || (text != nullptr && !ReadText(text, line))) return false;
    if (percent >= 0) LoadingScreen::SetProgressValue(screen, std::min(percent, kFullProgress));
    if (text != nullptr) LoadingScreen::SetText(screen, line.c_str());
    LoadingScreen::Redraw();
    return true;
}

bool DrawFrame(OxelFrameCallback fn, void* user) {
    const GameRenderer::View view = GameRenderer::Current();
    void* device = view.device;
    if (view.renderer == nullptr ||
        !DeviceCalls::HasMethods(device, {Device8::BeginScene, Device8::EndScene,
                                          Device8::Present})) {
        return false;
    }
    WriteFirstFrameLine();
    using DeviceCalls::Invoke;
    const bool began = !D3d8Interface::Failed(Invoke<int32_t>(device, Device8::BeginScene));
    if (fn != nullptr) {
        FrameInfo info{};
        info.size = sizeof info;
        fn(&info, user);
    }
    Invoke<int32_t>(device, Device8::EndScene);
    Invoke<int32_t>(device, Device8::Present, static_cast<const void*>(nullptr),
                    static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                    static_cast<const void*>(nullptr));
    if (!began) Invoke<int32_t>(device, Device8::BeginScene);
    return true;
}

}  // namespace StageLoading
