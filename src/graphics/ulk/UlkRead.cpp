// A mod's load of a ULK1 image: the parse, the geometry built under the mod's handle, and the
// model handed to the model list. Every refusal is one WARN line and leaves nothing behind.
#include <utility>

#include "core/log/Log.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/ulk/UlkModels.h"
#include "graphics/ulk/UlkReader.h"

int32_t UlkReader::Read(ModHandle* owner, const char* name, const uint8_t* image,
                        uint32_t length) {
    if (!ModHandle::IsValid(owner)) return 0;
    ModError::Clear(owner);

    UlkReader reader(image, length);
    if (const char* reason = reader.Walk()) {
        Log::Write(LogLevel::Warn, "ulk: '%s' %s", name == nullptr ? "?" : name, reason);
        return 0;
    }
    UlkModel model;
    model.owner = owner;
    model.sourceName = name == nullptr ? "" : name;
    reader.ReadRecords(model);
    if (const char* reason = reader.CheckGeometry(model)) {
        Log::Write(LogLevel::Warn, "ulk: '%s' %s", model.sourceName.c_str(), reason);
        return 0;
    }
    model.number = UlkModels::NextNumber();
    reader.BuildMeshes(owner, model, MmdCapability::Table());
    if (model.meshes.empty()) {
        Log::Write(LogLevel::Warn, "ulk: '%s' built no meshes at all", model.sourceName.c_str());
        return 0;
    }
    const int32_t parts = int32_t(model.parts.size());
    const int32_t meshes = int32_t(model.meshes.size());
    const int32_t triangles = model.triangleTotal;
    const std::string source = model.sourceName;
    const int32_t number = UlkModels::Add(std::move(model));
    Log::Write(LogLevel::Info, "ulk: '%s' %d part(s), %d mesh(es), %d triangle(s)",
               source.c_str(), parts, meshes, triangles);
    return number;
}
