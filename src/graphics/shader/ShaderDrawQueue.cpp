// The queue's draw: the order, the device states around it, and per item the model's buffers,
// the blend, the colour, the constants, the matrices and the textures, each set only when it
// changes from the item before.
#include "graphics/shader/ShaderDrawQueue.h"

#include <algorithm>
#include <tuple>

#include "core/hooks/D3d8.h"
#include "core/memory/CommittedMemory.h"
#include "graphics/mmd/ModelDrawing.h"
#include "graphics/shader/ShaderDevice.h"
#include "graphics/textures/TextureSnapshot.h"
#include "platform/D3d8Interface.h"

namespace ShaderDrawQueue {

namespace {

namespace Device8 = D3d8Interface::Device8;
namespace Texture8 = D3d8Interface::Texture8;

// Order leaves out an item that gives a smaller size, so it is neither drawn nor counted.
constexpr uint32_t kItemSize = 96;

namespace RenderState = D3d8Interface::RenderState;
namespace Blend = D3d8Interface::Blend;
namespace Transform = D3d8Interface::Transform;


// Shared by all draws and kept between them; a negative register means that value is not uploaded.
Registers settings;
// The queue holds its own reference from creation until ReleaseWhiteTexture.
void* whiteTexture = nullptr;

// Unlike ShaderDevice::Call this does not look at the slot first, so texture has to be a live
// texture object.
template <typename... Arguments>
int32_t CallTexture(void* texture, uint32_t slot, Arguments... arguments) {
    return DeviceCalls::Invoke<int32_t>(texture, slot, arguments...);
}

void ReleaseTexture(void* texture) {
    if (texture != nullptr) CallTexture(texture, Texture8::Release);
}

// Made on first need; null when the device will not make or lock it (tried again next time).
void* WhiteTexture(const ShaderDevice& device) {
    // The cached texture is returned without asking the device, so it has to be dropped when the
    // device goes; OnDeviceEvent does that.
    if (whiteTexture != nullptr) return whiteTexture;
    void* texture = nullptr;
    // The fallback -1 makes an empty slot look like a failed call, so both end in null.
    if (device.Call(Device8::CreateTexture, -1, 1u, 1u, 1u, 0u, D3d8Interface::Format::A8R8G8B8,
                    D3d8Interface::Pool::Managed, &texture) < 0 ||
        texture == nullptr) {
        return nullptr;
    }
    // Laid out like D3DLOCKED_RECT, which LockRect fills in.
    struct LockedRect {
        int32_t pitch;
        void* bits;
    } locked{};
    if (CallTexture(texture, Texture8::LockRect, 0u, &locked, static_cast<void*>(nullptr), 0u) <
            0 ||
        locked.bits == nullptr) {
        // Released before leaving, since whiteTexture does not hold it yet and nothing else would
        // free it.
        ReleaseTexture(texture);
        return nullptr;
    }
    *static_cast<uint32_t*>(locked.bits) = 0xFFFFFFFFu;
    CallTexture(texture, Texture8::UnlockRect, 0u);
    whiteTexture = texture;
    return whiteTexture;
}

using Matrix = float[16];

// Row-major product a * b. out must be neither a nor b, because it is written while both are still
// being read.
void Multiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = sum;
        }
    }
}

// Puts each column of m into a row, so that one constant register holds what a dp4 with the row
// vector needs. out must not be m.
void Transpose(const float* m, float* out) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m[c * 4 + r];
    }
}

// Blend -1 and every value past 3 draw as alpha blending.
int32_t BlendState(int32_t blend) {
    // 0 is opaque, 2 additive and 3 multiplying; -1 and 7 both become 1.
    return blend == 0 || blend == 2 || blend == 3 ? blend : 1;
}

void ApplyBlend(const ShaderDevice& device, int32_t blend) {
    const auto set = [&](uint32_t state, uint32_t value) {
        device.Call(Device8::SetRenderState, -1, state, value);
    };
    // The blend factors are left as they are, since they have no effect while blending is off.
    if (blend == 0) {
        set(RenderState::AlphaBlendEnable, 0);
        set(RenderState::ZWriteEnable, 1);
        return;
    }
    set(RenderState::AlphaBlendEnable, 1);
    set(RenderState::ZWriteEnable, blend == 2 ? 0 : 1);
    // Additive items add their alpha-weighted colour to the target and write no depth, so they do
    // not hide what is drawn after them. Blend 3 multiplies the target by the source colour.
    if (blend == 2) {
        set(RenderState::SrcBlend, Blend::SrcAlpha);
        set(RenderState::DestBlend, Blend::One);
    } else if (blend == 3) {
        set(RenderState::SrcBlend, Blend::DestColor);
        set(RenderState::DestBlend, Blend::Zero);
    } else {
        set(RenderState::SrcBlend, Blend::SrcAlpha);
        set(RenderState::DestBlend, Blend::InvSrcAlpha);
    }
}

// A mod's constant block must fit the registers and be readable whole. The sort puts items of
// one block side by side, so each block is looked at once.
class BlockCheck {
public:
    bool Readable(const DrawItem& item) {
        if (!checked_ || item.constants != pointer_ || item.firstConstant != first_ ||
            item.constantCount != count_) {
            checked_ = true;
            pointer_ = item.constants;
            first_ = item.firstConstant;
            count_ = item.constantCount;
            // The count is tested first so that the subtraction cannot go below zero, and first_ +
            // count_ is never formed, so it cannot overflow. A register is four floats, hence 16
            // bytes each. The caller has already ruled out a negative start and a count below 1.
            ok_ = count_ <= kVertexRegisters && first_ <= kVertexRegisters - count_ &&
                  Memory::IsCommitted(pointer_, static_cast<size_t>(count_) * 16);
        }
        return ok_;
    }

private:
    // Keeps the first call from being answered out of the initial values.
    bool checked_ = false;
    const float* pointer_ = nullptr;
    int32_t first_ = 0;
    int32_t count_ = 0;
    bool ok_ = false;
};

// Walks the items in the order Order gives and returns how many were drawn. The locals remember
// what the last drawn item set on the device, so a state is sent again only on a change. With
// checkConstants, an item whose block fails BlockCheck is skipped whole.
int Run(const DrawItem* items, int count, bool checkConstants) {
    if (items == nullptr || count <= 0) return 0;
    const ShaderDevice device(D3d8::Device());
    // Checked before any state is touched: without one of these four methods nothing could be
    // drawn.
    if (!device.Has(Device8::SetRenderState) || !device.Has(Device8::SetStreamSource) ||
        !device.Has(Device8::SetIndices) || !device.Has(Device8::DrawIndexedPrimitive)) {
        return 0;
    }
    std::vector<uint32_t> order;
    Order(items, count, order);

    Matrix view{}, projection{}, viewProjection{};
    // Stays false when no register is set or either transform cannot be read; the items are then
    // drawn without this upload.
    bool uploadWvp = false;
    if (settings.worldViewProjection >= 0 && device.Has(Device8::GetTransform) &&
        device.Call(Device8::GetTransform, -1, Transform::View, &view[0]) >= 0 &&
        device.Call(Device8::GetTransform, -1, Transform::Projection, &projection[0]) >= 0) {
        Multiply(view, projection, viewProjection);
        uploadWvp = true;
    }

    device.Call(Device8::SetRenderState, -1, RenderState::Lighting, 0u);
    device.Call(Device8::SetRenderState, -1, RenderState::ZEnable, 1u);
    device.Call(Device8::SetRenderState, -1, RenderState::CullMode, D3d8Interface::Cull::None);
    // GetTexture adds a reference to what it returns, so keptTexture has to be released after it
    // is bound again.
    void* keptTexture = nullptr;
    const bool kept = device.Call(Device8::GetTexture, -1, 0u, &keptTexture) >= 0;

    ModelDrawing::DrawInfo info;
    // first stays true until an item has passed every check, so the first one drawn sends all its
    // states even when items before it were skipped.
    bool first = true, modelOk = false;
    int32_t model = 0, blend = 0;
    uint32_t colour = 0;
    const float* constants = nullptr;
    BlockCheck blockCheck;
    void* bound = nullptr;
    bool anyBound = false;
    int drawn = 0;
    for (size_t n = 0; n < order.size(); ++n) {
        const DrawItem& item = items[order[n]];
        // The lookup's outcome is kept in modelOk, so further items of a model that cannot be
        // drawn are skipped without asking again. The sort makes runs of one model likely.
        if (n == 0 || item.model != model) {
            model = item.model;
            modelOk = ModelDrawing::GetDrawInfo(static_cast<uint32_t>(model), info);
            if (modelOk) {
                device.Call(Device8::SetStreamSource, -1, 0u, info.vertexBuffer, info.stride);
                device.Call(Device8::SetIndices, -1, info.indexBuffer, 0u);
            }
        }
        if (!modelOk) continue;
        const bool hasBlock =
            item.constants != nullptr && item.constantCount > 0 && item.firstConstant >= 0;
        // Skipped before any of the item's states are set, so the remembered blend, colour and
        // constants still describe the last item drawn.
        if (checkConstants && hasBlock && !blockCheck.Readable(item)) continue;
        // Compared after mapping, so going from -1 to 1 sends nothing.
        if (first || BlendState(item.blend) != BlendState(blend)) {
            ApplyBlend(device, BlendState(item.blend));
        }
        blend = item.blend;
        if ((first || item.colour != colour) && settings.colour >= 0) {
            // Colour 0 stands for opaque white. The ARGB bytes go up as red, green, blue, alpha:
            // 0x80FF0000 becomes 1, 0, 0 and about 0.5.
            const uint32_t argb = item.colour == 0 ? 0xFFFFFFFFu : item.colour;
            const float rgba[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                                   (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f};
            device.Call(Device8::SetVertexShaderConstant, -1,
                        static_cast<uint32_t>(settings.colour), &rgba[0], 1u);
        }
        colour = item.colour;
        if ((first || item.constants != constants) && hasBlock) {
            device.Call(Device8::SetVertexShaderConstant, -1,
                        static_cast<uint32_t>(item.firstConstant), item.constants,
                        static_cast<uint32_t>(item.constantCount));
        }
        constants = item.constants;
        first = false;
        Matrix transposed;
        if (uploadWvp) {
            // The world matrix belongs to the item, so this product is made for each one, while
            // view times projection was made once before the loop.
            Matrix wvp;
            Multiply(item.world, viewProjection, wvp);
            Transpose(wvp, transposed);
            device.Call(Device8::SetVertexShaderConstant, -1,
                        static_cast<uint32_t>(settings.worldViewProjection), &transposed[0], 4u);
        }
        if (settings.world >= 0) {
            Transpose(item.world, transposed);
            device.Call(Device8::SetVertexShaderConstant, -1,
                        static_cast<uint32_t>(settings.world), &transposed[0], 4u);
        }
        // When this is null, each range below falls back to the model's own texture.
        const GameTexture* given = TextureSnapshot::Resolve(item.texture);
        for (const ModelDrawing::DrawRange& range : info.ranges) {
            // A given texture replaces those of all ranges. White steps in when the chosen one has
            // no device texture, and if white cannot be made either, the range is drawn with what
            // is already bound.
            void* texture = given != nullptr ? given->deviceTexture : range.texture;
            if (texture == nullptr) texture = WhiteTexture(device);
            if (texture != nullptr && (!anyBound || texture != bound)) {
                device.Call(Device8::SetTexture, -1, 0u, texture);
                bound = texture;
                anyBound = true;
            }
            device.Call(Device8::DrawIndexedPrimitive, -1,
                        D3d8Interface::Primitive::TriangleList, 0u,
                        static_cast<uint32_t>(info.vertexCount), range.firstIndex,
                        static_cast<uint32_t>(range.triangles));
        }
        ++drawn;
    }
    // After a blended last item the device goes back to opaque drawing with depth writes. An
    // opaque last item has left it so already.
    if (!first && BlendState(blend) != 0) {
        device.Call(Device8::SetRenderState, -1, RenderState::AlphaBlendEnable, 0u);
        device.Call(Device8::SetRenderState, -1, RenderState::ZWriteEnable, 1u);
    }
    if (kept) {
        // Bound before our reference is released, so the texture cannot be freed between the two
        // calls.
        device.Call(Device8::SetTexture, -1, 0u, keptTexture);
        ReleaseTexture(keptTexture);
    }
    return drawn;
}

}  // namespace

// Takes the constant blocks unchecked, so the caller has to make sure that each is readable and
// fits the registers.
int Draw(const DrawItem* items, int count) { return Run(items, count, false); }

int DrawChecked(const DrawItem* items, int count) { return Run(items, count, true); }

// Fills order with indices into items and leaves the items themselves where they are. count must
// not be negative, which Run has ruled out. Blends 2, 0, 1, 0 with all else equal give the order
// 1, 3, 2, 0. The result is shorter than count when items were left out for their size.
void Order(const DrawItem* items, int count, std::vector<uint32_t>& order) {
    // The keys side by side, the index last so that a plain sort keeps equal items in order.
    struct Key {
        // Compared first, so opaque items come before the blended ones, which mix with what is
        // already in the target.
        int32_t blend;
        uintptr_t constants;
        uint32_t model;
        uintptr_t texture;
        uint32_t colour;
        // Makes every key distinct, so std::sort, which is not stable, still gives one fixed
        // order.
        uint32_t index;
        bool operator<(const Key& other) const {
            return std::tie(blend, constants, model, texture, colour, index) <
                   std::tie(other.blend, other.constants, other.model, other.texture,
                            other.colour, other.index);
        }
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const DrawItem& item = items[i];
        if (item.size < kItemSize) continue;
        keys.push_back({item.blend, reinterpret_cast<uintptr_t>(item.constants),
                        static_cast<uint32_t>(item.model),
                        reinterpret_cast<uintptr_t>(item.texture), item.colour,
                        static_cast<uint32_t>(i)});
    }
    std::sort(keys.begin(), keys.end());
    order.clear();
    for (const Key& key : keys) order.push_back(key.index);
}

// Refers to the live settings, so later changes show through it.
const Registers& Settings() { return settings; }

bool SetMatrixRegisters(int32_t worldViewProjection, int32_t world) {
    // A matrix fills four registers, so 92 is the last start that fits, taking c92 to c95. Both
    // are checked before either is stored, so a refused call changes nothing.
    if (worldViewProjection > 92 || world > 92) return false;
    settings.worldViewProjection = worldViewProjection < 0 ? -1 : worldViewProjection;
    settings.world = world < 0 ? -1 : world;
    return true;
}

bool SetColourRegister(int32_t reg) {
    // The colour takes a single register, so the last one is allowed too.
    if (reg >= kVertexRegisters) return false;
    settings.colour = reg < 0 ? -1 : reg;
    return true;
}

void ReleaseWhiteTexture() {
    void* texture = whiteTexture;
    // Cleared before the release, so a second call does nothing and the next WhiteTexture makes a
    // new one.
    whiteTexture = nullptr;
    ReleaseTexture(texture);
}

void OnDeviceEvent(DeviceEvent event, void*) {
    // No other event needs work here, since the texture is made again when a draw next needs it.
    if (event == OXEL_DEVICE_RELEASED) ReleaseWhiteTexture();
}

}  // namespace ShaderDrawQueue
