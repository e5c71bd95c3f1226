// One kept setting of a mod, and its passage through the seal: the tokens of its line, made
// and checked against the tag.
#pragma once

#include <string>
#include <vector>

struct KeptSetting {
    std::string section;  // "config", "input", "scores", "packs", ...
    std::string key;
    std::vector<std::string> values;
    bool sealed = false;

    // The section, with "+" before it when sealed: what the tag and keystream cover.
    std::string SectionText() const;

    // The tokens after the section and key: each value (enciphered when sealed), then the
    // tag over the plain values. False when hashing is not available.
    bool Seal(const std::string& id, std::vector<std::string>& tokens) const;

    // values holds what followed the key on a line read back, the tag last. True when the
    // tag answers; values then holds the plain values. False leaves values as it was.
    bool Verify(const std::string& id);

    // Why this setting could not be written so that it reads back as it is, or null when
    // it can: a section that is empty, holds a blank, tab, double quote or line end or
    // begins with "+" or "#"; a key with a double quote or line end; an unsealed value with
    // a double quote or line end (the line syntax has no escape: a sealed value is hex and
    // may hold anything); a line longer than a kept file may hold.
    const char* Unwritable() const;
};
