// Saving fills only the gaps between spans saved before; restoring writes each span back
// in runs that step around the bytes kept out, which change owner and stay saved.
#include "core/ByteBackups.h"

#include <iterator>

#include "core/Api.h"
#include "core/BytePatch.h"

namespace {

// The range that holds the address, or null.
const ByteBackups::Range* Holder(uintptr_t address,
                                 const std::vector<ByteBackups::Range>& ranges) {
    for (const ByteBackups::Range& range : ranges) {
        if (address >= range.start && address - range.start < range.size) return &range;
    }
    return nullptr;
}

}  // namespace

void ByteBackups::Save(const ModHandle* owner, uintptr_t address, size_t length) {
    if (length == 0 || length - 1 > UINTPTR_MAX - address) return;
    const uintptr_t end = address + length;  // may be 0 at the very top: compared as last
    const uintptr_t last = end - 1;
    uintptr_t position = address;
    // A span that starts before the range may already cover its head.
    auto next = spans_.upper_bound(position);
    if (next != spans_.begin()) {
        const auto before = std::prev(next);
        const uintptr_t beforeLast = before->first + (before->second.bytes.size() - 1);
        if (beforeLast >= position) {
            if (beforeLast >= last) return;
            position = beforeLast + 1;
        }
    }
    for (;;) {
        next = spans_.lower_bound(position);
        const uintptr_t gapLast =
            next == spans_.end() || next->first > last ? last : next->first - 1;
        if (next == spans_.end() || next->first != position) {
            const auto* from = reinterpret_cast<const uint8_t*>(position);
            spans_.emplace(position, Span{owner, std::vector<uint8_t>(from, from + (gapLast -
                                                                               position + 1))});
        }
        if (next == spans_.end() || next->first > last) return;
        const uintptr_t spanLast = next->first + (next->second.bytes.size() - 1);
        if (spanLast >= last) return;
        position = spanLast + 1;
    }
}

std::vector<std::pair<uintptr_t, ByteBackups::Span>> ByteBackups::WriteBack(
    uintptr_t start, const Span& span, const std::vector<Range>& keepOut) const {
    std::vector<std::pair<uintptr_t, Span>> kept;
    const size_t size = span.bytes.size();
    size_t run = 0;
    while (run < size) {
        // A run of bytes held by one range (or by none), written back or kept as a whole.
        const Range* holder = Holder(start + run, keepOut);
        size_t runEnd = run + 1;
        while (runEnd < size && Holder(start + runEnd, keepOut) == holder) ++runEnd;
        const uint8_t* bytes = span.bytes.data() + run;
        if (holder != nullptr) {
            std::vector<uint8_t> held(bytes, bytes + (runEnd - run));
            kept.emplace_back(start + run, Span{holder->owner, std::move(held)});
        } else {
            void* at = reinterpret_cast<void*>(start + run);
            if (Api::IsCommitted(at, runEnd - run)) BytePatch::Write(at, bytes, runEnd - run);
        }
        run = runEnd;
    }
    return kept;
}

void ByteBackups::Restore(const ModHandle* owner, const std::vector<Range>& keepOut) {
    std::vector<std::pair<uintptr_t, Span>> kept;
    for (auto span = spans_.begin(); span != spans_.end();) {
        if (span->second.owner != owner) {
            ++span;
            continue;
        }
        for (auto& part : WriteBack(span->first, span->second, keepOut)) {
            kept.push_back(std::move(part));
        }
        span = spans_.erase(span);
    }
    // Within the spans just erased, so they overlap nothing that stays.
    for (auto& part : kept) spans_.insert(std::move(part));
}

void ByteBackups::RestoreAll() {
    for (const auto& [start, span] : spans_) WriteBack(start, span, {});
    spans_.clear();
}

size_t ByteBackups::SavedBytes(const ModHandle* owner) const {
    size_t total = 0;
    for (const auto& [start, span] : spans_) {
        if (owner == nullptr || span.owner == owner) total += span.bytes.size();
    }
    return total;
}
