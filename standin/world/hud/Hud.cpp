// The HUD's block, its two routines (the image reader and the array's append, each a few plain
// instructions and a jump to its body), the game's read of its HUD script and the HUD's draw.
#include "Hud.h"

#include <cstdio>
#include <cstring>

#include "standin/world/level/Level.h"
#include "standin/image/GameAddresses.h"
#include "standin/image/GameImage.h"
#include "standin/world/WorldArea.h"
#include "standin/memory/Allocator.h"
#include "standin/menus/MenuParser.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/render/Renderer2D.h"
#include "standin/textures/TextureRoutines.h"

namespace Standin {

namespace {

namespace Device8 = D3d8Interface::Device8;

// AppendBody passes this name and kAppendLine to CompleteRealloc each time the image array grows.
constexpr const char* kHudSource = ".\\Hud.cpp";
constexpr uint32_t kAppendLine = 212;

// ReadImageBody receives just a parser and an item, so the image it needs for texture lookups is
// kept here. The pointer is borrowed: the image must outlive its use.
struct Kept {
    const GameImage* image = nullptr;
    Hud::Ledger ledger;
};

Kept& Held() {
    static Kept kept;
    return kept;
}

using TextureLookup = GameTexture*(__attribute__((cdecl)) *)(const char* name);
using CreateParser = void*(__attribute__((cdecl)) *)(const char* text, uint32_t flags);
using ParserCall = void(__attribute__((cdecl)) *)(void* parser);
using EnterBlock = uint8_t(__attribute__((cdecl)) *)(void* parser, const char* name);
using NextBlock = uint8_t(__attribute__((cdecl)) *)(void* parser);
using ReadImage = void(__attribute__((cdecl)) *)(void* parser, HudImage* item);
using AppendImage = HudImage*(__attribute__((thiscall)) *)(HudImages* images, HudImage** items,
                                                           int32_t* count);

// The texture lookup the game keeps in its word, as the game's own code finds it.
GameTexture* TextureNamed(const char* name) {
    if (Held().image == nullptr) return nullptr;
    // The word is read again on every call, so a lookup routine swapped in later is used from the
    // next image on. Zero means no routine, and the image stays untextured.
    const uint32_t lookup = *Held().image->At<uint32_t>(kTextureByNamePointerAddress);
    return lookup != 0 ? reinterpret_cast<TextureLookup>(static_cast<uintptr_t>(lookup))(name)
                       : nullptr;
}

// Overwrites just the values that parsed, so the caller's defaults survive a missing key or a
// short list: "0.25 0.5" for uv changes uv[0] and uv[1] alone. A count above 4 would overrun the
// local array.
void ReadFloats(const void* parser, const char* key, float* out, int count) {
    const char* value = MenuParser::Value(parser, key);
    if (value == nullptr) return;
    float read[4] = {};
    const int got = std::sscanf(value, "%f %f %f %f", &read[0], &read[1], &read[2], &read[3]);
    for (int i = 0; i < count && i < got; ++i) out[i] = read[i];
}

// Clamping comes before rounding so the result fits one byte: 300 gives 255 and 127.5 gives 128. A
// larger value would spill into the neighbouring channel when ReadImageBody packs the colour.
uint32_t Channel(float value) {
    const float clamped = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    return static_cast<uint32_t>(clamped + 0.5f);
}

// Entered by a jump from the routine at the game's address, with the caller's stack arguments
// still in place. The stack is realigned on entry because a 32-bit caller may guarantee no more
// than four-byte alignment.
__attribute__((cdecl, force_align_arg_pointer)) void ReadImageBody(void* parser, HudImage* item) {
    if (MenuParser::Current(parser) == nullptr || item == nullptr) return;
    // Without a uv key the far corner stays at 1, so the whole texture shows. The near corner,
    // like pos and size, keeps what the caller put there, hence the zeroed item in ReadScript.
    item->uv[2] = item->uv[3] = 1.0f;
    ReadFloats(parser, "pos", item->pos, 2);
    ReadFloats(parser, "size", item->size, 2);
    ReadFloats(parser, "uv", item->uv, 4);
    float colour[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    ReadFloats(parser, "color", colour, 4);
    // The script gives r g b a while the device wants alpha in the top byte: 200 40 40 255 becomes
    // 0xFFC82828.
    item->colour = Channel(colour[3]) << 24 | Channel(colour[0]) << 16 | Channel(colour[1]) << 8 |
                   Channel(colour[2]);
    if (const char* name = MenuParser::Value(parser, "texture")) item->texture = TextureNamed(name);
    ++Held().ledger.reads;
}

// The array grows by one zeroed item, up to the HUD's limit.
__attribute__((thiscall, force_align_arg_pointer)) HudImage* AppendBody(HudImages* /*self*/,
                                                                        HudImage** items,
                                                                        int32_t* count) {
    // A negative count is refused before it can become a huge unsigned size. At the limit the
    // caller gets null and the array is untouched.
    if (*count < 0 || *count >= Hud::kMaxImages) return nullptr;
    // With two images held, this asks for 3 * 40 = 120 bytes, the block header coming on top.
    const uint32_t size = static_cast<uint32_t>(*count + 1) * sizeof(HudImage);
    auto* grown = static_cast<HudImage*>(Allocator::CompleteRealloc(
        Allocator::RawAlloc(size + sizeof(TrackedBlockHeader)), *items, size, kHudSource,
        kAppendLine));
    // Neither the caller's pointer nor its count has changed yet, so a failed growth adds no
    // image.
    if (grown == nullptr) return nullptr;
    HudImage* last = grown + *count;
    *last = HudImage{};
    *items = grown;
    ++*count;
    // Good until the next append, which may move the array.
    return last;
}

void Quad(void* device, const float pos[2], const float size[2], uint32_t colour,
          const GameTexture* texture = nullptr, const float* uv = nullptr) {
    static const float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (uv == nullptr) uv = kWhole;
    // A null texture is set too; otherwise a plain quad would be drawn with whatever texture the
    // previous one left on stage 0.
    Direct3D::Invoke<int32_t>(device, Device8::SetTexture, 0u,
                              texture != nullptr ? texture->deviceTexture : nullptr);
    Renderer::DrawQuad(device, pos[0], pos[1], pos[0] + size[0], pos[1] + size[1], uv[0], uv[1],
                       uv[2], uv[3], colour);
}

// A box of this size centred on the point.
void Centred(void* device, const float centre[2], const float size[2], uint32_t colour,
             const GameTexture* texture = nullptr) {
    // A 28 by 28 box centred on 616, 56 starts at 602, 42.
    const float corner[2] = {centre[0] - size[0] / 2.0f, centre[1] - size[1] / 2.0f};
    Quad(device, corner, size, colour, texture);
}

}  // namespace

// Each pattern ends in E9 and four wildcards, the jump's displacement. The opening instructions
// must leave the stack and ECX as they found them where the body reads them: the append's PUSH is
// undone by its POP before the jump.
std::vector<Routine> HudRoutines() {
    // MOV EAX,[ESP+8] / MOV ECX,[ESP+4]: the item and the parser, as the reader starts.
    Routine read = JumpAfterOpening("Hud_ReadImage", kHudReadImageAddress,
                                    "8B 44 24 08 8B 4C 24 04 E9 ?? ?? ?? ??",
                                    reinterpret_cast<const void*>(&ReadImageBody));
    // PUSH ESI / MOV ESI,ECX / POP ESI: the record kept and given back.
    Routine append = JumpAfterOpening("HudImages_Append", kHudAppendImageAddress,
                                      "56 8B F1 5E E9 ?? ?? ?? ??",
                                      reinterpret_cast<const void*>(&AppendBody));
    return {read, append};
}

namespace Hud {

const char kScript[] =
    "// The HUD's own images: the life and bonus icons beside the item frames.\n"
    "$images {\n"
    "  $image { $pos 560 8 $size 16 16 $color 200 40 40 255 }\n"
    "  $image { $pos 580 8 $size 16 16 $color 40 200 40 255 }\n"
    "}\n";

GameHud* Block(const GameImage& image) { return image.At<GameHud>(kHudAddress); }

void SetUp(const GameImage& image) {
    // Resets the ledger and the image pointer together, so the pointer has to be set after this.
    Held() = Kept{};
    Held().image = &image;
    GameHud* hud = Block(image);
    *hud = GameHud{};
    *image.At<HudImages>(kHudImagesAddress) = HudImages{};
    const auto pair = [](float* to, float a, float b) { to[0] = a, to[1] = b; };
    pair(hud->pbarOffs, 584.0f, 466.0f);
    hud->bonusPulseScale = 1.25f;
    hud->lifePulseScale = 1.1f;
    hud->lifePulseTime = 0.4f;
    pair(hud->itemsStartPos, 616.0f, 56.0f);
    // Frames 28 high at steps of 36 leave 8 pixels between them; the fifth is centred at y = 56 +
    // 4 * 36 = 200.
    pair(hud->itemsOffs, 0.0f, 36.0f);
    pair(hud->itemsSize, 20.0f, 20.0f);
    pair(hud->itemFrameSize, 28.0f, 28.0f);
    pair(hud->pointsPos, 600.0f, 448.0f);
}

bool ReadScript(const GameImage& image) {
    auto* images = image.At<HudImages>(kHudImagesAddress);
    // Set before parsing, so Draw still shows the frames, marker and bar when the parser cannot be
    // made.
    Block(image)->images = images;
    const auto create = reinterpret_cast<CreateParser>(image.Address(kParserCreateFromBufferAddress));
    const auto enter = reinterpret_cast<EnterBlock>(image.Address(kParserEnterBlockAddress));
    const auto next = reinterpret_cast<NextBlock>(image.Address(kParserNextBlockAddress));
    const auto leave = reinterpret_cast<ParserCall>(image.Address(kParserLeaveBlockAddress));
    const auto destroy = reinterpret_cast<ParserCall>(image.Address(kParserDestroyAddress));
    const auto read = reinterpret_cast<ReadImage>(image.Address(kHudReadImageAddress));
    const auto append = reinterpret_cast<AppendImage>(image.Address(kHudAppendImageAddress));
    void* parser = create(kScript, MenuParser::kGameFlags);
    if (parser == nullptr) return false;
    // Each successful enter is paired with one leave, the inner block first; a failed enter gets
    // none.
    if (enter(parser, "images") != 0) {
        if (enter(parser, "image") != 0) {
            do {
                // A fresh item each turn keeps one image's values from carrying over to the next
                // that omits a key.
                HudImage item{};
                read(parser, &item);
                // The slot comes back zeroed and is then filled by copy. A null slot drops this
                // image while the loop goes on to the next.
                if (HudImage* slot = append(images, &images->items, &images->count)) *slot = item;
            } while (next(parser) != 0);
            leave(parser);
        }
        leave(parser);
    }
    destroy(parser);
    return true;
}

void Release(const GameImage& image) {
    auto* images = image.At<HudImages>(kHudImagesAddress);
    // Clearing the record after freeing makes a second call harmless, and the null images pointer
    // stops Draw.
    if (images->items != nullptr) Allocator::Release(images->items);
    *images = HudImages{};
    Block(image)->images = nullptr;
}

void Draw(const GameImage& image, void* device) {
    const GameHud* hud = Block(image);
    if (!Level::Loaded(image) || hud->images == nullptr || device == nullptr) return;
    Ledger& ledger = Held().ledger;
    ++ledger.frames;
    for (int32_t i = 0; i < kItemFrames; ++i) {
        const float centre[2] = {hud->itemsStartPos[0] + static_cast<float>(i) * hud->itemsOffs[0],
                                 hud->itemsStartPos[1] + static_cast<float>(i) * hud->itemsOffs[1]};
        // The frame goes first so the 20 by 20 item lies over it with a 4 pixel border. A textured
        // frame takes white, which is neutral when multiplied with the texture.
        Centred(device, centre, hud->itemFrameSize,
                hud->itemFrameTexture != nullptr ? 0xFFFFFFFF : kFrameColour,
                hud->itemFrameTexture);
        Centred(device, centre, hud->itemsSize, kItemColour);
    }
    Centred(device, hud->pointsPos, kPointsMarker, kPointsColour);
    // Unlike the points marker, the bar takes its position as the top left corner, not the centre.
    Quad(device, hud->pbarOffs, kBarSize, kBarColour);
    ledger.imagesDrawn = 0;
    // Follows the block's pointer, so a replaced array record is drawn, whereas Capture reads the
    // record at its fixed address.
    const HudImages& images = *hud->images;
    for (int32_t i = 0; images.items != nullptr && i < images.count; ++i) {
        const HudImage& item = images.items[i];
        Quad(device, item.pos, item.size, item.colour, item.texture, item.uv);
        ++ledger.imagesDrawn;
    }
}

// Copies raw bytes, so texture and record pointers are compared as addresses. The items pointer
// itself is not kept: an array moved with the same contents still compares equal.
State Capture(const GameImage& image) {
    State state;
    const auto* bytes = image.At<uint8_t>(kHudAddress);
    state.block.assign(bytes, bytes + sizeof(GameHud));
    const HudImages& images = *image.At<HudImages>(kHudImagesAddress);
    state.count = images.count;
    if (images.items != nullptr && images.count > 0) {
        const auto* items = reinterpret_cast<const uint8_t*>(images.items);
        state.items.assign(items, items + static_cast<size_t>(images.count) * sizeof(HudImage));
    }
    return state;
}

const Ledger& Seen() { return Held().ledger; }

}  // namespace Hud

}  // namespace Standin
