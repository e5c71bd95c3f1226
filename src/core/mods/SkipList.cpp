// skip.txt: no comment syntax, no trimming at the front, exact case-sensitive names.
#include "core/mods/SkipList.h"

#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

SkipList SkipList::FromText(const std::string& file) {
    // A mark an editor put first would otherwise become part of the first name.
    const std::string text = Text::WithoutByteOrderMark(file);
    SkipList list;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1,
        // which ends the loop. With "ab\r\n" end is 3, the name is "ab" and start becomes 4, the
        // size, so no empty line follows.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) {
            // A name listed twice is kept once but logged twice.
            list.names_.insert(line);
            Log::Write(LogLevel::Warn, "'%s' is named in skip.txt and is not installed",
                       line.c_str());
        }
        start = end + 1;
    }
    return list;
}

namespace {

struct ReadList {
    bool read = false;
    SkipList list;
};

ReadList& State() {
    static ReadList state;
    return state;
}

}  // namespace

bool SkipList::Contains(const std::string& name) {
    ReadList& state = State();
    if (!state.read) {
        // Set before the read, so a file that is missing or fails to read counts as an empty list
        // and is not tried again at every question.
        state.read = true;
        std::string text;
        state.list = Platform::ReadWholeFile(Paths::Join(Paths::ModsFolder(), u"skip.txt"), text)
                         ? FromText(text)
                         : SkipList();
    }
    return state.list.Has(name);
}

void SkipList::ReadAgain() { State() = ReadList{}; }
