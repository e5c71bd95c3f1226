// Undoing walks the stacks first and writes afterwards, in runs of neighbouring bytes, so a
// patch of several bytes goes back with one protection change.
#include "core/mods/ByteBackups.h"

#include <algorithm>

#include "core/hooks/BytePatch.h"
#include "core/memory/CommittedMemory.h"

namespace {

// Subtracting only after the lower bound has held avoids computing start + size, which could wrap.
// A start of 0x1000 with size 5 holds 0x1000 to 0x1004; a size of 0 holds nothing.
bool Inside(uintptr_t address, const std::vector<ByteBackups::Range>& ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const ByteBackups::Range& range) {
        return address >= range.start && address - range.start < range.size;
    });
}

// The byte as it stands, when it is still there.
bool Current(uintptr_t address, uint8_t& value) {
    const auto* at = reinterpret_cast<const uint8_t*>(address);
    if (!Memory::IsCommitted(at, 1)) return false;
    value = *at;
    return true;
}

}  // namespace

void ByteBackups::Save(const ModHandle* owner, uintptr_t address, const uint8_t* old,
                       const uint8_t* written, size_t length) {
    if (length == 0 || length - 1 > UINTPTR_MAX - address) return;
    for (size_t i = 0; i < length; ++i) {
        // Should push_back below throw, an empty stack can stay in the map. Restore finds no owner
        // in it and passes it by, so Unwind may rely on stack.back().
        Stack& stack = bytes_[address + i];
        // Changed behind the layers' back: what they would put back is stale.
        if (!stack.empty() && stack.back().written != old[i]) stack.clear();
        // An owner writing over its own top layer keeps the older old byte: 10 to 20, then 20 to
        // 30, leaves one layer that goes straight back to 10.
        if (!stack.empty() && stack.back().owner == owner) {
            stack.back().written = written[i];
        } else {
            stack.push_back({owner, old[i], written[i]});
        }
    }
}

void ByteBackups::Cover(uintptr_t address, size_t length) {
    if (length == 0) return;
    // A range past the end of the address space is cut at the last address, whereas Save records
    // nothing for one.
    const uintptr_t last = length - 1 > UINTPTR_MAX - address ? UINTPTR_MAX : address + length - 1;
    bytes_.erase(bytes_.lower_bound(address), bytes_.upper_bound(last));
}

// Works from the top down, and expects a stack that isn't empty. With A's layer 10 to 20 under B's
// 20 to 30, undoing A leaves the byte at 30 and makes B's old byte 10. A false return tells
// Restore to erase the entry.
bool ByteBackups::Unwind(uintptr_t address, Stack& stack, const ModHandle* owner,
                         Pending& pending) {
    uint8_t current = 0;
    if (!Current(address, current) || stack.back().written != current) return false;
    for (size_t i = stack.size(); i-- > 0;) {
        if (stack[i].owner != owner) continue;
        if (i + 1 == stack.size()) {
            // Undoing a middle layer can leave two layers of one owner adjacent; the lower one
            // then overwrites this value, so the oldest byte wins.
            pending[address] = stack[i].old;
            stack.pop_back();
        } else {
            stack[i + 1].old = stack[i].old;
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return !stack.empty();
}

void ByteBackups::Restore(const ModHandle* owner, const std::vector<Range>& keepOut) {
    Pending pending;
    for (auto entry = bytes_.begin(); entry != bytes_.end();) {
        Stack& stack = entry->second;
        const bool owns = std::any_of(stack.begin(), stack.end(),
                                      [&](const Layer& layer) { return layer.owner == owner; });
        if (!owns) {
            ++entry;
        } else if (Inside(entry->first, keepOut)) {
            for (Layer& layer : stack) {
                // Dropping the owner keeps the layer in the chain, while a later handle at the
                // same address can't be mistaken for it.
                if (layer.owner == owner) layer.owner = nullptr;
            }
            ++entry;
        } else if (Unwind(entry->first, stack, owner, pending)) {
            ++entry;
        } else {
            entry = bytes_.erase(entry);
        }
    }
    WriteBack(pending);
}

void ByteBackups::RestoreAll() {
    Pending pending;
    for (auto& [address, stack] : bytes_) {
        uint8_t current = 0;
        if (!Current(address, current)) continue;
        // Follows the chain in current, not in memory, which is still unwritten: 10 to 20 to 30
        // with 30 in place ends with 10 pending.
        while (!stack.empty() && stack.back().written == current) {
            current = stack.back().old;
            pending[address] = current;
            stack.pop_back();
        }
    }
    bytes_.clear();
    WriteBack(pending);
}

void ByteBackups::WriteBack(const Pending& pending) {
    std::vector<uint8_t> run;
    for (auto next = pending.begin(); next != pending.end();) {
        const uintptr_t start = next->first;
        run.clear();
        // The map is sorted by address, so pending bytes at 100, 101, 102 and 200 become one run
        // of three and one of one.
        while (next != pending.end() && next->first == start + run.size()) {
            run.push_back(next->second);
            ++next;
        }
        void* at = reinterpret_cast<void*>(start);
        if (Memory::IsCommitted(at, run.size())) BytePatch::Write(at, run.data(), run.size());
    }
}

// Counts layers, so a byte under two mods' layers counts twice for nullptr, which also includes
// the ownerless ones.
size_t ByteBackups::SavedBytes(const ModHandle* owner) const {
    size_t total = 0;
    for (const auto& [address, stack] : bytes_) {
        for (const Layer& layer : stack) {
            if (owner == nullptr || layer.owner == owner) ++total;
        }
    }
    return total;
}
