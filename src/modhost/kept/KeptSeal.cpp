/*
 * Derives tags and keystreams from one keyed hash. Key joins the machine's identity and the mod's
 * id; under it, Tag hashes the section, key and plain values, while Keystream hashes the section
 * and key with a value index and a block number. Seal and Open XOR with the same keystream, so
 * each undoes the other when given equal arguments. A hashing failure travels up as an empty
 * string, which Open turns into false.
 */
#include "KeptSeal.h"

#include <cstdint>

#include "core/log/Log.h"
#include "core/text/Text.h"
#include "platform/Platform.h"

namespace KeptSeal {

namespace {

constexpr bool HasLength(const char* text, size_t length) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n == length;
}
static_assert(HasLength(kWords.label, 21), "the label is 21 characters");
static_assert(HasLength(kWords.tagDomain, 3), "the tag domain is 3 letters");
static_assert(HasLength(kWords.streamDomain, 4), "the stream domain is 4 letters");

// Upper-case digits give -1 too, so a sealed value has just one accepted spelling.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const std::string& MachineIdentity() {
    // The lambda runs once and its result stays for the process, even the empty one after a failed
    // read, so a key cannot change between two calls.
    static const std::string identity = [] {
        std::u16string guid;
        if (!Platform::MachineGuid(guid)) {
            Log::Write(LogLevel::Warn,
                       "MachineGuid could not be read, so kept state is not tied to this machine");
            return std::string();
        }
        return Text::Utf8FromWide(guid);
    }();
    return identity;
}

// The length prefix keeps neighbouring texts apart: "ab" and "c" give 2:ab1:c, while "a" and "bc"
// give 1:a2:bc, so they cannot share a message.
std::string Field(const std::string& text) { return std::to_string(text.size()) + ":" + text; }

std::string Key(const std::string& id) {
    return kWords.label + Field(MachineIdentity()) + Field(id);
}

std::string Hmac(const std::string& key, const std::string& message) {
    uint8_t digest[Platform::kHmacSize];
    if (!Platform::HmacSha256(key, message, digest)) return std::string();
    // The size is passed because a digest may hold zero bytes, which would otherwise end the
    // string early.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string ToHex(const std::string& bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    const size_t count = n < bytes.size() ? n : bytes.size();
    std::string hex;
    hex.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // Unsigned first: a negative char shifted right would index before the digits.
        const auto byte = static_cast<uint8_t>(bytes[i]);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string Tag(const std::string& id, const std::string& sectionText, const std::string& key,
                const std::vector<std::string>& values) {
    std::string message = kWords.tagDomain + Field(sectionText) + Field(key);
    for (const std::string& value : values) message += Field(value);
    // Sixteen bytes give 32 hex characters; an empty digest gives an empty tag, which callers test
    // for.
    return ToHex(Hmac(Key(id), message), 16);
}

std::string Keystream(const std::string& id, const std::string& sectionText,
                      const std::string& key, size_t index, size_t length) {
    const std::string mac = Key(id);
    const std::string start = kWords.streamDomain + Field(sectionText) + Field(key) +
                              Field(std::to_string(index));
    std::string stream;
    // Whole digests are added until there is enough, then the surplus is cut: 40 bytes take blocks
    // 0 and 1, 64 bytes in all, and drop the last 24. A length of 0 hashes nothing.
    for (size_t block = 0; stream.size() < length; ++block) {
        const std::string bytes = Hmac(mac, start + Field(std::to_string(block)));
        if (bytes.empty()) return std::string();
        stream += bytes;
    }
    stream.resize(length);
    return stream;
}

std::string Seal(const std::string& id, const std::string& sectionText, const std::string& key,
                 size_t index, const std::string& value) {
    std::string stream = Keystream(id, sectionText, key, index, value.size());
    // An empty value passes this test and seals to an empty text, so callers must look at the
    // value to tell that from a failure.
    if (stream.size() != value.size()) return std::string();
    for (size_t i = 0; i < value.size(); ++i) stream[i] ^= value[i];
    return ToHex(stream, stream.size());
}

bool Open(const std::string& id, const std::string& sectionText, const std::string& key,
          size_t index, const std::string& hex, std::string& value) {
    if (hex.size() % 2 != 0) return false;
    std::string bytes(hex.size() / 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<char>(high << 4 | low);
    }
    const std::string stream = Keystream(id, sectionText, key, index, bytes.size());
    if (stream.size() != bytes.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= stream[i];
    // Assigned last, so value is untouched whenever the result is false.
    value = std::move(bytes);
    return true;
}

}  // namespace KeptSeal
