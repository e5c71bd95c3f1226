// Model files written at a mod's request, the material trailer read back when a mod loads a
// model, and the texture lookup by name both use. A written file goes to a temporary file
// beside its target and replaces it only once every byte was written and flushed, so a
// failure never leaves a part of a model where a whole one was, nor a part where none was.
#include <cstring>
#include <string_view>
#include <vector>

#include "core/game/HostModule.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/text/Text.h"
#include "core/text/WritePath.h"
#include "graphics/mmd/MeshFrames.h"
#include "graphics/mmd/MmdSlots.h"
#include "graphics/mmd/ModelFile.h"
#include "graphics/mmd/ModelRegistry.h"
#include "graphics/mmd/ModelTextures.h"
#include "graphics/textures/TextureSnapshot.h"
#include "modhost/ReplacedFile.h"
#include "modhost/files/GameFiles.h"

namespace {

constexpr size_t kMaxPath = 4096;

// The file's bytes through one-call writes; the first short or failed write stops it.
class FileSink : public ModelFile::Sink {
public:
    explicit FileSink(Platform::FileHandle file) : file_(file) {}
    bool Put(const void* data, size_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        while (size > 0) {
            const auto chunk = static_cast<uint32_t>(std::min<size_t>(size, 1u << 24));
            uint32_t written = 0;
            if (!Platform::WriteFileOnce(file_, bytes, chunk, written) || written != chunk) {
                return false;
            }
            bytes += chunk;
            size -= chunk;
        }
        return true;
    }

private:
    Platform::FileHandle file_;
};

// The texture's file name when it is a texture of the game's now; "" otherwise.
std::string TextureName(const GameTexture* texture) {
    const GameTexture* resolved = TextureSnapshot::Resolve(texture);
    if (resolved == nullptr) return "";
    const char* name = resolved->fileName;
    return std::string(name, strnlen(name, sizeof resolved->fileName));
}

enum class Outcome { Written, NotOpened, NotWhole };

Outcome WriteFile(const std::u16string& file, const ModelFile::Geometry& geometry,
                  const std::vector<ModelFile::Material>& materials) {
    Outcome outcome = Outcome::NotWhole;
    const bool written = ReplacedFile::WriteWith(file, [&](const std::u16string& temporary) {
        uint32_t error = 0;
        Platform::FileHandle handle = Platform::CreateReplacementFile(temporary, error);
        if (handle == nullptr) {
            outcome = Outcome::NotOpened;
            return false;
        }
        FileSink sink(handle);
        const bool whole = ModelFile::Write(geometry, materials, sink) && Platform::FlushFile(handle);
        Platform::CloseFile(handle);
        return whole;
    });
    return written ? Outcome::Written : outcome;
}

int OXEL_CALL WriteModel(ModHandle* handle, uint32_t id, const char* path) {
    return Operation::Run("a mod's call of WriteModel", handle, 0, LastError::Clear, [&]() -> int {
        ModelRecord* record = ModelRegistry::Find(id);
        size_t length = 0;
        if (record == nullptr || !Memory::IsCommittedText(path, kMaxPath, length) || length == 0) {
            return 0;
        }
        MeshFrames frames;
        if (!GetModelGeometry(record->model, frames)) return 0;
        std::u16string file;
        if (!WritePath::ForMod(handle, std::string(path, length), file)) return 0;
        WritePath::MakeFolders(file);
        std::vector<ModelFile::Material> materials;
        for (const Material& material : record->materials) {
            materials.push_back(
                {material.firstIndex, material.triangles, TextureName(material.texture)});
        }
        const ModelFile::Geometry geometry = {frames.frames, frames.vertices, frames.indices,
                                              frames.triangles, frames.vertexBytes.data(),
                                              frames.indexList.data()};
        const std::string shown = Text::Utf8FromWide(file);
        switch (WriteFile(file, geometry, materials)) {
        case Outcome::Written:
            Log::Write(LogLevel::Info, "Wrote '%s': %d frame(s), %d verts, %d indices, %zu material(s)",
                       shown.c_str(), frames.frames, frames.vertices, frames.indices,
                       materials.size());
            return 1;
        case Outcome::NotOpened:
            Log::Write(LogLevel::Error, "Cannot write '%s'", shown.c_str());
            return 0;
        case Outcome::NotWhole:
            Log::Write(LogLevel::Error, "'%s' was not written whole", shown.c_str());
            return 0;
        }
        return 0;
    });
}

GameTexture* OXEL_CALL FindTexture(ModHandle* handle, const char* name) {
    return Operation::Run("a mod's call of FindTexture", handle, static_cast<GameTexture*>(nullptr),
                          LastError::Clear, [&]() -> GameTexture* {
        size_t length = 0;
        if (!Memory::IsCommittedText(name, kMaxPath, length) || length == 0) return nullptr;
        return ModelTextures::ByName(std::string(name, length), handle);
    });
}

}  // namespace

namespace ModelFiles {

void FillSlots(MmdInterface& table) {
    table.WriteModel = &WriteModel;
    table.FindTexture = &FindTexture;
}

void ReadMaterialTrailer(const std::string& path, ModelRecord& record, ModHandle* loader) {
    if (path.empty() || !GameFiles::Reachable()) return;
    GameFileRecord* file = GameFiles::Open(path.c_str());
    if (file == nullptr) return;
    // The record and its bytes are the game's: both are checked before they are read.
    if (Memory::IsCommitted(file, sizeof *file) && file->data != nullptr &&
        Memory::IsCommitted(file->data, file->size)) {
        // The file need not be the model's own (a served model answers its name), so each
        // range is measured against the model that will draw it.
        const auto entries = ModelFile::ReadTrailer(file->data, file->size);
        const int64_t indices = entries.empty() ? 0 : IndexCountOf(record.model);
        for (const ModelFile::TrailerEntry& entry : entries) {
            if (!RangeFits(entry.first, entry.triangles, indices)) {
                Log::Write(LogLevel::Warn,
                           "'%s' carries a material of %d triangle(s) from index %u that does "
                           "not fit the model's %lld indices, so it is left out",
                           path.c_str(), entry.triangles, entry.first,
                           static_cast<long long>(indices));
                continue;
            }
            GameTexture* texture = entry.name.empty()
                                       ? nullptr
                                       : ModelTextures::ByName(std::string(entry.name), loader);
            record.materials.push_back({entry.first, entry.triangles, texture});
        }
        if (!record.materials.empty()) {
            Log::Write(LogLevel::Info, "'%s' carries %zu material(s)", path.c_str(),
                       record.materials.size());
        }
    }
    GameFiles::Close(file);
}

void DropMod(ModHandle* handle) { ModelTextures::DropMod(handle); }

void Forget() { ModelTextures::Forget(); }

}  // namespace ModelFiles
