// Untransformed positions go through world, then view, then projection (row vectors, as
// Direct3D multiplies), then the perspective divide and the full target as viewport. Lighting
// is worked in world space: N·L diffuse of each light, with point lights' range and
// attenuation, plus the ambient state and the emissive colour, the material's colours taken
// from the vertex where the material-source states say so. Specular is not modelled.
#include "FramePictureVertices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ShaderInterpreter.h"

namespace Standin::FramePictureVertices {

namespace {

// ---- Vertex formats (D3DFVF) --------------------------------------------------------------

constexpr uint32_t kFvfPositionMask = 0x00E;
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfXyzRhw = 0x004;
// The raster code's vertexShader value doubles as a format code or a handle, and this bit tells
// the two apart.
constexpr uint32_t kFvfNotAFormat = 0x001;  // D3DFVF_RESERVED0: a shader handle, not an FVF
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfPointSize = 0x020;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTextureCountShift = 8;
constexpr uint32_t kFvfTextureCountMask = 0xF;
constexpr uint32_t kFvfTextureSizeShift = 16;  // two bits a coordinate set
constexpr uint32_t kWhite = 0xFFFFFFFF;        // the colour of a vertex that has none

// Byte offsets of the fields within one vertex. The defaults describe a bare transformed vertex of
// x, y, z and rhw, 16 bytes. An empty optional means the format lacks that field, and Process then
// keeps its own fallback for it.
struct Layout {
    bool transformed = true;
    uint32_t size = 16;
    std::optional<uint32_t> normal;
    std::optional<uint32_t> diffuse;
    std::optional<uint32_t> texture;  // the first coordinate pair
};

// Walks the format bits in the order the fields lie in memory, so size is at each step the offset
// of the next field and at the end the bytes one vertex needs. For 0x142 (position, diffuse, one
// texture set of two floats) diffuse lands at 12, texture at 16, and size ends at 24.
std::optional<Layout> LayoutOf(uint32_t fvf) {
    if ((fvf & kFvfNotAFormat) != 0) return {};
    Layout layout;
    switch (fvf & kFvfPositionMask) {
        case kFvfXyzRhw: break;
        case kFvfXyz:
            layout.transformed = false;
            layout.size = 12;
            break;
        default: return {};  // blended positions
    }
    if ((fvf & kFvfNormal) != 0) {
        layout.normal = layout.size;
        layout.size += 12;
    }
    // Point size and specular are not used, but their bytes must be counted or the fields behind
    // them would be read from the wrong place.
    if ((fvf & kFvfPointSize) != 0) layout.size += 4;
    if ((fvf & kFvfDiffuse) != 0) {
        layout.diffuse = layout.size;
        layout.size += 4;
    }
    if ((fvf & kFvfSpecular) != 0) layout.size += 4;
    const uint32_t sets = (fvf >> kFvfTextureCountShift) & kFvfTextureCountMask;
    for (uint32_t set = 0; set < sets; ++set) {
        // The two-bit size code is not the number of floats: 0 means two, 1 three, 2 four and 3
        // one.
        constexpr uint32_t kFloatsOfSize[4] = {2, 3, 4, 1};
        const uint32_t floats = kFloatsOfSize[(fvf >> (kFvfTextureSizeShift + 2 * set)) & 3];
        // A first set of a single float holds no pair, so the offset stays empty and u and v stay
        // 0. Later sets only add to the size.
        if (set == 0 && floats >= 2) layout.texture = layout.size;
        layout.size += 4 * floats;
    }
    return layout;
}

// Copies the bytes because a field's address need not be aligned for a float, and reading through
// a cast pointer would break the language's aliasing rules.
float FloatAt(const uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// ---- Transforms ---------------------------------------------------------------------------

struct Vec4 {
    // A w of 1 marks a position, which a matrix's translation moves; a w of 0 marks a direction,
    // which it does not.
    float x, y, z, w;
};

// The vector is a row on the left and the matrix is stored row by row, so translation sits in
// m[12] to m[14] and nested calls apply the innermost matrix first.
Vec4 Times(const Vec4& v, const Direct3D::Matrix& m) {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
            v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
            v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
}

// Works on x, y and z and sets w to 0. A vector of length 0 comes back unchanged instead of being
// divided by zero; its dot product with a light's direction is then 0.
Vec4 Normalised(Vec4 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0) v = {v.x / length, v.y / length, v.z / length, 0};
    return v;
}

float Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// ---- Lighting -----------------------------------------------------------------------------

// D3DRENDERSTATETYPE values and their defaults.
constexpr uint32_t kLighting = 137, kAmbient = 139, kColourVertex = 141;
constexpr uint32_t kDiffuseSource = 145, kAmbientSource = 147, kEmissiveSource = 148;
constexpr uint32_t kSourceMaterial = 0, kSourceColour1 = 1;
constexpr uint32_t kPointLight = 1, kDirectionalLight = 3;
constexpr size_t kMostLights = 8;

// A state missing from the table reads as the value passed in, so each caller hands over the
// default that should hold, such as 1 for lighting.
uint32_t StateOr(const Direct3D::StateTable<uint32_t>& states, uint32_t state, uint32_t otherwise) {
    const auto found = states.find(state);
    return found == states.end() ? otherwise : found->second;
}

Colour Of(const float c[4]) { return {c[0], c[1], c[2], c[3]}; }

// What Lit needs for a whole draw, gathered once before the vertex loop. When on is false the
// other fields keep their defaults and Process does not call Lit.
struct Lighting {
    bool on = false;
    Colour ambient{};
    Direct3D::Material8 material{};
    bool diffuseFromVertex = false, ambientFromVertex = false, emissiveFromVertex = false;
    std::vector<Direct3D::Light8> lights;  // directional and point, at most eight
};

// Adds to leftOut rather than setting it. With lighting switched off it returns before looking at
// the lights, so none are counted as left out.
Lighting LightingOf(const Direct3D::Draw& draw, uint32_t& leftOut) {
    Lighting lighting;
    lighting.on = StateOr(draw.renderStates, kLighting, 1) != 0;
    if (!lighting.on) return lighting;
    // Stands in when the draw recorded no fixed-function state. It is a named local so that the
    // reference below stays valid to the end of the function.
    const Direct3D::FixedFunction none;
    const Direct3D::FixedFunction& fixed = draw.fixed ? *draw.fixed : none;
    lighting.ambient = FromArgb(StateOr(draw.renderStates, kAmbient, 0));
    lighting.material = fixed.material;
    const bool colourVertex = StateOr(draw.renderStates, kColourVertex, 1) != 0;
    // The vertex colour is chosen only when the colour-vertex state is on and the source state
    // names the first colour; other source values pick the material. By default diffuse comes from
    // the vertex, ambient and emissive from the material.
    const auto fromVertex = [&](uint32_t state, uint32_t otherwise) {
        return colourVertex && StateOr(draw.renderStates, state, otherwise) == kSourceColour1;
    };
    lighting.diffuseFromVertex = fromVertex(kDiffuseSource, kSourceColour1);
    lighting.ambientFromVertex = fromVertex(kAmbientSource, kSourceMaterial);
    lighting.emissiveFromVertex = fromVertex(kEmissiveSource, kSourceMaterial);
    for (const Direct3D::Light8& light : fixed.Enabled()) {
        const bool known = light.type == kPointLight || light.type == kDirectionalLight;
        // Lights are kept in the order Enabled gives them, and one of an unknown type takes up no
        // place. Nine directional lights and one spot light leave eight kept and add 2 to leftOut.
        if (known && lighting.lights.size() < kMostLights) {
            lighting.lights.push_back(light);
        } else {
            ++leftOut;
        }
    }
    return lighting;
}

// Starts from the emissive colour and the global ambient, then adds each light's share. The sums
// may pass 1 on the way and are clamped once at the end, so the order of the lights does not
// matter beyond rounding. Alpha is the diffuse colour's and no light changes it.
Colour Lit(const Lighting& lighting, const Vec4& position, const Vec4& normal,
           const std::optional<Colour>& vertexColour) {
    const auto pick = [&](bool fromVertex, const float material[4]) {
        // Even when a source state asks for the vertex colour, a vertex without one falls back to
        // the material.
        return fromVertex && vertexColour ? *vertexColour : Of(material);
    };
    const Direct3D::Material8& m = lighting.material;
    const Colour diffuse = pick(lighting.diffuseFromVertex, m.diffuse);
    const Colour ambient = pick(lighting.ambientFromVertex, m.ambient);
    const Colour emissive = pick(lighting.emissiveFromVertex, m.emissive);
    Colour out{emissive.r + lighting.ambient.r * ambient.r,
               emissive.g + lighting.ambient.g * ambient.g,
               emissive.b + lighting.ambient.b * ambient.b, diffuse.a};
    for (const Direct3D::Light8& light : lighting.lights) {
        Vec4 toLight;
        float attenuation = 1;
        if (light.type == kDirectionalLight) {
            // A light's direction points away from the light, so it is negated to point from the
            // surface towards it.
            toLight = Normalised({-light.direction[0], -light.direction[1], -light.direction[2], 0});
        } else {
            toLight = {light.position[0] - position.x, light.position[1] - position.y,
                       light.position[2] - position.z, 0};
            const float distance = std::sqrt(Dot(toLight, toLight));
            // Past its range a point light is skipped whole, its ambient part included.
            if (distance > light.range) continue;
            const float falloff = light.attenuation0 + light.attenuation1 * distance +
                                  light.attenuation2 * distance * distance;
            // With factors 0, 0.5 and 0 at distance 4 the falloff is 2 and the light is halved. A
            // falloff of zero or less counts as no attenuation, which also avoids dividing by
            // zero.
            attenuation = falloff > 0 ? 1 / falloff : 1;
            toLight = Normalised(toLight);
        }
        // A surface turned away gives a negative product; holding it at 0 keeps the light from
        // darkening what other lights added.
        const float facing = std::max(0.0f, Dot(normal, toLight)) * attenuation;
        out.r += facing * light.diffuse[0] * diffuse.r + light.ambient[0] * ambient.r;
        out.g += facing * light.diffuse[1] * diffuse.g + light.ambient[1] * ambient.g;
        out.b += facing * light.diffuse[2] * diffuse.b + light.ambient[2] * ambient.b;
    }
    return {std::clamp(out.r, 0.0f, 1.0f), std::clamp(out.g, 0.0f, 1.0f),
            std::clamp(out.b, 0.0f, 1.0f), std::clamp(out.a, 0.0f, 1.0f)};
}

// ---- Vertex shaders ------------------------------------------------------------------------

// Clip space to the full target as viewport.
void Place(ScreenVertex& vertex, const Vec4& clip, uint32_t width, uint32_t height) {
    // At or behind the eye w is zero or negative, and dividing by it would fail or mirror the
    // point. Such a vertex is marked not visible and divided by 1 instead, so its x and y are no
    // true screen position.
    vertex.visible = clip.w > 1e-6f;
    const float w = vertex.visible ? clip.w : 1;
    vertex.x = (clip.x / w + 1) * 0.5f * static_cast<float>(width);
    // Clip space has y upwards and the screen downwards, hence the subtraction. On a 640 x 480
    // target, clip (0.5, 0.5) with w 1 lands at (480, 120).
    vertex.y = (1 - clip.y / w) * 0.5f * static_cast<float>(height);
}

// Needs draw.vertexProgram to be set, which Process tests first. The declaration says how the
// bytes of a vertex fill the input registers, and the shader then runs once per vertex with the
// same constants.
std::optional<Processed> ProcessShaded(const Direct3D::Draw& draw, uint32_t width,
                                       uint32_t height) {
    namespace Interpreter = ShaderInterpreter;
    const Direct3D::Shader& shader = *draw.vertexProgram;
    const Interpreter::Declaration declaration =
        Interpreter::ReadDeclaration(shader.declaration.data(), shader.declaration.size());
    // A declaration that could not be read has words 0. A stride shorter than the declared size
    // would make Inputs read beyond a vertex.
    if (declaration.words == 0 || draw.stride < declaration.size) return {};
    // A copy, so the declaration's own constants can be laid over the draw's without changing the
    // recorded draw. Register n starts at float 4n.
    std::vector<float> constants =
        draw.vertexConstants ? *draw.vertexConstants
                             : std::vector<float>(Direct3D::kVertexConstants * 4, 0.0f);
    for (const auto& [reg, value] : declaration.constants) {
        std::copy(value.begin(), value.end(), constants.begin() + reg * 4);
    }
    Processed out;
    out.untransformed = true;
    // The division drops an incomplete vertex at the end of the buffer.
    const uint32_t count = static_cast<uint32_t>(draw.vertices.size() / draw.stride);
    out.vertices.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = draw.vertices.data() + static_cast<size_t>(i) * draw.stride;
        const Interpreter::VertexOut ran =
            Interpreter::RunVertex(shader.tokens, constants, Interpreter::Inputs(declaration, at));
        ScreenVertex vertex{};
        Place(vertex, {ran.position[0], ran.position[1], ran.position[2], ran.position[3]}, width,
              height);
        const Interpreter::Vec4& colour = ran.colours[0];
        // Only the diffuse colour is clamped here. The attributes below carry the shader's raw
        // outputs, and RunPixel clamps the colours it is given.
        vertex.diffuse = {std::clamp(colour[0], 0.0f, 1.0f), std::clamp(colour[1], 0.0f, 1.0f),
                          std::clamp(colour[2], 0.0f, 1.0f), std::clamp(colour[3], 0.0f, 1.0f)};
        vertex.u = ran.coordinates[0][0];
        vertex.v = ran.coordinates[0][1];
        vertex.attributes = {ran.colours[0],      ran.colours[1],      ran.coordinates[0],
                             ran.coordinates[1], ran.coordinates[2], ran.coordinates[3]};
        out.vertices.push_back(vertex);
    }
    return out;
}

}  // namespace

// Each byte is divided by 255, so 0x80FF0000 becomes r 1, g 0, b 0 and a about 0.502.
Colour FromArgb(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            (argb >> 24) / 255.0f};
}

// With a shader bound the work goes to ProcessShaded; otherwise vertexShader is read as a format
// code. Vertices keep their order and number, so indices into the draw's vertices fit the result
// too.
std::optional<Processed> Process(const Direct3D::Draw& draw, uint32_t width, uint32_t height) {
    if (draw.vertexProgram) return ProcessShaded(draw, width, height);
    const std::optional<Layout> layout = LayoutOf(draw.vertexShader);
    // A longer stride is fine, its extra bytes being passed over. Since a layout takes at least 12
    // bytes, this also keeps a stride of 0 from the division below.
    if (!layout || draw.stride < layout->size) return {};
    Processed out;
    out.untransformed = !layout->transformed;
    const uint32_t count = static_cast<uint32_t>(draw.vertices.size() / draw.stride);
    out.vertices.reserve(count);
    const Direct3D::FixedFunction none;
    const Direct3D::FixedFunction& fixed = draw.fixed ? *draw.fixed : none;
    const Direct3D::Matrix world = fixed.Transform(Direct3D::kWorldTransform);
    const Direct3D::Matrix view = fixed.Transform(Direct3D::kViewTransform);
    const Direct3D::Matrix projection = fixed.Transform(Direct3D::kProjectionTransform);
    // Vertices already on the screen get a default Lighting, which is off, so their own colour
    // stands.
    const Lighting lighting =
        layout->transformed ? Lighting{} : LightingOf(draw, out.lightsLeftOut);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = draw.vertices.data() + static_cast<size_t>(i) * draw.stride;
        // For a transformed vertex x and y are final here; for an untransformed one Place
        // overwrites them and the visible flag.
        ScreenVertex vertex{FloatAt(at), FloatAt(at + 4), true, FromArgb(kWhite), 0, 0, {}};
        // Kept apart from vertex.diffuse so that Lit can tell a vertex without a colour from a
        // white one.
        std::optional<Colour> colour;
        if (layout->diffuse) {
            uint32_t argb;
            std::memcpy(&argb, at + *layout->diffuse, sizeof argb);
            colour = FromArgb(argb);
            vertex.diffuse = *colour;
        }
        if (layout->texture) {
            vertex.u = FloatAt(at + *layout->texture);
            vertex.v = FloatAt(at + *layout->texture + 4);
        }
        if (!layout->transformed) {
            // The world-space position is held back for lighting before view and projection are
            // applied.
            const Vec4 placed = Times({FloatAt(at), FloatAt(at + 4), FloatAt(at + 8), 1}, world);
            Place(vertex, Times(Times(placed, view), projection), width, height);
            if (lighting.on) {
                // Without a normal in the format this stays zero, so lights add their ambient part
                // but no diffuse.
                Vec4 normal{0, 0, 0, 0};
                if (layout->normal) {
                    const uint8_t* n = at + *layout->normal;
                    normal = Normalised(Times({FloatAt(n), FloatAt(n + 4), FloatAt(n + 8), 0}, world));
                }
                vertex.diffuse = Lit(lighting, placed, normal, colour);
            }
        }
        // What a pixel shader reads when the vertices come through the fixed function.
        vertex.attributes[0] = {vertex.diffuse.r, vertex.diffuse.g, vertex.diffuse.b,
                                vertex.diffuse.a};
        // Slot 2 is the first coordinate set. Slots 1 and 3 to 5 keep the zeros they were created
        // with.
        vertex.attributes[2] = {vertex.u, vertex.v, 0, 1};
        out.vertices.push_back(vertex);
    }
    return out;
}

}  // namespace Standin::FramePictureVertices
