/*
 * Reduces differently typed paths to one spelling in a single pass, so that they compare equal;
 * null gives an empty string.
 */
#include "progress/scores/LevelPath.h"

namespace LevelPath {

namespace {

constexpr size_t kMaxCharacters = 64;

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Quote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string Normalize(const char* text, size_t limit) {
    std::string out;
    if (text == nullptr) return out;
    size_t at = 0;
    while (at < limit && Blank(text[at])) ++at;
    if (at < limit && Quote(text[at])) ++at;
    // The limit is tested before each read, so text without a closing zero is not overrun.
    for (; at < limit && text[at] != '\0' && !Quote(text[at]) && out.size() < kMaxCharacters;
         ++at) {
        char c = text[at];
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out += c;
    }
    while (!out.empty() && Blank(out.back())) out.pop_back();
    return out;
}

}  // namespace LevelPath
