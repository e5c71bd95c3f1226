/*
 * Carries a setting between its plain values and the tokens of its line. Seal produces the values,
 * enciphered if need be, with the tag last; Verify takes that same layout, deciphers it and
 * accepts it only if a freshly computed tag matches. Both go through SectionText, which puts the
 * sealed mark under the tag, so adding or removing the "+" by hand breaks the match. Unwritable is
 * the check to make before a setting is stored, since Seal does not repeat it.
 */
#include "KeptSetting.h"

#include "KeptLine.h"
#include "KeptSeal.h"

namespace {

// Bytes a line needs besides its tokens: the "+", the blanks between tokens, two quotes
// around each token, the tag and the line end.
constexpr size_t kLineOverhead = 1 + 32 + 2;
// The blank before a token and its two quotes, counted whether or not it needs quotes.
constexpr size_t kTokenOverhead = 3;

}  // namespace

std::string KeptSetting::SectionText() const { return sealed ? "+" + section : section; }

bool KeptSetting::Seal(const std::string& id, std::vector<std::string>& tokens) const {
    tokens.clear();
    const std::string sectionText = SectionText();
    const std::string tag = KeptSeal::Tag(id, sectionText, key, values);
    if (tag.empty()) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!sealed) {
            tokens.push_back(values[i]);
            continue;
        }
        // The position enters the keystream, so a sealed value opens only at the index it was
        // sealed with.
        std::string hex = KeptSeal::Seal(id, sectionText, key, i, values[i]);
        if (hex.empty() && !values[i].empty()) return false;
        tokens.push_back(std::move(hex));
    }
    tokens.push_back(tag);
    return true;
}

bool KeptSetting::Verify(const std::string& id) {
    if (values.empty()) return false;
    const std::string sectionText = SectionText();
    std::vector<std::string> plain(values.begin(), values.end() - 1);
    if (sealed) {
        for (size_t i = 0; i < plain.size(); ++i) {
            std::string opened;
            if (!KeptSeal::Open(id, sectionText, key, i, plain[i], opened)) return false;
            plain[i] = std::move(opened);
        }
    }
    const std::string tag = KeptSeal::Tag(id, sectionText, key, plain);
    // The empty test matters: without hashing the computed tag is empty, and a line ending in ""
    // would otherwise match it.
    if (tag.empty() || tag != values.back()) return false;
    values = std::move(plain);
    return true;
}

const char* KeptSetting::Unwritable() const {
    // A leading "+" would read back as the sealed mark, and a leading "#" would turn the line into
    // a comment.
    if (section.empty() || section.find_first_of(" \t\"\r\n") != std::string::npos ||
        section[0] == '+' || section[0] == '#') {
        return "its section is empty, begins with + or #, or holds a blank, a tab, a double "
               "quote or a line end";
    }
    // Blanks, tabs and even an empty key are fine, because quoting carries them.
    if (key.find_first_of("\"\r\n") != std::string::npos) {
        return "its key holds a double quote or a line end";
    }
    size_t length = kLineOverhead + section.size() + key.size() + kTokenOverhead;
    for (const std::string& value : values) {
        if (!sealed && value.find_first_of("\"\r\n") != std::string::npos) {
            return "an unsealed value holds a double quote or a line end, which its line "
                   "cannot carry; seal the setting to keep such a value";
        }
        // Hex takes two characters a byte. A sealed setting with a 5-byte section, a 4-byte key
        // and one 10-byte value counts 35 + 5 + 4 + 3, then 20 + 3, so 70.
        length += (sealed ? 2 * value.size() : value.size()) + kTokenOverhead;
    }
    if (length > KeptLine::kLongest) return "its line would be longer than a kept file holds";
    return nullptr;
}
