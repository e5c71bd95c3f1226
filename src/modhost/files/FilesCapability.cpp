// The files table. Each operation is a way in from a mod: guarded, the handle's tag checked
// before anything else, and every pointer the mod passes tested before it is read or written.
// Reading a game file goes through the game's own open routine, so that when the package
// hook is placed a mod reads what the game would get.
#include "FilesCapability.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GameFiles.h"
#include "ServedFiles.h"
#include "core/crash/Guard.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/memory/RangeCommitted.h"
#include "core/mods/ModApi.h"
#include "core/mods/ModError.h"
#include "core/mods/ModHandle.h"
#include "core/mods/Operation.h"
#include "core/text/Paths.h"
#include "core/text/WritePath.h"

namespace {

FilesInterface table{};

// A text from a mod that is there to read to its end and not empty.
bool HasText(const char* text) {
    return ServedFiles::IsReadableName(text) && text[0] != '\0';
}

// Copies up to bufferSize bytes of what the file holds into the mod's buffer, when it gave
// one. False, with code 2, when the buffer is not memory the loader may write as it is (a
// committed but read-only buffer would fault).
bool CopyOut(ModHandle* handle, void* buffer, int bufferSize, const uint8_t* bytes,
             size_t length) {
    if (buffer == nullptr || bufferSize <= 0 || bytes == nullptr) return true;
    const size_t count = std::min(static_cast<size_t>(bufferSize), length);
    if (count == 0) return true;
    if (!RangeCommitted(buffer, count, Access::kWritableMask)) {
        ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Read was given a buffer it cannot fill");
        return false;
    }
    std::memcpy(buffer, bytes, count);
    return true;
}

int ReadGameFile(ModHandle* handle, const char* path, void* buffer, int bufferSize) {
    if (!GameFiles::Reachable()) {
        return ModError::Set(handle, OXEL_ERROR_NOT_AVAILABLE_NOW,
                             "the game's own file reader is not reachable");
    }
    // The game's reader opens whatever it is given: a mod reads under the game folder only.
    std::u16string file;
    const WritePath::Verdict verdict = WritePath::ForReading(path, Paths::LoaderFolder(), file);
    if (verdict != WritePath::Verdict::Ok) {
        return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "'%s' %s",
                             WritePath::Shown(path).c_str(), WritePath::Reason(verdict));
    }
    GameFileRecord* record = GameFiles::Open(path);
    if (record == nullptr || !Memory::IsCommitted(record, sizeof *record)) {
        return ModError::Set(handle, OXEL_ERROR_NOT_FOUND, "the game has no file '%s'", path);
    }
    const uint32_t size = record->size;
    const uint8_t* data =
        record->data != nullptr && Memory::IsCommitted(record->data, size) ? record->data : nullptr;
    const bool copied = CopyOut(handle, buffer, bufferSize, data, size);
    GameFiles::Close(record);
    return copied ? static_cast<int>(std::min<uint32_t>(size, INT32_MAX)) : 0;
}

}  // namespace

namespace FilesCapability {

bool Install() {
    table.size = sizeof table;
    table.Read = &Read;
    table.Serve = &Serve;
    table.Unserve = &Unserve;
    table.CountServed = &CountServed;
    table.GetServed = &GetServed;
    ModApi::SetTable(offsetof(OxelHost, files), &table);
    Log::Write(LogLevel::Info, "Files interface installed");
    return true;
}

const FilesInterface& Table() { return table; }

int OXEL_CALL Read(ModHandle* handle, const char* path, void* buffer, int bufferSize) {
    return Guard::Run("a mod's call of Read in the files interface", 0, [&] {
        if (!ModHandle::Admit(handle, true)) return 0;
        ModError::Clear(handle);
        if (!HasText(path)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Read was given no path");
        }
        int length = 0;
        bool copied = true;
        const bool served = ServedFiles::FindServedFile(
            ServedFiles::NormaliseServedPath(path), [&](const ServedFile& file) {
                length = static_cast<int>(file.bytes.size());
                copied = CopyOut(handle, buffer, bufferSize, file.bytes.data(), file.bytes.size());
            });
        if (served) return copied ? length : 0;
        return ReadGameFile(handle, path, buffer, bufferSize);
    });
}

int OXEL_CALL Serve(ModHandle* handle, const char* path, const void* bytes, int size) {
    return Operation::Register("a mod's call of Serve in the files interface", handle, 0,
                               LastError::Clear, [&] {
        if (bytes == nullptr || size <= 0) return Unserve(handle, path);
        if (!HasText(path)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT, "Serve was given no path");
        }
        if (!RangeCommitted(bytes, static_cast<size_t>(size), Access::kReadMask)) {
            return ModError::Set(handle, OXEL_ERROR_BAD_ARGUMENT,
                                 "Serve was given bytes it cannot read");
        }
        if (ServedFiles::Serve(handle, ServedFiles::NormaliseServedPath(path),
                               static_cast<const uint8_t*>(bytes), static_cast<size_t>(size))) {
            Log::Write(LogLevel::Info, "'%s' is answered by a mod from now on (%d bytes)", path,
                       size);
        }
        return 1;
    });
}

int OXEL_CALL Unserve(ModHandle* handle, const char* path) {
    return Guard::Run("a mod's call of Unserve in the files interface", 0, [&] {
        if (!ModHandle::Admit(handle, true)) return 0;
        ModError::Clear(handle);
        if (!HasText(path)) return 0;
        return ServedFiles::Unserve(handle, ServedFiles::NormaliseServedPath(path)) ? 1 : 0;
    });
}

int OXEL_CALL CountServed(ModHandle* handle) {
    return Guard::Run("a mod's call of CountServed in the files interface", 0, [&] {
        if (!ModHandle::Admit(handle, true)) return 0;
        ModError::Clear(handle);
        return static_cast<int>(ServedFiles::CountServed(handle));
    });
}

const char* OXEL_CALL GetServed(ModHandle* handle, int index) {
    return Guard::Run("a mod's call of GetServed in the files interface", "", [&] {
        if (!ModHandle::Admit(handle, true)) return "";
        ModError::Clear(handle);
        if (index < 0) return "";
        const char* path = ServedFiles::ServedPath(handle, static_cast<size_t>(index));
        return path != nullptr ? path : "";
    });
}

void DropMod(ModHandle* handle) { ServedFiles::DropMod(handle); }

}  // namespace FilesCapability
