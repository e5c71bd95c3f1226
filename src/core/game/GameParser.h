// The game's script parser through its five signature routines: a text made into a parser,
// blocks stepped into, along and out of, and the parser destroyed. Every call answers false or
// null when its routine was not located; Located says whether all five were.
#pragma once

#include <cstdint>

namespace GameParser {

// The flags word the game's own code passes with a text.
constexpr uint32_t kGameFlags = 36;

bool Located();
// A parser over the text, which must stay until the parser is destroyed; null without one.
void* Create(const char* text);
void Destroy(void* parser);
bool Enter(void* parser, const char* block);
bool Next(void* parser);
void Leave(void* parser);

}  // namespace GameParser
