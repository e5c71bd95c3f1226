// Placement of a routine: signature bytes, wildcard fills, then the continuation, checked
// to stay inside the code section and clear of every routine placed before.
#include "Routine.h"

#include <cstring>

#include "GameAddresses.h"
#include "GameImage.h"
#include "PatternText.h"

namespace Standin {

// Turns a Routine description into bytes in the mapped image. The Fill factories only record a
// kind and a payload; WriteFill works out the value during placement, because a relative operand
// depends on where its run lands. PlaceRoutine writes the pattern, patches the fills over its
// wildcards, lets the continuation append through the same CodeWriter and records the range last.
// Bytes go in before the later checks, so a false result can leave the image changed while placed
// is untouched. Overlap is judged against placed alone, so successive calls need the same vector.
Fill Fill::Address(uint32_t preferredAddress) {
    Fill fill;
    fill.kind = Kind::GameAddress;
    fill.gameAddress = preferredAddress;
    return fill;
}

Fill Fill::CallToGame(uint32_t preferredAddress) {
    Fill fill;
    fill.kind = Kind::GameRelative;
    fill.gameAddress = preferredAddress;
    return fill;
}

// Becomes a Bytes fill through Word, so WriteFill copies it without asking the image for a shifted
// address.
Fill Fill::Pointer(const void* pointer) {
    return Word(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)));
}

Fill Fill::Word(uint32_t value) {
    std::vector<uint8_t> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return Raw(std::move(bytes));
}

Fill Fill::Raw(std::vector<uint8_t> bytes) {
    Fill fill;
    fill.kind = Kind::Bytes;
    fill.bytes = std::move(bytes);
    return fill;
}

namespace {

bool WriteFill(const Fill& fill, uint8_t* run, uint32_t length, const GameImage& image,
               std::string& error) {
    if (fill.kind == Fill::Kind::Bytes) {
        // The size must match exactly: a longer fill would overwrite the literal bytes after the
        // run, a shorter one would leave wildcards unfilled.
        if (fill.bytes.size() != length) {
            error = "a fill of " + std::to_string(fill.bytes.size()) + " bytes for a run of " +
                    std::to_string(length) + " wildcards";
            return false;
        }
        std::memcpy(run, fill.bytes.data(), length);
        return true;
    }
    if (length != 4) {
        error = "an address fill for a run of " + std::to_string(length) + " wildcards";
        return false;
    }
    uint32_t value = 0;
    if (fill.kind == Fill::Kind::GameAddress) {
        value = static_cast<uint32_t>(image.Address(fill.gameAddress));
    } else if (fill.kind == Fill::Kind::GameRelative) {
        // The processor adds the operand to the address after the instruction, which is run + 4
        // because the operand comes last. With the target at 0x401000 and the run at 0x402001, the
        // value is 0x401000 - 0x402005 = -0x1005, stored as 0xFFFFEFFB.
        value = static_cast<uint32_t>(image.Address(fill.gameAddress) -
                                      reinterpret_cast<uintptr_t>(run + 4));
    } else {
        // The target is already a real address in this process, so it skips image.Address; only
        // the distance from run + 4 is needed.
        value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fill.target) -
                                      reinterpret_cast<uintptr_t>(run + 4));
    }
    std::memcpy(run, &value, sizeof(value));
    return true;
}

}  // namespace

bool PlaceRoutine(const Routine& routine, const GameImage& image,
                  std::vector<PlacedRange>& placed, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = routine.name + ": " + reason;
        return false;
    };
    PatternText pattern;
    std::string reason;
    if (!PatternText::Parse(routine.pattern, pattern, reason)) return fail(reason);
    // Tested before the subtraction below, which would otherwise wrap for an address past the
    // section's end. The end itself is excluded.
    if (routine.address < kCodeSectionStart || routine.address >= kCodeSectionEnd) {
        return fail("its address is outside the code section");
    }

    uint8_t* start = image.At<uint8_t>(routine.address);
    CodeWriter writer(start, kCodeSectionEnd - routine.address, 0);
    writer.Bytes(pattern.bytes.data(), pattern.bytes.size());
    if (writer.Failed()) return fail(writer.Error());

    const std::vector<PatternText::Run> runs = pattern.WildcardRuns();
    // Fills pair with runs by position, so equal counts keep runs[i] in bounds below. An empty
    // list skips the check and the loop.
    if (!routine.fills.empty() && routine.fills.size() != runs.size()) {
        return fail(std::to_string(routine.fills.size()) + " fills for " +
                    std::to_string(runs.size()) + " runs of wildcards");
    }
    for (size_t i = 0; i < routine.fills.size(); ++i) {
        if (!WriteFill(routine.fills[i], start + runs[i].offset, runs[i].length, image, reason)) {
            return fail(reason);
        }
    }
    // A continuation returns nothing, so its failure shows only in the writer, which is why Failed
    // is asked a second time.
    if (routine.continuation) routine.continuation(writer, image);
    if (writer.Failed()) return fail(writer.Error());

    const PlacedRange range{routine.name, routine.address, routine.address + writer.Offset()};
    for (const PlacedRange& other : placed) {
        // Ranges are half-open: one ending at 0x401010 and another starting there touch without
        // overlapping.
        if (range.start < other.end && other.start < range.end) {
            return fail("it overlaps " + other.name);
        }
    }
    placed.push_back(range);
    return true;
}

// Supplies a single four-byte fill, so the pattern must hold exactly one wildcard run, four bytes
// long, or PlaceRoutine refuses it.
Routine JumpAfterOpening(const char* name, uint32_t address, const char* pattern,
                         const void* body) {
    Routine routine;
    routine.name = name;
    routine.address = address;
    routine.pattern = pattern;
    Fill fill;
    fill.kind = Fill::Kind::Relative;
    fill.target = body;
    routine.fills = {fill};
    return routine;
}

}  // namespace Standin
