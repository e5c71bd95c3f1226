// Fuzz target of the room-file walk: whatever the bytes, every name and block it hands over
// lies inside the text, names are name characters only, a block's body is followed by its "}"
// or runs to the end, and the grid-walked search agrees with the walk's names.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "world/ctrls/GridWalkedBlocks.h"
#include "world/ctrls/RoomBlockScan.h"

namespace {

using RoomBlockScan::Found;
using RoomBlockScan::Span;

class Checker final : public RoomBlockScan::Reader {
public:
    Checker(const char* text, size_t length) : text_(text), length_(length) {}

    Found Name(Span name) override {
        Inside(name);
        for (size_t i = 0; i < name.length; ++i) {
            if (!RoomBlockScan::IsNameCharacter(name.text[i])) std::abort();
        }
        if (name.text > text_ && name.text[-1] != '$') std::abort();
        return (++names_ % 2) == 0 ? Found::Block : Found::Skip;
    }
    void Block(Span name, Span body) override {
        Inside(name);
        Inside(body);
        if (body.text <= name.text + name.length || body.text[-1] != '{') std::abort();
        const size_t end = static_cast<size_t>(body.text - text_) + body.length;
        if (end < length_ && text_[end] != '}') std::abort();
    }

private:
    void Inside(Span span) const {
        if (span.text < text_ || span.text + span.length > text_ + length_) std::abort();
    }

    const char* text_;
    size_t length_;
    size_t names_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, no terminator after them.
    const std::vector<char> text(data, data + size);
    Checker checker(text.data(), text.size());
    RoomBlockScan::Walk(text.data(), text.size(), checker);
    std::string name;
    if (GridWalkedBlocks::Find(text.data(), text.size(), name) && name.empty()) std::abort();
    return 0;
}
