// Every shader the loader made, kept with its tokens so that it can be made again on each new
// or reset device. Ids come from one counter from 1, shared by vertex and pixel shaders and
// never reused; a failed creation uses one up too.
#pragma once

#include <cstdint>
#include <vector>

#include "api/OxelHost.h"

struct ShaderRecord {
    ModHandle* owner = nullptr;  // null for the built-ins, which are the loader's own
    int32_t id = 0;
    uint8_t pixel = 0;
    uint8_t builtIn = 0;
    int32_t builtInType = -1;  // 0 the vertex shader, 1 and 2 the pixel shaders
    uint32_t handle = 0;       // on the current device; 0 while the shader is not on it
    std::vector<uint32_t> tokens;       // the whole stream, its end word included
    std::vector<uint32_t> declaration;  // vertex shaders; empty: the default one
};

namespace Shader {

// A record made on the current device and kept: its id, or 0 (no device, no tokens, or the
// device refused it). tokens and declaration are words already bounded and read.
int32_t Create(ModHandle* owner, bool pixel, const uint32_t* tokens, int count,
               const uint32_t* declaration, int declarationCount, bool builtIn, int32_t type);
// The record's shader made on device; its handle is 0 when that fails (logged).
bool CreateOnDevice(ShaderRecord& record, void* device);
// Which instruction of a refused vertex shader the device will not take, told in the log.
void ExplainRefusal(const ShaderRecord& record, void* device);

// The built-in shader's id, made on first request and kept until shutdown; 0 for an unknown
// type or when it cannot be made now.
int32_t Builtin(bool pixel, int32_t type);
// The record with that id and kind, or null.
const ShaderRecord* Find(int32_t id, bool pixel);
// Deletes the caller's record with that id and kind from the device and the list; false when
// it has none (another mod's and the built-ins are not the caller's).
bool Delete(ModHandle* caller, int32_t id, bool pixel);

// Created and reset: every record made again, in order, on the device. Lost and released:
// every handle zeroed.
void OnDeviceEvent(DeviceEvent event, void* device);
// Each of the mod's records deleted from the device and erased.
void DropMod(ModHandle& handle);
// Every record deleted from the device (when there is one) and destroyed.
void DeleteAll();

}  // namespace Shader
