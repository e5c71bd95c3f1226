// mod.json validation. The checks run in a fixed order and the first failure is the one
// reported, so a manifest always gets the same message. The id ends up in file names in the
// mods folder, which is why its bytes are restricted beyond what JSON allows.
#include "modhost/ModManifest.h"

#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "modhost/json/JsonReader.h"

namespace {

bool IsIdByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// Windows opens a device, not a file, for these names, also when a dot and more follow
// ("nul.1234.dll" is the null device). The id starts the cache file names <id>.<pid>.dll and
// <id>.icon.bmp, so such an id would write a mod's library or icon to a device.
bool NamesWindowsDevice(const std::string& id) {
    const std::string stem = id.substr(0, id.find('.'));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
    return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// The cache counts every entry named .live-<anything> as the marker of a running copy of the
// game. An icon <id>.icon.bmp left there under such a name would count as one for good, and
// the cache would never be swept or its icons deleted again.
bool NamesLiveMarker(const std::string& id) { return id.compare(0, 6, ".live-") == 0; }

bool Fail(std::string& error, const std::string& message) {
    error = message;
    return false;
}

// Notepad's "Unicode" is UTF-16 with a byte-order mark; without one, the first character
// being ASCII leaves a zero byte beside it. JSON can start with neither, so this only
// replaces a puzzling reader message with the real cause.
bool LooksLikeUtf16(const std::string& text) {
    if (text.size() < 2) return false;
    const auto first = static_cast<unsigned char>(text[0]);
    const auto second = static_cast<unsigned char>(text[1]);
    if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) return true;
    return (first == 0) != (second == 0);
}

bool Contains(const std::vector<std::string>& values, const std::string& value) {
    for (const std::string& candidate : values) {
        if (candidate == value) return true;
    }
    return false;
}

// The whole-number test of api_version. A double outside the int32 range has no truncation
// to compare with (the conversion would be undefined), and it is not equal to any int32, so
// it fails the same way a fraction does.
bool ToWholeInt32(double number, int32_t& value) {
    if (!(number > static_cast<double>(std::numeric_limits<int32_t>::min()) - 1.0 &&
          number < static_cast<double>(std::numeric_limits<int32_t>::max()) + 1.0)) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return static_cast<double>(value) == number;
}

bool ReadApiVersion(const JsonValue& object, int32_t& version, std::string& error) {
    const JsonValue* value = object.Find("api_version");
    if (value == nullptr) return Fail(error, "'api_version' is missing");
    if (value->type() != JsonValue::kNumber) return Fail(error, "'api_version' must be a number");
    if (!ToWholeInt32(value->Number(), version)) {
        return Fail(error, "'api_version' must be a whole number");
    }
    char message[128];
    if (version > Manifest::kApiVersion) {
        std::snprintf(message, sizeof message,
                      "the mod requires API version %d, this loader provides %d", version,
                      Manifest::kApiVersion);
        return Fail(error, message);
    }
    if (version < Manifest::kApiVersion) {
        std::snprintf(message, sizeof message,
                      "API version %d is no longer supported, the oldest accepted is %d", version,
                      Manifest::kApiVersion);
        return Fail(error, message);
    }
    return true;
}

}  // namespace

bool ModManifest::Declares(const std::string& capability) const {
    return Contains(capabilities, capability);
}

std::string ModManifest::IconEntry() const {
    return ZipArchive::KeyOf(icon.empty() ? std::string("icon.bmp") : icon);
}

namespace Manifest {

bool CheckSize(uint64_t bytes, std::string& error) {
    if (bytes <= kMaxTextBytes) return true;
    char message[128];
    std::snprintf(message, sizeof message,
                  "it holds %llu bytes, more than the %u a manifest may hold",
                  static_cast<unsigned long long>(bytes), static_cast<unsigned>(kMaxTextBytes));
    return Fail(error, message);
}

bool ReadRequiredString(const JsonValue& object, const char* key, std::string& field,
                        std::string& error) {
    const std::string quoted = std::string("'") + key + "'";
    const JsonValue* value = object.Find(key);
    if (value == nullptr) return Fail(error, quoted + " is missing");
    if (value->type() != JsonValue::kString) return Fail(error, quoted + " must be a string");
    if (value->Text().empty()) return Fail(error, quoted + " must not be empty");
    field = value->Text();
    return true;
}

bool ReadString(const JsonValue& object, const char* key, std::string& field,
                std::string& error) {
    const JsonValue* value = object.Find(key);
    if (value == nullptr) {
        field.clear();
        return true;
    }
    if (value->type() != JsonValue::kString) {
        return Fail(error, std::string("'") + key + "' must be a string");
    }
    field = value->Text();
    return true;
}

bool ReadStringArray(const JsonValue& object, const char* key, std::vector<std::string>& values,
                     std::string& error) {
    values.clear();
    const JsonValue* value = object.Find(key);
    if (value == nullptr) return true;
    if (value->type() != JsonValue::kArray) {
        return Fail(error, std::string("'") + key + "' must be an array");
    }
    // Every entry may end up in a log line (an id not installed, a conflict), so a list is
    // refused whole rather than cut.
    if (value->Elements().size() > kMaxListEntries) {
        return Fail(error, std::string("'") + key + "' holds more than " +
                               std::to_string(kMaxListEntries) + " entries");
    }
    values.reserve(value->Elements().size());
    for (const JsonValue& element : value->Elements()) {
        if (element.type() != JsonValue::kString || element.Text().empty()) {
            values.clear();
            return Fail(error, std::string("'") + key + "' must contain non-empty strings");
        }
        values.emplace_back(element.Text());
    }
    return true;
}

bool Parse(const std::string& text, ModManifest& out, std::string& error) {
    if (!CheckSize(text.size(), error)) return false;
    if (LooksLikeUtf16(text)) {
        return Fail(error, "the manifest is UTF-16 text; save it as UTF-8");
    }
    JsonValue document;
    if (!JsonReader::ParseDocument(text, document, error, kMaxValues)) return false;
    if (document.type() != JsonValue::kObject) {
        return Fail(error, "the manifest must be a JSON object");
    }

    ModManifest manifest;
    if (!ReadRequiredString(document, "id", manifest.id, error) ||
        !ReadRequiredString(document, "name", manifest.name, error) ||
        !ReadRequiredString(document, "version", manifest.version, error)) {
        return false;
    }
    for (const char c : manifest.id) {
        if (!IsIdByte(c)) {
            return Fail(error,
                        "'id' accepts only lowercase letters, digits, '.', '_' and '-'");
        }
    }
    if (NamesWindowsDevice(manifest.id)) {
        return Fail(error,
                    "'id' must not be a Windows device name (con, prn, aux, nul, com1 to com9, "
                    "lpt1 to lpt9), alone or before a '.'");
    }
    if (NamesLiveMarker(manifest.id)) {
        return Fail(error,
                    "'id' must not begin with '.live-', the name of the cache's live markers");
    }
    if (!ReadApiVersion(document, manifest.apiVersion, error)) return false;

    if (!ReadString(document, "author", manifest.author, error) ||
        !ReadString(document, "description", manifest.description, error) ||
        !ReadString(document, "game_version", manifest.gameVersion, error) ||
        !ReadString(document, "entry", manifest.entry, error) ||
        !ReadString(document, "icon", manifest.icon, error)) {
        return false;
    }
    if (!ReadStringArray(document, "load_after", manifest.loadAfter, error) ||
        !ReadStringArray(document, "conflicts", manifest.conflicts, error) ||
        !ReadStringArray(document, "requires", manifest.required, error) ||
        !ReadStringArray(document, "capabilities", manifest.capabilities, error)) {
        return false;
    }
    if (Contains(manifest.loadAfter, manifest.id)) {
        return Fail(error, "'load_after' refers to the mod itself");
    }
    if (Contains(manifest.conflicts, manifest.id)) {
        return Fail(error, "'conflicts' refers to the mod itself");
    }

    out = std::move(manifest);
    return true;
}

}  // namespace Manifest
