// A zero-ended text a mod hands the loader, read without trusting it: its bytes are looked at
// only once the memory holding them is known to be committed, and a text that runs on past a
// limit is refused rather than followed.
#pragma once

#include <cstddef>
#include <string_view>

class CommittedPages;

namespace ModText {

enum class Status {
    Read,        // out holds the text, without its zero
    Null,        // the pointer was null
    Unreadable,  // memory up to its zero is not all committed
    TooLong,     // no zero among the first limit + 1 bytes
};

Status Read(const char* text, size_t limit, std::string_view& out);
// The same, asking only about pages the call has not found committed already.
Status Read(const char* text, size_t limit, std::string_view& out, CommittedPages& pages);
// True when the text was read (as Read) and is plain (PlainText::IsPlain): one the game may
// take into its console or write back into its files as it is.
bool ReadPlain(const char* text, size_t limit, std::string_view& out);

}  // namespace ModText
