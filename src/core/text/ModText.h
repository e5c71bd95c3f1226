// A zero-ended text a mod hands the loader, read without trusting it: its bytes are looked at
// only once the memory holding them is known to be committed, and a text that runs on past a
// limit is refused rather than followed.
#pragma once

#include <cstddef>
#include <string_view>

template <size_t Capacity>
class BasicCommittedPages;
using CommittedPages = BasicCommittedPages<4>;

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
// The text up to its zero or its first limit bytes, whichever comes first, for a text that is
// to be cut at limit bytes anyway: no byte past those is looked at. Read, with out holding
// what was taken; or Null or Unreadable.
Status ReadAtMost(const char* text, size_t limit, std::string_view& out);
// True when the text was read (as Read) and is plain (PlainText::IsPlain): one the game may
// take into its console or write back into its files as it is.
bool ReadPlain(const char* text, size_t limit, std::string_view& out);

}  // namespace ModText
