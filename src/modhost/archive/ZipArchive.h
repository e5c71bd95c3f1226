// A mod archive (.oxel, a ZIP file) read in place: the central directory is read once at
// Open, single entries are extracted into memory on request. Only single-disk archives
// without ZIP64 or encryption, stored or deflated, with entries up to 64 MiB, are accepted;
// every refusal is a false result with a short English reason that callers log.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

// One file of the archive, as its central-directory record describes it.
struct ZipEntry {
    std::string name;  // exactly as stored: bytes, no code-page conversion
    std::string key;   // name normalised (Text::NormaliseArchivePath), A to Z lowered
    uint16_t method = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localHeaderOffset = 0;
};

// Callers keep pointers to entries for as long as the archive is open, so an archive is
// never copied or moved; an owner that must move it holds it by pointer.
class ZipArchive {
public:
    // Entries whose compressed or uncompressed size is above this are refused.
    static constexpr uint32_t kMaxEntrySize = 0x4000000;  // 64 MiB

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Closes whatever was open, then opens the file and reads its directory. A failed Open
    // leaves the archive closed.
    bool Open(const std::u16string& path, std::string& error);
    void Close();

    // A name as entry keys are made: normalised (Text::NormaliseArchivePath), A to Z lowered.
    static std::string KeyOf(const std::string& name);

    // The entry whose key matches the name normalised and lowered as keys are, or null.
    const ZipEntry* Find(const std::string& name) const;
    // Find, then Extract.
    bool ReadEntry(const std::string& name, std::vector<uint8_t>& bytes, std::string& error);
    // The entry's uncompressed bytes, checked against its CRC; empty on failure.
    bool Extract(const ZipEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    // The checks every extraction makes before it reads data (the method, the sizes, the
    // local header), and where the data starts. A caller that must find room for the entry
    // first asks this, so an entry the loader refuses costs no room.
    bool Locate(const ZipEntry& entry, uint64_t& dataOffset, std::string& error);
    // The same into out, which holds entry.size bytes: the entry is never held twice. On
    // failure out holds no valid data.
    bool ExtractInto(const ZipEntry& entry, uint8_t* out, std::string& error);

    bool IsOpen() const { return file_ != nullptr; }
    const std::u16string& Path() const { return path_; }
    uint64_t Size() const { return size_; }
    // File entries in central-directory order; directories are left out.
    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // Key to position in Entries(), in key order.
    const std::map<std::string, uint32_t>& Index() const { return index_; }

private:
    bool ReadAt(uint64_t offset, void* buffer, uint32_t length, std::string& error);
    bool FindEndRecord(uint64_t& offset, uint32_t& count, std::string& error);
    bool ReadDirectory(uint64_t offset, uint32_t count, std::string& error);

    std::u16string path_;
    Platform::FileHandle file_ = nullptr;
    uint64_t size_ = 0;
    std::vector<ZipEntry> entries_;
    std::map<std::string, uint32_t> index_;
};

// The message, then ": " and the entry's stored name when that name is not empty.
std::string ZipMessage(const std::string& message, const ZipEntry& entry);
