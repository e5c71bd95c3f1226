// Fuzz target of the kept-settings line text. The first byte picks the chunk size the bytes
// are fed in; the lines must not depend on it, none may be longer than the bound, and every
// setting parsed must come back the same when its tokens are written out again (Quote) and
// parsed anew, as long as no token holds a double quote or a line end, which the syntax
// cannot carry.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "modhost/kept/KeptLine.h"

namespace {

std::vector<KeptLine::Reader::Line> Lines(const uint8_t* data, size_t size, size_t chunk) {
    KeptLine::Reader reader;
    std::vector<KeptLine::Reader::Line> lines;
    for (size_t at = 0; at < size; at += chunk) {
        const size_t count = size - at < chunk ? size - at : chunk;
        reader.Feed(reinterpret_cast<const char*>(data) + at, count, lines);
    }
    reader.Finish(lines);
    return lines;
}

// What the line syntax cannot carry in a token.
bool HoldsQuote(const std::string& text) {
    return text.find_first_of("\"\r\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 17;
    const auto whole = Lines(data + 1, size - 1, size);
    const auto chunked = Lines(data + 1, size - 1, chunk);
    if (whole.size() != chunked.size()) std::abort();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].text != chunked[i].text || whole[i].length != chunked[i].length ||
            whole[i].tooLong != chunked[i].tooLong || whole[i].text.size() > KeptLine::kLongest) {
            std::abort();
        }
        KeptLine::Parsed parsed;
        if (!KeptLine::Parse(whole[i].text, parsed)) continue;
        if (parsed.values.empty()) std::abort();
        std::string again = (parsed.sealed ? "+" : "") + parsed.section + " " +
                            KeptLine::Quote(parsed.key);
        bool quoted = HoldsQuote(parsed.section) || HoldsQuote(parsed.key);
        for (const std::string& value : parsed.values) {
            again += " " + KeptLine::Quote(value);
            quoted = quoted || HoldsQuote(value);
        }
        // A section is written as it is: one that would read back differently is no case here.
        if (quoted || parsed.section.empty() || parsed.section[0] == '+' ||
            parsed.section[0] == '#' || parsed.section.find_first_of(" \t") != std::string::npos) {
            continue;
        }
        KeptLine::Parsed reparsed;
        if (!KeptLine::Parse(again, reparsed) || reparsed.sealed != parsed.sealed ||
            reparsed.section != parsed.section || reparsed.key != parsed.key ||
            reparsed.values != parsed.values) {
            std::abort();
        }
    }
    return 0;
}
