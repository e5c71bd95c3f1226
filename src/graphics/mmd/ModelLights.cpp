// The tint, ambient and light slots and their device states. A light record is copied only
// when its size word and all its bytes can be read.
#include "graphics/mmd/ModelLights.h"

#include <array>
#include <cstring>

#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "graphics/shared/DeviceCalls.h"
#include "graphics/shared/GameRenderer.h"
#include "platform/D3d8Interface.h"

namespace {

namespace Device8 = D3d8Interface::Device8;

// Sizes both slot arrays, bounds the index in SetLight and is what CountLights answers, so these
// agree as long as all of them use it.
constexpr int kLights = 8;
// SetLight demands and copies exactly this many bytes of a mod's record, however large a size the
// record gives.
constexpr size_t kLightRecordSize = 44;

namespace RenderState = D3d8Interface::RenderState;
namespace TextureStage = D3d8Interface::TextureStageState;
namespace Op = D3d8Interface::TextureOp;
namespace Arg = D3d8Interface::TextureArg;
// Direct3D does not weaken a directional light with distance, so this value only fills the range
// field.
constexpr float kDirectionalRange = 100000.0f;

// Passed to SetLight by address, so the order and size of the fields must stay those of Direct3D
// 8's light structure; the assertion below catches a change of size but not a swap of two fields.
struct Light8 {
    uint32_t type;
    float diffuse[4], specular[4], ambient[4];
    float position[3], direction[3];
    float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};
static_assert(sizeof(Light8) == 104);

// SetMaterial reads this by address, so it keeps the field order of Direct3D 8's material:
// diffuse, ambient, specular, emissive, power.
struct Material8 {
    float diffuse[4], ambient[4], specular[4], emissive[4];
    float power;
};
static_assert(sizeof(Material8) == 68);

// All that the mods have set, shared by the table's calls and the draws. anyOn repeats what the
// enabled array says and must be worked out again whenever that array changes.
struct Kept {
    uint32_t tint = ModelLights::kNoTint;
    uint32_t ambient = ModelLights::kDefaultAmbient;
    std::array<ModelLight, kLights> lights{};
    std::array<bool, kLights> enabled{};
    bool anyOn = false;
    bool stateLogged = false;
};

// Built at the first call, so it does not depend on the order in which static objects start.
// Callers get a reference and change the one shared object.
Kept& State() {
    static Kept kept;
    return kept;
}

void* Device() { return GameRenderer::Current().device; }

// The null test comes first, so HasMethods is never asked about a missing device.
bool HasStates(void* device) {
    return device != nullptr &&
           DeviceCalls::HasMethods(device, {Device8::SetRenderState, Device8::SetTextureStageState});
}

void Stage(void* device, uint32_t stage, uint32_t type, uint32_t value) {
    DeviceCalls::Invoke<int32_t>(device, Device8::SetTextureStageState, stage, type, value);
}

void Render(void* device, uint32_t state, uint32_t value) {
    DeviceCalls::Invoke<int32_t>(device, Device8::SetRenderState, state, value);
}

// The stage states a tint sets besides the texture factor.
struct StageState {
    uint32_t stage;
    uint32_t type;
};
// SaveTint and UndoTint match entry i here with stages[i] of TintStates. A stage state that
// ApplyTint changes has to be listed here, or it stays changed after the draw.
constexpr std::array<StageState, 6> kTintStages = {{{0, TextureStage::ColorArg1},
                                                     {1, TextureStage::ColorArg1},
                                                     {1, TextureStage::ColorArg2},
                                                     {1, TextureStage::ColorOp},
                                                     {1, TextureStage::AlphaArg1},
                                                     {1, TextureStage::AlphaOp}}};
// A longer list would make SaveTint write past the end of TintStates::stages.
static_assert(kTintStages.size() == std::tuple_size_v<decltype(ModelLights::TintStates::stages)>);

// saved is set even when reading fails. Otherwise a later ApplyTint of the same draw would try
// again and take already tinted states for the earlier ones.
void SaveTint(void* device, ModelLights::TintStates& states) {
    states.saved = true;
    states.readable = DeviceCalls::HasMethods(
        device, {Device8::GetRenderState, Device8::GetTextureStageState});
    if (!states.readable) return;
    // A pure device answers none of them.
    states.readable =
        DeviceCalls::Invoke<int32_t>(device, Device8::GetRenderState, RenderState::TextureFactor,
                                     &states.factor) == D3d8Interface::kOk;
    // Stops at the first state that cannot be read. UndoTint then ignores whatever was collected
    // and uses its fixed values.
    for (size_t i = 0; i < kTintStages.size() && states.readable; ++i) {
        states.readable = DeviceCalls::Invoke<int32_t>(device, Device8::GetTextureStageState,
                                                       kTintStages[i].stage, kTintStages[i].type,
                                                       &states.stages[i]) == D3d8Interface::kOk;
    }
}

// A failed read gives 0 here, which goes no further than the log line.
uint32_t ReadState(void* device, uint32_t state) {
    uint32_t value = 0;
    DeviceCalls::Invoke<int32_t>(device, Device8::GetRenderState, state, &value);
    return value;
}

// Turns a mod's light into the device's form. Specular, ambient and the cone angles stay zero, and
// the colour's top byte is not used.
Light8 DeviceLight(const ModelLight& light) {
    Light8 out{};
    // Colour bytes become fractions times the intensity: 0xFF8000 at intensity 1 gives 1.0, 0.502
    // and 0.0, and at intensity 2 gives 2.0, 1.004 and 0.0, since nothing is clamped here.
    const float scale = light.intensity / 255.0f;
    out.diffuse[0] = static_cast<float>((light.colour >> 16) & 0xFF) * scale;
    out.diffuse[1] = static_cast<float>((light.colour >> 8) & 0xFF) * scale;
    out.diffuse[2] = static_cast<float>(light.colour & 0xFF) * scale;
    out.diffuse[3] = 1.0f;
    std::memcpy(out.position, light.position, sizeof out.position);
    out.falloff = 1.0f;
    out.attenuation0 = 1.0f;
    if (light.directional != 0) {
        out.type = D3d8Interface::LightType::Directional;
        std::memcpy(out.direction, light.direction, sizeof out.direction);
        out.range = kDirectionalRange;
        return out;
    }
    out.type = D3d8Interface::LightType::Point;
    // A range of zero or less becomes 1, because the two attenuation terms below divide by it.
    out.range = light.range > 0.0f ? light.range : 1.0f;
    // The light is divided by 1 + 2(d/range) + 3(d/range)², whatever the range. With range 10 the
    // divisor is 1 at the light, 2.75 at distance 5 and 6 at distance 10.
    out.attenuation1 = 2.0f / out.range;
    out.attenuation2 = 3.0f / (out.range * out.range);
    return out;
}

// Sends the whole lighting setup afresh on each call, so changes made through SetLight or
// SetAmbient show at the next one.
void LightsOn(void* device) {
    Kept& state = State();
    Material8 material{};
    for (int k = 0; k < 4; ++k) {
        material.diffuse[k] = 1.0f;
        material.ambient[k] = 0.3f;
    }
    DeviceCalls::Invoke<int32_t>(device, Device8::SetMaterial, &material);
    // With ColorVertex on and both sources at Color1, diffuse and ambient are taken from the
    // vertex colour and not from the material set above.
    Render(device, RenderState::ColorVertex, 1);
    Render(device, RenderState::DiffuseMaterialSource, D3d8Interface::MaterialSource::Color1);
    Render(device, RenderState::AmbientMaterialSource, D3d8Interface::MaterialSource::Color1);
    // Written once only, as this runs for draws; Forget carries the flag over so that it stays
    // once.
    if (!state.stateLogged) {
        state.stateLogged = true;
        Log::Write(LogLevel::Info, "light: colourvertex %u, diffuse source %u, ambient source %u, ambient %08X",
                   ReadState(device, RenderState::ColorVertex),
                   ReadState(device, RenderState::DiffuseMaterialSource),
                   ReadState(device, RenderState::AmbientMaterialSource), state.ambient);
    }
    Render(device, RenderState::SpecularEnable, 0);
    Render(device, RenderState::Ambient, state.ambient);
    Render(device, RenderState::Lighting, 1);
    for (int i = 0; i < kLights; ++i) {
        if (state.enabled[i]) {
            const Light8 light = DeviceLight(state.lights[i]);
            DeviceCalls::Invoke<int32_t>(device, Device8::SetLight, static_cast<uint32_t>(i),
                                         &light);
        }
        // Sent for the unused slots too, so a light that an earlier call enabled and a mod has
        // since turned off goes dark.
        DeviceCalls::Invoke<int32_t>(device, Device8::LightEnable, static_cast<uint32_t>(i),
                                     state.enabled[i] ? 1 : 0);
    }
}

uint32_t OXEL_CALL SetTint(ModHandle* handle, uint32_t argb) {
    return Operation::Register("a mod's call of SetTint", handle, 0u, LastError::Clear, [&] {
        State().tint = argb;
        return argb;
    });
}

uint32_t OXEL_CALL GetTint(ModHandle* handle) {
    return Operation::Run("a mod's call of GetTint", handle, ModelLights::kNoTint,
                          LastError::Clear, [] { return State().tint; });
}

int OXEL_CALL CountLights(ModHandle* handle) {
    return Operation::Run("a mod's call of CountLights", handle, 0, LastError::Clear,
                          [] { return kLights; });
}

// A null light, or one whose size word is under 44, turns the slot off and answers 1. A bad index
// or unreadable memory answers 0 and leaves the slot as it was.
int OXEL_CALL SetLight(ModHandle* handle, int index, const ModelLight* light) {
    return Operation::Run("a mod's call of SetLight", handle, 0, LastError::Clear, [&] {
        if (index < 0 || index >= kLights) return 0;
        Kept& state = State();
        bool on = false;
        if (light != nullptr) {
            // The size word has to be readable before it can be looked at; the full 44 bytes are
            // tested only once that word promises them.
            if (!Memory::IsCommitted(light, sizeof(uint32_t))) return 0;
            if (light->size >= kLightRecordSize) {
                if (!Memory::IsCommitted(light, kLightRecordSize)) return 0;
                std::memcpy(&state.lights[index], light, kLightRecordSize);
                on = true;
            }
        }
        state.enabled[index] = on;
        state.anyOn = false;
        // Goes over all the slots, since turning one light off must not clear the flag while
        // another is still on.
        for (const bool enabled : state.enabled) state.anyOn = state.anyOn || enabled;
        return 1;
    });
}

uint32_t OXEL_CALL SetAmbient(ModHandle* handle, uint32_t argb) {
    return Operation::Run("a mod's call of SetAmbient", handle, 0u, LastError::Clear, [&] {
        State().ambient = argb;
        return argb;
    });
}

uint32_t OXEL_CALL GetAmbient(ModHandle* handle) {
    return Operation::Run("a mod's call of GetAmbient", handle, ModelLights::kDefaultAmbient,
                          LastError::Clear, [] { return State().ambient; });
}

}  // namespace

namespace ModelLights {

uint32_t Tint() { return State().tint; }

bool AnyLightOn() { return State().anyOn; }

// With record 0xFF804020 and tint 0xFF808080 the bytes give FF, 40, 20 and 10, so the result is
// 0xFF402010.
uint32_t Effective(uint32_t recordColour) {
    const uint32_t tint = State().tint;
    if (!IsColour(recordColour)) return IsColour(tint) ? tint : kNoTint;
    if (!IsColour(tint)) return recordColour;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Dividing by 255 and not 256 lets an FF byte in the tint leave the record's byte
        // unchanged; the division rounds down.
        const uint32_t mixed = ((recordColour >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255;
        out |= mixed << shift;
    }
    return out;
}

void ApplyTint(uint32_t colour, bool textured, TintStates& states) {
    void* device = Device();
    if (!HasStates(device)) return;
    // Only the first call of a draw saves, so later calls with other colours do not overwrite the
    // states from before the draw.
    if (!states.saved) SaveTint(device, states);
    // A record without colour may follow a tinted one in the same draw, so the earlier tint has to
    // be taken off the stages and not just left alone.
    if (!IsColour(colour)) {
        Stage(device, 0, TextureStage::ColorArg1, Arg::Texture);
        Stage(device, 1, TextureStage::ColorOp, Op::Disable);
        Stage(device, 1, TextureStage::AlphaOp, Op::Disable);
        return;
    }
    Render(device, RenderState::TextureFactor, colour);
    // Without a texture the factor itself is stage 0's first argument, and stage 1 is switched
    // off.
    if (!textured) {
        Stage(device, 0, TextureStage::ColorArg1, Arg::TFactor);
        Stage(device, 1, TextureStage::ColorOp, Op::Disable);
        return;
    }
    // Stage 0 passes the texture on and stage 1 multiplies its colour by the factor. Alpha goes
    // through stage 1 unchanged, so the tint's top byte does not scale it.
    Stage(device, 0, TextureStage::ColorArg1, Arg::Texture);
    Stage(device, 1, TextureStage::ColorArg1, Arg::Current);
    Stage(device, 1, TextureStage::ColorArg2, Arg::TFactor);
    Stage(device, 1, TextureStage::ColorOp, Op::Modulate);
    Stage(device, 1, TextureStage::AlphaArg1, Arg::Current);
    Stage(device, 1, TextureStage::AlphaOp, Op::SelectArg1);
}

// Does nothing when no ApplyTint saved anything, so it can follow a draw that was never tinted.
void UndoTint(const TintStates& states) {
    void* device = Device();
    if (!states.saved || !HasStates(device)) return;
    if (!states.readable) {
        Stage(device, 0, TextureStage::ColorArg1, Arg::Texture);
        Stage(device, 1, TextureStage::ColorOp, Op::Disable);
        Stage(device, 1, TextureStage::AlphaOp, Op::Disable);
        return;
    }
    Render(device, RenderState::TextureFactor, states.factor);
    for (size_t i = 0; i < kTintStages.size(); ++i) {
        Stage(device, kTintStages[i].stage, kTintStages[i].type, states.stages[i]);
    }
}

// GetRenderState is asked for as well, because LightsOn reads states back for its log line. If one
// method is missing, nothing is changed.
void ApplyLights(bool on) {
    void* device = Device();
    if (device == nullptr ||
        !DeviceCalls::HasMethods(device, {Device8::SetRenderState, Device8::GetRenderState,
                                          Device8::SetMaterial, Device8::SetLight,
                                          Device8::LightEnable})) {
        return;
    }
    if (on) {
        LightsOn(device);
        return;
    }
    for (uint32_t i = 0; i < kLights; ++i) {
        DeviceCalls::Invoke<int32_t>(device, Device8::LightEnable, i, 0);
    }
    Render(device, RenderState::Lighting, 0);
}

void FillSlots(MmdInterface& table) {
    table.SetTint = &SetTint;
    table.GetTint = &GetTint;
    table.CountLights = &CountLights;
    table.SetLight = &SetLight;
    table.SetAmbient = &SetAmbient;
    table.GetAmbient = &GetAmbient;
}

// The log flag outlives the reset, so a later install does not write the light line again.
void Forget() {
    const bool logged = State().stateLogged;
    State() = Kept{};
    State().stateLogged = logged;
}

}  // namespace ModelLights
