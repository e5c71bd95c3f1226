// skip.txt in the mods folder: capabilities the player asked not to install. Read once per
// process, at the first question; a changed file is seen only after a restart.
#pragma once

#include <set>
#include <string>

class SkipList {
public:
    // The process-wide answer: whether skip.txt names the capability exactly.
    static bool Contains(const std::string& name);
    // For tests that boot the loader more than once in one process: the next question reads
    // the file again, as the first question of a new process would.
    static void ReadAgain();

    // Parses the file's text: a leading UTF-8 byte-order mark is dropped, each line loses its
    // trailing CRs and blanks, empty lines are ignored, and every name is logged at WARN as
    // it is taken.
    static SkipList FromText(const std::string& file);

    bool Has(const std::string& name) const { return names_.count(name) != 0; }
    size_t Size() const { return names_.size(); }

private:
    std::set<std::string> names_;
};
