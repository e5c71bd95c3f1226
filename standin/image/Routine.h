// A game routine as the stand-in offers it: the routine's signature bytes at its address,
// wildcards filled with bytes of our choosing, then our own code that completes the effect.
// Adding a routine is writing one of these; PlaceRoutine puts it into the mapped image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CodeWriter.h"

namespace Standin {

class GameImage;

// What goes into one run of wildcard bytes.
struct Fill {
    enum class Kind { Bytes, Relative, GameAddress, GameRelative };
    Kind kind = Kind::Bytes;
    std::vector<uint8_t> bytes;
    const void* target = nullptr;
    uint32_t gameAddress = 0;

    // The rel32 operand of the CALL or JMP that the run ends: a C++ function, usually.
    template <typename Function>
    static Fill CallTo(Function* function) {
        Fill fill;
        fill.kind = Kind::Relative;
        fill.target = reinterpret_cast<const void*>(function);
        return fill;
    }
    // A game address (preferred base), written shifted by the image's load delta.
    static Fill Address(uint32_t preferredAddress);
    // The rel32 operand of a CALL or JMP to another game routine (preferred base).
    static Fill CallToGame(uint32_t preferredAddress);
    // The address of something of the stand-in's own, outside the image: written as it is.
    static Fill Pointer(const void* pointer);
    // Four bytes of a value, little-endian, written as they are (no load delta).
    static Fill Word(uint32_t value);
    static Fill Raw(std::vector<uint8_t> bytes);
};

struct Routine {
    std::string name;
    uint32_t address = 0;           // at the preferred base; a test may move the routine
    std::string pattern;            // the signature, in the signature table's text form
    // One fill per run of wildcards, in order. None: the wildcards are zero, for a routine
    // that is only found, never called.
    std::vector<Fill> fills;
    // Writes the code after the signature bytes. None: the pattern is all there is.
    std::function<void(CodeWriter&, const GameImage&)> continuation;
};

// A routine that is one JMP rel32 to a C++ body of the routine's own calling form, which so gets
// the game's registers and stack as they came.
template <typename Body>
Routine JumpRoutine(const char* name, uint32_t address, Body* body) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = "E9 ?? ?? ?? ??";
    routine.fills = {Fill::CallTo(body)};
    return routine;
}

// A routine whose pattern ends in "E9 ?? ?? ?? ??": its opening bytes, whatever undoes them,
// then a JMP to a C++ body of the routine's own calling form.
Routine JumpAfterOpening(const char* name, uint32_t address, const char* pattern,
                         const void* body);

// A byte range of the image taken by a routine, as game addresses at the preferred base.
struct PlacedRange {
    std::string name;
    uint32_t start;
    uint32_t end;
};

// Writes the routine into the image, which must be writable. False with the reason when the
// pattern or fills are malformed, the code leaves the code section or overlaps a routine
// placed before; on success the routine's range is appended to placed.
bool PlaceRoutine(const Routine& routine, const GameImage& image,
                  std::vector<PlacedRange>& placed, std::string& error);

}  // namespace Standin
