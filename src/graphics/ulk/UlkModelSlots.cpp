// The ulk table's model slots: loading from a file or from memory, references and freeing,
// the info records and the finds by name. Only a load sets an error.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/mods/ModError.h"
#include "core/mods/Operation.h"
#include "core/text/ModText.h"
#include "graphics/mmd/MmdCapability.h"
#include "graphics/ulk/UlkFile.h"
#include "graphics/ulk/UlkModels.h"
#include "graphics/ulk/UlkReader.h"
#include "graphics/ulk/UlkSlots.h"

namespace {

// Lets a mod load ULK1 models, count its references to them and read their records back by index
// or by name. Both loads end in UlkReader::Read, which puts the model in the UlkModels list and
// gives its number; the other calls name the model by that number through WithModel. The info
// calls hand out pointers into the model's own strings, so a mod may use them only until the model
// leaves the list. FillModelSlots puts these functions into the table that mods call through.
constexpr size_t kMaxPath = 1024;
constexpr size_t kMaxName = 1024;

// The mod's record when it is there, writable for size bytes and says it holds them; nothing
// is written back to its size word.
template <typename Record>
bool Fillable(Record* out) {
    // The order matters: the size word belongs to the record, so it is read only once the whole
    // record is known to be committed and writable. A larger size passes too, and only the fields
    // known here are then written.
    return out != nullptr &&
           RangeCommitted(out, sizeof(Record), Access::kWritableMask) &&
           out->size >= sizeof(Record);
}

// The first item whose name is exactly the text, -1 when none or the text is unreadable.
template <typename Item>
int32_t FindNamed(const std::vector<Item>& items, const char* name) {
    std::string_view wanted;
    if (ModText::Read(name, kMaxName, wanted) != ModText::Status::Read) return -1;
    // Items are searched in file order, so of two with the same name the lower index wins.
    // UlkReader cuts stored names at 259 bytes, so a longer text matches nothing.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == wanted) return static_cast<int32_t>(i);
    }
    return -1;
}

using UlkSlots::WithModel;

int32_t OXEL_CALL LoadModel(ModHandle* handle, const char* path) {
    return Operation::Register("a mod's call of LoadModel", handle, 0, LastError::Clear, [&] {
        std::string_view text;
        // An empty path stops here as well, which keeps it from matching a model whose sourceName
        // is empty, as a load from memory without a readable name leaves it.
        if (ModText::Read(path, kMaxPath, text) != ModText::Status::Read || text.empty()) {
            return 0;
        }
        // A repeated load by the same mod shares the model: it raises references, gives the old
        // number and needs one more FreeModel before the model goes. The path is compared as text,
        // so two spellings of one file make two models, and another mod always gets a model of its
        // own.
        for (UlkModel& model : UlkModels::List()) {
            if (model.owner == handle && model.sourceName == text) {
                ++model.references;
                return model.number;
            }
        }
        // A string_view need not end in a zero, so the text is copied into a string before c_str()
        // is passed on.
        const std::string name(text);
        std::vector<uint8_t> bytes;
        if (!UlkFile::Load(name.c_str(), bytes)) {
            return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "no model at %s", name.c_str());
        }
        // The image is read in place, so bytes has to live through this call. The names are copied
        // into the model, which does not need the buffer afterwards.
        return UlkReader::Read(handle, name.c_str(), bytes.data(),
                               static_cast<uint32_t>(bytes.size()));
    });
}

int OXEL_CALL FreeModel(ModHandle* handle, int32_t number) {
    return WithModel("a mod's call of FreeModel", handle, number, 0, [&](UlkModel& model) {
        // With references at 2 the first call drops it to 1 and the model stays under its number;
        // the second reaches 0 and goes on to the removal.
        if (--model.references > 0) return 1;
        // The meshes were built, not loaded, so mmd's ReleaseModel would refuse them: they go
        // back through their builder, this mod. Each load names its meshes after its number,
        // so none is another model's; one still drawn by a model in the list stays all the same.
        std::vector<uint32_t> meshes;
        // The ids are copied out first because Erase destroys the model, and the reference to it
        // is dead from then on.
        for (const UlkMesh& mesh : model.meshes) meshes.push_back(mesh.modelId);
        UlkModels::Erase(number);
        // An mmd table of size 0 offers nothing to release through. The model has left the list
        // all the same, so the call still succeeds.
        if (MmdCapability::Table().size == 0) return 1;
        for (const uint32_t id : meshes) {
            // This has to come after Erase: with the freed model still listed, UsesMesh would find
            // each of its ids there and no mesh would be released.
            if (!UlkModels::UsesMesh(id)) MmdCapability::ReleaseBuilt(*handle, id);
        }
        return 1;
    });
}

int OXEL_CALL IsModel(ModHandle* handle, int32_t number) {
    // The body needs no test of its own, since it runs only with a model in hand; otherwise the 0
    // passed to WithModel is the answer.
    return WithModel("a mod's call of IsModel", handle, number, 0, [](UlkModel&) { return 1; });
}

int32_t OXEL_CALL LoadModelFromMemory(ModHandle* handle, const char* name, const void* bytes,
                                      int32_t length) {
    return Operation::Run("a mod's call of LoadModelFromMemory", handle, 0, LastError::Clear,
                          [&] {
        // The sign is tested before the casts, because a length of -1 would turn into 4294967295
        // as an unsigned 32-bit value. Unlike LoadModel, this call searches no list: loading the
        // same bytes twice gives two models with two numbers.
        if (bytes == nullptr || length <= 0 ||
            !RangeCommitted(bytes, static_cast<size_t>(length), Access::kReadMask)) {
            return 0;
        }
        std::string_view text;
        // A name that cannot be read does not refuse the load. The reader gets null instead, shows
        // "?" if the image is malformed, and leaves sourceName empty.
        const bool named = ModText::Read(name, kMaxName, text) == ModText::Status::Read;
        const std::string copy(named ? text : std::string_view());
        return UlkReader::Read(handle, named ? copy.c_str() : nullptr,
                               static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(length));
    });
}

int OXEL_CALL GetModelInfo(ModHandle* handle, int32_t number, UlkModelInfo* out) {
    return WithModel("a mod's call of GetModelInfo", handle, number, 0, [&](UlkModel& model) {
        // A refused record is left untouched, because this test comes before the first write.
        if (!Fillable(out)) return 0;
        out->name = model.name.c_str();
        out->source = model.sourceName.c_str();
        out->partCount = static_cast<int32_t>(model.parts.size());
        out->materialCount = static_cast<int32_t>(model.materials.size());
        out->pointCount = static_cast<int32_t>(model.points.size());
        out->collisionCount = static_cast<int32_t>(model.collisions.size());
        out->vertexTotal = model.vertexTotal;
        out->triangleTotal = model.triangleTotal;
        out->meshCount = static_cast<int32_t>(model.meshes.size());
        std::memcpy(out->headValues, model.headValues, sizeof out->headValues);
        out->scale = model.scale;
        out->valueA = model.valueA;
        out->valueB = model.valueB;
        return 1;
    });
}

int OXEL_CALL GetPartInfo(ModHandle* handle, int32_t number, int32_t index, UlkPartInfo* out) {
    return WithModel("a mod's call of GetPartInfo", handle, number, 0, [&](UlkModel& model) {
        // The index is tested before it is used on the vector, and the record before it is
        // written, so a bad index changes nothing in it.
        if (!UlkSlots::InRange(index, model.parts.size()) || !Fillable(out)) return 0;
        const UlkPart& part = model.parts[index];
        out->name = part.name.c_str();
        out->parent = part.parent;
        std::memcpy(out->pivot, part.pivot, sizeof out->pivot);
        out->flags = part.flags;
        // A part cut into several pieces has several meshes, but the record has room for one id,
        // so the first is given. A part without meshes, or whose first index lies outside the
        // model's list, gets 0.
        const bool meshed = !part.meshes.empty() &&
                            UlkSlots::InRange(part.meshes.front(), model.meshes.size());
        out->model = meshed ? model.meshes[part.meshes.front()].modelId : 0;
        out->layer = part.layer;
        out->hidden = part.hidden ? 1 : 0;
        return 1;
    });
}

int32_t OXEL_CALL FindPart(ModHandle* handle, int32_t number, const char* name) {
    // The fallback is -1 because 0 is the index of the first part.
    return WithModel("a mod's call of FindPart", handle, number, -1,
                     [&](UlkModel& model) { return FindNamed(model.parts, name); });
}

// Points and collision shapes share their record; a collision shape hands back six values.
template <typename Info>
int FillPoint(const std::vector<UlkPoint>& points, int32_t index, Info* out) {
    if (!UlkSlots::InRange(index, points.size()) || !Fillable(out)) return 0;
    out->name = points[index].name.c_str();
    // The length comes from the caller's record type, so one function serves both kinds: the
    // shorter collision record leaves out the seventh value, which the reader filled with
    // 0xFFFFFFFF.
    std::memcpy(out->values, points[index].values, sizeof out->values);
    return 1;
}

int OXEL_CALL GetPointInfo(ModHandle* handle, int32_t number, int32_t index, UlkPointInfo* out) {
    return WithModel("a mod's call of GetPointInfo", handle, number, 0,
                     [&](UlkModel& model) { return FillPoint(model.points, index, out); });
}

int32_t OXEL_CALL FindPoint(ModHandle* handle, int32_t number, const char* name) {
    return WithModel("a mod's call of FindPoint", handle, number, -1,
                     [&](UlkModel& model) { return FindNamed(model.points, name); });
}

int OXEL_CALL GetCollisionInfo(ModHandle* handle, int32_t number, int32_t index,
                               UlkCollisionInfo* out) {
    return WithModel("a mod's call of GetCollisionInfo", handle, number, 0,
                     [&](UlkModel& model) { return FillPoint(model.collisions, index, out); });
}

int OXEL_CALL GetMaterialInfo(ModHandle* handle, int32_t number, int32_t index,
                              UlkMaterialInfo* out) {
    return WithModel("a mod's call of GetMaterialInfo", handle, number, 0, [&](UlkModel& model) {
        if (!UlkSlots::InRange(index, model.materials.size()) || !Fillable(out)) return 0;
        const UlkMaterial& material = model.materials[index];
        out->name = material.name.c_str();
        out->textureName = material.textureName.c_str();
        out->valueC = material.valueC;
        out->valueD = material.valueD;
        out->layer = material.layer;
        out->valueE = material.valueE;
        return 1;
    });
}

int32_t OXEL_CALL FindMaterial(ModHandle* handle, int32_t number, const char* name) {
    // The result is a position in this model's materials, to be passed to GetMaterialInfo with the
    // same model number.
    return WithModel("a mod's call of FindMaterial", handle, number, -1,
                     [&](UlkModel& model) { return FindNamed(model.materials, name); });
}

}  // namespace

namespace UlkSlots {

void FillModelSlots(UlkInterface& table) {
    table.LoadModel = &LoadModel;
    table.FreeModel = &FreeModel;
    table.IsModel = &IsModel;
    table.LoadModelFromMemory = &LoadModelFromMemory;
    table.GetModelInfo = &GetModelInfo;
    table.GetPartInfo = &GetPartInfo;
    table.FindPart = &FindPart;
    table.GetPointInfo = &GetPointInfo;
    table.FindPoint = &FindPoint;
    table.GetCollisionInfo = &GetCollisionInfo;
    table.GetMaterialInfo = &GetMaterialInfo;
    table.FindMaterial = &FindMaterial;
}

}  // namespace UlkSlots
