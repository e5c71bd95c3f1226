// The room file's block text, read as the game's Entities_ParseFile reads it.
#include "CtrlBlockText.h"

namespace Standin::CtrlBlockText {

namespace {

bool NameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool CommentAt(std::string_view text, size_t at) {
    // The length test comes first, so a lone "/" ending the text is not read past.
    return at + 1 < text.size() && text[at] == '/' && text[at + 1] == '/';
}

// Gives the index of the newline itself, not the character after it.
size_t LineEnd(std::string_view text, size_t at) {
    const size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end;
}

// From just after an opening brace: the index of its matching brace, or the text's size.
size_t Matching(std::string_view text, size_t at) {
    // The opening brace is already behind, so depth starts at one: in "a{b}c}" the match is at
    // index 5.
    int depth = 1;
    while (at < text.size()) {
        if (CommentAt(text, at)) {
            at = LineEnd(text, at);
            continue;
        }
        if (text[at] == '{') ++depth;
        if (text[at] == '}' && --depth == 0) return at;
        ++at;
    }
    return text.size();
}

// After a name: where its "{" is, when one comes before the next "$" or the end.
size_t OpeningAfter(std::string_view text, size_t at) {
    while (at < text.size()) {
        if (CommentAt(text, at)) {
            at = LineEnd(text, at);
            continue;
        }
        if (text[at] == '{') return at;
        // Stopping here keeps a name without a block from taking the next one's braces: "$a $b
        // {x}" gives only b.
        if (text[at] == '$') return std::string_view::npos;
        ++at;
    }
    return std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && Space(text.front())) text.remove_prefix(1);
    while (!text.empty() && Space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

// The names and bodies are views into the text, which must outlive them.
std::vector<Block> Blocks(std::string_view text) {
    std::vector<Block> blocks;
    int depth = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (CommentAt(text, at)) {
            at = LineEnd(text, at);
            continue;
        }
        const char c = text[at];
        if (c == '{') ++depth;
        // A stray closing brace at depth 0 is ignored, so the blocks after it are still found.
        if (c == '}' && depth > 0) --depth;
        if (c != '$' || depth != 0) {
            ++at;
            continue;
        }
        size_t end = at + 1;
        while (end < text.size() && NameCharacter(text[end])) ++end;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        const size_t opening = OpeningAfter(text, end);
        if (opening == std::string_view::npos) {
            // Resumes right after the name, so the "$" that ended the search is read as a start of
            // its own.
            at = end;
            continue;
        }
        // For an unclosed block this is the text's size, and the body runs to the end.
        const size_t closing = Matching(text, opening + 1);
        blocks.push_back(
            {name, text.substr(opening + 1, closing - opening - 1), closing < text.size()});
        at = closing < text.size() ? closing + 1 : text.size();
    }
    return blocks;
}

// For example, "speed  2.5 // fast" gives the key "speed" and the rest "2.5"; a line of one word
// has an empty rest.
std::vector<KeyLine> KeyLines(std::string_view body) {
    std::vector<KeyLine> lines;
    size_t at = 0;
    while (at < body.size()) {
        const size_t end = LineEnd(body, at);
        std::string_view line = body.substr(at, end - at);
        const size_t comment = line.find("//");
        if (comment != std::string_view::npos) line = line.substr(0, comment);
        line = Trimmed(line);
        // Moved on before the empty-line test, so skipping a line cannot stall the loop.
        at = end + 1;
        if (line.empty()) continue;
        size_t split = 0;
        while (split < line.size() && !Space(line[split])) ++split;
        lines.push_back({line.substr(0, split), Trimmed(line.substr(split))});
    }
    return lines;
}

}  // namespace Standin::CtrlBlockText
