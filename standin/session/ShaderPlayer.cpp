// The session's models-and-shaders window, frame by frame (ShaderPlayer.h).
#include "ShaderPlayer.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/console/GameConsole.h"
#include "standin/image/GameImage.h"
#include "standin/direct3d/Direct3D.h"
#include "standin/direct3d/FramePicture.h"
#include "standin/session/SessionVerdict.h"
#include "standin/models/GameModels.h"

namespace Standin::ShaderPlayer {

namespace {

// Takes a snapshot of the model list and the device before the window, then steers the device
// loss, the regain and the mod's switch-off by frame number, and compares what is left with the
// snapshot. Keep fills the one static Kept and Check reads it, so Keep has to run first.
// ReadPicture and WritePicture work on the last presented frame, and so belong after the frame.
// What must hold goes through SessionVerdict; the plain reports go straight to standard error.
constexpr char kMod[] = "sample_shaders";

// What the window must leave as it found it.
struct Kept {
    // Compared by address only and never read through, so an entry may outlive its model.
    std::set<const GameModelRecord*> models;
    // Holds just the states the device's record listed; ChangedStates copes with a state missing
    // from either side.
    std::map<uint32_t, uint32_t> renderStates;
    std::set<uint32_t> shaders;  // handles live on the device
    uint32_t pixelShader = 0;
    // Stays false until Keep has run; without it Check returns at once and counts nothing, neither
    // held nor failed.
    bool taken = false;
};

Kept& TheKept() {
    static Kept kept;
    return kept;
}

void Keep(const GameImage& image, void* device) {
    Kept& kept = TheKept();
    // Starts from empty sets, so a second call replaces the snapshot instead of merging with it.
    kept = Kept{};
    for (const GameModelRecord* model : GameModels::Listed(image)) kept.models.insert(model);
    // Without a device record the states stay empty and the pixel shader 0, yet the snapshot still
    // counts as taken.
    if (const Direct3D::DeviceRecord* record = Direct3D::Device(device)) {
        kept.renderStates = record->renderStates;
        kept.pixelShader = record->pixelShader;
    }
    for (const auto& shader : Direct3D::LiveShaders(device)) kept.shaders.insert(shader->handle);
    kept.taken = true;
}

// The picture's pixels where the quad and the model land.
void ReadPicture(void* device, int frame) {
    const std::optional<FramePicture> picture = FramePicture::LastPresented(device);
    // A missing picture counts as one failed check, in place of the two colour checks below.
    if (!picture) {
        SessionVerdict::Check(false, "standin-game: frame %d presented no picture to read\n",
                              frame);
        return;
    }
    std::fprintf(stderr,
                 "standin-game: frame %d, the picture at the quad (%d, %d) is %08X, at the "
                 "model (%d, %d) %08X; %u draw(s) left out\n",
                 frame, kQuadX, kQuadY, picture->Pixel(kQuadX, kQuadY), kModelX, kModelY,
                 picture->Pixel(kModelX, kModelY), picture->LeftOut());
    const uint32_t quad = picture->Pixel(kQuadX, kQuadY);
    bool shaded = true;
    // Compares the four bytes one by one, the top one included, each within 2 of kQuadColour: 0x80
    // accepts 126 to 130, and 0x40 accepts 62 to 66. The slack absorbs rounding, as half of 255 is
    // 127.5. The bytes are signed ints so that want - 2 could not wrap for a small want.
    for (int shift = 0; shift < 32; shift += 8) {
        const int got = static_cast<int>((quad >> shift) & 0xFF);
        const int want = static_cast<int>((kQuadColour >> shift) & 0xFF);
        if (got < want - 2 || got > want + 2) shaded = false;
    }
    SessionVerdict::Check(
        shaded, "standin-game: frame %d, the quad at (%d, %d) is %s\n", frame, kQuadX, kQuadY,
        shaded ? "drawn in its shaders' colour" : "NOT drawn in its shaders' colour");
    // The sample's model is tinted red where it lands: red outweighs the other two there.
    const uint32_t at = picture->Pixel(kModelX, kModelY);
    const uint32_t red = (at >> 16) & 0xFF, green = (at >> 8) & 0xFF, blue = at & 0xFF;
    // The floor of 64 keeps black from passing, since 0 >= 2 * 0 holds. Red 128 with green 64
    // passes, with green 65 it does not.
    const bool tinted = red >= 64 && red >= 2 * green && red >= 2 * blue;
    SessionVerdict::Check(tinted, "standin-game: frame %d, the model at (%d, %d) is %s\n", frame,
                          kModelX, kModelY, tinted ? "drawn, tinted red" : "NOT drawn tinted red");
}

void WritePicture(void* device, int frame, const std::string& folder, const char* name) {
    const std::optional<FramePicture> picture = FramePicture::LastPresented(device);
    const std::string path = folder + "/" + name + ".png";
    // The empty picture is tested first, so WritePng is only called on a real one; both cases end
    // in the same failed check.
    if (!picture || !picture->WritePng(path)) {
        SessionVerdict::Check(false, "standin-game: the picture of frame %d could not be written\n",
                              frame);
        return;
    }
    std::fprintf(stderr, "standin-game: the picture of frame %d (%u draw(s) left out) is %s\n",
                 frame, picture->LeftOut(), path.c_str());
}

void ReportShaders(void* device, const std::string& when) {
    const Direct3D::DeviceRecord* record = Direct3D::Device(device);
    if (record == nullptr) return;
    uint32_t vertex = 0, pixel = 0;
    // The conditional yields the counter itself, so the increment lands on pixel or vertex.
    for (const auto& shader : Direct3D::LiveShaders(device)) ++(shader->pixel ? pixel : vertex);
    std::fprintf(stderr,
                 "standin-game: %s the device holds %u vertex and %u pixel shader(s); %u made, "
                 "%u deleted, %u dropped by losses and resets, %u refused\n",
                 when.c_str(), vertex, pixel, record->shadersMade, record->shadersDeleted,
                 record->shadersDropped, record->shadersRefused);
}

// The render states that are neither as before the window nor the device's own defaults, which
// the reset in the window brought back: what a draw of the window left behind.
std::string ChangedStates(const Direct3D::DeviceRecord& record,
                          const std::map<uint32_t, uint32_t>& kept) {
    std::string changed;
    std::set<uint32_t> states;
    for (const auto& [state, value] : record.renderStates) states.insert(state);
    // Adds the states known only from the snapshot, so that one no longer in the record is looked
    // at too; it then reads as its default and passes.
    for (const auto& [state, value] : kept) states.insert(state);
    for (uint32_t state : states) {
        const auto now = record.renderStates.find(state);
        const uint32_t value = now == record.renderStates.end()
                                   ? Direct3D::DefaultRenderState(record, state)
                                   : now->second;
        const auto was = kept.find(state);
        // Either match is enough. With a default of 0 and a kept value of 1, the state passes at 1
        // or 0, while 2 is reported as " state=2".
        if ((was != kept.end() && was->second == value) ||
            value == Direct3D::DefaultRenderState(record, state)) {
            continue;
        }
        changed += " " + std::to_string(state) + "=" + std::to_string(value);
    }
    return changed;
}

void Check(const GameImage& image, void* device, const std::string& when) {
    const Kept& kept = TheKept();
    if (!kept.taken) return;
    std::string models;
    for (const GameModelRecord* model : GameModels::Listed(image)) {
        // Looks for additions only: a kept model that has since gone from the list is not
        // reported.
        if (kept.models.count(model) == 0) models += std::string(" '") + model->name + "'";
    }
    SessionVerdict::Check(models.empty(), "standin-game: %s the game's model list holds %s\n",
                          when.c_str(),
                          models.empty() ? "no model made in the window"
                                         : ("models made in the window:" + models).c_str());
    const Direct3D::DeviceRecord* record = Direct3D::Device(device);
    // The model check above needs no device, so it has been counted by now; the shader and state
    // checks are skipped.
    if (record == nullptr) return;
    uint32_t left = 0;
    for (const auto& shader : Direct3D::LiveShaders(device)) {
        if (kept.shaders.count(shader->handle) == 0) ++left;
    }
    SessionVerdict::Check(
        left == 0, "standin-game: %s %u shader(s) made in the window are left on the device\n",
        when.c_str(), left);
    const std::string states = ChangedStates(*record, kept.renderStates);
    SessionVerdict::Check(
        states.empty() && record->pixelShader == kept.pixelShader,
        "standin-game: %s the device's render states are %s; its pixel shader is %s\n",
        when.c_str(),
        states.empty() ? "the game's or as before the window"
                       : ("left by the window:" + states).c_str(),
        record->pixelShader == kept.pixelShader ? "as before the window"
                                                : "NOT as before the window");
}

}  // namespace

void BeforeFrame(const GameImage& image, int frame, void* device) {
    // The four frame numbers differ, so at most one step acts per call. The snapshot comes one
    // frame before kFirstFrame, ahead of the window's first draw.
    if (frame == kKeepFrame) Keep(image, device);
    if (frame == kLoseFrame) Direct3D::Lose(device);
    if (frame == kRegainFrame) Direct3D::Regain(device);
    if (frame == kOffFrame) Console::TypeInSession(image, std::string("mods off ") + kMod);
}

void AfterFrame(const GameImage& image, int frame, void* device, const char* folder) {
    if (frame == kPictureFrame || frame == kResetPictureFrame) {
        ReadPicture(device, frame);
        // Two names, so the picture after the reset does not overwrite the one before it.
        WritePicture(device, frame, folder, frame == kPictureFrame ? "shaders" : "shaders-reset");
        ReportShaders(device, "frame " + std::to_string(frame) + ",");
    }
    // The switch-off is typed before frame 1120 and this runs after frame 1122, which gives the
    // mod three frames to clean up.
    if (frame == kOffCheckFrame) {
        const std::string when =
            "frame " + std::to_string(frame) + ", with " + kMod + " switched off,";
        ReportShaders(device, when);
        Check(image, device, when);
    }
}

void AfterShutdown(const GameImage& image, void* device) {
    ReportShaders(device, "after the loader's shutdown");
    // Uses the same snapshot as the check at kOffCheckFrame, so something left at both moments
    // fails twice.
    Check(image, device, "after the loader's shutdown");
}

}  // namespace Standin::ShaderPlayer
