// The text of enabled.cfg: the switch map read from it and written to it. Pure text work,
// no file system, so it runs in every build. Ids are kept as bytes; an id the text names is
// kept whether or not such a mod is installed.
#pragma once

#include <map>
#include <string>

namespace ModSwitches {

// Mod id to on (true) or off (false), in id order.
using Map = std::map<std::string, bool>;

// A copy without leading and trailing blanks, tabs and carriage returns.
std::string TrimBlanks(const std::string& text);

// Every well-formed "<id> 1" or "<id> 0" line of the file's text (after a leading UTF-8
// byte-order mark), a later line for the same id replacing an earlier one; comments, empty
// and malformed lines are skipped.
Map Parse(const std::string& file);

// The whole file: the two comment lines, then "<id> 1" or "<id> 0" per entry, each line
// ended by CR LF as the text-mode write on Windows leaves it on disk.
std::string Format(const Map& switches);

}  // namespace ModSwitches
