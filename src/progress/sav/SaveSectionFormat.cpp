// Finding the mods' section in a save file's bytes, and building one.
#include "progress/sav/SaveSectionFormat.h"

#include <cstring>

namespace SaveSectionFormat {

namespace {

uint32_t Word(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void PutWord(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}

// Walks at most count sections from start: where the last one that fits ends and how many
// fit. Each section is at least its head long, so a huge count costs no more than the bytes.
struct Walk {
    size_t end;
    uint32_t fitted;
};

Walk WalkSections(const uint8_t* data, size_t size, size_t start, uint32_t count,
                  std::vector<Section>* sections) {
    size_t at = start;
    uint32_t fitted = 0;
    while (fitted < count && size - at >= kSectionHeadSize) {
        const uint32_t length = Word(data + at + kNameSize);
        if (size - at - kSectionHeadSize < length) break;
        if (sections != nullptr) {
            sections->push_back({reinterpret_cast<const char*>(data + at),
                                 data + at + kSectionHeadSize, length});
        }
        at += kSectionHeadSize + length;
        ++fitted;
    }
    return {at, fitted};
}

// Whether a head at offset ends the bytes exactly.
bool EndsTheFile(const uint8_t* data, size_t size, size_t head) {
    const uint32_t count = Word(data + head + sizeof kMagic);
    const Walk walk = WalkSections(data, size, head + kHeadSize, count, nullptr);
    return walk.fitted == count && walk.end == size;
}

Found SectionsAt(const uint8_t* data, size_t size, size_t head) {
    Found found{head, {}};
    WalkSections(data, size, head + kHeadSize, Word(data + head + sizeof kMagic),
                 &found.sections);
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
    bool haveLast = false;
    size_t last = 0;
    // Heads may start at 0 .. size - kHeadSize.
    const uint8_t* at = data;
    const uint8_t* const end = data + (size - kHeadSize + 1);
    while (at < end) {
        const void* found = std::memchr(at, kMagic[0], static_cast<size_t>(end - at));
        if (found == nullptr) break;
        at = static_cast<const uint8_t*>(found);
        if (std::memcmp(at, kMagic, sizeof kMagic) == 0) {
            const size_t head = static_cast<size_t>(at - data);
            if (EndsTheFile(data, size, head)) return SectionsAt(data, size, head);
            haveLast = true;
            last = head;
        }
        ++at;
    }
    return haveLast ? SectionsAt(data, size, last) : Found{size, {}};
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
