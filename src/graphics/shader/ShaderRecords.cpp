// The records, their ids and their life on the device.
#include "graphics/shader/ShaderRecords.h"

#include <iterator>

#include "core/hooks/D3d8.h"
#include "core/log/Log.h"
#include "graphics/shader/BuiltinShaders.h"
#include "graphics/shader/ShaderDevice.h"
#include "graphics/shader/ShaderTokens.h"
#include "platform/D3d8Interface.h"

namespace Shader {

namespace {

using D3d8Interface::Device8::CreatePixelShader;
using D3d8Interface::Device8::CreateVertexShader;
using D3d8Interface::Device8::DeletePixelShader;
using D3d8Interface::Device8::DeleteVertexShader;

// In order of creation. Find hands out pointers into this vector, so they hold only until a record
// is added or erased.
std::vector<ShaderRecord> records;
// Starts at 1 so that 0 can mean no shader.
int32_t nextId = 1;

// The device's copy of the record's shader deleted, when both are there.
void DeleteFromDevice(ShaderRecord& record, const ShaderDevice& device) {
    if (device.Get() != nullptr && record.handle != 0) {
        device.Call(record.pixel ? DeletePixelShader : DeleteVertexShader, -1, record.handle);
    }
    // Zeroed even without a device, so a second deletion does nothing.
    record.handle = 0;
}

struct BuiltinStream {
    bool pixel;
    int32_t type;
    const uint32_t* tokens;
    size_t count;
};
// Looked up by kind and type together. The types must stay in step with the values the two
// GetBuiltin operations let through.
constexpr BuiltinStream kBuiltins[] = {
    {false, 0, BuiltinShaders::kVertex, std::size(BuiltinShaders::kVertex)},
    {true, 1, BuiltinShaders::kTextured, std::size(BuiltinShaders::kTextured)},
    {true, 2, BuiltinShaders::kColoured, std::size(BuiltinShaders::kColoured)},
};

}  // namespace

int32_t Create(ModHandle* owner, bool pixel, const uint32_t* tokens, int count,
               const uint32_t* declaration, int declarationCount, bool builtIn, int32_t type) {
    void* device = D3d8::Device();
    if (device == nullptr || tokens == nullptr || count <= 0) return 0;
    ShaderRecord record;
    record.owner = owner;
    // Taken before the device is asked, so ids may have gaps.
    record.id = nextId++;
    record.pixel = pixel ? 1 : 0;
    record.builtIn = builtIn ? 1 : 0;
    record.builtInType = builtIn ? type : -1;
    // Copied, because the shader must be made again on later devices, when the caller's memory may
    // be gone.
    record.tokens.assign(tokens, tokens + count);
    if (!pixel && declaration != nullptr && declarationCount > 0) {
        record.declaration.assign(declaration, declaration + declarationCount);
    }
    // The record joins the list only after the device took it, so a failure leaves the list as it
    // was.
    if (!CreateOnDevice(record, device)) return 0;
    records.push_back(std::move(record));
    // Read from the list because the local record has been moved from.
    return records.back().id;
}

bool CreateOnDevice(ShaderRecord& record, void* device) {
    // Cleared first, so every failing path below leaves the record marked as not on the device.
    record.handle = 0;
    if (device == nullptr || record.tokens.empty()) return false;
    const ShaderDevice calls(device);
    uint32_t handle = 0;
    int32_t result;
    if (record.pixel) {
        result = calls.Call(CreatePixelShader, -1, record.tokens.data(), &handle);
    } else {
        const uint32_t* declaration = record.declaration.empty()
                                          ? ShaderTokens::kDefaultDeclaration
                                          : record.declaration.data();
        result = calls.Call(CreateVertexShader, -1, declaration, record.tokens.data(), &handle,
                            uint32_t{0});
    }
    // A success code alone is not enough: handle 0 is this record's mark for not on the device.
    if (result >= 0 && handle != 0) {
        record.handle = handle;
        return true;
    }
    Log::Write(LogLevel::Warn, "shader: the device refused a %s shader (0x%08lX)",
               record.pixel ? "pixel" : "vertex",
               static_cast<unsigned long>(static_cast<uint32_t>(result)));
    if (!record.pixel) ExplainRefusal(record, device);
    return false;
}

int32_t Builtin(bool pixel, int32_t type) {
    // An existing record wins even while its handle is 0, so repeated requests get the same id. A
    // failed creation leaves no record, and the next request tries again.
    for (const ShaderRecord& record : records) {
        if (record.builtIn && record.pixel == (pixel ? 1 : 0) && record.builtInType == type) {
            return record.id;
        }
    }
    for (const BuiltinStream& stream : kBuiltins) {
        if (stream.pixel == pixel && stream.type == type) {
            return Create(nullptr, pixel, stream.tokens, static_cast<int>(stream.count), nullptr, 0,
                          true, type);
        }
    }
    return 0;
}

const ShaderRecord* Find(int32_t id, bool pixel) {
    for (const ShaderRecord& record : records) {
        if (record.id == id && record.pixel == (pixel ? 1 : 0)) return &record;
    }
    return nullptr;
}

bool Delete(ModHandle* caller, int32_t id, bool pixel) {
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->id != id || it->pixel != (pixel ? 1 : 0)) continue;
        // Built-ins have a null owner, so without the first test a null caller would match them.
        if (it->owner == nullptr || it->owner != caller) return false;
        DeleteFromDevice(*it, ShaderDevice(D3d8::Device()));
        records.erase(it);
        return true;
    }
    return false;
}

void OnDeviceEvent(DeviceEvent event, void* device) {
    if (event == OXEL_DEVICE_CREATED || event == OXEL_DEVICE_RESET) {
        // The event may come without a device; the current one is used then.
        if (device == nullptr) device = D3d8::Device();
        if (records.empty()) return;
        size_t made = 0;
        for (ShaderRecord& record : records) {
            // A record that fails stays in the list with handle 0 and gets another try at the next
            // created or reset event.
            if (CreateOnDevice(record, device)) ++made;
        }
        Log::Write(LogLevel::Info, "shader: %zu of %zu shader(s) made again on the %s device",
                   made, records.size(), event == OXEL_DEVICE_CREATED ? "new" : "reset");
    } else if (event == OXEL_DEVICE_LOST || event == OXEL_DEVICE_RELEASED) {
        // Only forgotten, with no delete call: the old handles must not be passed to a later
        // device. The tokens stay for making the shaders again.
        for (ShaderRecord& record : records) record.handle = 0;
    }
}

void DropMod(ModHandle& handle) {
    const ShaderDevice device(D3d8::Device());
    for (auto it = records.begin(); it != records.end();) {
        if (it->owner != &handle) {
            ++it;
            continue;
        }
        DeleteFromDevice(*it, device);
        // erase answers the next record, so the iterator moves on by itself only for records that
        // are kept.
        it = records.erase(it);
    }
}

void DeleteAll() {
    const ShaderDevice device(D3d8::Device());
    // The built-ins go too. nextId is not set back, so a built-in requested afterwards gets a new
    // id.
    for (ShaderRecord& record : records) DeleteFromDevice(record, device);
    records.clear();
    records.shrink_to_fit();
}

}  // namespace Shader
