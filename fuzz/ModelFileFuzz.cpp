// Fuzz target of the model file's trailer reader: whatever the bytes, it reads only inside
// them, and every material it answers lies whole within the file after the frames; a trailer
// written from what it read reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/mmd/ModelFile.h"

namespace {

struct StringSink : ModelFile::Sink {
    std::string bytes;
    bool Put(const void* data, size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so a read past them shows to the address sanitizer.
    std::vector<uint8_t> file(data, data + size);
    const auto entries = ModelFile::ReadTrailer(file.data(), file.size());
    if (entries.size() >= ModelFile::kMaxMaterials) std::abort();
    std::vector<ModelFile::Material> materials;
    for (const ModelFile::TrailerEntry& entry : entries) {
        const auto* name = reinterpret_cast<const uint8_t*>(entry.name.data());
        if (entry.name.size() > ModelFile::kMaxNameLength) std::abort();
        if (!entry.name.empty() && (name < file.data() || name + entry.name.size() > file.data() + file.size())) {
            std::abort();
        }
        materials.push_back({entry.first, entry.triangles, std::string(entry.name)});
    }
    if (entries.empty()) return 0;
    // Written again over one small frame, the materials come back as they were.
    const uint8_t vertices[3 * ModelFile::kVertexSize] = {};
    const uint16_t indices[3] = {0, 1, 2};
    StringSink sink;
    if (!ModelFile::Write({1, 3, 3, 1, vertices, indices}, materials, sink)) std::abort();
    const auto again = ModelFile::ReadTrailer(reinterpret_cast<const uint8_t*>(sink.bytes.data()),
                                              sink.bytes.size());
    if (again.size() != entries.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i) {
        if (again[i].first != entries[i].first || again[i].triangles != entries[i].triangles ||
            again[i].name != entries[i].name) {
            std::abort();
        }
    }
    return 0;
}
