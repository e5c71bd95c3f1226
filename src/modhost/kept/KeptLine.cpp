/*
 * Turns a file's bytes into settings lines and cuts those lines into tokens, without touching
 * files or hashes itself. Reader::Feed takes chunks of any size and carries an unfinished line
 * over to the next call, so Finish must follow the last Feed to release a line that has no line
 * feed. Parse trims one such line and has Split cut it: the first two tokens become section and
 * key, the rest values. Quote serves the writing side, giving a form that Split reads back as one
 * token.
 */
#include "KeptLine.h"

#include <algorithm>
#include <cstring>

namespace KeptLine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What an editor may put before a file's first line.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> tokens;
    size_t at = 0;
    const size_t end = line.size();
    while (true) {
        while (at < end && IsBlank(line[at])) ++at;
        if (at == end) break;
        if (line[at] == '"') {
            // A quote without a partner runs to the end of the line. After a closing quote the
            // scan resumes at once, so "a b"c gives the two tokens a b and c, and "" gives one
            // empty token.
            const size_t close = line.find('"', at + 1);
            const size_t stop = close == std::string::npos ? end : close;
            tokens.push_back(line.substr(at + 1, stop - at - 1));
            at = close == std::string::npos ? end : close + 1;
        } else {
            size_t stop = at;
            while (stop < end && !IsBlank(line[stop])) ++stop;
            tokens.push_back(line.substr(at, stop - at));
            at = stop;
        }
    }
    return tokens;
}

std::string Quote(const std::string& token) {
    const bool plain = !token.empty() && token.find_first_of(" \t\"") == std::string::npos;
    if (plain) return token;
    std::string quoted = "\"";
    for (const char c : token) {
        if (c != '"') quoted += c;
    }
    quoted += '"';
    return quoted;
}

bool Parse(std::string line, Parsed& parsed) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') return false;
    std::vector<std::string> tokens = Split(line);
    // Section, key and at least one more token, so values is never empty after a true result.
    if (tokens.size() < 3) return false;
    parsed.sealed = !tokens[0].empty() && tokens[0][0] == '+';
    parsed.section = parsed.sealed ? tokens[0].substr(1) : std::move(tokens[0]);
    parsed.key = std::move(tokens[1]);
    parsed.values.assign(std::make_move_iterator(tokens.begin() + 2),
                         std::make_move_iterator(tokens.end()));
    return true;
}

void Reader::Feed(const char* data, size_t size, std::vector<Line>& lines) {
    const char* const end = data + size;
    while (data < end) {
        const char* feed = static_cast<const char*>(std::memchr(data, '\n', end - data));
        const char* stop = feed != nullptr ? feed : end;
        const size_t count = static_cast<size_t>(stop - data);
        // Kept only while the line stays within bounds; its length is counted regardless.
        if (length_ + count <= kLongest) current_.append(data, count);
        // Within a line this only grows, so once it passes kLongest nothing more is appended.
        length_ += count;
        if (feed == nullptr) break;
        Complete(lines);
        data = feed + 1;
    }
}

void Reader::Finish(std::vector<Line>& lines) {
    // After a final line feed the length is 0, and no extra empty line is reported.
    if (length_ != 0) Complete(lines);
}

void Reader::Complete(std::vector<Line>& lines) {
    Line line;
    line.length = length_;
    line.tooLong = length_ > kLongest;
    if (!line.tooLong) line.text = std::move(current_);
    // Left in place, the mark would become part of the first section or hide a leading "#".
    if (first_ && line.text.compare(0, 3, kByteOrderMark) == 0) line.text.erase(0, 3);
    first_ = false;
    lines.push_back(std::move(line));
    // Needed in both cases: a moved-from string has no specified content, and an overlong line
    // leaves its beginning here.
    current_.clear();
    length_ = 0;
}

}  // namespace KeptLine
