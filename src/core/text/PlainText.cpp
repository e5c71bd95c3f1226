// Each UTF-8 sequence is decoded as the log's own cleaning decodes it, so a text the log
// would show with a replacement or an escape is exactly one that is not plain.
#include "core/text/PlainText.h"

#include "platform/Utf8.h"

namespace PlainText {

bool IsPlain(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const Utf8::Sequence sequence = Utf8::Decode(bytes, text.size(), at);
        if (!sequence.valid) return false;
        const char32_t code = sequence.code;
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) return false;
        at += sequence.length;
    }
    return true;
}

}  // namespace PlainText
