// Fuzz target of the level-change text. Whatever the bytes, each change read holds no tab
// and no line feed in its texts, and writing the list out and reading it again gives the
// same list: what one save's section reads back is what the next save writes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/sav/LevelChanges.h"

namespace {

bool Same(const std::vector<LevelChange>& a, const std::vector<LevelChange>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].modId != b[i].modId || a[i].level != b[i].level || a[i].name != b[i].name ||
            a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelChanges::Parse(reinterpret_cast<const char*>(data), size);
    const std::vector<LevelChange> first = LevelChanges::List();
    for (const LevelChange& change : first) {
        for (const std::string* text : {&change.modId, &change.level, &change.name}) {
            if (text->find_first_of("\t\n") != std::string::npos) std::abort();
        }
    }
    const std::string text = LevelChanges::Text();
    LevelChanges::Parse(text.data(), text.size());
    if (!Same(first, LevelChanges::List())) std::abort();
    return 0;
}
