// Shader records: ids, the built-ins, who may delete what, a mod's drop, the device's loss,
// reset and replacement, the refusal's explanation and shutdown.
#include "ShaderFixture.h"

#include <algorithm>

#include "graphics/shader/BuiltinShaders.h"
#include "graphics/shader/ShaderRecords.h"

namespace {

namespace Device8 = D3d8Interface::Device8;
using GameFrame = Standin::GameRenderer::Frame;

// Drives shader records through the mod-facing table and checks them from two sides: the record
// the loader keeps under an id, and the shader the device holds under that record's handle. A mod
// sees the id, which stays the same while a device is lost, reset or replaced; the handle falls to
// 0 and is filled in again. The helpers create shaders from the fixture's known streams, so the
// device's tokens can be compared with them. Two mods, mod and other, stand for owner and
// stranger.
class ShaderRecords : public ShaderOnDevice {
protected:
    int Vertex(ModHandle* who) {
        return S().CreateVertexShader(who, nullptr, Streams::kVertex.data(),
                                      static_cast<int>(Streams::kVertex.size()));
    }
    int Pixel(ModHandle* who) {
        return S().CreatePixelShader(who, Streams::kPixel.data(),
                                     static_cast<int>(Streams::kPixel.size()));
    }
    // 0 has two meanings here: no such record of that kind, or a record the device holds nothing
    // for at the moment. A test that must tell them apart asks Shader::Find itself.
    static uint32_t HandleOf(int id, bool pixel) {
        const ShaderRecord* record = Shader::Find(id, pixel);
        return record == nullptr ? 0 : record->handle;
    }
};

TEST_F(ShaderRecords, IdsComeFromOneCounterAndTheDeviceGetsTheWholeStream) {
    const int vertex = Vertex(mod);
    const int pixel = Pixel(mod);
    ASSERT_NE(vertex, 0);
    // Holds as long as nothing else is created between the two calls, since vertex and pixel
    // shaders draw on the same counter.
    EXPECT_EQ(pixel, vertex + 1);
    const auto made = OnDevice(HandleOf(vertex, false));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->tokens, Streams::kVertex);
    EXPECT_EQ(made->declaration.size(), 6u) << "the default declaration";
    EXPECT_EQ(OnDevice(HandleOf(pixel, true))->tokens, Streams::kPixel);
    // A vertex id is no pixel shader, and the other way round.
    EXPECT_EQ(S().DeletePixelShader(mod, vertex), 0);
    EXPECT_EQ(S().DeleteVertexShader(mod, pixel), 0);
}

TEST_F(ShaderRecords, TheBuiltInsAreTheLoadersOwnAndOutliveTheModThatAskedFirst) {
    const int textured = S().GetBuiltinPixelShader(mod, 1);
    ASSERT_NE(textured, 0);
    // The second mod gets the id the first one was given, so a built-in is one shared record and
    // not a copy per mod.
    EXPECT_EQ(S().GetBuiltinPixelShader(other, 1), textured);
    const int vertex = S().GetBuiltinVertexShader(other, 0);
    ASSERT_NE(vertex, 0);
    EXPECT_EQ(OnDevice(HandleOf(vertex, false))->tokens,
              std::vector<uint32_t>(std::begin(BuiltinShaders::kVertex),
                                    std::end(BuiltinShaders::kVertex)));
    // Nobody's to delete.
    EXPECT_EQ(S().DeletePixelShader(mod, textured), 0);
    EXPECT_EQ(S().DeleteVertexShader(other, vertex), 0);

    // mod was the first to ask for the textured pixel shader. If asking made it the owner, this
    // drop would delete the shader and other would be left with a dead id.
    ShaderCapability::DropMod(*mod);
    EXPECT_NE(OnDevice(HandleOf(textured, true)), nullptr);
    EXPECT_EQ(S().GetBuiltinPixelShader(other, 1), textured);
    EXPECT_EQ(S().GetBuiltinVertexShader(other, 0), vertex);

    // These lie just outside the accepted variants: vertex has 0, pixel has 1 and 2. Spelling out
    // std::pair in the first element fixes the list's type, which lets the others be bare braces.
    for (const auto& [variant, pixel] : {std::pair{1, false}, {-1, false}, {0, true}, {3, true}}) {
        const int id = pixel ? S().GetBuiltinPixelShader(mod, variant)
                             : S().GetBuiltinVertexShader(mod, variant);
        EXPECT_EQ(id, 0) << variant << (pixel ? " pixel" : " vertex");
    }
}

TEST_F(ShaderRecords, AModDeletesItsOwnShadersOnlyAndItsDropTakesTheRest) {
    const int mine = Vertex(mod);
    const int mine2 = Pixel(mod);
    const int theirs = Pixel(other);
    ASSERT_TRUE(mine != 0 && mine2 != 0 && theirs != 0);
    const uint32_t theirHandle = HandleOf(theirs, true);
    EXPECT_EQ(S().DeletePixelShader(mod, theirs), 0);
    EXPECT_NE(OnDevice(theirHandle), nullptr);

    // Read before the delete, because afterwards HandleOf answers 0 and the device could no longer
    // be asked about the old handle.
    const uint32_t mineHandle = HandleOf(mine, false);
    EXPECT_EQ(S().DeleteVertexShader(mod, mine), 1);
    EXPECT_EQ(OnDevice(mineHandle), nullptr);
    EXPECT_EQ(S().DeleteVertexShader(mod, mine), 0) << "gone";

    const uint32_t mine2Handle = HandleOf(mine2, true);
    // The second drop finds nothing left of this mod's. It must do no harm, and the other mod's
    // shader has to survive both.
    ShaderCapability::DropMod(*mod);
    ShaderCapability::DropMod(*mod);
    EXPECT_EQ(OnDevice(mine2Handle), nullptr);
    EXPECT_EQ(Shader::Find(mine2, true), nullptr);
    EXPECT_NE(OnDevice(theirHandle), nullptr);
    EXPECT_EQ(S().DeletePixelShader(other, theirs), 1);
}

// It takes three frames to come back: one that finds the device lost, one whose reset is made to
// fail, and one whose reset succeeds. The handles must stay 0 through the failed one.
TEST_F(ShaderRecords, ALostDeviceBindsNothingUntilItsResetMakesEveryShaderAgain) {
    const int vertex = Vertex(mod);
    const int pixel = Pixel(other);
    const int builtin = S().GetBuiltinPixelShader(mod, 2);
    ASSERT_TRUE(vertex != 0 && pixel != 0 && builtin != 0);

    // The game's first reset fails: the loss is told, the reset is not.
    Standin::Direct3D::Lose(game->Device());
    EXPECT_EQ(game->DrawFrame(), GameFrame::Lost);
    Standin::Direct3D::Regain(game->Device());
    Device().failResets = 1;
    EXPECT_EQ(game->DrawFrame(), GameFrame::ResetFailed);
    for (const auto& [id, pixel_] : {std::pair{vertex, false}, {pixel, true}, {builtin, true}}) {
        EXPECT_EQ(HandleOf(id, pixel_), 0u) << id;
    }
    // On a lost device binding still answers 1 but puts 0 in both places. With no device at all
    // the same call answers 0.
    ASSERT_EQ(S().SetShaders(mod, vertex, pixel), 1);
    EXPECT_EQ(Device().vertexShader, 0u);
    EXPECT_EQ(Device().pixelShader, 0u);

    EXPECT_EQ(game->DrawFrame(), GameFrame::Reset);
    const std::vector<std::string> lines = Logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] shader: 3 of 3 shader(s) made again on the reset device"),
              lines.end());
    // Two mods' shaders and a built-in make three. A higher count would mean that shaders from
    // before the loss were still on the device.
    EXPECT_EQ(Device().shaders.size(), 3u);
    EXPECT_EQ(OnDevice(HandleOf(vertex, false))->tokens, Streams::kVertex);
    ASSERT_EQ(S().SetShaders(mod, vertex, pixel), 1);
    EXPECT_EQ(Device().vertexShader, HandleOf(vertex, false));
    EXPECT_EQ(Device().pixelShader, HandleOf(pixel, true));
    // The comparison of the vertex handle above would also hold if both sides were 0, so this
    // rules that out.
    EXPECT_NE(Device().vertexShader, 0u);
}

TEST_F(ShaderRecords, ANewDeviceGetsEveryShaderWithTheSameIds) {
    const int vertex = Vertex(mod);
    ASSERT_NE(vertex, 0);
    game->ReleaseDevice();
    EXPECT_EQ(HandleOf(vertex, false), 0u);
    EXPECT_EQ(S().HasDevice(mod), 0);
    EXPECT_EQ(S().SetShaders(mod, vertex, 0), 0) << "no device";
    // The failed creation must leave no record behind: the log line below counts 1 of 1, where a
    // leftover would make it 2.
    EXPECT_EQ(Vertex(mod), 0) << "no device";

    ASSERT_EQ(game->CreateDevice(), D3d8Interface::kOk);
    EXPECT_EQ(S().HasDevice(mod), 1);
    ASSERT_NE(HandleOf(vertex, false), 0u);
    EXPECT_EQ(OnDevice(HandleOf(vertex, false))->tokens, Streams::kVertex);
    const std::vector<std::string> lines = Logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[INFO ] shader: 1 of 1 shader(s) made again on the new device"),
              lines.end());
}

TEST_F(ShaderRecords, SetShadersWithoutRecordsBindsTheFixedFunctionPipeline) {
    const int vertex = Vertex(mod);
    const int pixel = Pixel(mod);
    ASSERT_EQ(S().SetShaders(mod, vertex, pixel), 1);
    ASSERT_NE(Device().pixelShader, 0u);
    ASSERT_EQ(S().SetShaders(mod, 0, 0), 1);
    EXPECT_EQ(Device().vertexShader, 0x152u);
    EXPECT_EQ(Device().pixelShader, 0u);
    // A pixel id as the vertex shader is no vertex record.
    ASSERT_EQ(S().SetShaders(mod, pixel, vertex), 1);
    EXPECT_EQ(Device().vertexShader, 0x152u);
    EXPECT_EQ(Device().pixelShader, 0u);
}

// The device takes mov but not frc in a vertex shader here: the stand-in refuses any opcode it
// cannot run, and 0x50 is none of the seventeen.
TEST_F(ShaderRecords, ARefusedVertexShaderIsCutDownToTheInstructionTheDeviceWillNotTake) {
    // After the version word come three instructions of three words each, then the end word. The
    // first and third have opcode 1, which the device takes; the second is the one it refuses.
    const std::vector<uint32_t> refused = {0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000,
                                           0x00000050, 0xD00F0000, 0x90E40002,
                                           0x00000001, 0xE00F0000, 0x90E40003, 0x0000FFFF};
    const uint32_t made = Device().shadersMade;
    EXPECT_EQ(S().CreateVertexShader(mod, nullptr, refused.data(), 0), 0);
    const std::vector<std::string> lines = Logged();
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 tests for a prefix, which leaves the error code after 0x unchecked.
    EXPECT_EQ(lines[lines.size() - 2].rfind("[WARN ] shader: the device refused a vertex shader (0x", 0),
              0u)
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(),
              "[WARN ] shader: the device took 1 instruction(s) and refused number 2 (opcode 0x50)");
    EXPECT_EQ(Device().shaders.size(), 0u) << "each trial that was taken was deleted again";
    // The counter moves for shaders the device accepted. The full stream and the trial reaching
    // instruction 2 are refused, so the one-instruction trial is the single one counted.
    EXPECT_EQ(Device().shadersMade - made, 1u);
}

TEST_F(ShaderRecords, ShutdownDeletesEveryShaderFromTheDevice) {
    ASSERT_NE(Vertex(mod), 0);
    // A built-in alongside a mod's shader: dropping a mod spares the built-ins, but shutdown has
    // to delete both kinds.
    ASSERT_NE(S().GetBuiltinPixelShader(other, 1), 0);
    ASSERT_EQ(Device().shaders.size(), 2u);
    ShaderCapability::Shutdown();
    EXPECT_EQ(Device().shaders.size(), 0u);
    // The table keeps its operations, and a new shader is made as before.
    EXPECT_NE(Pixel(mod), 0);
}

}  // namespace
