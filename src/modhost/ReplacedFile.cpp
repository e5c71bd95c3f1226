// The checked write behind Write: every byte reported written and flushed, or no move.
#include "ReplacedFile.h"

#include <cstdint>

namespace ReplacedFile {

bool Write(const std::u16string& path, const std::string& bytes) {
    return WriteWith(path, [&](const std::u16string& written) {
        uint32_t error = 0;
        Platform::FileHandle file = Platform::CreateReplacementFile(written, error);
        if (file == nullptr) return false;
        uint32_t count = 0;
        const bool complete = Platform::WriteFileOnce(file, bytes.data(),
                                                      static_cast<uint32_t>(bytes.size()), count) &&
                              count == bytes.size() && Platform::FlushFile(file);
        Platform::CloseFile(file);
        return complete;
    });
}

}  // namespace ReplacedFile
