// Triangles are filled by edge functions in 1/16-pixel fixed point with Direct3D's top-left
// rule, sampled where Direct3D 8 samples, at whole pixel coordinates, so two triangles that
// share an edge cover each pixel once. Colour and texture coordinates are interpolated
// linearly across the screen; the texture is sampled at the nearest texel, its coordinates
// clamped to the edge. A stage or blend state the device was never given reads as
// Direct3D's default, and so does 0, which is no valid value of them and what the stand-in's
// getters answer for a state never set. Untransformed vertices come to the screen through
// FramePictureVertices.
#include "FramePictureRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "FramePictureVertices.h"
#include "ShaderInterpreter.h"

namespace Standin::FramePictureRaster {

namespace {

using FramePictureVertices::Colour;
using FramePictureVertices::FromArgb;
using Vertex = FramePictureVertices::ScreenVertex;

// ---- Colours ------------------------------------------------------------------------------

uint32_t Byte(float value) {
    // Clamping comes before scaling, so channels that blending pushed past 1 end at 255 instead of
    // spilling into the next channel of the word. A value of 0.5 gives 127.5 and rounds to 128.
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Written to a back buffer without alpha.
uint32_t ToPixel(const Colour& c) {
    return 0xFF000000u | Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b);
}

// ---- Texture stage 0 ----------------------------------------------------------------------

// D3DTEXTURESTAGESTATETYPE, D3DTEXTUREOP and D3DTA_ values.
constexpr uint32_t kColourOp = 1, kColourArg1 = 2, kColourArg2 = 3;
constexpr uint32_t kAlphaOp = 4, kAlphaArg1 = 5, kAlphaArg2 = 6;
// The values run on without a gap from 1 to 7, and KnownOp tests them as a range. A new operation
// needs a case in Combine as well, or it falls to the default there and passes the current colour
// through.
enum Op : uint32_t {
    kDisable = 1,
    kSelectArg1,
    kSelectArg2,
    kModulate,
    kModulate2x,
    kModulate4x,
    kAdd
};
constexpr uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2, kArgFactor = 3;
// The low four bits choose the source and the two flags may be added to it: 0x12 is the complement
// of the texture, 0x32 the complement of its alpha in all four channels.
constexpr uint32_t kArgSelectMask = 0x0F, kArgComplement = 0x10, kArgAlphaReplicate = 0x20;
constexpr uint32_t kTextureFactorState = 60;  // D3DRS_TEXTUREFACTOR

// A state stored as 0 is answered as 0 here; callers for whom 0 means "not set" have to test for
// it themselves.
uint32_t StateOr(const std::map<uint32_t, uint32_t>& states, uint32_t state, uint32_t otherwise) {
    const auto found = states.find(state);
    return found == states.end() ? otherwise : found->second;
}

struct Stage {
    uint32_t colourOp, colourArg1, colourArg2;
    uint32_t alphaOp, alphaArg1, alphaArg2;
    Colour factor;
    const Direct3D::TextureRecord* texture;  // null: the texture argument reads white
};

bool KnownOp(uint32_t op) {
    return op >= kDisable && op <= kAdd;
}
// Refuses unknown flag bits as well as unknown sources: 0x12 passes, 0x40 fails on its flag and
// 0x04 on its source, which is past kArgFactor.
bool KnownArg(uint32_t arg) {
    return (arg & ~(kArgSelectMask | kArgComplement | kArgAlphaReplicate)) == 0 &&
           (arg & kArgSelectMask) <= kArgFactor;
}

// Gathers what Shade needs from the draw's states, or answers nothing when an operation, an
// argument or the texture cannot be rendered. Draw then leaves the whole draw out rather than
// painting it wrongly.
std::optional<Stage> StageOf(const Direct3D::Draw& draw) {
    // Zero stands for the default only in the operations, where it is no valid value. For an
    // argument 0 is kArgDiffuse, a real choice, so a stored 0 has to be kept.
    const auto state = [&](uint32_t type, uint32_t otherwise, bool zeroIsDefault) {
        const auto found = draw.stageStates.find({0, type});
        if (found == draw.stageStates.end() || (zeroIsDefault && found->second == 0)) {
            return otherwise;
        }
        return found->second;
    };
    Stage stage;
    stage.colourOp = state(kColourOp, kModulate, true);
    stage.colourArg1 = state(kColourArg1, kArgTexture, false);
    stage.colourArg2 = state(kColourArg2, kArgCurrent, false);
    stage.alphaOp = state(kAlphaOp, kSelectArg1, true);
    stage.alphaArg1 = state(kAlphaArg1, kArgTexture, false);
    stage.alphaArg2 = state(kAlphaArg2, kArgCurrent, false);
    stage.factor = FromArgb(StateOr(draw.renderStates, kTextureFactorState, 0xFFFFFFFF));
    stage.texture = nullptr;
    if (draw.texture != nullptr) {
        stage.texture = Direct3D::Texture(draw.texture);
        // A texture without width or height is refused because Texel clamps to size - 1, which
        // would wrap round for 0.
        if (stage.texture == nullptr || stage.texture->width == 0 || stage.texture->height == 0)
            return {};
    }
    if (!KnownOp(stage.colourOp) || !KnownOp(stage.alphaOp)) return {};
    // All four arguments are checked, even those the chosen operation does not read.
    for (uint32_t arg : {stage.colourArg1, stage.colourArg2, stage.alphaArg1, stage.alphaArg2}) {
        if (!KnownArg(arg)) return {};
    }
    return stage;
}

// Answers the nearest texel with channels from 0 to 1. No texture, or an offset past the end of
// the stored texels, reads as opaque white, which leaves the other argument of a modulate
// unchanged.
Colour Texel(const Direct3D::TextureRecord* texture, float u, float v) {
    if (texture == nullptr) return {1, 1, 1, 1};
    const auto nearest = [](float coordinate, uint32_t size) {
        // With a size of 4, 0.5 gives texel 2, 1.0 gives 4 and is clamped to 3, and -0.1 gives -1
        // and becomes 0.
        const float at = std::floor(coordinate * static_cast<float>(size));
        if (!(at >= 0)) return 0u;  // NaN too
        // The limit of 1e9 is applied while the value is still a float, since converting one too
        // large for the integer type is undefined.
        return std::min(static_cast<uint32_t>(std::min(at, 1e9f)), size - 1);
    };
    const size_t offset = static_cast<size_t>(nearest(v, texture->height)) * texture->pitch +
                          nearest(u, texture->width) * 4;
    if (offset + 4 > texture->texels.size()) return {1, 1, 1, 1};
    // The texel's bytes lie in memory as blue, green, red, alpha, hence the indices 2, 1, 0, 3.
    const uint8_t* bgra = texture->texels.data() + offset;
    return {bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, bgra[3] / 255.0f};
}

Colour Argument(uint32_t arg, const Colour& diffuse, const Colour& texel, const Colour& factor) {
    Colour value;
    switch (arg & kArgSelectMask) {
        case kArgTexture: value = texel; break;
        case kArgFactor: value = factor; break;
        default: value = diffuse; break;  // at stage 0 the current colour is the diffuse one
    }
    // The complement is taken before the alpha is replicated. With both flags an alpha of 0.25
    // gives 0.75 in every channel.
    if ((arg & kArgComplement) != 0) value = {1 - value.r, 1 - value.g, 1 - value.b, 1 - value.a};
    if ((arg & kArgAlphaReplicate) != 0) value = {value.a, value.a, value.a, value.a};
    return value;
}

// Works on one channel. The operations that can exceed 1 are limited here: modulate2x of 0.8 and
// 0.8 is 1.28 and gives 1, while 0.5 and 0.6 give 0.6.
float Combine(uint32_t op, float first, float second, float current) {
    switch (op) {
        case kSelectArg1: return first;
        case kSelectArg2: return second;
        case kModulate: return first * second;
        case kModulate2x: return std::min(1.0f, 2 * first * second);
        case kModulate4x: return std::min(1.0f, 4 * first * second);
        case kAdd: return std::min(1.0f, first + second);
        default: return current;  // disabled
    }
}

Colour Shade(const Stage& stage, const Colour& diffuse, float u, float v) {
    const Colour texel = Texel(stage.texture, u, v);
    const Colour c1 = Argument(stage.colourArg1, diffuse, texel, stage.factor);
    const Colour c2 = Argument(stage.colourArg2, diffuse, texel, stage.factor);
    const Colour a1 = Argument(stage.alphaArg1, diffuse, texel, stage.factor);
    const Colour a2 = Argument(stage.alphaArg2, diffuse, texel, stage.factor);
    // A disabled colour stage disables its alpha too.
    const uint32_t alphaOp = stage.colourOp == kDisable ? kDisable : stage.alphaOp;
    // Colour and alpha are combined separately, each with its own operation and arguments. The
    // diffuse colour is passed as the current one, so a disabled stage leaves it as it is.
    return {Combine(stage.colourOp, c1.r, c2.r, diffuse.r),
            Combine(stage.colourOp, c1.g, c2.g, diffuse.g),
            Combine(stage.colourOp, c1.b, c2.b, diffuse.b),
            Combine(alphaOp, a1.a, a2.a, diffuse.a)};
}

// ---- Pixel shaders -------------------------------------------------------------------------

// What colours a pixel: texture stage 0 as its states say, or the pixel shader bound, which
// reads the textures of stages 0 to 3.
struct Shading {
    Stage stage;
    // Points into the draw's program, which the draw keeps alive, so a Shading must not outlive
    // its draw. Null selects the texture stage instead, and the constants and sampler are then
    // left empty.
    const Direct3D::Shader* pixel = nullptr;
    std::vector<float> constants;
    ShaderInterpreter::Sampler sample;
};

// Built once a draw, so that the constants and textures are not looked up again for each pixel.
Shading ShadingOf(const Stage& stage, const Direct3D::Draw& draw) {
    Shading shading{stage, nullptr, {}, {}};
    if (!draw.pixelProgram) return shading;
    shading.pixel = draw.pixelProgram.get();
    // A draw that recorded no constants runs with zeros, four floats for each constant register.
    shading.constants = draw.pixelConstants
                            ? *draw.pixelConstants
                            : std::vector<float>(Direct3D::kPixelConstants * 4, 0.0f);
    std::array<const Direct3D::TextureRecord*, 4> textures{};
    for (size_t i = 0; i < textures.size(); ++i) {
        if (draw.stageTextures[i] != nullptr) textures[i] = Direct3D::Texture(draw.stageTextures[i]);
    }
    // The array is captured by value because the sampler is used after this function has returned.
    // A stage past 3, or one with no texture bound, samples opaque white.
    shading.sample = [textures](uint32_t stage, const ShaderInterpreter::Vec4& at) {
        const Colour texel = Texel(stage < textures.size() ? textures[stage] : nullptr, at[0], at[1]);
        return ShaderInterpreter::Vec4{texel.r, texel.g, texel.b, texel.a};
    };
    return shading;
}

// The shader takes the first two attributes as one group and the next four as another, so the
// order within Attributes matters here. Its output is not clamped until ToPixel.
Colour ShadePixel(const Shading& shading, const FramePictureVertices::Attributes& attributes) {
    const ShaderInterpreter::Vec4 out = ShaderInterpreter::RunPixel(
        shading.pixel->tokens, shading.constants, {attributes[0], attributes[1]},
        {attributes[2], attributes[3], attributes[4], attributes[5]}, shading.sample);
    return {out[0], out[1], out[2], out[3]};
}

// ---- Blending -----------------------------------------------------------------------------

// D3DRENDERSTATETYPE and D3DBLEND values.
constexpr uint32_t kAlphaBlendEnable = 27, kSourceBlend = 19, kDestinationBlend = 20;
constexpr uint32_t kBlendOp = 171;
constexpr uint32_t kBlendOpAdd = 1;
enum Blend : uint32_t {
    kZero = 1,
    kOne,
    kSourceColour,
    kInverseSourceColour,
    kSourceAlpha,
    kInverseSourceAlpha,
    kDestinationAlpha,
    kInverseDestinationAlpha,
    kDestinationColour,
    kInverseDestinationColour
};

struct Blending {
    bool enabled;
    uint32_t source, destination;
};

// Answers nothing for a blend that cannot be reproduced. With blending off the factors play no
// part, so unknown ones are accepted then.
std::optional<Blending> BlendingOf(const Direct3D::Draw& draw) {
    const auto state = [&](uint32_t type, uint32_t otherwise) {
        const uint32_t value = StateOr(draw.renderStates, type, otherwise);
        // A stored 0 is read as the default: one for the source and zero for the destination,
        // which together simply replace the pixel.
        return value == 0 ? otherwise : value;
    };
    Blending blending{StateOr(draw.renderStates, kAlphaBlendEnable, 0) != 0,
                      state(kSourceBlend, kOne), state(kDestinationBlend, kZero)};
    if (!blending.enabled) return blending;
    const auto known = [](uint32_t blend) {
        return blend >= kZero && blend <= kInverseDestinationColour;
    };
    if (!known(blending.source) || !known(blending.destination) ||
        state(kBlendOp, kBlendOpAdd) != kBlendOpAdd) {
        return {};
    }
    return blending;
}

// One channel's factor; the back buffer's alpha reads 1, as one without alpha does.
float Factor(uint32_t blend, float source, float sourceAlpha, float destination) {
    switch (blend) {
        case kZero: return 0;
        case kOne: return 1;
        case kSourceColour: return source;
        case kInverseSourceColour: return 1 - source;
        case kSourceAlpha: return sourceAlpha;
        case kInverseSourceAlpha: return 1 - sourceAlpha;
        // These two constants follow from the back buffer's alpha of 1: the factor itself is 1 and
        // its inverse 0.
        case kDestinationAlpha: return 1;
        case kInverseDestinationAlpha: return 0;
        case kDestinationColour: return destination;
        default: return 1 - destination;
    }
}

// With source alpha 0.25 and the factors source alpha and inverse source alpha, a red of 0.8 over
// 0.4 gives 0.2 + 0.3 = 0.5. Sums may pass 1 here; Byte limits them when the pixel is written.
Colour Blended(const Blending& blending, const Colour& source, const Colour& destination) {
    if (!blending.enabled) return source;
    const auto channel = [&](float s, float d) {
        return s * Factor(blending.source, s, source.a, d) +
               d * Factor(blending.destination, s, source.a, d);
    };
    return {channel(source.r, destination.r), channel(source.g, destination.g),
            channel(source.b, destination.b), 1};
}

// ---- Triangles ----------------------------------------------------------------------------

constexpr float kSubpixels = 16;
// Vertices further out than this are not placed (their fixed-point products would overflow).
constexpr float kFarthest = 1 << 22;

// In sixteenths of a pixel: 10.5 is held as 168.
struct Point {
    int64_t x, y;
};

// Positive on the inside of a triangle wound clockwise on the screen (y downward).
int64_t Edge(const Point& from, const Point& to, int64_t x, int64_t y) {
    // Twice the signed area of the triangle made by the edge and the point. From (0, 0) to (16, 0)
    // the point (0, 16), below the edge on the screen, gives 256.
    return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
}

// With that winding a top edge runs right and a left edge runs up.
bool TopLeft(const Point& from, const Point& to) {
    return (to.y == from.y && to.x > from.x) || to.y < from.y;
}

// D3DRS_CULLMODE values: which screen winding is not drawn.
constexpr uint32_t kCullState = 22;
constexpr uint32_t kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3;

// Paints one triangle, its vertices taken by value because two of them may be swapped. There is no
// clipping: a triangle with a corner that is not visible or lies too far out is dropped whole.
void Triangle(Target& target, const Shading& shading, const Blending& blending, uint32_t cull,
              Vertex a, Vertex b, Vertex c) {
    for (const Vertex* vertex : {&a, &b, &c}) {
        if (!vertex->visible) return;
        // Written as a negated "less than" so that NaN, for which every comparison fails, is
        // refused too.
        if (!(std::fabs(vertex->x) < kFarthest && std::fabs(vertex->y) < kFarthest)) return;
    }
    const auto fixed = [](const Vertex& vertex) {
        // With coordinates below 2^22 pixels the fixed ones stay within 2^26, their differences
        // within 2^27 and the products in Edge within 2^54, well inside 64 bits.
        return Point{std::llround(vertex.x * kSubpixels), std::llround(vertex.y * kSubpixels)};
    };
    Point pa = fixed(a), pb = fixed(b), pc = fixed(c);
    int64_t area = Edge(pa, pb, pc.x, pc.y);
    // A zero area has to go whatever the cull state, as the weights below are divided by it. The
    // sign tells the winding: positive is clockwise on the screen.
    if (area == 0 || (cull == kCullClockwise && area > 0) ||
        (cull == kCullCounterClockwise && area < 0)) {
        return;
    }
    // From here on the winding is clockwise, as Edge and TopLeft need. The points and the vertices
    // are swapped together, or the weights would be applied to the wrong corner's colours.
    if (area < 0) {
        std::swap(pb, pc);
        std::swap(b, c);
        area = -area;
    }
    const int64_t scale = static_cast<int64_t>(kSubpixels);
    // Rounds up to the first whole pixel at or after the bound. Division truncates towards zero,
    // so each sign has its own form: 17 gives 2 and -17 gives -1.
    const auto firstPixel = [&](int64_t low) {
        return low <= 0 ? -(-low / scale) : (low + scale - 1) / scale;
    };
    // Rounds down in the same way: 17 gives 1 and -17 gives -2.
    const auto lastPixel = [&](int64_t high) {
        return high >= 0 ? high / scale : -((-high + scale - 1) / scale);
    };
    // The box is cut to the target, which keeps the pixel index below in range. A triangle wholly
    // outside gets a right below its left, or a bottom below its top, and the loops do not run.
    const int64_t left = std::max<int64_t>(0, firstPixel(std::min({pa.x, pb.x, pc.x})));
    const int64_t right =
        std::min<int64_t>(int64_t{target.width} - 1, lastPixel(std::max({pa.x, pb.x, pc.x})));
    const int64_t top = std::max<int64_t>(0, firstPixel(std::min({pa.y, pb.y, pc.y})));
    const int64_t bottom =
        std::min<int64_t>(int64_t{target.height} - 1, lastPixel(std::max({pa.y, pb.y, pc.y})));
    // An edge that is neither top nor left leaves the pixels exactly on it to its neighbour.
    const int64_t biasBc = TopLeft(pb, pc) ? 0 : -1;
    const int64_t biasCa = TopLeft(pc, pa) ? 0 : -1;
    const int64_t biasAb = TopLeft(pa, pb) ? 0 : -1;
    for (int64_t y = top; y <= bottom; ++y) {
        for (int64_t x = left; x <= right; ++x) {
            const int64_t sx = x * scale, sy = y * scale;
            // Each weight comes from the edge opposite its corner, so wa is the whole area at a
            // and 0 along the edge from b to c. Together the three add up to the area.
            const int64_t wa = Edge(pb, pc, sx, sy), wb = Edge(pc, pa, sx, sy),
                          wc = Edge(pa, pb, sx, sy);
            // The values are integers, so a bias of -1 turns "at least 0" into "more than 0" for
            // that edge alone.
            if (wa + biasBc < 0 || wb + biasCa < 0 || wc + biasAb < 0) continue;
            // The weights are taken without the bias, which decides coverage only and must not
            // shift the colours.
            const float fa = static_cast<float>(static_cast<double>(wa) / area);
            const float fb = static_cast<float>(static_cast<double>(wb) / area);
            // Taken as the remainder, so the three weights add up to 1 but for float rounding.
            const float fc = 1 - fa - fb;
            const auto mix = [&](float va, float vb, float vc) {
                return va * fa + vb * fb + vc * fc;
            };
            const Colour diffuse{mix(a.diffuse.r, b.diffuse.r, c.diffuse.r),
                                 mix(a.diffuse.g, b.diffuse.g, c.diffuse.g),
                                 mix(a.diffuse.b, b.diffuse.b, c.diffuse.b),
                                 mix(a.diffuse.a, b.diffuse.a, c.diffuse.a)};
            // A reference, because the pixel is both the destination of the blend and where its
            // result goes; later triangles therefore blend over earlier ones.
            uint32_t& pixel = target.pixels[static_cast<size_t>(y) * target.width + x];
            Colour shaded;
            if (shading.pixel != nullptr) {
                FramePictureVertices::Attributes attributes;
                // The attributes are interpolated only for a pixel shader; the texture stage needs
                // no more than the diffuse colour and one pair of coordinates.
                for (size_t n = 0; n < attributes.size(); ++n) {
                    for (size_t k = 0; k < 4; ++k) {
                        attributes[n][k] = mix(a.attributes[n][k], b.attributes[n][k],
                                               c.attributes[n][k]);
                    }
                }
                shaded = ShadePixel(shading, attributes);
            } else {
                shaded = Shade(shading.stage, diffuse, mix(a.u, b.u, c.u), mix(a.v, b.v, c.v));
            }
            pixel = ToPixel(Blended(blending, shaded, FromArgb(pixel)));
        }
    }
}

// The vertex indices of the draw's triangles, three a triangle; empty when the draw is short
// of what its primitives need.
std::vector<uint32_t> TriangleCorners(const Direct3D::Draw& draw, uint32_t vertexCount) {
    const uint32_t used = Direct3D::VertexCount(draw.primitiveType, draw.primitiveCount);
    std::vector<uint32_t> stream(used);
    if (draw.indices.empty()) {
        // A draw without indices takes its vertices in order.
        for (uint32_t i = 0; i < used; ++i) stream[i] = i;
    } else {
        // The indices are raw bytes, and their width follows from how many the primitives use: 6
        // indices in 12 bytes are 2 bytes each, in 24 bytes 4 each. The test for 0 avoids a
        // division by zero.
        const size_t width = used == 0 ? 0 : draw.indices.size() / used;
        if (width != 2 && width != 4) return {};
        for (uint32_t i = 0; i < used; ++i) {
            uint32_t index = 0;
            // Copied because the bytes need not be aligned. A 2-byte index fills the low half of
            // the zeroed word, which relies on little-endian order.
            std::memcpy(&index, draw.indices.data() + i * width, width);
            stream[i] = index;
        }
    }
    // One index out of range refuses the whole draw, since Draw uses the corners to index the
    // vertices without a further check.
    for (uint32_t index : stream) {
        if (index >= vertexCount) return {};
    }
    std::vector<uint32_t> corners;
    for (uint32_t t = 0; t < draw.primitiveCount; ++t) {
        switch (draw.primitiveType) {
            case Direct3D::kTriangleList:
                corners.insert(corners.end(),
                               {stream[3 * t], stream[3 * t + 1], stream[3 * t + 2]});
                break;
            case Direct3D::kTriangleStrip:
                corners.insert(corners.end(), {stream[t], stream[t + 1], stream[t + 2]});
                break;
            default:  // fan
                // Every triangle of a fan shares the first vertex: triangle 1 takes entries 0, 2
                // and 3.
                corners.insert(corners.end(), {stream[0], stream[t + 1], stream[t + 2]});
                break;
        }
    }
    return corners;
}

}  // namespace

// Overwrites without blending. The colour's own alpha is lost, as the target's pixels are kept
// opaque.
void Clear(Target& target, const Direct3D::TargetClear& clear) {
    const uint32_t pixel = 0xFF000000u | clear.colour;
    // A copy, so that the whole target can stand in for an empty list without changing the record.
    std::vector<std::array<int32_t, 4>> rects = clear.rects;
    if (rects.empty()) {
        rects.push_back(
            {0, 0, static_cast<int32_t>(target.width), static_cast<int32_t>(target.height)});
    }
    for (const auto& [x1, y1, x2, y2] : rects) {
        // Right and bottom are exclusive: {-5, 0, 10, 2} fills columns 0 to 9 of rows 0 and 1. A
        // rectangle turned inside out fills nothing.
        const int64_t left = std::max<int64_t>(x1, 0), top = std::max<int64_t>(y1, 0);
        const int64_t right = std::min<int64_t>(x2, target.width);
        const int64_t bottom = std::min<int64_t>(y2, target.height);
        for (int64_t y = top; y < bottom; ++y) {
            for (int64_t x = left; x < right; ++x) {
                target.pixels[static_cast<size_t>(y) * target.width + x] = pixel;
            }
        }
    }
}

// Everything that can refuse the draw is settled before the first pixel is written, so false means
// that neither the target nor the count of lights has changed. True does not promise any pixel:
// the triangles may all be culled, dropped or off the target.
bool Draw(Target& target, const Direct3D::Draw& draw, uint32_t* lightsLeftOut) {
    const bool triangles = draw.primitiveType == Direct3D::kTriangleList ||
                           draw.primitiveType == Direct3D::kTriangleStrip ||
                           draw.primitiveType == Direct3D::kTriangleFan;
    if (!triangles) return false;
    const auto processed = FramePictureVertices::Process(draw, target.width, target.height);
    if (!processed) return false;
    const std::optional<Stage> stage = StageOf(draw);
    const std::optional<Blending> blending = BlendingOf(draw);
    if (!stage || !blending) return false;
    const std::vector<Vertex>& vertices = processed->vertices;
    const std::vector<uint32_t> corners =
        TriangleCorners(draw, static_cast<uint32_t>(vertices.size()));
    // Also the case of a draw with no primitives, which therefore counts as left out.
    if (corners.empty()) return false;
    // Added only after the last refusal, so the lights of a draw that is left out are not counted.
    if (lightsLeftOut != nullptr) *lightsLeftOut += processed->lightsLeftOut;
    // Screen-space draws are the 2-D overlays', drawn whatever their winding; the models'
    // draws are culled as the device's state says.
    const uint32_t cull = processed->untransformed
                              ? StateOr(draw.renderStates, kCullState, kCullCounterClockwise)
                              : kCullNone;
    const Shading shading = ShadingOf(*stage, draw);
    // The corners come in threes and were checked against the vertex count, so these look-ups stay
    // in range. The triangles are painted in the draw's order, on which blending depends.
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        Triangle(target, shading, *blending, cull, vertices[corners[i]], vertices[corners[i + 1]],
                 vertices[corners[i + 2]]);
    }
    return true;
}

}  // namespace Standin::FramePictureRaster
