// The walk over a room file's block text that finds "$name" at depth 0: "//" runs to the end of
// its line, braces count the depth (never below 0), and a name is letters, digits and "_".
// The text comes from a file or a mod, so no step reads past the length it is given, and a
// block cut off by the end of the text ends there.
#pragma once

#include <cstddef>

namespace RoomBlockScan {

struct Span {
    const char* text;
    size_t length;
};

// What the walk does with a name it found.
enum class Found {
    Skip,   // go on after the name
    Block,  // hand over the block that follows, when one does
    Stop,   // end the walk
};

class Reader {
public:
    // A name at depth 0; never empty: a "$" with no name character after it names nothing.
    virtual Found Name(Span name) = 0;
    // After Name answered Block and a "{" came before the next "$" or the end: the text
    // between that "{" and its matching "}" (or the end). The walk goes on after the block.
    virtual void Block(Span name, Span body) = 0;

protected:
    ~Reader() = default;
};

void Walk(const char* text, size_t length, Reader& reader);

// Letters, digits and "_".
bool IsNameCharacter(char c);

}  // namespace RoomBlockScan
