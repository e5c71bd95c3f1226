// The checked write behind WithBytes: every byte reported written and flushed, or no move.
#include "core/ReplaceFile.h"

#include <cstdint>

namespace ReplaceFile {

bool WithBytes(const std::u16string& path, const std::string& bytes) {
    return With(path, [&](const std::u16string& temporary) {
        uint32_t error = 0;
        Platform::FileHandle file = Platform::CreateReplacementFile(temporary, error);
        if (file == nullptr) return false;
        uint32_t count = 0;
        const bool complete = Platform::WriteFileOnce(file, bytes.data(),
                                                      static_cast<uint32_t>(bytes.size()), count) &&
                              count == bytes.size() && Platform::FlushFile(file);
        Platform::CloseFile(file);
        return complete;
    });
}

}  // namespace ReplaceFile
