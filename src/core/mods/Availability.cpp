// The availability list: unique names, in the order of their first recording.
#include "core/mods/Availability.h"

namespace {

// The vector is built at the first call, so the list is ready even for a caller that runs during
// static initialisation.
std::vector<Availability>& Entries() {
    static std::vector<Availability> entries;
    return entries;
}

}  // namespace

void Availability::Set(const char* name, bool available) {
    if (name == nullptr) return;
    for (Availability& entry : Entries()) {
        if (entry.name == name) {
            entry.available = available;
            return;
        }
    }
    Entries().push_back(Availability{name, available});
}

bool Availability::IsAvailable(const std::string& name) {
    for (const Availability& entry : Entries()) {
        if (entry.name == name) return entry.available;
    }
    return false;
}

// This is the live list, not a copy: a later Set that appends may move the entries, and Clear
// destroys them.
const std::vector<Availability>& Availability::List() { return Entries(); }

void Availability::Clear() { Entries().clear(); }
