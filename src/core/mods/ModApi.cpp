// The OxelHost record of each mod. The rules by which a table entry is given are fixed per
// entry here; which table stands behind an entry is what each capability's code tells
// SetTable, so a new capability adds its table without touching this file.
#include "core/mods/ModApi.h"

#include <cstdint>
#include <cstring>

#include "core/mods/CoreOperations.h"
#include "core/mods/ModHandle.h"

namespace {

constexpr size_t kEntryCount = sizeof(OxelHost) / sizeof(void*);

enum class Rule {
    // Given when the table's size word is not 0 at the moment of the build.
    WhenInstalled,
    // Always given; filled by the first build of the process.
    AlwaysFilledByBuild,
    // Always given, whatever its size word: the size word tells the mod whether it works.
    // Until the capability's code sets its table, a zeroed one stands in for it.
    Always,
    // Given when installed, and only to a mod that declares exactly "interop".
    WhenDeclaredInterop,
};

struct TableEntry {
    size_t offset;
    Rule rule;
};

constexpr TableEntry kTableEntries[] = {
    {offsetof(OxelHost, launcher), Rule::WhenInstalled},
    {offsetof(OxelHost, objectsMenu), Rule::WhenInstalled},
    {offsetof(OxelHost, boxMenu), Rule::WhenInstalled},
    {offsetof(OxelHost, blockDocuments), Rule::AlwaysFilledByBuild},
    {offsetof(OxelHost, console), Rule::WhenInstalled},
    {offsetof(OxelHost, render), Rule::WhenInstalled},
    {offsetof(OxelHost, world), Rule::WhenInstalled},
    {offsetof(OxelHost, interop), Rule::WhenDeclaredInterop},
    {offsetof(OxelHost, mods), Rule::AlwaysFilledByBuild},
    {offsetof(OxelHost, input), Rule::WhenInstalled},
    {offsetof(OxelHost, bonuses), Rule::WhenInstalled},
    {offsetof(OxelHost, inventory), Rule::WhenInstalled},
    {offsetof(OxelHost, hud), Rule::WhenInstalled},
    {offsetof(OxelHost, monsters), Rule::WhenInstalled},
    {offsetof(OxelHost, mmd), Rule::WhenInstalled},
    {offsetof(OxelHost, textures), Rule::WhenInstalled},
    {offsetof(OxelHost, sound), Rule::WhenInstalled},
    {offsetof(OxelHost, player), Rule::WhenInstalled},
    {offsetof(OxelHost, ctrls), Rule::WhenInstalled},
    {offsetof(OxelHost, camera), Rule::WhenInstalled},
    {offsetof(OxelHost, particles), Rule::WhenInstalled},
    {offsetof(OxelHost, files), Rule::WhenInstalled},
    {offsetof(OxelHost, config), Rule::WhenInstalled},
    {offsetof(OxelHost, scores), Rule::WhenInstalled},
    {offsetof(OxelHost, progress), Rule::WhenInstalled},
    {offsetof(OxelHost, levelEditor), Rule::WhenInstalled},
    {offsetof(OxelHost, demo), Rule::WhenInstalled},
    {offsetof(OxelHost, spriteFont), Rule::WhenInstalled},
    {offsetof(OxelHost, stage), Rule::WhenInstalled},
    {offsetof(OxelHost, ulk), Rule::WhenInstalled},
    {offsetof(OxelHost, shader), Rule::Always},
};

// What each capability's code has said about its table, by entry.
struct KnownTable {
    const void* table = nullptr;
    void (*fill)() = nullptr;
};

KnownTable& Known(size_t offset) {
    static KnownTable known[kEntryCount];
    return known[offset / sizeof(void*)];
}

const TableEntry* FindEntry(size_t offset) {
    for (const TableEntry& entry : kTableEntries) {
        if (entry.offset == offset) return &entry;
    }
    return nullptr;
}

uint32_t SizeWord(const void* table) {
    uint32_t size = 0;
    std::memcpy(&size, table, sizeof size);
    return size;
}

bool DeclaresInterop(const ModHandle& handle) {
    for (const std::string& name : handle.capabilities) {
        if (name == "interop") return true;
    }
    return false;
}

// The stand-in for an Always table whose capability has set none: a size word of 0 (not
// installed) and null slots, as long as the largest such table (the shader table's size word
// and 17 slots), so a mod that reads a slot anyway reads null, never past the end.
constexpr size_t kLargestAlwaysTable = 72;
const uint32_t kNotInstalledTable[kLargestAlwaysTable / sizeof(uint32_t)] = {};

const void* EntryFor(const TableEntry& entry, const ModHandle& handle) {
    const KnownTable& known = Known(entry.offset);
    if (known.table == nullptr) {
        return entry.rule == Rule::Always ? kNotInstalledTable : nullptr;
    }
    switch (entry.rule) {
        case Rule::WhenInstalled:
            return SizeWord(known.table) != 0 ? known.table : nullptr;
        case Rule::AlwaysFilledByBuild:
            if (SizeWord(known.table) == 0 && known.fill != nullptr) known.fill();
            return known.table;
        case Rule::Always:
            return known.table;
        case Rule::WhenDeclaredInterop:
            return DeclaresInterop(handle) && SizeWord(known.table) != 0 ? known.table
                                                                         : nullptr;
    }
    return nullptr;
}

}  // namespace

namespace ModApi {

bool SetTable(size_t hostOffset, const void* table, void (*fill)()) {
    if (FindEntry(hostOffset) == nullptr) return false;
    Known(hostOffset) = {table, fill};
    return true;
}

void Build(ModHandle* handle) {
    if (handle == nullptr) return;
    handle->tag = kModHandleTag;
    OxelHost& host = handle->host;
    host.size = sizeof(OxelHost);
    host.apiVersion = OXEL_API_VERSION;
    host.handle = handle;

    host.Log = &CoreOperations::Log;
    host.GetModId = &CoreOperations::GetModId;
    host.GetModVersion = &CoreOperations::GetModVersion;
    host.GetLoaderVersion = &CoreOperations::GetLoaderVersion;
    host.GetLoaderDirectory = &CoreOperations::GetLoaderDirectory;
    host.GetHostModule = &CoreOperations::GetHostModule;
    host.GetApiVersion = &CoreOperations::GetApiVersion;
    host.GetLastErrorText = &CoreOperations::GetLastErrorText;
    host.GetLastErrorCode = &CoreOperations::GetLastErrorCode;
    host.Fatal = &CoreOperations::Fatal;

    for (const TableEntry& entry : kTableEntries) {
        const void* table = EntryFor(entry, *handle);
        std::memcpy(reinterpret_cast<unsigned char*>(&host) + entry.offset, &table,
                    sizeof table);
    }
}

}  // namespace ModApi
