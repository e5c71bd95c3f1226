// Slot files through the platform's save-file calls.
#include "progress/sav/SlotFiles.h"

#include <cstdio>

#include "core/log/Log.h"
#include "platform/Platform.h"
#include "progress/sav/SaveSectionFormat.h"

namespace SlotFiles {

namespace {

using Platform::FileHandle;
using Platform::SaveAccess;

// Moves bytes between memory and slot files, treating a transfer that falls short as a failure. An
// operation that opens a file closes it before returning, so no handle or other state lasts
// between calls. In-place reads and patches share Transfer, which can first have GameEnd load the
// file and find where the mods' section starts. Append works from the size it measured before
// writing, which is also the size it cuts back to.
bool ReadExactly(FileHandle file, void* bytes, uint32_t length) {
    uint32_t read = 0;
    return Platform::ReadFile(file, bytes, length, read) && read == length;
}

bool WriteExactly(FileHandle file, const void* bytes, uint32_t length) {
    uint32_t written = 0;
    return Platform::WriteFileOnce(file, bytes, length, written) && written == length;
}

// The whole of an open file when it is 1 byte to just under the read limit; else empty.
std::string ReadOpen(FileHandle file) {
    uint64_t size = 0;
    std::string bytes;
    if (!Platform::FileSize(file, size) || size == 0 ||
        size >= SaveSectionFormat::kReadLimit || !Platform::SeekFile(file, 0)) {
        return bytes;
    }
    // The limit checked above is 64 MiB, so the size fits both size_t and the 32-bit transfer
    // length.
    bytes.resize(static_cast<size_t>(size));
    if (!ReadExactly(file, &bytes[0], static_cast<uint32_t>(size))) bytes.clear();
    return bytes;
}

// Where the game's part of an open file ends: its size less the mods' section after it.
bool GameEnd(FileHandle file, uint64_t& end) {
    uint64_t size = 0;
    if (!Platform::FileSize(file, size)) return false;
    // The full size stands when ReadOpen gives nothing back, as for a file at or over the read
    // limit.
    end = size;
    const std::string bytes = ReadOpen(file);
    if (bytes.size() == size) {
        // In a 5000-byte file whose mods' section starts at 4200 this gives 4200; with no section
        // Find answers 5000, the size itself.
        end = SaveSectionFormat::Find(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      bytes.size()).head;
    }
    return true;
}

// Exactly one of read and write is non-null, and write decides both the access the file is opened
// with and the direction of the transfer.
InPlace Transfer(const char* path, uint64_t expectedEnd, Span span, void* read,
                 const void* write) {
    const FileHandle file =
        Platform::OpenSaveFile(path, write != nullptr ? SaveAccess::Update : SaveAccess::Read);
    if (file == nullptr) return InPlace::Failed;
    InPlace outcome = InPlace::Failed;
    uint64_t end = 0;
    // kAnyEnd spares loading the whole file, and end is then the file's full size, any mods'
    // section included. GameEnd leaves the file position moved, so the transfer below must seek
    // first.
    const bool measured =
        expectedEnd == kAnyEnd ? Platform::FileSize(file, end) : GameEnd(file, end);
    if (!measured) {
        outcome = InPlace::Failed;
    } else if (expectedEnd != kAnyEnd && end != expectedEnd) {
        outcome = InPlace::LayoutDiffers;
    } else if (span.length > 0 && span.offset + span.length <= end &&
               Platform::SeekFile(file, span.offset) &&
               (write != nullptr ? WriteExactly(file, write, span.length)
                                 : ReadExactly(file, read, span.length))) {
        outcome = InPlace::Done;
    }
    // A failed close after a write may mean the bytes never landed, so it overrides Done. After a
    // read they are already in hand.
    if (!Platform::CloseSaveFile(file) && write != nullptr) outcome = InPlace::Failed;
    return outcome;
}

}  // namespace

// Slot 7 gives "saves/save007.sav"; a number over three digits is written in full, as in
// "saves/save1000.sav".
std::string PathOf(int32_t slot) {
    char path[64];
    std::snprintf(path, sizeof path, "saves/save%03i.sav", static_cast<int>(slot));
    return path;
}

int32_t SlotNumberOfPath(const char* path) {
    if (path == nullptr) return -1;
    const char* digits = nullptr;
    const char* end = nullptr;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') continue;
        // A digit with no digit before it starts a new run and replaces the earlier one:
        // "pack2/save012.sav" first marks "2", then "012", and answers 12.
        if (at == path || at[-1] < '0' || at[-1] > '9') digits = at;
        end = at + 1;
    }
    if (digits == nullptr) return -1;
    int64_t value = 0;
    for (const char* at = digits; at < end; ++at) {
        value = value * 10 + (*at - '0');
        // Checked after each digit, so value cannot overflow its 64 bits however long the run;
        // 2147483648 already answers INT32_MAX.
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

bool Size(const char* path, uint64_t& size) {
    size = 0;
    const FileHandle file = Platform::OpenSaveFile(path, SaveAccess::Read);
    if (file == nullptr) return false;
    const bool ok = Platform::FileSize(file, size);
    Platform::CloseSaveFile(file);
    return ok;
}

bool Remove(const char* path) { return Platform::RemoveSaveFile(path); }

std::string ReadWhole(const char* path) {
    const FileHandle file = Platform::OpenSaveFile(path, SaveAccess::Read);
    if (file == nullptr) return {};
    std::string bytes = ReadOpen(file);
    Platform::CloseSaveFile(file);
    return bytes;
}

bool Append(const char* path, const std::string& bytes) {
    const FileHandle file = Platform::OpenSaveFile(path, SaveAccess::Update);
    uint64_t before = 0;
    if (file == nullptr || !Platform::FileSize(file, before)) {
        Platform::CloseSaveFile(file);
        Log::Write(LogLevel::Warn, "A save was written but no mod section could be added to '%s'",
                   path);
        return false;
    }
    // The flush brings a write error out while the file is still open and can be cut back through
    // the same handle.
    bool ok = Platform::SeekFile(file, before) &&
              WriteExactly(file, bytes.data(), static_cast<uint32_t>(bytes.size())) &&
              Platform::FlushFile(file);
    if (!ok) Platform::TruncateFile(file, before);
    // The close comes first in the condition so that it happens even when ok is already false. If
    // it fails after a good write, the handle is spent, and the file is opened again to be cut
    // back.
    if (!Platform::CloseSaveFile(file) && ok) {
        ok = false;
        const FileHandle again = Platform::OpenSaveFile(path, SaveAccess::Update);
        Platform::TruncateFile(again, before);
        Platform::CloseSaveFile(again);
    }
    if (!ok) {
        Log::Write(LogLevel::Warn,
                   "A save was written but no mod section could be added to '%s': the write "
                   "failed, so the file was cut back to the game's own save",
                   path);
    }
    return ok;
}

InPlace ReadInPlace(const char* path, uint64_t expectedEnd, Span span, void* bytes) {
    return Transfer(path, expectedEnd, span, bytes, nullptr);
}

InPlace WriteInPlace(const char* path, uint64_t expectedEnd, Span span, const void* bytes) {
    return Transfer(path, expectedEnd, span, nullptr, bytes);
}

}  // namespace SlotFiles
