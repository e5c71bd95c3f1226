/*
 * Looks through block text for the first depth-0 name that is in a fixed list or begins with
 * "door_", ignoring case. RoomBlockScan::Walk hands each name to a Finder, which copies a match
 * into the caller's string and stops the walk; without a match that string keeps its old contents.
 */
#include "world/ctrls/GridWalkedBlocks.h"

#include <cctype>

#include "world/ctrls/RoomBlockScan.h"

namespace {

using RoomBlockScan::Found;
using RoomBlockScan::Span;

constexpr const char* kGridWalked[] = {"ladder",     "chain",      "pipe", "fire",
                                       "airway_down", "level_exit", "door"};
constexpr const char kDoorPrefix[] = "door_";

// Both texts must have length characters and lower must already be lower case, since only text is
// folded. The cast keeps tolower defined for bytes above 127.
bool SameLetters(const char* text, const char* lower, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    }
    return true;
}

bool IsGridWalked(Span name) {
    // sizeof counts the closing zero, so 6 - 1 = 5: "Door_3" and a bare "door_" match here, while
    // "doors" fails both tests.
    constexpr size_t prefix = sizeof kDoorPrefix - 1;
    if (name.length >= prefix && SameLetters(name.text, kDoorPrefix, prefix)) return true;
    for (const char* block : kGridWalked) {
        const size_t length = std::char_traits<char>::length(block);
        if (name.length == length && SameLetters(name.text, block, length)) return true;
    }
    return false;
}

class Finder final : public RoomBlockScan::Reader {
public:
    explicit Finder(std::string& name) : name_(name) {}

    Found Name(Span name) override {
        if (!IsGridWalked(name)) return Found::Skip;
        name_.assign(name.text, name.length);
        found_ = true;
        return Found::Stop;
    }
    // Not reached from Walk, because Name answers only Skip or Stop.
    void Block(Span, Span) override {}

    bool found() const { return found_; }

private:
    std::string& name_;
    bool found_ = false;
};

}  // namespace

namespace GridWalkedBlocks {

bool Find(const char* text, size_t length, std::string& name) {
    Finder finder(name);
    RoomBlockScan::Walk(text, length, finder);
    return finder.found();
}

}  // namespace GridWalkedBlocks
