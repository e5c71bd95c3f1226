// The mods' section a save file carries after the game's own bytes: "OXELSAVE", a count,
// then that many sections {64-byte name, 32-bit length, data}, all little-endian. Free of the
// game and the OS, so it is fuzzed and timed on its own.
// The invariant: a section written here always ends the file, so the reader takes a head
// only when its walk of count sections ends exactly at the end of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SaveSectionFormat {

constexpr char kMagic[8] = {'O', 'X', 'E', 'L', 'S', 'A', 'V', 'E'};
constexpr size_t kHeadSize = 12;         // magic, count
constexpr size_t kNameSize = 64;         // at most 63 bytes of text, the rest zero
constexpr size_t kSectionHeadSize = 68;  // name, length
// A slot file is read only below this size, so nothing is written that would take one there.
constexpr uint64_t kReadLimit = 0x4000000;
constexpr const char* kLevelChangesName = "vestrel.levelchanges";

// One section found in a file's bytes; name and data point into them.
struct Section {
    const char* name;  // the 64-byte field; its text ends at its first zero or the field's end
    const uint8_t* data;
    uint32_t length;
};

// Whether the section's name is exactly this text (compared within its field).
bool NameIs(const Section& section, const char* name);

struct Found {
    size_t head;  // where the mod section starts; the size of the bytes when there is none
    std::vector<Section> sections;
};

// The mod section a file's bytes end with: the first head whose walk of count sections ends
// exactly at the end. Any later head that does so lies inside its sections (a mod's data
// holding a section of its own), and the first is met before the sections, so they are
// never searched through. A file with no such head (a damaged table) falls back to its last
// head, whose walk stops at the first section that does not fit. The search takes time in
// proportion to the bytes, however many heads they hold and however far each would walk.
Found Find(const uint8_t* data, size_t size);

// The bytes of a whole mod section, built before anything is written.
class Builder {
public:
    // Sections whose name is longer than 63 bytes keep the first 63.
    void Add(const std::string& name, const uint8_t* data, size_t length);
    uint32_t Count() const { return count_; }
    // The size the section would have with one more section of this length.
    uint64_t SizeWith(size_t length) const;
    // The head and the sections; empty when none was added.
    const std::string& Bytes() const;

private:
    std::string bytes_;  // the head's room, then the sections
    uint32_t count_ = 0;
};

}  // namespace SaveSectionFormat
