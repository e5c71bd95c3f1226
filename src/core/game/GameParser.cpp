/*
 * Forwards each call to one of the game's cdecl parser routines, whose address is looked up by
 * name in the signature table every time. Create hands out the opaque pointer that Enter, Next and
 * Leave work on, until Destroy ends it. No state is kept here.
 */
#include "core/game/GameParser.h"

#include "core/game/SignatureTable.h"
#include "core/game/Signatures.h"

namespace GameParser {

namespace {

using CreateRoutine = void*(__attribute__((cdecl)) *)(const char* text, uint32_t flags);
using ParserRoutine = void(__attribute__((cdecl)) *)(void* parser);
using EnterRoutine = uint8_t(__attribute__((cdecl)) *)(void* parser, const char* block);
using StepRoutine = uint8_t(__attribute__((cdecl)) *)(void* parser);

// An unresolved row holds 0, which becomes the null pointer each caller tests. The cast is
// unchecked: Routine must match the calling form of the named routine.
template <typename Routine>
Routine Row(const char* name) {
    return reinterpret_cast<Routine>(Signatures::Resolved(SignatureTable::RowOf(name)));
}

}  // namespace

// Worth asking before Create, which needs its own row only: without Parser_Destroy a parser could
// be made but not destroyed.
bool Located() {
    for (const char* name : {"Parser_CreateFromBuffer", "Parser_Destroy", "Parser_EnterBlock",
                             "Parser_NextBlock", "Parser_LeaveBlock"}) {
        if (Signatures::Resolved(SignatureTable::RowOf(name)) == 0) return false;
    }
    return true;
}

void* Create(const char* text) {
    const auto create = Row<CreateRoutine>("Parser_CreateFromBuffer");
    return create != nullptr ? create(text, kGameFlags) : nullptr;
}

void Destroy(void* parser) {
    if (const auto destroy = Row<ParserRoutine>("Parser_Destroy")) destroy(parser);
}

// False means either that the routine is not located or that it answered 0.
bool Enter(void* parser, const char* block) {
    const auto enter = Row<EnterRoutine>("Parser_EnterBlock");
    return enter != nullptr && enter(parser, block) != 0;
}

bool Next(void* parser) {
    const auto next = Row<StepRoutine>("Parser_NextBlock");
    return next != nullptr && next(parser) != 0;
}

void Leave(void* parser) {
    if (const auto leave = Row<ParserRoutine>("Parser_LeaveBlock")) leave(parser);
}

}  // namespace GameParser
