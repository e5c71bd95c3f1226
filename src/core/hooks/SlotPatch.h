// Replacing pointers the loader does not own (a COM object's function table, an import slot,
// a routine pointer in the game's data): the slot made writable, the old pointer kept, ours
// written, the protection put back. Read and Write serve a slot whose owner keeps its own
// record of what it held (a slot the game may write again). Two rules hold throughout: a slot
// is put back only while it still holds our pointer, and the pointer it held before is kept
// for as long as ours may still be in the slot, since our replacement calls on through it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace SlotPatch {

// The slot's 4 bytes; false, value untouched, when they are not committed.
bool Read(uintptr_t slot, uint32_t& value);
// False, nothing written, when the slot is not committed or cannot be made writable.
bool Write(uintptr_t slot, uint32_t value);

// One replaced slot; empty (slot null) when nothing is placed.
struct Patch {
    void** slot = nullptr;
    void* original = nullptr;
    void* replacement = nullptr;
};

// Writes replacement into slot and keeps what it held. False, the patch untouched, when the
// slot cannot be made writable.
bool Place(Patch& patch, void** slot, void* replacement);
// Writes the kept pointer back and empties the patch; true also for an empty patch. False,
// the patch kept whole, when the slot cannot be made writable or no longer holds our pointer
// (whoever replaced it after us may still call ours).
bool Restore(Patch& patch);

// The loader's replacements of some slots of one function table, placed as one change.
// Kept as a static object: its destructor puts back what no teardown did.
template <size_t N>
class Table {
public:
    struct Slot {
        uint32_t index;  // counted from 0 in the interface's method order
        void* replacement;
    };

    explicit constexpr Table(const std::array<Slot, N>& slots) : slots_(slots) {}
    ~Table() { Restore(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Replaces each slot of table not replaced yet. When one cannot be, those this call
    // replaced are put back and false is answered. False as well, touching nothing, while
    // another table still holds some of our replacements.
    bool Place(void** table) {
        if (table_ != nullptr && table_ != table) return false;
        table_ = table;
        bool placedNow[N] = {};
        for (size_t i = 0; i < N; ++i) {
            if (patches_[i].slot != nullptr) continue;
            if (!SlotPatch::Place(patches_[i], table + slots_[i].index, slots_[i].replacement)) {
                for (size_t j = 0; j < i; ++j) {
                    if (placedNow[j]) SlotPatch::Restore(patches_[j]);
                }
                ForgetWhenEmpty();
                return false;
            }
            placedNow[i] = true;
        }
        return true;
    }

    // Puts back every replaced slot it can; true when none of ours remains in the table.
    bool Restore() {
        for (Patch& patch : patches_) SlotPatch::Restore(patch);
        return ForgetWhenEmpty();
    }

    // The table while any of our replacements is in it, else null.
    void** Patched() const { return table_; }
    // What the slot of entry held before us; null when ours is not in it.
    void* Original(size_t entry) const { return patches_[entry].original; }

private:
    bool ForgetWhenEmpty() {
        for (const Patch& patch : patches_) {
            if (patch.slot != nullptr) return false;
        }
        table_ = nullptr;
        return true;
    }

    std::array<Slot, N> slots_;
    std::array<Patch, N> patches_{};
    void** table_ = nullptr;
};

}  // namespace SlotPatch
