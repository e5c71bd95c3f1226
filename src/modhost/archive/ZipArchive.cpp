// Reading a ZIP archive in place: the end record, the central directory, local headers and
// entry data, each through ReadAt, which never reads past the size taken at Open.
// Sizes and CRCs always come from the central directory; data descriptors are never read.
#include "ZipArchive.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Crc32.h"
#include "Inflate.h"
#include "core/mods/LockHold.h"
#include "core/text/Text.h"

namespace {

// The records as they lie in the file (little-endian, unaligned).
#pragma pack(push, 1)
struct EndRecord {
    uint32_t signature;          // 0x06054B50
    uint16_t disk;               // +4  must be 0
    uint16_t directoryDisk;      // +6  must be 0
    uint16_t recordsOnDisk;      // +8  must equal the total
    uint16_t totalRecords;       // +10 0xFFFF: ZIP64
    uint32_t directorySize;      // +12 not used
    uint32_t directoryOffset;    // +16 0xFFFFFFFF: ZIP64
    uint16_t commentLength;      // +20 the comment runs to the end of the file
};
struct DirectoryRecord {
    uint32_t signature;          // 0x02014B50
    uint16_t versionMadeBy;      // +4
    uint16_t versionNeeded;      // +6
    uint16_t flags;              // +8  bit 0: encrypted
    uint16_t method;             // +10
    uint16_t time;               // +12
    uint16_t date;               // +14
    uint32_t crc32;              // +16
    uint32_t compressedSize;     // +20
    uint32_t size;               // +24
    uint16_t nameLength;         // +28 the name follows the record
    uint16_t extraLength;        // +30
    uint16_t commentLength;      // +32
    uint16_t diskStart;          // +34
    uint16_t internalAttributes; // +36
    uint32_t externalAttributes; // +38
    uint32_t localHeaderOffset;  // +42
};
struct LocalHeader {
    uint32_t signature;          // 0x04034B50
    uint8_t unused[22];          // +4  versions, flags, method, time, CRC, sizes
    uint16_t nameLength;         // +26
    uint16_t extraLength;        // +28 the data follows name and extra field
};
#pragma pack(pop)
static_assert(sizeof(EndRecord) == 22, "end record is 22 bytes");
static_assert(offsetof(EndRecord, directoryOffset) == 16, "end record layout");
static_assert(sizeof(DirectoryRecord) == 46, "central-directory record is 46 bytes");
static_assert(offsetof(DirectoryRecord, nameLength) == 28, "central-directory layout");
static_assert(offsetof(DirectoryRecord, localHeaderOffset) == 42, "central-directory layout");
static_assert(sizeof(LocalHeader) == 30, "local header is 30 bytes");
static_assert(offsetof(LocalHeader, nameLength) == 26, "local header layout");

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;

// The end record and the longest comment it can carry.
constexpr uint32_t kLongestEndWindow = sizeof(EndRecord) + 0xFFFF;
constexpr uint16_t kZip64Count = 0xFFFF;
constexpr uint32_t kZip64Value = 0xFFFFFFFF;
constexpr uint16_t kEncryptedFlag = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

bool IsDirectoryName(const std::string& name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Keys are joined to folders and handed to the game as paths, so none may climb out: no
// "..", and neither a rooted name (/x, \x, \\server) nor a drive (C:x).
bool EscapesContainer(const std::string& key) {
    if (key.size() >= 2 && key.find("..") != std::string::npos) return true;
    if (!key.empty() && key[0] == '/') return true;
    const bool letter = key.size() >= 2 && ((key[0] >= 'a' && key[0] <= 'z') ||
                                            (key[0] >= 'A' && key[0] <= 'Z'));
    return letter && key[1] == ':';
}

// One lock for the file pointers of every archive.
Platform::LockHandle ReadLock() {
    static const Platform::LockHandle lock = ProcessLock();
    return lock;
}

std::string Formatted(const char* format, unsigned long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string ZipMessage(const std::string& message, const ZipEntry& entry) {
    return entry.name.empty() ? message : message + ": " + entry.name;
}

std::string ZipArchive::KeyOf(const std::string& name) {
    std::string key = Text::NormaliseArchivePath(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

ZipArchive::~ZipArchive() { Close(); }

bool ZipArchive::Open(const std::u16string& path, std::string& error) {
    Close();
    uint32_t openError = 0;
    file_ = Platform::OpenFileForReading(path, openError);
    if (file_ == nullptr) {
        error = Formatted("cannot open the archive (error %lu)", openError);
        return false;
    }
    uint64_t size = 0;
    if (!Platform::FileSize(file_, size)) {
        error = "cannot query the archive size";
        Close();
        return false;
    }
    path_ = path;
    size_ = size;

    uint64_t directoryOffset = 0;
    uint32_t count = 0;
    if (!FindEndRecord(directoryOffset, count, error) ||
        !ReadDirectory(directoryOffset, count, error)) {
        Close();
        return false;
    }
    return true;
}

void ZipArchive::Close() {
    Platform::CloseFile(file_);
    file_ = nullptr;
    path_.clear();
    size_ = 0;
    entries_.clear();
    index_.clear();
}

const ZipEntry* ZipArchive::Find(const std::string& name) const {
    const auto found = index_.find(KeyOf(name));
    return found == index_.end() ? nullptr : &entries_[found->second];
}

bool ZipArchive::ReadEntry(const std::string& name, std::vector<uint8_t>& bytes,
                           std::string& error) {
    const ZipEntry* entry = Find(name);
    if (entry == nullptr) {
        bytes.clear();
        error = "entry not found in the archive";
        if (!name.empty()) error += ": " + name;
        return false;
    }
    return Extract(*entry, bytes, error);
}

bool ZipArchive::Locate(const ZipEntry& entry, uint64_t& dataOffset, std::string& error) {
    if (entry.method != kMethodStored && entry.method != kMethodDeflate) {
        const unsigned long method = entry.method;
        error = ZipMessage(Formatted("unsupported compression method %lu", method), entry);
        return false;
    }
    if (entry.method == kMethodStored && entry.compressedSize != entry.size) {
        error = ZipMessage("stored entry declares mismatched sizes", entry);
        return false;
    }
    if (entry.size > kMaxEntrySize || entry.compressedSize > kMaxEntrySize) {
        error = ZipMessage("entry is larger than the loader accepts", entry);
        return false;
    }

    LocalHeader local{};
    if (!ReadAt(entry.localHeaderOffset, &local, sizeof local, error)) return false;
    if (local.signature != kLocalSignature) {
        error = ZipMessage("malformed local header", entry);
        return false;
    }
    // The local header's own lengths place the data; they may differ from the directory's.
    dataOffset = uint64_t{entry.localHeaderOffset} + sizeof local + local.nameLength +
                 local.extraLength;
    if (entry.size == 0) return true;
    // ReadAt would refuse the same bytes; asking first spares allocating for data the file
    // cannot hold.
    if (dataOffset > size_ || entry.compressedSize > size_ - dataOffset) {
        error = "read past the end of the archive";
        return false;
    }
    return true;
}

bool ZipArchive::Extract(const ZipEntry& entry, std::vector<uint8_t>& bytes,
                         std::string& error) {
    bytes.clear();
    uint64_t dataOffset = 0;
    if (!Locate(entry, dataOffset, error)) return false;
    if (entry.size == 0) return true;

    if (entry.method == kMethodStored) {
        bytes.resize(entry.size);
        if (!ReadAt(dataOffset, bytes.data(), entry.size, error)) {
            bytes.clear();
            return false;
        }
    } else {
        // Not cleared first: the read fills every byte.
        const std::unique_ptr<uint8_t[]> compressed(new uint8_t[entry.compressedSize]);
        if (!ReadAt(dataOffset, compressed.get(), entry.compressedSize, error)) return false;
        std::string inflateError;
        if (!Inflate(compressed.get(), entry.compressedSize, entry.size, bytes, inflateError)) {
            // Whatever was decoded before the failure is not the entry.
            bytes.clear();
            error = ZipMessage(inflateError, entry);
            return false;
        }
    }

    if (Crc32::Compute(bytes.data(), bytes.size()) != entry.crc32) {
        bytes.clear();
        error = ZipMessage("entry fails its CRC check", entry);
        return false;
    }
    return true;
}

bool ZipArchive::ExtractInto(const ZipEntry& entry, uint8_t* out, std::string& error) {
    uint64_t dataOffset = 0;
    if (!Locate(entry, dataOffset, error)) return false;
    if (entry.size == 0) return true;

    if (entry.method == kMethodStored) {
        if (!ReadAt(dataOffset, out, entry.size, error)) return false;
    } else {
        const std::unique_ptr<uint8_t[]> compressed(new uint8_t[entry.compressedSize]);
        if (!ReadAt(dataOffset, compressed.get(), entry.compressedSize, error)) return false;
        std::string inflateError;
        if (!InflateInto(compressed.get(), entry.compressedSize, out, entry.size,
                         inflateError)) {
            error = ZipMessage(inflateError, entry);
            return false;
        }
    }
    if (Crc32::Compute(out, entry.size) != entry.crc32) {
        error = ZipMessage("entry fails its CRC check", entry);
        return false;
    }
    return true;
}

bool ZipArchive::ReadAt(uint64_t offset, void* buffer, uint32_t length, std::string& error) {
    if (offset > size_ || length > size_ - offset) {
        error = "read past the end of the archive";
        return false;
    }
    if (length == 0) return true;
    // The seek and the read are one step: a game thread reading a file a mod overrides may
    // share the archive with the main thread.
    LockHold hold(ReadLock());
    if (!Platform::SeekFile(file_, offset)) {
        error = "cannot seek inside the archive";
        return false;
    }
    uint32_t read = 0;
    if (!Platform::ReadFile(file_, buffer, length, read) || read != length) {
        error = "cannot read from the archive";
        return false;
    }
    return true;
}

bool ZipArchive::FindEndRecord(uint64_t& offset, uint32_t& count, std::string& error) {
    if (size_ < sizeof(EndRecord)) {
        error = "file is too small to be an archive";
        return false;
    }
    const uint32_t windowLength =
        static_cast<uint32_t>(std::min<uint64_t>(size_, kLongestEndWindow));
    std::vector<uint8_t> window(windowLength);
    if (!ReadAt(size_ - windowLength, window.data(), windowLength, error)) return false;

    // Searching back from the end, a signature is the record only where its comment runs to
    // exactly the end of the file; one whose comment length ends short of it or beyond it is
    // itself inside a comment.
    EndRecord end{};
    size_t position = windowLength - sizeof(EndRecord);
    for (;;) {
        uint32_t signature = 0;
        std::memcpy(&signature, &window[position], sizeof signature);
        if (signature == kEndSignature) {
            std::memcpy(&end, &window[position], sizeof end);
            if (position + sizeof end + end.commentLength == windowLength) break;
        }
        if (position == 0) {
            error = "end of central directory record not found";
            return false;
        }
        --position;
    }

    if (end.disk != 0 || end.directoryDisk != 0 || end.recordsOnDisk != end.totalRecords) {
        error = "split archives are not supported";
        return false;
    }
    if (end.totalRecords == kZip64Count || end.directoryOffset == kZip64Value) {
        error = "ZIP64 archives are not supported";
        return false;
    }
    offset = end.directoryOffset;
    count = end.totalRecords;
    return true;
}

bool ZipArchive::ReadDirectory(uint64_t offset, uint32_t count, std::string& error) {
    // The count is the file's word: no more 46-byte records fit than the bytes that follow.
    const uint64_t room = offset < size_ ? (size_ - offset) / sizeof(DirectoryRecord) : 0;
    entries_.reserve(static_cast<size_t>(std::min<uint64_t>(count, room)));

    for (uint32_t i = 0; i < count; ++i) {
        DirectoryRecord record{};
        if (!ReadAt(offset, &record, sizeof record, error)) return false;
        if (record.signature != kDirectorySignature) {
            error = "malformed central directory";
            return false;
        }
        if ((record.flags & kEncryptedFlag) != 0) {
            error = "encrypted archives are not supported";
            return false;
        }
        if (record.compressedSize == kZip64Value || record.size == kZip64Value ||
            record.localHeaderOffset == kZip64Value) {
            error = "ZIP64 archives are not supported";
            return false;
        }
        ZipEntry entry;
        entry.name.resize(record.nameLength);
        if (!ReadAt(offset + sizeof record, &entry.name[0], record.nameLength, error)) {
            return false;
        }
        offset += uint64_t{sizeof record} + record.nameLength + record.extraLength +
                  record.commentLength;

        if (IsDirectoryName(entry.name)) continue;
        entry.key = KeyOf(entry.name);
        if (EscapesContainer(entry.key)) {
            error = ZipMessage("archive entry escapes the container", entry);
            return false;
        }
        if (index_.count(entry.key) != 0) {
            error = ZipMessage("duplicate archive entry", entry);
            return false;
        }
        entry.method = record.method;
        entry.crc32 = record.crc32;
        entry.compressedSize = record.compressedSize;
        entry.size = record.size;
        entry.localHeaderOffset = record.localHeaderOffset;
        index_.emplace(entry.key, static_cast<uint32_t>(entries_.size()));
        entries_.push_back(std::move(entry));
    }
    return true;
}
