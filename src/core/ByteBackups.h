// Game bytes that mods changed, each saved as it was before its first change and owned by
// the mod that changed it first, so that mod's unload writes it back. A later change by
// another mod saves nothing: the first owner's copy is the game's own.
// Invariant: the saved spans never overlap, so every byte is saved at most once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct ModHandle;

class ByteBackups {
public:
    // Bytes someone else patched over: a direct hook's prologue and the mod that placed it.
    struct Range {
        uintptr_t start;
        size_t size;
        const ModHandle* owner;
    };

    // Saves the bytes of [address, address + length) that no one saved before, as owner's.
    // The caller has made sure they are readable. May throw std::bad_alloc, having saved a
    // part: what is saved stays true.
    void Save(const ModHandle* owner, uintptr_t address, size_t length);

    // Writes back every byte owner saved and forgets it, except those inside keepOut: someone
    // else has patched them since, and their undo puts back what owner wrote. Those bytes
    // pass to the range's owner, whose unload writes them back after its own undo. Bytes that
    // are no longer committed memory are forgotten unwritten.
    void Restore(const ModHandle* owner, const std::vector<Range>& keepOut);

    // Every owner's bytes written back and forgotten, for when nothing else is patched.
    void RestoreAll();

    // The number of bytes saved for owner (nullptr: for all).
    size_t SavedBytes(const ModHandle* owner = nullptr) const;

private:
    struct Span {
        const ModHandle* owner;
        std::vector<uint8_t> bytes;
    };
    // Writes back the runs outside keepOut; answers the runs inside it, as spans of the
    // owners of the ranges that hold them, by their first byte.
    std::vector<std::pair<uintptr_t, Span>> WriteBack(uintptr_t start, const Span& span,
                                                      const std::vector<Range>& keepOut) const;

    // By the address of their first byte.
    std::map<uintptr_t, Span> spans_;
};
