#include "modhost/ReplacedFile.h"

#include <cstdint>

#include "platform/Platform.h"

namespace ReplacedFile {

bool Write(const std::u16string& path, const std::string& bytes) {
    const std::u16string written = path + u".tmp";
    uint32_t error = 0;
    Platform::FileHandle file = Platform::CreateReplacementFile(written, error);
    if (file == nullptr) return false;
    uint32_t count = 0;
    const bool complete = Platform::WriteFileOnce(file, bytes.data(),
                                                  static_cast<uint32_t>(bytes.size()), count) &&
                          count == bytes.size() && Platform::FlushFile(file);
    Platform::CloseFile(file);
    if (complete && Platform::MoveFileOver(written, path)) return true;
    Platform::RemoveFile(written);
    return false;
}

}  // namespace ReplacedFile
