// The routines take what the game's code passes: Input_Unbind the entry in ECX and on the
// stack, Input_BindCvar the cvar in ECX and (entry, cvar, flag), Input_BindCommand only stack
// arguments; each removes its own.
#include "GameBindings.h"

#include "core/game/GameRoutine.h"
#include "core/game/HostModule.h"
#include "core/memory/CommittedMemory.h"

namespace GameBindings {

namespace {

constexpr uint32_t kUnbindAddress = 0x426D00;
constexpr uint32_t kBindCvarAddress = 0x427580;
constexpr uint32_t kBindCommandAddress = 0x4274C0;
// The cvar's name word.
constexpr uint32_t kCvarNameOffset = 4;
// Longer texts than this are no name of the game's.
constexpr size_t kMaxText = 4096;
// More arguments than this are no binding of the game's.
constexpr uint32_t kMaxArguments = 1024;

using UnbindRoutine = void(__attribute__((thiscall))*)(Entry* self, Entry* entry);
using BindCvarRoutine = void(__attribute__((thiscall))*)(void* cvar, Entry* entry,
                                                         void* sameCvar, uint32_t flag);
using BindCommandRoutine = void(__attribute__((stdcall))*)(Entry* entry, void* nameBlock,
                                                           uint32_t count,
                                                           const char* const* arguments,
                                                           uint32_t flag);

const char* TextOrNull(const char* text) {
    size_t length = 0;
    return Memory::IsCommittedText(text, kMaxText, length) ? text : nullptr;
}

// The text in a word of a game record; null when the word or the text is not readable.
const char* TextAt(const void* record, uint32_t offset) {
    const auto word = static_cast<const uint8_t*>(record) + offset;
    if (record == nullptr || !Memory::IsCommitted(word, sizeof(const char*))) return nullptr;
    return TextOrNull(*reinterpret_cast<const char* const*>(word));
}

}  // namespace

bool Located() {
    return EntryOf(0) != nullptr && EntryOf(kKeyCount - 1) != nullptr &&
           GameRoutineAt<UnbindRoutine>(kUnbindAddress) != nullptr &&
           GameRoutineAt<BindCvarRoutine>(kBindCvarAddress) != nullptr &&
           GameRoutineAt<BindCommandRoutine>(kBindCommandAddress) != nullptr;
}

Entry* EntryOf(int key) {
    auto* entry = reinterpret_cast<Entry*>(GameInput::Binding(key));
    return Memory::IsCommitted(entry, sizeof *entry) ? entry : nullptr;
}

View Read(int key) {
    View view;
    const Entry* entry = EntryOf(key);
    if (entry == nullptr) return view;
    view.name = TextOrNull(entry->name);
    if (entry->kind == kKindCvar) {
        view.kind = kKindCvar;
        view.flag = (entry->countOrFlag & 0xFF) != 0;
        view.target = TextAt(entry->target, kCvarNameOffset);
    } else if (entry->kind == kKindCommand) {
        view.kind = kKindCommand;
        view.flag = entry->commandFlag != 0;
        view.target = TextAt(entry->target, 0);
        const uint32_t count = entry->countOrFlag;
        if (count <= kMaxArguments &&
            Memory::IsCommittedArray(entry->arguments, count, sizeof(const char*))) {
            for (uint32_t i = 0; i < count; ++i) {
                view.arguments.push_back(TextOrNull(entry->arguments[i]));
            }
        }
    }
    return view;
}

bool Unbind(int key) {
    const auto unbind = GameRoutineAt<UnbindRoutine>(kUnbindAddress);
    Entry* entry = EntryOf(key);
    if (unbind == nullptr || entry == nullptr) return false;
    unbind(entry, entry);
    return true;
}

bool BindCvar(int key, void* cvar, bool flag) {
    const auto bind = GameRoutineAt<BindCvarRoutine>(kBindCvarAddress);
    Entry* entry = EntryOf(key);
    if (bind == nullptr || entry == nullptr || cvar == nullptr) return false;
    bind(cvar, entry, cvar, flag ? 1 : 0);
    return true;
}

bool BindCommand(int key, void* nameBlock, const std::vector<const char*>& arguments,
                 bool flag) {
    const auto bind = GameRoutineAt<BindCommandRoutine>(kBindCommandAddress);
    Entry* entry = EntryOf(key);
    if (bind == nullptr || entry == nullptr || nameBlock == nullptr) return false;
    bind(entry, nameBlock, static_cast<uint32_t>(arguments.size()), arguments.data(),
         flag ? 1 : 0);
    return true;
}

}  // namespace GameBindings
