// Which capabilities this boot installed: filled by boot in install order, read when a
// mod's `requires` is checked, emptied at shutdown.
#pragma once

#include <string>
#include <vector>

struct Availability {
    std::string name;
    bool available;

    // Replaces the flag of the entry with exactly this name, else appends one; null does
    // nothing.
    static void Set(const char* name, bool available);
    // False for a name never recorded as well as for one recorded unavailable.
    static bool IsAvailable(const std::string& name);
    static const std::vector<Availability>& List();
    static void Clear();
};
