// Fuzz target of the manifest validation: mod.json is a stranger's text. A refusal must be
// one of the known reasons; an acceptance must hold a manifest that keeps every promise the
// rest of the loader relies on (an id safe to put in file names, API version 1, no empty
// names in its lists and no list past its bound, no mod naming itself).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "JsonReasons.h"
#include "modhost/ModManifest.h"

namespace {

// The refusals whose text does not depend on the input. The set is built on the first call and
// kept for all later inputs; KnownError handles the messages that carry a number.
const std::set<std::string>& FixedReasons() {
    static const std::set<std::string> reasons = [] {
        std::set<std::string> set = {
            "the manifest must be a JSON object",
            "'id' accepts only lowercase letters, digits, '.', '_' and '-'",
            "'id' must not be a Windows device name (con, prn, aux, nul, com1 to com9, lpt1 to "
            "lpt9), alone or before a '.'",
            "'id' must not begin with '.live-', the name of the cache's live markers",
            "'api_version' is missing",
            "'api_version' must be a number",
            "'api_version' must be a whole number",
            "'load_after' refers to the mod itself",
            "'conflicts' refers to the mod itself",
            "the manifest is UTF-16 text; save it as UTF-8",
        };
        // Every key is paired with every tail, which gives nine texts such as "'id' is missing".
        for (const char* key : {"id", "name", "version"}) {
            for (const char* tail : {"' is missing", "' must be a string", "' must not be empty"}) {
                set.insert(std::string("'") + key + tail);
            }
        }
        // For these keys a wrong type is the one refusal accepted; a message calling one missing
        // or empty would abort the run.
        for (const char* key : {"author", "description", "game_version", "entry", "icon"}) {
            set.insert(std::string("'") + key + "' must be a string");
        }
        for (const char* key : {"load_after", "conflicts", "requires", "capabilities"}) {
            set.insert(std::string("'") + key + "' must be an array");
            set.insert(std::string("'") + key + "' must contain non-empty strings");
            // The bound comes from the manifest's own constant, so the expected text follows when
            // it changes.
            set.insert(std::string("'") + key + "' holds more than " +
                       std::to_string(Manifest::kMaxListEntries) + " entries");
        }
        return set;
    }();
    return reasons;
}

// Rebuilds the whole message and compares it. The format must take two ints, the value first and
// the loader's API version second.
bool Matches(const std::string& error, const char* format, int value) {
    char text[160];
    std::snprintf(text, sizeof text, format, value, Manifest::kApiVersion);
    return error == text;
}

// sscanf only fetches the number out of a version message; Matches then compares the full text, so
// a wrong ending is refused. Once a version prefix fits, its answer is final and no later form is
// tried.
bool KnownError(const std::string& error, size_t size) {
    if (FixedReasons().count(error) != 0) return true;
    int version = 0;
    if (std::sscanf(error.c_str(), "the mod requires API version %d", &version) == 1) {
        // The number must also justify the message: a manifest asking for the provided version or
        // an older one may not be refused as too new.
        return version > Manifest::kApiVersion &&
               Matches(error, "the mod requires API version %d, this loader provides %d", version);
    }
    if (std::sscanf(error.c_str(), "API version %d", &version) == 1) {
        return version < Manifest::kApiVersion &&
               Matches(error, "API version %d is no longer supported, the oldest accepted is %d",
                       version);
    }
    // The bounds on what a manifest may cost.
    std::string expected;
    // Asks the size check again with the input's size and takes the text it gives, so the message
    // is not repeated here.
    if (!Manifest::CheckSize(size, expected) && error == expected) return true;
    char values[80];
    std::snprintf(values, sizeof values, "the document holds more than %u values at byte ",
                  static_cast<unsigned>(Manifest::kMaxValues));
    if (error.compare(0, std::strlen(values), values) == 0) {
        size_t offset = 0;
        int consumed = 0;
        const char* rest = error.c_str() + std::strlen(values);
        // consumed is set only when the number was read, hence the order of the tests. The
        // terminator right after the digits rules out trailing text, and the offset must point at
        // a real byte, so one equal to size fails.
        return std::sscanf(rest, "%zu%n", &offset, &consumed) == 1 &&
               rest[consumed] == '\0' && offset < size;
    }
    return JsonReasons::Known(error, size);
}

// Restates the id rules apart from the parser, so that an id wrongly let through there is caught
// here.
bool SafeId(const std::string& id) {
    if (id.empty()) return false;
    for (const char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed) return false;
    }
    // The prefix is six characters long; a shorter id such as ".live" compares unequal and passes.
    if (id.compare(0, 6, ".live-") == 0) return false;
    // Only the part before the first dot counts, or the whole id when it has none: "con.txt" gives
    // "con" and is refused, "console" is not.
    const std::string stem = id.substr(0, id.find('.'));
    for (const char* device : {"con", "prn", "aux", "nul"}) {
        if (stem == device) return false;
    }
    const bool port = stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0;
    // Exactly one digit from 1 to 9 makes a port name, so "com1" is refused while "com0" and
    // "com10" pass.
    return !(stem.size() == 4 && port && stem[3] >= '1' && stem[3] <= '9');
}

// An empty list passes, and so does one of exactly kMaxListEntries.
bool NonEmpty(const std::vector<std::string>& values) {
    if (values.size() > Manifest::kMaxListEntries) return false;
    for (const std::string& value : values) {
        if (value.empty()) return false;
    }
    return true;
}

bool Holds(const std::vector<std::string>& values, const std::string& value) {
    for (const std::string& candidate : values) {
        if (candidate == value) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ModManifest manifest;
    std::string error;
    if (!Manifest::Parse(text, manifest, error)) {
        if (!KnownError(error, size)) std::abort();
        if (!manifest.id.empty()) std::abort();  // a refusal leaves the manifest as it was
        return 0;
    }
    // The self-reference test covers loadAfter and conflicts only, the two lists with such a
    // refusal in FixedReasons. Parsing text must also leave archive null.
    if (!SafeId(manifest.id) || manifest.name.empty() || manifest.version.empty() ||
        manifest.apiVersion != Manifest::kApiVersion || !NonEmpty(manifest.loadAfter) ||
        !NonEmpty(manifest.conflicts) || !NonEmpty(manifest.required) ||
        !NonEmpty(manifest.capabilities) || Holds(manifest.loadAfter, manifest.id) ||
        Holds(manifest.conflicts, manifest.id) || manifest.archive != nullptr) {
        std::abort();
    }
    return 0;
}
