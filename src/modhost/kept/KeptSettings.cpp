// The store of kept settings: one record a loaded mod, made when its file is read back and
// erased when the mod unloads. A record that was never read back is never written, so a
// file is only ever replaced by what was read from it and changed since.
#include "KeptSettings.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "KeptLine.h"
#include "KeptSeal.h"
#include "KeptSetting.h"
#include "core/log/Log.h"
#include "core/text/Paths.h"
#include "core/text/Text.h"
#include "modhost/ReplacedFile.h"
#include "platform/Platform.h"

namespace KeptSettings {

namespace {

constexpr uint32_t kFlushInterval = 2000;  // milliseconds
constexpr uint32_t kReadChunk = 64 * 1024;

struct Record {
    ModHandle* owner = nullptr;
    std::string id;
    std::vector<KeptSetting> settings;
    bool read = false;
    bool dirty = false;
    // Lines were found that could not be checked because hashing was not available: the
    // file still holds them, so it is never deleted for want of settings.
    bool unchecked = false;
};

std::vector<Record> records;
uint32_t lastFlush = 0;

Record* Find(const ModHandle* handle) {
    for (Record& record : records) {
        if (record.owner == handle) return &record;
    }
    return nullptr;
}

// The record that changes may go to: one whose file was read back whole.
Record* FindRead(const ModHandle* handle) {
    Record* record = Find(handle);
    return record != nullptr && record->read ? record : nullptr;
}

KeptSetting* FindSetting(Record& record, const std::string& section, const std::string& key) {
    for (KeptSetting& setting : record.settings) {
        if (setting.section == section && setting.key == key) return &setting;
    }
    return nullptr;
}

bool Refuse(std::string* error, const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
}

bool Refuse(const Record& record, const KeptSetting& setting, std::string* error,
            const char* reason) {
    Log::Write(LogLevel::Warn, "[%s] kept %s '%s' is not kept: %s", record.id.c_str(),
               setting.section.c_str(), setting.key.c_str(), reason);
    return Refuse(error, reason);
}

bool HashingAvailable() { return !KeptSeal::Hmac(std::string(), std::string()).empty(); }

// The folder and every missing parent.
bool MakeFolder(const std::u16string& folder) {
    if (Platform::QueryPath(folder) == Platform::PathKind::Folder) return true;
    const std::u16string parent = Paths::FolderOf(folder);
    if (!parent.empty() && parent.size() < folder.size()) MakeFolder(parent);
    uint32_t error = 0;
    return Platform::CreateFolder(folder, error) || error == Platform::kErrorAlreadyExists;
}

void Accept(Record& record, const KeptLine::Reader::Line& line) {
    if (line.tooLong) {
        Log::Write(LogLevel::Warn,
                   "[%s] a kept line of %zu bytes is longer than %zu and is not put back",
                   record.id.c_str(), line.length, KeptLine::kLongest);
        return;
    }
    KeptLine::Parsed parsed;
    if (!KeptLine::Parse(line.text, parsed)) return;
    KeptSetting setting{std::move(parsed.section), std::move(parsed.key),
                        std::move(parsed.values), parsed.sealed};
    if (!setting.Verify(record.id)) {
        Log::Write(LogLevel::Warn, "[%s] kept %s '%s' does not answer to its tag and is not put back",
                   record.id.c_str(), setting.section.c_str(), setting.key.c_str());
        if (!record.unchecked && !HashingAvailable()) record.unchecked = true;
        return;
    }
    record.settings.push_back(std::move(setting));
}

// Closes the file however the reading ends.
struct OpenFile {
    Platform::FileHandle file;
    ~OpenFile() { Platform::CloseFile(file); }
};

// The lines of the file, read a chunk at a time so a damaged file costs no more memory than
// its longest line. False when the file is there but could not be read to its end: what was
// read of it is then not all the mod kept.
bool ReadFile(Record& record) {
    uint32_t error = 0;
    const OpenFile open{Platform::OpenFileForReading(PathFor(record.id), error)};
    if (open.file == nullptr) {
        return error == Platform::kErrorFileNotFound || error == Platform::kErrorPathNotFound;
    }
    KeptLine::Reader reader;
    std::vector<KeptLine::Reader::Line> lines;
    std::vector<char> chunk(kReadChunk);
    uint32_t count = 0;
    while (true) {
        if (!Platform::ReadFile(open.file, chunk.data(), kReadChunk, count)) return false;
        if (count == 0) break;
        reader.Feed(chunk.data(), count, lines);
        for (const auto& line : lines) Accept(record, line);
        lines.clear();
    }
    reader.Finish(lines);
    for (const auto& line : lines) Accept(record, line);
    Log::Write(LogLevel::Info, "[%s] %zu kept setting(s) read back", record.id.c_str(),
               record.settings.size());
    return true;
}

// The file's bytes, line ends CR LF. False when a setting could not be sealed: its ERROR
// line is logged, and the file is then left as it is rather than lose that line.
bool FileText(const Record& record, std::string& text) {
    bool complete = true;
    std::vector<std::string> tokens;
    for (const KeptSetting& setting : record.settings) {
        if (!setting.Seal(record.id, tokens)) {
            Log::Write(LogLevel::Error, "[%s] kept %s '%s' could not be sealed, so it is not written",
                       record.id.c_str(), setting.section.c_str(), setting.key.c_str());
            complete = false;
            continue;
        }
        text += setting.SectionText();
        text += ' ';
        text += KeptLine::Quote(setting.key);
        for (const std::string& token : tokens) {
            text += ' ';
            text += KeptLine::Quote(token);
        }
        text += "\r\n";
    }
    return complete;
}

}  // namespace

std::u16string PathFor(const std::string& id) {
    return Paths::Join(Paths::Join(Paths::ModsFolder(), u"state"),
                       Text::WideFromUtf8(id) + u".torve");
}

void ReadBack(ModHandle* handle, const std::string& id) {
    if (handle == nullptr) return;
    Record* record = Find(handle);
    if (record == nullptr) {
        records.push_back(Record());
        record = &records.back();
        record->owner = handle;
    }
    record->id = id;
    record->settings.clear();
    record->dirty = false;
    record->unchecked = false;
    // Marked read only once the whole file was: a file that could not be read (or whose
    // reading threw) is never replaced by the part of it that was.
    record->read = false;
    if (ReadFile(*record)) {
        record->read = true;
        return;
    }
    record->settings.clear();
    Log::Write(LogLevel::Warn,
               "[%s] its kept settings could not be read, so none is put back and the file "
               "is left as it is",
               id.c_str());
}

void Write(ModHandle* handle) {
    Record* record = Find(handle);
    if (record == nullptr || !record->read) return;
    record->dirty = false;
    const std::u16string path = PathFor(record->id);
    if (record->settings.empty()) {
        if (!record->unchecked) Platform::RemoveFile(path);
        return;
    }
    std::string text;
    if (!FileText(*record, text) || !MakeFolder(Paths::FolderOf(path)) ||
        !ReplacedFile::Write(path, text)) {
        Log::Write(LogLevel::Error, "[%s] its kept settings could not be written",
                   record->id.c_str());
    }
}

void Erase(ModHandle* handle) {
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it->owner == handle) {
            records.erase(it);
            return;
        }
    }
}

void FlushTick() {
    const uint32_t now = Platform::Milliseconds();
    if (now - lastFlush < kFlushInterval) return;
    lastFlush = now;
    for (Record& record : records) {
        if (record.dirty) Write(record.owner);
    }
}

bool Set(ModHandle* handle, const Entry& entry, std::string* error) {
    Record* record = FindRead(handle);
    if (record == nullptr) return Refuse(error, "the mod's kept settings were not read back");
    KeptSetting* existing = FindSetting(*record, entry.section, entry.key);
    const KeptSetting candidate{entry.section, entry.key, entry.values,
                                existing != nullptr && existing->sealed};
    if (const char* reason = candidate.Unwritable()) {
        return Refuse(*record, candidate, error, reason);
    }
    if (existing == nullptr) {
        record->settings.push_back(candidate);
        record->dirty = true;
    } else if (existing->values != entry.values) {
        existing->values = entry.values;
        record->dirty = true;
    }
    return true;
}

bool SetSealed(ModHandle* handle, const char* section, const char* key, bool sealed,
               std::string* error) {
    if (section == nullptr || key == nullptr) return Refuse(error, "no section or key");
    Record* record = FindRead(handle);
    if (record == nullptr) return Refuse(error, "the mod's kept settings were not read back");
    KeptSetting* setting = FindSetting(*record, section, key);
    if (setting == nullptr) return Refuse(error, "no such setting is kept");
    if (setting->sealed == sealed) return true;
    KeptSetting candidate = *setting;
    candidate.sealed = sealed;
    if (const char* reason = candidate.Unwritable()) {
        return Refuse(*record, candidate, error, reason);
    }
    setting->sealed = sealed;
    record->dirty = true;
    return true;
}

void Remove(ModHandle* handle, const char* section, const char* key) {
    if (section == nullptr || key == nullptr) return;
    Record* record = FindRead(handle);
    if (record == nullptr) return;
    std::vector<KeptSetting>& settings = record->settings;
    const size_t before = settings.size();
    settings.erase(std::remove_if(settings.begin(), settings.end(),
                                  [&](const KeptSetting& setting) {
                                      return setting.section == section && setting.key == key;
                                  }),
                   settings.end());
    if (settings.size() != before) record->dirty = true;
}

std::vector<Entry> List(ModHandle* handle, const char* section) {
    std::vector<Entry> entries;
    const Record* record = Find(handle);
    if (record == nullptr || section == nullptr) return entries;
    for (const KeptSetting& setting : record->settings) {
        if (setting.section == section) {
            entries.push_back({setting.section, setting.key, setting.values});
        }
    }
    return entries;
}

}  // namespace KeptSettings
