// Game bytes a mod wrote that must not outlive it: a patch that leads into its library. Each
// byte keeps a stack of layers, one for each such write over it, with the byte before the
// write and the byte written. A mod's layer is undone only while the byte still holds what it
// wrote; a byte the game or another mod has changed since is left as it is.
// Invariant: the top layer of a byte is the last recorded write over it, and a layer's old
// byte is the byte the layer below it wrote (or the game's own, at the bottom).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct ModHandle;

class ByteBackups {
public:
    // Bytes that must not be touched while they are patched over: a direct hook's prologue.
    struct Range {
        uintptr_t start;
        size_t size;
    };

    // A write by owner over [address, address + length) that is to be undone at its unload:
    // old holds the bytes before it, written the bytes it puts there. May throw
    // std::bad_alloc, having recorded a part: each layer recorded stays true.
    void Save(const ModHandle* owner, uintptr_t address, const uint8_t* old,
              const uint8_t* written, size_t length);

    // A write that nobody undoes covered [address, address + length): the layers under it
    // are forgotten, so no later undo brings back what it replaced.
    void Cover(uintptr_t address, size_t length);

    // Owner's layers undone and forgotten. A top layer whose byte still holds what owner
    // wrote gets its old byte back; one whose byte holds something else is forgotten with
    // the layers under it. A layer covered by a later one hands that one its old byte, so the
    // later undo skips owner's. Layers inside keepOut stay, owned by no one (nullptr), until
    // Restore(nullptr, ...) finds them free.
    void Restore(const ModHandle* owner, const std::vector<Range>& keepOut);

    // Every layer undone as above from the top down, for when nothing is patched over any more.
    void RestoreAll();

    // The bytes owner has layers on (nullptr: every layer of every owner).
    size_t SavedBytes(const ModHandle* owner = nullptr) const;

private:
    struct Layer {
        const ModHandle* owner;
        uint8_t old;
        uint8_t written;
    };
    using Stack = std::vector<Layer>;
    // The bytes to put back, by address, filled while the stacks are walked.
    using Pending = std::map<uintptr_t, uint8_t>;

    // Owner's layers of one byte undone into pending; false when the stack is left empty.
    static bool Unwind(uintptr_t address, Stack& stack, const ModHandle* owner,
                       Pending& pending);
    static void WriteBack(const Pending& pending);

    std::map<uintptr_t, Stack> bytes_;
};
