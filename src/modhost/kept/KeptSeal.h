// The seal of kept settings: every line's tag, and the enciphering of sealed values, keyed
// by the machine and the mod, so that a line edited by hand or copied from another machine
// or mod does not answer to its tag. HMAC-SHA256 throughout; a text enters a message as its
// field, its length in bytes in decimal, a colon, then its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KeptSeal {

// The seal's fixed words. Every kept file of every player is tagged under them: changing
// any of them makes every line of every kept file fail its tag, so every player loses every
// setting every mod kept. They never change.
struct Words {
    const char* label;         // 21 characters, the start of every mod's key text
    const char* tagDomain;     // 3 letters, the start of every tag's message
    const char* streamDomain;  // 4 letters, the start of every keystream block's message
};
constexpr Words kWords = {"Vestrel kept state v1", "tag", "flow"};

// The machine's identity as UTF-8: its MachineGuid, read at the first call of the process;
// empty when that cannot be read (WARN "MachineGuid could not be read, so kept state is not
// tied to this machine"), so kept files then travel between such machines.
const std::string& MachineIdentity();

// "<length>:<text>".
std::string Field(const std::string& text);
// The key text of a mod on this machine: the label, the identity's field, the id's field.
std::string Key(const std::string& id);
// The 32 bytes of HMAC-SHA256, or empty when hashing is not available.
std::string Hmac(const std::string& key, const std::string& message);
// Lower-case hex of the first n bytes (fewer when there are fewer).
std::string ToHex(const std::string& bytes, size_t n);

// 32 hex characters: the first 16 bytes of the HMAC over the tag domain and the fields of
// the section text, the key and each plain value. Empty when hashing is not available.
std::string Tag(const std::string& id, const std::string& sectionText, const std::string& key,
                const std::vector<std::string>& values);
// length bytes of value number index's keystream: HMAC blocks over the stream domain and the
// fields of the section text, the key, the index and the block number, in decimal. Empty
// when hashing is not available.
std::string Keystream(const std::string& id, const std::string& sectionText,
                      const std::string& key, size_t index, size_t length);
// The value XORed with its keystream, as lower-case hex; empty when a value that is not
// empty cannot be enciphered.
std::string Seal(const std::string& id, const std::string& sectionText, const std::string& key,
                 size_t index, const std::string& value);
// The plain value of a sealed one; false for an odd length, anything but "0"-"9" and
// "a"-"f", or a keystream that cannot be had.
bool Open(const std::string& id, const std::string& sectionText, const std::string& key,
          size_t index, const std::string& hex, std::string& value);

}  // namespace KeptSeal
