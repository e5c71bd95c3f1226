// The Package_OpenFile detour. Every way to fail ends with the game's own routine answering:
// a record is handed to the game only once it is whole, and one that could not be finished
// is given back to the game allocator first. An override is inflated straight into the data
// block the game will own, so even a 64 MiB entry exists once.
#include "PackageHook.h"

#include <atomic>
#include <cstring>
#include <string>

#include "ServedFiles.h"
#include "core/crash/Guard.h"
#include "core/game/GameFunctions.h"
#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"
#include "core/hooks/Hook.h"
#include "core/hooks/VerifiedHook.h"
#include "core/log/Log.h"
#include "modhost/Overrides.h"

namespace {

// PUSH ESI / MOV ESI,[ESP+8]: whole instructions, so they run as well from the trampoline.
constexpr uint8_t kPrologue[] = {0x56, 0x8B, 0x74, 0x24, 0x08};
constexpr size_t kOpenFileRow = SignatureTable::RowOf("Package_OpenFile");
static_assert(kOpenFileRow == 0, "Package_OpenFile is the first row");

// The source tag and lines the game allocator records for the record and its data.
constexpr const char* kSourceTag = "PackageHook";
constexpr uint32_t kRecordLine = 36;
constexpr uint32_t kDataLine = 45;
constexpr uint32_t kLargestRecord = 0x7FFFFFFE;

Hook openFileHook;
std::atomic<uint64_t> servedCount{0};

void FreeRecord(GameFileRecord* record) {
    GameFunctions::Free(record->data);
    GameFunctions::Free(record);
}

// A record of the name with room for size bytes and the terminator; null when refused.
GameFileRecord* AllocateRecord(const char* name, uint32_t size) {
    if (size > kLargestRecord) return nullptr;
    auto* record = static_cast<GameFileRecord*>(
        GameFunctions::Alloc(sizeof(GameFileRecord), kSourceTag, kRecordLine));
    if (record == nullptr) return nullptr;
    GameFunctions::AssignName(record->name, name);
    record->size = size;
    record->data = static_cast<uint8_t*>(GameFunctions::Alloc(size + 1, kSourceTag, kDataLine));
    if (record->data == nullptr) {
        GameFunctions::Free(record);
        return nullptr;
    }
    record->data[size] = 0;
    return record;
}

// A record of the name holding a copy of the bytes, or null: a size above 0x7FFFFFFE, or the
// game allocator out of memory (nothing is left allocated then).
GameFileRecord* MakeRecord(const char* name, const uint8_t* bytes, uint32_t size) {
    GameFileRecord* record = AllocateRecord(name, size);
    if (record != nullptr && size != 0) std::memcpy(record->data, bytes, size);
    return record;
}

GameFileRecord* FromServedFile(const char* name) {
    GameFileRecord* record = nullptr;
    ServedFiles::FindServedFile(ServedFiles::NormaliseServedPath(name),
                                [&](const ServedFile& file) {
                                    record = MakeRecord(name, file.bytes.data(),
                                                        static_cast<uint32_t>(file.bytes.size()));
                                });
    return record;
}

GameFileRecord* FromOverride(const char* name) {
    const std::shared_ptr<const OverrideTable> table = Overrides::Current();
    if (table->Size() == 0) return nullptr;
    const OverrideEntry* found = table->Find(ZipArchive::KeyOf(name));
    if (found == nullptr) return nullptr;
    const char* modId = table->ModId(*found).c_str();
    const ZipEntry& entry = *found->entry;

    std::string error;
    uint64_t dataOffset = 0;
    GameFileRecord* record = nullptr;
    if (found->archive->Locate(entry, dataOffset, error)) {
        record = AllocateRecord(name, entry.size);
        if (record == nullptr) {
            Log::Write(LogLevel::Error,
                       "'%s' from '%s' could not be allocated through the game allocator, the "
                       "game's own copy is used instead",
                       name, modId);
            return nullptr;
        }
        bool extracted = false;
        try {
            extracted = found->archive->ExtractInto(entry, record->data, error);
        } catch (...) {
            // Out of memory on the way: the half-filled record goes back before the loss is
            // reported.
            FreeRecord(record);
            throw;
        }
        if (extracted) {
            Log::Write(LogLevel::Info, "'%s' served by '%s' (%zu bytes)", name, modId,
                       static_cast<size_t>(entry.size));
            return record;
        }
        FreeRecord(record);
    }
    Log::Write(LogLevel::Error, "'%s' from '%s': %s; the game's own copy is used instead", name,
               modId, error.c_str());
    return nullptr;
}

GameFileRecord* Answer(const char* name) {
    // The game's pointer is read only when it is there to read, to its end.
    if (!ServedFiles::IsReadableName(name)) return nullptr;
    GameFileRecord* record = FromServedFile(name);
    if (record == nullptr) record = FromOverride(name);
    if (record != nullptr) ++servedCount;
    return record;
}

__attribute__((thiscall, force_align_arg_pointer)) GameFileRecord* OpenFileDetour(
    void* self, const char* name) {
    GameFileRecord* record = Guard::Run("a mod's answer to a file the game opened",
                                        static_cast<GameFileRecord*>(nullptr),
                                        [&] { return Answer(name); });
    if (record != nullptr) return record;
    const auto game = reinterpret_cast<PackageHook::OpenRoutine>(openFileHook.Trampoline());
    return game != nullptr ? game(self, name) : nullptr;
}

}  // namespace

namespace PackageHook {

bool Install() {
    if (openFileHook.Installed()) return true;
    if (!GameFunctions::IsBound()) {
        Log::Write(LogLevel::Error, "The resource hook needs the game routines bound first");
        return false;
    }
    const uintptr_t address = Signatures::Resolved(kOpenFileRow);
    if (address == 0) {
        Log::Write(LogLevel::Error,
                   "Package_OpenFile was not located, the resource hook is not installed");
        return false;
    }
    if (!VerifiedHook::Place(openFileHook, "Package_OpenFile", address,
                             reinterpret_cast<const void*>(&OpenFileDetour), kPrologue,
                             sizeof kPrologue, VerifiedHook::Mismatch::InstructionsStolen,
                             "the resource hook is not installed")) {
        return false;
    }
    Log::Write(LogLevel::Info, "Package_OpenFile hooked at 0x%08X, original reachable at 0x%08X",
               static_cast<unsigned>(address),
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(openFileHook.Trampoline())));
    return true;
}

bool Installed() { return openFileHook.Installed(); }

void Uninstall() {
    if (!openFileHook.Installed()) return;
    openFileHook.Remove();
    Log::Write(LogLevel::Info, "Package_OpenFile restored, %llu request(s) were served by mods",
               static_cast<unsigned long long>(servedCount.exchange(0)));
}

}  // namespace PackageHook
