// A mod library's transient copy in the cache: the file the library is loaded from, written
// from the bytes taken out of the archive and held open with delete-on-close, so it is gone
// once the handle and the loaded image are, however the process ends.
#include "modhost/TransientCopy.h"

#include <cstdio>

#include "core/text/Paths.h"
#include "platform/Platform.h"

namespace {

std::string WithError(const char* format, uint32_t code) {
    char text[96];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long>(code));
    return text;
}

}  // namespace

namespace TransientCopy {

bool Make(ModHandle& handle, const std::u16string& path, const std::vector<uint8_t>& bytes,
          std::string& error) {
    // A link or junction there would put the library, and later its removal, in a folder
    // that is not the loader's.
    if (Platform::IsLink(Paths::FolderOf(path))) {
        error = "the cache folder is a link to another folder, and no library is written "
                "through it";
        return false;
    }
    uint32_t code = 0;
    if (!Platform::CreateFolder(Paths::FolderOf(path), code) && code != Platform::kErrorAlreadyExists) {
        error = "cannot create the cache directory: " + Platform::ErrorMessage(code);
        return false;
    }

    Platform::FileHandle file = Platform::CreateTransientFile(path, code);
    if (file == nullptr) {
        error = WithError("cannot create the transient copy (error %lu)", code);
        return false;
    }
    // One write of the whole library: a copy that is not complete must never be loaded.
    uint32_t written = 0;
    const bool complete = !bytes.empty() &&
                          Platform::WriteFileOnce(file, bytes.data(),
                                                  static_cast<uint32_t>(bytes.size()), written) &&
                          written == bytes.size();
    Platform::CloseFile(file);
    if (!complete) {
        Platform::RemoveFile(path);
        error = "cannot write the transient copy";
        return false;
    }

    Platform::FileHandle held = Platform::HoldTransientFile(path, code);
    if (held == nullptr) {
        Platform::RemoveFile(path);
        error = WithError("cannot hold the transient copy (error %lu)", code);
        return false;
    }
    handle.transientFile = held;
    handle.transientPath = path;
    return true;
}

void Drop(ModHandle& handle) {
    if (handle.transientFile != nullptr) {
        Platform::CloseFile(handle.transientFile);
        handle.transientFile = nullptr;
    }
    if (!handle.transientPath.empty()) {
        // Still mapped, the file cannot go yet; delete-on-close removes it with the image.
        Platform::RemoveFile(handle.transientPath);
        handle.transientPath.clear();
    }
}

}  // namespace TransientCopy
