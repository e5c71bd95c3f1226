// The stand-in device's shader methods, called through its function table as the loader calls
// them: shaders made, refused, bound, given constants, deleted and dropped by a loss, and the
// picture of a frame whose quads were drawn through them.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "ShaderTokens.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/game/GameRenderer.h"

namespace {

namespace Direct3D = Standin::Direct3D;
namespace Device8 = D3d8Interface::Device8;
using namespace ShaderTokens;
constexpr int32_t kOk = D3d8Interface::kOk;
constexpr int32_t kInvalid = D3d8Interface::kInvalidCall;

// mov oPos, v0; mov oD0, v1: clip-space positions and a colour straight through.
const std::vector<uint32_t> kPassingShader = {kVs11,         kMov, kOPos, Src(kInput, 0), kMov,
                                              Dst(kAttrOut, 0), Src(kInput, 1), kEnd};
// v0 FLOAT4 then v1 D3DCOLOR: 20-byte vertices.
const std::vector<uint32_t> kPassingDeclaration = {0x20000000, 0x40030000, 0x40040001,
                                                   0xFFFFFFFF};
// r0 = v0 × c0.
const std::vector<uint32_t> kTintingShader = {kPs11, kMul, Dst(kTemp, 0), Src(kInput, 0),
                                              Src(kConst, 0), kEnd};

// Each test starts with one device and no shaders. The helpers below reach the device only by slot
// number, so a test can pass what a typed interface would not let through, such as a null token
// stream.
class StandinDeviceShaders : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset has to come before Create: the tests compare counters such as shadersMade with
        // exact numbers, which leftovers from an earlier test would upset.
        Direct3D::Reset();
        game_.emplace(Direct3D::Create());
        ASSERT_EQ(game_->CreateDevice(), kOk);
        device_ = game_->Device();
    }
    void TearDown() override { Direct3D::Reset(); }

    // Looks the record up afresh on each use, so counters are read as they stand at that moment.
    // The pointer is not checked, so a device must exist, which SetUp asserts.
    Direct3D::DeviceRecord& Record() { return *Direct3D::Device(device_); }
    // Takes raw pointers so that the refusal cases can pass null, and hands back the result
    // unchecked so that they can expect a failure.
    int32_t CreateVertex(const uint32_t* declaration, const uint32_t* tokens, uint32_t& handle) {
        return Direct3D::Invoke<int32_t>(device_, Device8::CreateVertexShader, declaration, tokens,
                                         &handle, 0u);
    }
    // For shaders that must be accepted. It uses EXPECT because ASSERT returns from the function
    // without a value, which one that returns a handle cannot do.
    uint32_t Vertex(const std::vector<uint32_t>& declaration, const std::vector<uint32_t>& tokens) {
        uint32_t handle = 0;
        EXPECT_EQ(CreateVertex(declaration.data(), tokens.data(), handle), kOk);
        return handle;
    }
    uint32_t Pixel(const std::vector<uint32_t>& tokens) {
        uint32_t handle = 0;
        EXPECT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::CreatePixelShader, tokens.data(),
                                            &handle),
                  kOk);
        return handle;
    }
    int32_t Call(uint32_t slot, uint32_t value) {
        return Direct3D::Invoke<int32_t>(device_, slot, value);
    }
    // The device counts registers of four floats, not floats: 8 floats go in as 2 registers. The
    // division drops a remainder, so data should come in whole fours.
    int32_t Constants(uint32_t slot, uint32_t first, const std::vector<float>& data) {
        return Direct3D::Invoke<int32_t>(device_, slot, first, static_cast<const void*>(data.data()),
                                         static_cast<uint32_t>(data.size() / 4));
    }
    // The stride is the size of V, so V must match the bound declaration byte for byte: Corner is
    // four floats and a colour, 20 bytes, as kPassingDeclaration has it. The count is of
    // primitives, not vertices: 1 for a triangle of three corners, 2 for a fan of four.
    template <typename V>
    int32_t DrawUp(uint32_t type, uint32_t count, const std::vector<V>& vertices) {
        return Direct3D::Invoke<int32_t>(device_, Device8::DrawPrimitiveUP, type, count,
                                         static_cast<const void*>(vertices.data()),
                                         static_cast<uint32_t>(sizeof(V)));
    }

    // Empty until SetUp, since the renderer is built from what Create returns and that must follow
    // Reset.
    std::optional<Standin::GameRenderer> game_;
    void* device_ = nullptr;
};

TEST_F(StandinDeviceShaders, MakesKeepsAndDeletesShaders) {
    const uint32_t vertex = Vertex(kDefaultDeclaration, kTransformingShader);
    const uint32_t pixel = Pixel(kTexturingShader);
    // SetVertexShader takes handles and FVF codes through the same argument, and the low bit tells
    // them apart: the FVF 0x152 used further down is even.
    EXPECT_EQ(vertex & 1, 1u) << "a vertex shader's handle is odd, never an FVF";
    EXPECT_NE(pixel, 0u);
    EXPECT_EQ(pixel & 1, 0u);
    const auto live = Direct3D::LiveShaders(device_);
    // Asserted, not expected, because the lines below index the list. They also rely on its order,
    // the vertex shader made first and the pixel shader second.
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0]->tokens, kTransformingShader);
    EXPECT_EQ(live[0]->declaration, kDefaultDeclaration);
    EXPECT_FALSE(live[0]->pixel);
    EXPECT_EQ(live[1]->tokens, kTexturingShader);
    EXPECT_TRUE(live[1]->pixel);

    // The refusal must leave the shader alone, which the successful delete on the next line shows.
    EXPECT_EQ(Call(Device8::DeletePixelShader, vertex), kInvalid) << "not a pixel shader";
    EXPECT_EQ(Call(Device8::DeleteVertexShader, vertex), kOk);
    EXPECT_EQ(Call(Device8::DeleteVertexShader, vertex), kInvalid) << "deleted already";
    EXPECT_EQ(Call(Device8::DeletePixelShader, pixel), kOk);
    EXPECT_TRUE(Direct3D::LiveShaders(device_).empty());
    // Four deletes were asked for and two were refused, so only the two that worked are counted.
    EXPECT_EQ(Record().shadersMade, 2u);
    EXPECT_EQ(Record().shadersDeleted, 2u);
}

TEST_F(StandinDeviceShaders, RefusesWhatARealDeviceRefuses) {
    // Grows three words at a time from one, so it stops at 5002, past the 4096-word limit. Each
    // instruction is a plain move, which leaves the missing end word as the reason for refusal.
    std::vector<uint32_t> endless = {kVs11};
    while (endless.size() < 5000) endless.insert(endless.end(), {kMov, kOPos, Src(kInput, 0)});
    const std::vector<uint32_t> unknown = {kVs11, 0x51, kOPos, Src(kInput, 0), kEnd};
    // Words of nothing after the stream's first element, and no end among the first 256.
    std::vector<uint32_t> unended = {0x20000000, 0x40020000};
    // 300 words keep a reader that gives up after 256 inside the array.
    unended.resize(300, 0);
    struct Case {
        const char* name;
        const uint32_t* declaration;
        const uint32_t* tokens;
    };
    const Case cases[] = {
        {"no end word within 4096 words", kDefaultDeclaration.data(), endless.data()},
        {"an unknown opcode", kDefaultDeclaration.data(), unknown.data()},
        {"pixel tokens", kDefaultDeclaration.data(), kTexturingShader.data()},
        {"a declaration without its end", unended.data(), kTransformingShader.data()},
        {"no declaration", nullptr, kTransformingShader.data()},
        {"no tokens", kDefaultDeclaration.data(), nullptr},
    };
    // Each case spoils one argument and keeps the other good, so a refusal can be put down to the
    // part its name gives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no refusal should leave behind: finding 0 afterwards proves that the call wrote
        // to the handle and did not merely return an error.
        uint32_t handle = 0xDEAD;
        EXPECT_EQ(CreateVertex(c.declaration, c.tokens, handle), kInvalid);
        EXPECT_EQ(handle, 0u);
    }
    uint32_t handle = 0xDEAD;
    EXPECT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::CreatePixelShader,
                                        kTransformingShader.data(), &handle),
              kInvalid)
        << "vertex tokens for a pixel shader";
    EXPECT_EQ(handle, 0u);
    EXPECT_TRUE(Direct3D::LiveShaders(device_).empty());
    EXPECT_EQ(Record().shadersMade, 0u);
    // Seven calls were refused, six for vertex shaders and one for a pixel shader. The two with a
    // null pointer gave the device nothing to read and are not counted, which leaves five.
    EXPECT_EQ(Record().shadersRefused, 5u) << "the streams and declarations it read and refused";
}

TEST_F(StandinDeviceShaders, BindsHandlesFormatsAndConstantsInRange) {
    const uint32_t vertex = Vertex(kDefaultDeclaration, kTransformingShader);
    const uint32_t pixel = Pixel(kTexturingShader);
    EXPECT_EQ(Call(Device8::SetVertexShader, 0x152), kOk) << "an FVF";
    EXPECT_EQ(Call(Device8::SetVertexShader, vertex), kOk);
    // Adding 2 keeps the number odd, so it is still taken for a shader handle and fails the
    // lookup. Adding 1 would make it even, like an FVF.
    EXPECT_EQ(Call(Device8::SetVertexShader, vertex + 2), kInvalid) << "no such shader";
    // A refused bind leaves the earlier one in place.
    EXPECT_EQ(Record().vertexShader, vertex);
    EXPECT_EQ(Call(Device8::SetPixelShader, vertex), kInvalid) << "a vertex shader's handle";
    EXPECT_EQ(Call(Device8::SetPixelShader, pixel), kOk);
    uint32_t bound = 0;
    EXPECT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::GetPixelShader, &bound), kOk);
    EXPECT_EQ(bound, pixel);
    EXPECT_EQ(Call(Device8::SetPixelShader, 0u), kOk) << "the fixed-function stages";

    const std::vector<float> one(4, 1.0f), two(8, 2.0f);
    // The data is held by reference, so the vectors above must outlive the cases.
    struct Case {
        uint32_t slot, first;
        const std::vector<float>& data;
        int32_t result;
    };
    // The first register plus the count may reach 96 for vertex constants and 8 for pixel
    // constants, but not pass them: 95 + 1 = 96 fits and 95 + 2 = 97 does not; 6 + 2 = 8 fits and
    // 7 + 2 = 9 does not.
    for (const Case& c : {Case{Device8::SetVertexShaderConstant, 95, one, kOk},
                          Case{Device8::SetVertexShaderConstant, 95, two, kInvalid},
                          Case{Device8::SetVertexShaderConstant, 96, one, kInvalid},
                          Case{Device8::SetPixelShaderConstant, 6, two, kOk},
                          Case{Device8::SetPixelShaderConstant, 7, two, kInvalid},
                          Case{Device8::SetPixelShaderConstant, 8, one, kInvalid}}) {
        EXPECT_EQ(Constants(c.slot, c.first, c.data), c.result) << c.slot << " from " << c.first;
    }
    ASSERT_TRUE(Record().vertexConstants);
    // Still 1, so the refused write of two registers from 95 stored nothing, not even the one that
    // would have fitted.
    EXPECT_EQ((*Record().vertexConstants)[95 * 4], 1.0f);
    // Float 31 is the last of register 7, filled by the accepted write of two registers from 6.
    EXPECT_EQ((*Record().pixelConstants)[7 * 4 + 3], 2.0f);
}

TEST_F(StandinDeviceShaders, ALossDropsEveryShaderAndADrawWithAGoneShaderIsRefused) {
    struct Corner {
        float x, y, z, w;
        uint32_t colour;
    };
    const std::vector<Corner> triangle = {
        {0, 0, 0, 1, 0xFFFFFFFF}, {1, 0, 0, 1, 0xFFFFFFFF}, {0, 1, 0, 1, 0xFFFFFFFF}};
    const uint32_t vertex = Vertex(kPassingDeclaration, kPassingShader);
    ASSERT_EQ(Call(Device8::SetVertexShader, vertex), kOk);
    ASSERT_EQ(Constants(Device8::SetVertexShaderConstant, 0, std::vector<float>(4, 3.0f)), kOk);
    ASSERT_EQ(DrawUp(Direct3D::kTriangleList, 1, triangle), kOk);
    // Changed after the draw on purpose: a draw that merely pointed at the device's current
    // constants would now read 5 instead of 3.
    ASSERT_EQ(Constants(Device8::SetVertexShaderConstant, 0, std::vector<float>(4, 5.0f)), kOk);
    ASSERT_EQ(Record().draws.size(), 1u);
    const Direct3D::Draw& drawn = Record().draws[0];
    ASSERT_TRUE(drawn.vertexProgram);
    EXPECT_EQ(drawn.vertexProgram->tokens, kPassingShader);
    EXPECT_EQ((*drawn.vertexConstants)[0], 3.0f) << "the constants in force when it was drawn";

    // Deleting a bound shader succeeds; it is the next draw that fails.
    ASSERT_EQ(Call(Device8::DeleteVertexShader, vertex), kOk);
    EXPECT_EQ(DrawUp(Direct3D::kTriangleList, 1, triangle), kInvalid) << "bound, but deleted";

    // The first shader is already deleted, so this one and the pixel shader are the two that the
    // loss drops.
    const uint32_t again = Vertex(kPassingDeclaration, kPassingShader);
    const uint32_t pixel = Pixel(kTintingShader);
    ASSERT_EQ(Call(Device8::SetPixelShader, pixel), kOk);
    Direct3D::Lose(device_);
    EXPECT_TRUE(Direct3D::LiveShaders(device_).empty());
    EXPECT_EQ(Record().shadersDropped, 2u);
    // The loss also clears the binding, so no handle of a dropped shader stays in force.
    EXPECT_EQ(Record().pixelShader, 0u);
    Direct3D::Regain(device_);
    // The renderer spends this frame on the reset and draws nothing. The checks after it run on a
    // working device, so the old handle is refused for being stale and not because the device is
    // lost.
    ASSERT_EQ(game_->DrawFrame(), Standin::GameRenderer::Frame::Reset);
    EXPECT_EQ(Call(Device8::SetVertexShader, again), kInvalid) << "made before the loss";
    // A new number means that code still holding an old handle gets a refusal, not somebody else's
    // shader.
    EXPECT_NE(Vertex(kPassingDeclaration, kPassingShader), again) << "handles are not given twice";
}

// Two quads drawn through shaders: one from user memory through the passing vertex shader and
// the tinting pixel shader, one from buffers through the transforming vertex shader and the
// texturing pixel shader, each landing where its clip-space corners put it.
TEST_F(StandinDeviceShaders, APictureShowsWhatTheShadersDrew) {
    // Culling is on by default, so it is turned off to let the quads show whichever way their
    // corners wind.
    constexpr uint32_t kCullMode = 22, kCullNone = 1;
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::SetRenderState, kCullMode, kCullNone),
              kOk);
    // With no rectangles given the whole target turns opaque black, the colour expected wherever
    // neither quad lands.
    Direct3D::Invoke<int32_t>(device_, Device8::Clear, 0u, static_cast<const void*>(nullptr), 1u,
                              0xFF000000u, 1.0f, 0u);
    struct Corner {
        float x, y, z, w;
        uint32_t colour;
    };
    // The top-left quarter of the screen, yellow tinted by c0 to (1, 0.5, 0).
    const std::vector<Corner> quarter = {{-1, 1, 0, 1, 0xFFFFFF00}, {0, 1, 0, 1, 0xFFFFFF00},
                                         {0, 0, 0, 1, 0xFFFFFF00}, {-1, 0, 0, 1, 0xFFFFFF00}};
    ASSERT_EQ(Call(Device8::SetVertexShader, Vertex(kPassingDeclaration, kPassingShader)), kOk);
    ASSERT_EQ(Call(Device8::SetPixelShader, Pixel(kTintingShader)), kOk);
    // Yellow (1, 1, 0) times (1, 0.5, 0.5) is (1, 0.5, 0), which the picture shows as 0xFFFF8000.
    ASSERT_EQ(Constants(Device8::SetPixelShaderConstant, 0, {1, 0.5f, 0.5f, 1}), kOk);
    ASSERT_EQ(DrawUp(Direct3D::kTriangleFan, 2, quarter), kOk);

    // Screen x 400 to 560, y 300 to 420, from a 2 x 1 texture: red on the left, blue on the right.
    struct Standard {
        float position[3], normal[3];
        uint32_t colour;
        float u, v;
    };
    // The same 36 is passed as the stride to SetStreamSource; padding or a new field would shift
    // every corner after the first.
    static_assert(sizeof(Standard) == 36);
    // On a 640 x 480 screen x = 0.25 lands at (0.25 + 1) × 320 = 400, and y = -0.25 at (1 + 0.25)
    // × 240 = 300, since clip space points up and the screen down.
    const Standard corners[4] = {{{0.25f, -0.25f, 0}, {}, 0xFFFFFFFF, 0, 0},
                                 {{0.75f, -0.25f, 0}, {}, 0xFFFFFFFF, 1, 0},
                                 {{0.75f, -0.75f, 0}, {}, 0xFFFFFFFF, 1, 1},
                                 {{0.25f, -0.75f, 0}, {}, 0xFFFFFFFF, 0, 1}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<uint8_t> vertexBytes(sizeof corners), indexBytes(sizeof indices);
    std::memcpy(vertexBytes.data(), corners, sizeof corners);
    std::memcpy(indexBytes.data(), indices, sizeof indices);
    Direct3D::StreamBuffer* stream = Direct3D::MakeBuffer(true, vertexBytes);
    Direct3D::StreamBuffer* list = Direct3D::MakeBuffer(false, indexBytes);
    void* texture = Direct3D::MakeTexture(device_, 2, 1, [](uint32_t x, uint32_t, uint8_t* bgra) {
        // Bytes run blue, green, red, alpha, so x = 0 gives 0, 0, 255, 255: opaque red.
        const uint8_t texel[4] = {static_cast<uint8_t>(x == 0 ? 0 : 255), 0,
                                  static_cast<uint8_t>(x == 0 ? 255 : 0), 255};
        std::memcpy(bgra, texel, 4);
    });
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::SetTexture, 0u, texture), kOk);
    ASSERT_EQ(Call(Device8::SetVertexShader, Vertex(kDefaultDeclaration, kTransformingShader)), kOk);
    ASSERT_EQ(Call(Device8::SetPixelShader, Pixel(kTexturingShader)), kOk);
    // Sixteen floats fill c0 to c3 with a matrix that leaves positions as they are, so the corners
    // above are already clip-space ones.
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(Constants(Device8::SetVertexShaderConstant, 0, identity), kOk);
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::SetStreamSource, 0u,
                                        static_cast<void*>(stream), 36u),
              kOk);
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::SetIndices, static_cast<void*>(list), 0u),
              kOk);
    ASSERT_EQ(Direct3D::Invoke<int32_t>(device_, Device8::DrawIndexedPrimitive,
                                        Direct3D::kTriangleList, 0u, 4u, 0u, 2u),
              kOk);
    // The picture below is taken from the last presented frame, so this has to come first.
    Direct3D::Invoke<int32_t>(device_, Device8::Present, static_cast<const void*>(nullptr),
                              static_cast<const void*>(nullptr), static_cast<void*>(nullptr),
                              static_cast<const void*>(nullptr));

    const std::optional<Standin::FramePicture> picture =
        Standin::FramePicture::LastPresented(device_);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->LeftOut(), 0u);
    struct Pixel {
        int32_t x, y;
        uint32_t colour;
    };
    // Points just inside and just outside the edges: 319, 239 is the first quad's last pixel,
    // while x = 320 and y = 240 are already background. At x = 410 u is about 0.06, in the red
    // texel; at 550 it is about 0.94, in the blue one.
    for (const Pixel& p : {Pixel{10, 10, 0xFFFF8000}, Pixel{319, 239, 0xFFFF8000},
                           Pixel{320, 100, 0xFF000000}, Pixel{100, 240, 0xFF000000},
                           Pixel{410, 360, 0xFFFF0000}, Pixel{550, 360, 0xFF0000FF},
                           Pixel{399, 360, 0xFF000000}, Pixel{480, 421, 0xFF000000}}) {
        EXPECT_EQ(picture->Pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    // Slot 2 is Release, as in every COM interface; it gives up the reference the test got from
    // MakeTexture.
    Direct3D::Invoke<uint32_t>(texture, 2u);
    Direct3D::FreeBuffer(stream);
    Direct3D::FreeBuffer(list);
}

}  // namespace
