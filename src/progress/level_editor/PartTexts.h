// Asking the mods for a part of a level or room file: the first handler in list order, of any
// mod, whose answer is a readable text supplies it. The list is walked over a copy, so a
// handler may register or remove handlers.
#pragma once

#include <cstddef>

#include "core/memory/CommittedMemory.h"
#include "progress/level_editor/EditorHandlers.h"

namespace PartTexts {

// The longest part a mod may hand in; a text that does not end within it is passed over.
constexpr size_t kMaxPart = size_t{1} << 24;

template <typename Function, typename Info>
const char* Ask(EditorHandlers::Kind kind, const Info& info) {
    for (const EditorHandlers::Entry& entry : EditorHandlers::Copy(kind)) {
        const char* text = reinterpret_cast<Function>(entry.payload.fn)(&info, entry.payload.user);
        size_t length = 0;
        if (text != nullptr && Memory::IsCommittedText(text, kMaxPart, length)) return text;
    }
    return nullptr;
}

}  // namespace PartTexts
