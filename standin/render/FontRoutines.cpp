// Font_Draw, Font_Measure and the 2-D phase. The text routines are member routines of a
// font's data: they push their stack arguments on to C++ and remove them on return, as the
// game's do. Font_Draw sets the states its quads need (alpha blending, texture by diffuse)
// and leaves them set, as a game's 2-D drawing does, and draws a text's glyphs as one list per
// run of one glyph texture.
#include "FontRoutines.h"

#include <cstring>
#include <vector>

#include "standin/direct3d/Direct3D.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/render/RenderArea.h"
#include "standin/render/Renderer2D.h"

namespace Standin {

namespace {

using X86::Reg;
namespace Device8 = D3d8Interface::Device8;

struct Ledger {
    std::vector<FontDraws::Text> texts;
    uint32_t stale = 0;
    uint32_t measures = 0;
    uint32_t phaseRuns = 0;
    std::string phaseFont;
    std::string phaseText;
    float phaseX = 0;
    float phaseY = 0;
};
Ledger& TheLedger() {
    static Ledger ledger;
    return ledger;
}

void ApplyTextStates(void* device) {
    const uint32_t renderStates[][2] = {{7, 0},    // ZENABLE
                                        {27, 1},   // ALPHABLENDENABLE
                                        {19, 5},   // SRCBLEND: SRCALPHA
                                        {20, 6}};  // DESTBLEND: INVSRCALPHA
    for (const auto& state : renderStates) {
        Direct3D::Invoke<int32_t>(device, Device8::SetRenderState, state[0], state[1]);
    }
    // Stage 0: colour and alpha each the texture's times the diffuse.
    const uint32_t stageStates[][2] = {{1, 4}, {2, 2}, {3, 0}, {4, 4}, {5, 2}, {6, 0}};
    for (const auto& state : stageStates) {
        Direct3D::Invoke<int32_t>(device, Device8::SetTextureStageState, 0u, state[0],
                                  state[1]);
    }
}

// The glyphs since the last texture change, drawn as one list when the texture changes or the
// text ends: one draw for a text in one glyph texture, as the game's text routine makes it.
struct GlyphRun {
    void* device = nullptr;
    void* texture = nullptr;
    std::vector<Renderer::ScreenQuad> quads;

    void Add(const FontGlyph& glyph, float left, float top, float right, float bottom,
             uint32_t colour) {
        void* deviceTexture = glyph.texture->deviceTexture;
        if (!quads.empty() && deviceTexture != texture) Flush();
        texture = deviceTexture;
        quads.push_back({left, top, right, bottom, glyph.u, glyph.v, glyph.u + glyph.width,
                         glyph.v + glyph.height, colour});
    }
    void Flush() {
        if (quads.empty()) return;
        Direct3D::Invoke<int32_t>(device, Device8::SetTexture, 0u, texture);
        Renderer::DrawQuads(device, quads.data(), quads.size());
        quads.clear();
    }
};

__attribute__((cdecl, force_align_arg_pointer)) void DrawText(const GameImage* image,
                                                             const FontData* font,
                                                             const char* text,
                                                             const float* position,
                                                             const float* size,
                                                             const float* colour) {
    if (font == nullptr || text == nullptr || position == nullptr || size == nullptr ||
        colour == nullptr) {
        return;
    }
    Ledger& ledger = TheLedger();
    FontDraws::Text draw{font, text, position[0], position[1], size[0], size[1], {}, 0, {}};
    std::memcpy(draw.colour, colour, sizeof draw.colour);
    const Renderer::Record* renderer = Renderer::Current(*image);
    void* device = renderer != nullptr ? renderer->device : nullptr;
    if (device != nullptr) ApplyTextStates(device);
    const uint32_t argb = Renderer::Argb(colour);
    const float bottom = renderer != nullptr ? static_cast<float>(renderer->height) - position[1]
                                             : 0.0f;
    draw.textures.reserve(std::strlen(text));
    GlyphRun run{device, nullptr, {}};
    float x = position[0];
    for (const char* c = text; *c != '\0'; ++c) {
        const FontGlyph& glyph = font->glyphs[static_cast<unsigned char>(*c)];
        if (glyph.texture == nullptr) continue;
        if (!GameFonts::IsLiveTexture(*image, glyph.texture)) {
            ++ledger.stale;
            continue;
        }
        const float width = glyph.pixelWidth * size[0];
        const float height = glyph.pixelHeight * size[1];
        draw.textures.push_back(glyph.texture);
        if (device != nullptr) {
            run.Add(glyph, x, bottom - height, x + width, bottom, argb);
            ++draw.quads;
        }
        x += width;
    }
    run.Flush();
    ledger.texts.push_back(std::move(draw));
}

__attribute__((cdecl, force_align_arg_pointer)) void MeasureText(const FontData* font,
                                                                const char* text, float* width) {
    ++TheLedger().measures;
    if (width == nullptr) return;
    float sum = 0;
    if (font != nullptr && text != nullptr) {
        for (const char* c = text; *c != '\0'; ++c) {
            const FontGlyph& glyph = font->glyphs[static_cast<unsigned char>(*c)];
            if (glyph.texture != nullptr) sum += glyph.pixelWidth;
        }
    }
    *width = sum;
}

__attribute__((cdecl, force_align_arg_pointer)) void RunTwoDPhase(const GameImage* image,
                                                                 void*) {
    Ledger& ledger = TheLedger();
    ++ledger.phaseRuns;
    if (ledger.phaseText.empty()) return;
    const FontData* font = GameFonts::Find(*image, ledger.phaseFont.c_str());
    const Renderer::Record* renderer = Renderer::Current(*image);
    if (font == nullptr || renderer == nullptr) return;
    const float sx = renderer->width > 0 ? renderer->width / 640.0f : 1.0f;
    const float sy = renderer->height > 0 ? renderer->height / 480.0f : 1.0f;
    const float position[2] = {ledger.phaseX * sx, ledger.phaseY * sy};
    const float size[2] = {sx, sy};
    const float white[4] = {1, 1, 1, 1};
    reinterpret_cast<FontDrawRoutine>(image->Address(kFontDrawAddress))(
        font, 0, ledger.phaseText.c_str(), position, size, white, 0, 0);
}

Routine FontDraw() {
    Routine routine;
    routine.name = "Font_Draw";
    routine.address = kFontDrawAddress;
    // PUSH [ESP+10] four times: the colour, size, position and text, each slot moving up by
    // the push before it; PUSH ECX: the font.
    routine.pattern = "FF 74 24 10 FF 74 24 10 FF 74 24 10 FF 74 24 10 51";
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.PushImm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&image)));
        code.Call(reinterpret_cast<const void*>(&DrawText));
        code.AddEsp(0x18);
        code.Ret(0x18);
    };
    return routine;
}

Routine FontMeasure() {
    Routine routine;
    routine.name = "Font_Measure";
    routine.address = kFontMeasureAddress;
    // PUSH [ESP+8] twice: the width's pointer and the text; PUSH ECX: the font.
    routine.pattern = "FF 74 24 08 FF 74 24 08 51";
    routine.continuation = [](CodeWriter& code, const GameImage&) {
        code.Call(reinterpret_cast<const void*>(&MeasureText));
        code.AddEsp(0x0C);
        code.Ret(0x0C);
    };
    return routine;
}

Routine TwoDPhaseOfGame() {
    Routine routine;
    routine.name = "TwoD_Phase";
    routine.address = kTwoDPhaseAddress;
    // SUB ESP,6C / PUSH ESI / MOV ESI,ECX: the object kept in ESI.
    routine.pattern = "83 EC 6C 56 8B F1";
    routine.continuation = [](CodeWriter& code, const GameImage& image) {
        code.Push(Reg::Esi);
        code.PushImm(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&image)));
        code.Call(reinterpret_cast<const void*>(&RunTwoDPhase));
        code.AddEsp(8);
        code.Pop(Reg::Esi);
        code.AddEsp(0x6C);
        code.Ret();
    };
    return routine;
}

}  // namespace

std::vector<Routine> FontRoutines() { return {FontDraw(), FontMeasure(), TwoDPhaseOfGame()}; }

namespace FontDraws {

const std::vector<Text>& Texts() { return TheLedger().texts; }
uint32_t StaleTextures() { return TheLedger().stale; }
uint32_t Measures() { return TheLedger().measures; }
void Reset() {
    TheLedger().texts.clear();
    TheLedger().stale = 0;
    TheLedger().measures = 0;
}

}  // namespace FontDraws

namespace TwoDPhase {

void Show(const std::string& fontName, const std::string& text, float x, float y) {
    Ledger& ledger = TheLedger();
    ledger.phaseFont = fontName;
    ledger.phaseText = text;
    ledger.phaseX = x;
    ledger.phaseY = y;
}

uint32_t Runs() { return TheLedger().phaseRuns; }

void Run(const GameImage& image, void* object) {
    reinterpret_cast<TwoDPhaseRoutine>(image.Address(kTwoDPhaseAddress))(object);
}

void Reset() {
    Ledger& ledger = TheLedger();
    ledger.phaseRuns = 0;
    ledger.phaseText.clear();
    ledger.phaseFont.clear();
}

}  // namespace TwoDPhase

}  // namespace Standin
