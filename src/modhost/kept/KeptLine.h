// The text of a kept-settings file, without the seal: lines cut from the file's bytes, the
// tokens of one line, and a token's written form. Pure text work, so it runs in every build
// and under the fuzzer.
//
// One setting a line: "+" before the section when the setting is sealed, the section, the
// key, the values and the tag last, separated by blanks or tabs. A token that is empty or
// holds a blank, a tab or a double quote is written between double quotes, its own double
// quotes left out; a quoted token ends at the next double quote (there is no escape).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KeptLine {

// The longest line read back; a longer one is dropped whole. Settings whose line would be
// longer are refused when they are kept, so only a damaged file has such lines.
constexpr size_t kLongest = 1u << 20;

// The tokens of a line.
std::vector<std::string> Split(const std::string& line);

// The token as written: unchanged when it is not empty and holds no blank, tab or double
// quote; otherwise between double quotes with its double quotes left out.
std::string Quote(const std::string& token);

// A line read back, before its tag is checked: values holds the remaining tokens, the tag
// last.
struct Parsed {
    bool sealed = false;
    std::string section;
    std::string key;
    std::vector<std::string> values;
};
// False for a line that holds no setting: empty once its trailing carriage returns and
// blanks are gone, a comment ("#" first), or fewer than three tokens.
bool Parse(std::string line, Parsed& parsed);

// Cuts a file's bytes into lines as they arrive, at line feeds, each line without its line
// feed. A line longer than kLongest is not kept: only its length is reported.
class Reader {
public:
    struct Line {
        std::string text;
        size_t length = 0;
        bool tooLong = false;
    };
    // The lines completed by these bytes are appended to lines.
    void Feed(const char* data, size_t size, std::vector<Line>& lines);
    // The last line, when the file does not end with a line feed (a file cut short).
    void Finish(std::vector<Line>& lines);

private:
    void Complete(std::vector<Line>& lines);

    std::string current_;
    size_t length_ = 0;
    bool first_ = true;
};

}  // namespace KeptLine
