// The device's fixed-function state (transforms, material, lights), its buffered draws and its
// vertex and pixel shaders.
#include "Direct3DObjects.h"
#include <algorithm>

#include "Direct3DShaders.h"

namespace Standin::Direct3D {

namespace {

// The device's fixed-function state, copied first when a draw still shares it.
FixedFunction& OwnFixed(DeviceRecord& record) {
    // A device that has set nothing yet has no state at all, so the first setter to arrive builds
    // a default one.
    if (!record.fixed) {
        record.fixed = std::make_shared<const FixedFunction>();
    } else if (record.fixed.use_count() > 1) {
        // A use count above one means a recorded draw holds this same state, so the change goes
        // into a copy and the draw keeps the values it was made with.
        record.fixed = std::make_shared<const FixedFunction>(*record.fixed);
    }
    // By now the record holds the only reference, so a write through the result reaches no
    // recorded draw. The result is for immediate use: once a draw shares the state, a setter has
    // to come through here again.
    return const_cast<FixedFunction&>(*record.fixed);
}

// Row-major product a × b, with row r, column c at r * 4 + c. The result must start at zero
// because the inner loop adds into it: out[6] gathers a[4]*b[2] + a[5]*b[6] + a[6]*b[10] +
// a[7]*b[14].
Matrix Multiplied(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
        }
    }
    return out;
}

__attribute__((stdcall)) Result DeviceSetTransform(void* object, uint32_t which,
                                                   const float* matrix) {
    // Counted before the arguments are checked, here and in the methods below, so refused calls
    // are in the totals too.
    Count(Interface::Device8, Device8::SetTransform);
    DeviceObject* device = AsDevice(object);
    // Refused before OwnFixed runs, so a bad call neither creates nor copies any state.
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    Matrix m;
    std::copy(matrix, matrix + 16, m.begin());
    OwnFixed(device->record).transforms[which] = m;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetTransform(void* object, uint32_t which, float* matrix) {
    Count(Interface::Device8, Device8::GetTransform);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    // Read without OwnFixed, so a query never creates or copies the state; a device with none
    // answers from a temporary default. The result is held by value because that temporary ends
    // with this statement.
    const Matrix m = device->record.fixed ? device->record.fixed->Transform(which)
                                          : FixedFunction{}.Transform(which);
    std::copy(m.begin(), m.end(), matrix);
    return D3d8::kOk;
}

// The transform becomes matrix × transform, as Direct3D 8 multiplies.
__attribute__((stdcall)) Result DeviceMultiplyTransform(void* object, uint32_t which,
                                                        const float* matrix) {
    Count(Interface::Device8, Device8::MultiplyTransform);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || matrix == nullptr) return D3d8::kInvalidCall;
    Matrix m;
    std::copy(matrix, matrix + 16, m.begin());
    FixedFunction& fixed = OwnFixed(device->record);
    // The product is complete before the slot is overwritten. With Direct3D's row vectors the new
    // matrix acts first: if the slot moves x by 5 and the caller passes a scale by 2, x = 1
    // becomes 2 and then 7.
    fixed.transforms[which] = Multiplied(m, fixed.Transform(which));
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetMaterial(void* object, const Material8* material) {
    Count(Interface::Device8, Device8::SetMaterial);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || material == nullptr) return D3d8::kInvalidCall;
    OwnFixed(device->record).material = *material;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetMaterial(void* object, Material8* material) {
    Count(Interface::Device8, Device8::GetMaterial);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || material == nullptr) return D3d8::kInvalidCall;
    *material = device->record.fixed ? device->record.fixed->material : Material8{};
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetLight(void* object, uint32_t index, const Light8* light) {
    Count(Interface::Device8, Device8::SetLight);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || light == nullptr) return D3d8::kInvalidCall;
    // Only the light's values are stored; whether it is on is the separate flag that
    // DeviceLightEnable keeps.
    OwnFixed(device->record).lights[index] = *light;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceLightEnable(void* object, uint32_t index, int32_t on) {
    Count(Interface::Device8, Device8::LightEnable);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // Any nonzero value turns the light on. No check asks whether the index was given to
    // DeviceSetLight, so the two calls may come in either order.
    OwnFixed(device->record).enabled[index] = on != 0;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceGetLightEnable(void* object, uint32_t index, int32_t* on) {
    Count(Interface::Device8, Device8::GetLightEnable);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr || on == nullptr) return D3d8::kInvalidCall;
    *on = 0;
    if (device->record.fixed) {
        // Looked up with find because the state is const here and may be shared with draws; an
        // index never enabled or disabled reads as off.
        const auto found = device->record.fixed->enabled.find(index);
        *on = found != device->record.fixed->enabled.end() && found->second ? 1 : 0;
    }
    return D3d8::kOk;
}

// Tells whether a pointer is one of the world's own buffers and of the wanted kind, vertex or
// index. It compares addresses only and never follows the caller's pointer, so an unknown one
// simply answers false.
bool IsBuffer(void* object, bool vertices) {
    for (const auto& owned : TheWorld().buffers) {
        if (owned.get() == object) return owned->vertices == vertices;
    }
    return false;
}

__attribute__((stdcall)) Result DeviceSetStreamSource(void* object, uint32_t stream, void* buffer,
                                                      uint32_t stride) {
    Count(Interface::Device8, Device8::SetStreamSource);
    DeviceObject* device = AsDevice(object);
    // Stream 0 is the only one the record has room for, so any other number is refused.
    if (device == nullptr || stream != 0) return D3d8::kInvalidCall;
    // Null is accepted and unbinds the stream, after which DeviceDrawIndexedPrimitive refuses to
    // draw. An index buffer here is refused and the earlier binding stays.
    if (buffer != nullptr && !IsBuffer(buffer, true)) return D3d8::kInvalidCall;
    device->record.stream = buffer;
    // The stride is taken as it comes; a zero is caught at the draw.
    device->record.streamStride = stride;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceSetIndices(void* object, void* buffer, uint32_t base) {
    Count(Interface::Device8, Device8::SetIndices);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // The false asks for an index buffer, so a vertex buffer is refused.
    if (buffer != nullptr && !IsBuffer(buffer, false)) return D3d8::kInvalidCall;
    device->record.indices = buffer;
    // Direct3D 8 gives the base vertex along with the indices, not with the draw, so it is kept
    // until the draw needs it.
    device->record.baseVertex = base;
    return D3d8::kOk;
}

// The stream's vertices from the base vertex on, and the u16 indices the primitives use; a
// range outside either buffer is refused, as a debug runtime refuses it.
__attribute__((stdcall)) Result DeviceDrawIndexedPrimitive(void* object, uint32_t type,
                                                           uint32_t minIndex, uint32_t vertexCount,
                                                           uint32_t startIndex, uint32_t count) {
    Count(Interface::Device8, Device8::DrawIndexedPrimitive);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    const DeviceRecord& record = device->record;
    // These casts rely on DeviceSetStreamSource and DeviceSetIndices, which store only null or a
    // pointer IsBuffer found among the world's buffers.
    const auto* stream = static_cast<const StreamBuffer*>(record.stream);
    const auto* indices = static_cast<const StreamBuffer*>(record.indices);
    const uint32_t stride = record.streamStride;
    if (stream == nullptr || indices == nullptr || stride == 0) return D3d8::kInvalidCall;
    // Widened before multiplying, so a large base vertex cannot wrap in 32 bits. A base vertex of
    // 10 with a stride of 32 starts 320 bytes in.
    const uint64_t first = uint64_t{record.baseVertex} * stride;
    const uint64_t vertexBytes = uint64_t{minIndex + vertexCount} * stride;
    // Each index is two bytes, so a start index of 6 begins 12 bytes in; six indices from there
    // take 12 bytes more.
    const uint64_t indexFirst = uint64_t{startIndex} * 2;
    const uint64_t indexBytes = uint64_t{VertexCount(type, count)} * 2;
    // A draw that would use no indices is refused as well. A range that ends exactly at a buffer's
    // end passes.
    if (indexBytes == 0 || first + vertexBytes > stream->bytes.size() ||
        indexFirst + indexBytes > indices->bytes.size()) {
        return D3d8::kInvalidCall;
    }
    const uint8_t* vertexData = stream->bytes.data() + first;
    const uint8_t* indexData = indices->bytes.data() + indexFirst;
    // The vertices handed over begin at the base vertex, not at minIndex, so the indices fit them
    // unchanged; that is why the count includes minIndex, and 4 with 8 vertices passes 12. The
    // index bytes are within the buffer's size by now, so the cast to size_t loses nothing.
    return Record(object, type, count, minIndex + vertexCount, vertexData, stride, indexData,
                  static_cast<size_t>(indexBytes));
}

__attribute__((stdcall)) Result DeviceSetVertexShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::SetVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // The false picks the vertex side throughout Shaders, and true the pixel side. An even handle
    // is an FVF and is bound without a lookup.
    return Shaders::Set(device->record, false, handle);
}

__attribute__((stdcall)) Result DeviceCreateVertexShader(void* object, const uint32_t* declaration,
                                                         const uint32_t* tokens,
                                                         uint32_t* handle, uint32_t) {
    Count(Interface::Device8, Device8::CreateVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // Shaders::Create does the null checks on the three pointers and zeroes the handle on refusal.
    // The method's last argument is ignored but must stay in the signature, since a stdcall
    // routine removes its own arguments.
    return Shaders::Create(device->record, false, declaration, tokens, handle);
}

__attribute__((stdcall)) Result DeviceDeleteVertexShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::DeleteVertexShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Delete(device->record, false, handle);
}

__attribute__((stdcall)) Result DeviceSetVertexShaderConstant(void* object, uint32_t first,
                                                              const void* data, uint32_t count) {
    Count(Interface::Device8, Device8::SetVertexShaderConstant);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // The range and the null check on data are left to SetConstants; first and count are in
    // registers of four floats, not in bytes.
    return Shaders::SetConstants(device->record, false, first, data, count);
}

__attribute__((stdcall)) Result DeviceCreatePixelShader(void* object, const uint32_t* tokens,
                                                        uint32_t* handle) {
    Count(Interface::Device8, Device8::CreatePixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    // A pixel shader has no declaration, and Create asks for one only on the vertex side.
    return Shaders::Create(device->record, true, nullptr, tokens, handle);
}

__attribute__((stdcall)) Result DeviceSetPixelShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::SetPixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Set(device->record, true, handle);
}

__attribute__((stdcall)) Result DeviceGetPixelShader(void* object, uint32_t* handle) {
    Count(Interface::Device8, Device8::GetPixelShader);
    DeviceObject* device = AsDevice(object);
    // The answer is the number last bound, even if that shader has since been deleted, because
    // Delete leaves the binding alone.
    if (device == nullptr || handle == nullptr) return D3d8::kInvalidCall;
    *handle = device->record.pixelShader;
    return D3d8::kOk;
}

__attribute__((stdcall)) Result DeviceDeletePixelShader(void* object, uint32_t handle) {
    Count(Interface::Device8, Device8::DeletePixelShader);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::Delete(device->record, true, handle);
}

__attribute__((stdcall)) Result DeviceSetPixelShaderConstant(void* object, uint32_t first,
                                                             const void* data, uint32_t count) {
    Count(Interface::Device8, Device8::SetPixelShaderConstant);
    DeviceObject* device = AsDevice(object);
    if (device == nullptr) return D3d8::kInvalidCall;
    return Shaders::SetConstants(device->record, true, first, data, count);
}

__attribute__((stdcall)) Result DeviceGetVertexShader(void* object, uint32_t* handle) {
    Count(Interface::Device8, Device8::GetVertexShader);
    DeviceObject* device = AsDevice(object);
    // The value may be an FVF or a shader's handle; bit 0 tells the caller which.
    if (device == nullptr || handle == nullptr) return D3d8::kInvalidCall;
    *handle = device->record.vertexShader;
    return D3d8::kOk;
}

}  // namespace

// Put writes by index and does not grow the table, so the table must already have all of Device8's
// slots; slots not named here keep what they held. A routine whose argument count differs from its
// method's fails to compile.
void PutFixedFunctionMethods(std::vector<void*>& table) {
    Put<Interface::Device8, Device8::SetVertexShader>(table, &DeviceSetVertexShader);
    Put<Interface::Device8, Device8::GetVertexShader>(table, &DeviceGetVertexShader);
    Put<Interface::Device8, Device8::CreateVertexShader>(table, &DeviceCreateVertexShader);
    Put<Interface::Device8, Device8::DeleteVertexShader>(table, &DeviceDeleteVertexShader);
    Put<Interface::Device8, Device8::SetVertexShaderConstant>(table, &DeviceSetVertexShaderConstant);
    Put<Interface::Device8, Device8::CreatePixelShader>(table, &DeviceCreatePixelShader);
    Put<Interface::Device8, Device8::SetPixelShader>(table, &DeviceSetPixelShader);
    Put<Interface::Device8, Device8::GetPixelShader>(table, &DeviceGetPixelShader);
    Put<Interface::Device8, Device8::DeletePixelShader>(table, &DeviceDeletePixelShader);
    Put<Interface::Device8, Device8::SetPixelShaderConstant>(table, &DeviceSetPixelShaderConstant);
    Put<Interface::Device8, Device8::SetTransform>(table, &DeviceSetTransform);
    Put<Interface::Device8, Device8::GetTransform>(table, &DeviceGetTransform);
    Put<Interface::Device8, Device8::MultiplyTransform>(table, &DeviceMultiplyTransform);
    Put<Interface::Device8, Device8::SetMaterial>(table, &DeviceSetMaterial);
    Put<Interface::Device8, Device8::GetMaterial>(table, &DeviceGetMaterial);
    Put<Interface::Device8, Device8::SetLight>(table, &DeviceSetLight);
    Put<Interface::Device8, Device8::LightEnable>(table, &DeviceLightEnable);
    Put<Interface::Device8, Device8::GetLightEnable>(table, &DeviceGetLightEnable);
    Put<Interface::Device8, Device8::SetStreamSource>(table, &DeviceSetStreamSource);
    Put<Interface::Device8, Device8::SetIndices>(table, &DeviceSetIndices);
    Put<Interface::Device8, Device8::DrawIndexedPrimitive>(table, &DeviceDrawIndexedPrimitive);
}

}  // namespace Standin::Direct3D
