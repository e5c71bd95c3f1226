// Finding the mods' section in a save file's bytes, and building one.
#include "progress/sav/SaveSectionFormat.h"

#include <cstring>
#include <optional>

namespace SaveSectionFormat {

namespace {

uint32_t Word(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void PutWord(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

// The sections from start on, at most count of them, up to the first that does not fit. Each
// is at least its head long, so a huge count costs no more than the bytes.
void WalkSections(const uint8_t* data, size_t size, size_t start, uint32_t count,
                  std::vector<Section>& sections) {
    size_t at = start;
    for (uint32_t fitted = 0; fitted < count && size - at >= kSectionHeadSize; ++fitted) {
        const uint32_t length = Word(data + at + kNameSize);
        if (size - at - kSectionHeadSize < length) break;
        sections.push_back(
            {reinterpret_cast<const char*>(data + at), data + at + kSectionHeadSize, length});
        at += kSectionHeadSize + length;
    }
}

enum class Walked { Ends, Short, TooLong };

// Whether count sections from start end exactly at the end of the bytes, each section walked
// taken from steps; TooLong once steps run out.
Walked WalkToEnd(const uint8_t* data, size_t size, size_t start, uint32_t count, size_t& steps) {
    size_t at = start;
    for (uint32_t fitted = 0; fitted < count; ++fitted) {
        if (steps == 0) return Walked::TooLong;
        --steps;
        if (size - at < kSectionHeadSize) return Walked::Short;
        const uint32_t length = Word(data + at + kNameSize);
        if (size - at - kSectionHeadSize < length) return Walked::Short;
        at += kSectionHeadSize + length;
    }
    return at == size ? Walked::Ends : Walked::Short;
}

// Which offsets from a start on chain section by section exactly to the end of the bytes, and
// through how many sections: marked from the end backwards, since a walk only ever moves
// forwards, so each head is then tested once instead of walked again from its start. The
// counts are kept only for the offsets that chain, by their place among them, so memory
// stays a bit a byte plus a word an offset that chains.
class ChainsToEnd {
public:
    ChainsToEnd(const uint8_t* data, size_t size, size_t start)
        : start_(start), last_(size - start), bits_(last_ / 64 + 1, 0) {
        Set(last_);
        for (size_t at = size; at-- > start;) {
            if (Fits(data, size, at) && Chains(Next(data, at) - start)) Set(at - start);
        }
        ranks_.reserve(bits_.size());
        uint32_t chaining = 0;
        for (const uint64_t word : bits_) {
            ranks_.push_back(chaining);
            chaining += static_cast<uint32_t>(__builtin_popcountll(word));
        }
        sections_.assign(chaining, 0);
        for (size_t at = size; at-- > start;) {
            if (!Chains(at - start)) continue;
            sections_[Rank(at - start)] = Sections(Next(data, at) - start) + 1;
        }
    }

    // Whether count sections from offset at end exactly at the end of the bytes.
    bool Exactly(size_t at, uint32_t count) const {
        return at >= start_ && Chains(at - start_) && Sections(at - start_) == count;
    }

private:
    static bool Fits(const uint8_t* data, size_t size, size_t at) {
        return size - at >= kSectionHeadSize &&
               size - at - kSectionHeadSize >= Word(data + at + kNameSize);
    }
    static size_t Next(const uint8_t* data, size_t at) {
        return at + kSectionHeadSize + Word(data + at + kNameSize);
    }
    void Set(size_t i) { bits_[i / 64] |= uint64_t{1} << (i % 64); }
    bool Chains(size_t i) const { return (bits_[i / 64] >> (i % 64) & 1) != 0; }
    // How many offsets before i chain.
    size_t Rank(size_t i) const {
        const uint64_t below = bits_[i / 64] & ((uint64_t{1} << (i % 64)) - 1);
        return ranks_[i / 64] + static_cast<size_t>(__builtin_popcountll(below));
    }
    // The sections from a chaining offset to the end; none from the end itself.
    uint32_t Sections(size_t i) const { return i == last_ ? 0 : sections_[Rank(i)]; }

    size_t start_;
    size_t last_;                     // the end's offset from start_
    std::vector<uint64_t> bits_;      // by offset from start_: chains to the end
    std::vector<uint32_t> ranks_;     // chaining offsets before each word of bits_
    std::vector<uint32_t> sections_;  // by rank among the chaining offsets
};

constexpr size_t kNone = static_cast<size_t>(-1);

// The first magic at or after from that has room for a head before the end, or kNone.
size_t NextHead(const uint8_t* data, size_t size, size_t from) {
    const uint8_t* at = data + from;
    const uint8_t* const end = data + (size - kHeadSize + 1);
    while (at < end) {
        const void* found = std::memchr(at, kMagic[0], static_cast<size_t>(end - at));
        if (found == nullptr) return kNone;
        at = static_cast<const uint8_t*>(found);
        if (std::memcmp(at, kMagic, sizeof kMagic) == 0) return static_cast<size_t>(at - data);
        ++at;
    }
    return kNone;
}

Found SectionsAt(const uint8_t* data, size_t size, size_t head) {
    Found found{head, {}};
    WalkSections(data, size, head + kHeadSize, Word(data + head + sizeof kMagic),
                 found.sections);
    return found;
}

}  // namespace

bool NameIs(const Section& section, const char* name) {
    const size_t length = std::strlen(name);
    if (length > kNameSize) return false;
    if (std::memcmp(section.name, name, length) != 0) return false;
    return length == kNameSize || section.name[length] == '\0';
}

Found Find(const uint8_t* data, size_t size) {
    if (data == nullptr || size < kHeadSize) return {size, {}};
    // Heads are walked one by one while the walks stay within a few passes over the bytes,
    // which a file the loader wrote never leaves; past that, the rest are tested against the
    // marks instead.
    size_t steps = size / kSectionHeadSize * 2 + kHeadSize;
    std::optional<ChainsToEnd> chains;
    size_t last = kNone;
    for (size_t head = NextHead(data, size, 0); head != kNone;
         head = NextHead(data, size, head + sizeof kMagic)) {
        last = head;
        const size_t start = head + kHeadSize;
        const uint32_t count = Word(data + head + sizeof kMagic);
        Walked walked = Walked::TooLong;
        if (!chains) walked = WalkToEnd(data, size, start, count, steps);
        if (walked == Walked::TooLong) {
            if (!chains) chains.emplace(data, size, start);
            walked = chains->Exactly(start, count) ? Walked::Ends : Walked::Short;
        }
        if (walked == Walked::Ends) return SectionsAt(data, size, head);
    }
    return last != kNone ? SectionsAt(data, size, last) : Found{size, {}};
}

void Builder::Add(const std::string& name, const uint8_t* data, size_t length) {
    if (bytes_.empty()) bytes_.assign(kHeadSize, '\0');
    char head[kSectionHeadSize] = {};
    std::memcpy(head, name.data(), name.size() < kNameSize ? name.size() : kNameSize - 1);
    PutWord(head + kNameSize, static_cast<uint32_t>(length));
    bytes_.append(head, sizeof head);
    if (length > 0) bytes_.append(reinterpret_cast<const char*>(data), length);
    ++count_;
    std::memcpy(&bytes_[0], kMagic, sizeof kMagic);
    PutWord(&bytes_[sizeof kMagic], count_);
}

uint64_t Builder::SizeWith(size_t length) const {
    const uint64_t now = bytes_.empty() ? kHeadSize : bytes_.size();
    return now + kSectionHeadSize + length;
}

const std::string& Builder::Bytes() const { return bytes_; }

}  // namespace SaveSectionFormat
