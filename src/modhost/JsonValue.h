// One node of a parsed JSON document. A value owns its children: destroying or overwriting
// it frees the whole subtree. Only the field that its type names is meaningful.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct JsonValue {
    enum Type : uint32_t {
        kNull = 0,
        kBool = 1,
        kNumber = 2,
        kString = 3,
        kArray = 4,
        kObject = 5,
    };

    Type type = kNull;
    bool boolean = false;
    double number = 0.0;
    // UTF-8 as the document had it, or as its escapes decoded; may hold zero bytes.
    std::string text;
    std::vector<JsonValue> elements;
    // Ordered by the keys' bytes (unsigned), not by the document; a key appears once.
    std::map<std::string, JsonValue> members;
};
