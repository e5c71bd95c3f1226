// The fragment is handed to the game's parser as the game hands its own scripts; every
// element, record array and model entry made from it comes from and goes back to the game's
// allocator, so the game frees what it keeps. The game's parsers run under the fault guard
// wherever a mod's text reaches one that does not expect it.
#include "MenuFragment.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/crash/GuardedCall.h"
#include "core/game/GameFunctions.h"
#include "core/log/Log.h"
#include "core/memory/CommittedMemory.h"
#include "core/mods/ModHandle.h"
#include "screens/shared/menus/MenuElementRoutines.h"
#include "screens/shared/menus/MenuElements.h"
#include "screens/shared/menus/MenuGameRecords.h"

namespace MenuFragment {

namespace {

using MenuElementRoutines::ObjectKind;
using MenuElementRoutines::RecordKind;

constexpr char kSource[] = ".\\Vestrel";
constexpr uint32_t kElementLine = 1061;
constexpr uint32_t kRecordsLine = 1192;
constexpr uint32_t kParserFlags = 36;

struct Parser {
    void* parser;
    const MenuElementRoutines::Routines& r;

    bool Enter(const char* name) const {
        return reinterpret_cast<MenuGame::ParserEnter>(r.parserEnter)(parser, name) != 0;
    }
    bool Next() const { return reinterpret_cast<MenuGame::ParserStep>(r.parserNext)(parser) != 0; }
    void Leave() const { reinterpret_cast<MenuGame::ParserLeave>(r.parserLeave)(parser); }
};

struct Built {
    int count = 0;
    void* firstObject = nullptr;
    void* firstRecord = nullptr;
    // The game moves its model array as it grows, so the first slot is kept by its index.
    int32_t firstModel = -1;
};

void DestroyElement(void* element, bool table) {
    auto* slots = *static_cast<uintptr_t**>(element);
    const uint32_t slot = table ? MenuGame::kTableDestroySlot : MenuGame::kDestroySlot;
    reinterpret_cast<MenuGame::Destroy>(slots[slot])(element, 1);
}

bool ParseElement(const ObjectKind& kind, void* element, void* parser, uint8_t* menu) {
    switch (kind.form) {
        case ObjectKind::kWithZero:
            return reinterpret_cast<MenuGame::ParseWithWord>(kind.parse)(element, parser,
                                                                          nullptr) != 0;
        case ObjectKind::kWithMenu:
            return reinterpret_cast<MenuGame::ParseWithWord>(kind.parse)(element, parser,
                                                                          menu) != 0;
        case ObjectKind::kParserOnly:
            return reinterpret_cast<MenuGame::ParseWithParser>(kind.parse)(element, parser) != 0;
        case ObjectKind::kOwn: {
            auto* slots = *static_cast<uintptr_t**>(element);
            return reinterpret_cast<MenuGame::ParseWithParser>(slots[MenuGame::kParseSlot])(
                       element, parser) != 0;
        }
    }
    return false;
}

void BuildObjects(const Parser& p, uint8_t* menu, Built& built) {
    for (const ObjectKind& kind : p.r.objects) {
        if (!p.Enter(kind.block)) continue;
        if (p.Enter(kind.tag)) {
            do {
                void* element = GameFunctions::Alloc(kind.size, kSource, kElementLine);
                if (element == nullptr) break;
                reinterpret_cast<MenuGame::Construct>(kind.construct)(element);
                if (!ParseElement(kind, element, p.parser, menu)) {
                    DestroyElement(element, kind.table);
                    continue;
                }
                // The add routine gives no result to go by, and the menu may hold the element
                // whatever it left: once added, the element is the menu's.
                reinterpret_cast<MenuGame::AddElement>(kind.add)(menu, element);
                ++built.count;
                if (built.firstObject == nullptr) built.firstObject = element;
            } while (p.Next());
            p.Leave();
        }
        p.Leave();
    }
}

struct RecordParse {
    const RecordKind* kind;
    void* parser;
    MenuGame::RecordArray* result;
};

void RunRecordParser(RecordParse& call) {
    if (call.kind->passesBlock) {
        call.result =
            reinterpret_cast<MenuGame::ParseRecords>(call.kind->parse)(call.parser, call.kind->block);
    } else {
        using OneArgument = MenuGame::RecordArray*(__attribute__((cdecl)) *)(void* parser);
        call.result = reinterpret_cast<OneArgument>(call.kind->parse)(call.parser);
    }
}

// A record array's {records, count} pair, there to read.
bool PairThere(const MenuGame::RecordArray* array) {
    return array != nullptr && Memory::IsCommitted(array, sizeof *array);
}

// The records a pair counts, at least one, all there to read.
bool RecordsThere(const MenuGame::RecordArray& array, const RecordKind& kind) {
    return array.records != nullptr &&
           Memory::IsCommittedArray(array.records, array.count, kind.size);
}

// An array the menu does not take goes back to the game's allocator; records that are not
// there are no block of the game's to free.
void FreeArray(MenuGame::RecordArray* array) {
    if (array->records != nullptr && Memory::IsCommitted(array->records, 1)) {
        GameFunctions::Free(array->records);
    }
    GameFunctions::Free(array);
}

// The new records into the menu's array of that kind; answers the first new record, or null
// when the menu's array cannot take them (the new array is then the caller's).
uint8_t* MergeRecords(uint8_t* menu, const RecordKind& kind, MenuGame::RecordArray* added,
                      const MenuElementRoutines::Routines& r) {
    auto** slot = reinterpret_cast<MenuGame::RecordArray**>(menu + kind.menuOffset);
    MenuGame::RecordArray* own = *slot;
    if (own != nullptr && !PairThere(own)) return nullptr;
    if (own == nullptr || own->count < 1) {
        if (own != nullptr) GameFunctions::Free(own);
        *slot = added;
        return added->records;
    }
    if (r.realloc == 0 || !RecordsThere(*own, kind)) return nullptr;
    const size_t total = static_cast<size_t>(own->count) + static_cast<size_t>(added->count);
    auto* grown = static_cast<uint8_t*>(reinterpret_cast<MenuGame::Realloc>(r.realloc)(
        own->records, static_cast<uint32_t>(total * kind.size), kSource, kRecordsLine));
    if (grown == nullptr) return nullptr;
    uint8_t* first = grown + static_cast<size_t>(own->count) * kind.size;
    std::memcpy(first, added->records, static_cast<size_t>(added->count) * kind.size);
    own->records = grown;
    own->count = static_cast<int32_t>(total);
    FreeArray(added);
    return first;
}

void BuildRecords(const Parser& p, uint8_t* menu, Built& built) {
    for (const RecordKind& kind : p.r.records) {
        if (kind.parse == 0 || !p.Enter(kind.block)) continue;
        const bool hasEntry = p.Enter(kind.tag);
        if (hasEntry) p.Leave();
        p.Leave();
        if (!hasEntry) continue;
        RecordParse call{&kind, p.parser, nullptr};
        const bool ran = CrashReport::GuardedCall(call, &RunRecordParser);
        if (!ran || call.result == nullptr) {
            Log::Write(LogLevel::Warn, "A mod's $%s block was refused by the game's parser",
                       kind.block);
            continue;
        }
        MenuGame::RecordArray* added = call.result;
        // A pair that is not there cannot be read, nor handed back.
        if (!PairThere(added)) continue;
        if (!RecordsThere(*added, kind)) {
            FreeArray(added);
            continue;
        }
        const int count = added->count;
        uint8_t* first = MergeRecords(menu, kind, added, p.r);
        if (first == nullptr) {
            FreeArray(added);
            continue;
        }
        built.count += count;
        if (built.firstRecord == nullptr) built.firstRecord = first;
    }
}

struct ModelParse {
    uintptr_t parse;
    void* parser;
    uint8_t* entry;
    bool taken;
};

void RunModelParser(ModelParse& call) {
    call.taken = reinterpret_cast<MenuGame::ParseModel>(call.parse)(call.parser, call.entry) != 0;
}

void BuildModels(const Parser& p, uint8_t* menu, Built& built) {
    if (p.r.parseModel == 0 || p.r.modelsGrow == 0 || !p.Enter("models")) return;
    if (p.Enter("item")) {
        do {
            uint8_t entry[MenuGame::kModelEntrySize] = {};
            ModelParse call{p.r.parseModel, p.parser, entry, false};
            if (!CrashReport::GuardedCall(call, &RunModelParser)) {
                Log::Write(LogLevel::Warn, "A mod's $models entry threw inside the game's parser");
                continue;
            }
            if (!call.taken) {
                Log::Write(LogLevel::Warn, "A mod's $models entry was refused by the game's parser");
                continue;
            }
            void* slot = reinterpret_cast<MenuGame::ModelsGrow>(p.r.modelsGrow)(
                menu + MenuGame::kModelsOffset, menu + MenuGame::kModelCountOffset);
            if (slot == nullptr) {
                Log::Write(LogLevel::Warn, "A mod's $models entry had nowhere to go");
                continue;
            }
            std::memcpy(slot, entry, sizeof entry);
            ++built.count;
            if (built.firstModel < 0) {
                const auto* models = MenuGame::At<uint8_t*>(menu, MenuGame::kModelsOffset);
                built.firstModel = static_cast<int32_t>(
                    (static_cast<uint8_t*>(slot) - models) / MenuGame::kModelEntrySize);
            }
        } while (p.Next());
        p.Leave();
    }
    p.Leave();
}

}  // namespace

void* Add(ModHandle* handle, const char* menuName, uint8_t* menu, const char* fragment) {
    const MenuElementRoutines::Routines& r = MenuElementRoutines::Get();
    if (!MenuElementRoutines::ParserLocated()) return nullptr;
    // The game's parser keeps no pointer into the text, but reads it to its NUL.
    const std::vector<char> text(fragment, fragment + std::strlen(fragment) + 1);
    void* parser = reinterpret_cast<MenuGame::ParserCreate>(r.parserCreate)(text.data(), kParserFlags);
    if (parser == nullptr) {
        Log::Write(LogLevel::Error, "A mod's fragment did not produce a parser");
        return nullptr;
    }
    const Parser p{parser, r};
    Built built;
    if (MenuElementRoutines::ObjectCreationLocated()) BuildObjects(p, menu, built);
    BuildRecords(p, menu, built);
    BuildModels(p, menu, built);
    reinterpret_cast<MenuGame::ParserDestroy>(r.parserDestroy)(parser);
    const char* id = handle->id.c_str();
    if (built.count == 0) {
        Log::Write(LogLevel::Warn, "[%s] built nothing from its fragment for menu '%s'", id,
                   menuName);
        return nullptr;
    }
    MenuElements::Collect(menu);
    Log::Write(LogLevel::Info, "[%s] added %d object(s) to menu '%s'", id, built.count, menuName);
    if (built.firstObject != nullptr) return built.firstObject;
    if (built.firstRecord != nullptr) return built.firstRecord;
    if (built.firstModel < 0) return nullptr;
    return MenuGame::At<uint8_t*>(menu, MenuGame::kModelsOffset) +
           static_cast<size_t>(built.firstModel) * MenuGame::kModelEntrySize;
}

}  // namespace MenuFragment
