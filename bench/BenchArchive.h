// Archives for the benchmarks, written the plain way mods ship them: single disk, every member
// deflated with zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/text/Text.h"
#include "modhost/archive/Crc32.h"

namespace BenchArchive {

inline std::vector<uint8_t> Deflate(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&stream, data.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Little-endian fields of {width in bytes, value}, in order.
struct Field {
    int width;
    uint32_t value;
};
inline void Put(std::string& out, std::initializer_list<Field> fields) {
    for (const Field& field : fields) {
        for (int i = 0; i < field.width; ++i) {
            out += static_cast<char>((field.value >> (8 * i)) & 0xFF);
        }
    }
}

struct Member {
    std::string name;
    std::string data;
};

// A plain single-disk archive with every member deflated.
inline std::string Archive(const std::vector<Member>& members) {
    std::string body;
    std::string directory;
    for (const Member& member : members) {
        const std::vector<uint8_t> packed = Deflate(member.data);
        const uint32_t crc = Crc32::Compute(reinterpret_cast<const uint8_t*>(member.data.data()),
                                            member.data.size());
        const uint32_t offset = static_cast<uint32_t>(body.size());
        const uint32_t packedSize = static_cast<uint32_t>(packed.size());
        const uint32_t size = static_cast<uint32_t>(member.data.size());
        const uint32_t nameSize = static_cast<uint32_t>(member.name.size());
        // Local header: signature, version, flags, method 8, time and date, CRC, sizes,
        // name and extra lengths.
        Put(body, {{4, 0x04034B50}, {2, 20}, {2, 0}, {2, 8}, {4, 0}, {4, crc}, {4, packedSize},
                   {4, size}, {2, nameSize}, {2, 0}});
        body += member.name;
        body.append(packed.begin(), packed.end());
        // Directory record: as above after two versions, then comment length, disk, internal
        // and external attributes, and the local header's offset.
        Put(directory, {{4, 0x02014B50}, {2, 20}, {2, 20}, {2, 0}, {2, 8}, {4, 0}, {4, crc},
                        {4, packedSize}, {4, size}, {2, nameSize}, {2, 0}, {2, 0}, {2, 0},
                        {2, 0}, {4, 0}, {4, offset}});
        directory += member.name;
    }
    const uint32_t count = static_cast<uint32_t>(members.size());
    std::string end;
    Put(end, {{4, 0x06054B50}, {2, 0}, {2, 0}, {2, count}, {2, count},
              {4, static_cast<uint32_t>(directory.size())}, {4, static_cast<uint32_t>(body.size())},
              {2, 0}});
    return body + directory + end;
}

// Writes the archive of members to path; a benchmark that cannot have its files stops there.
inline void WriteArchive(const std::string& path, const std::vector<Member>& members) {
    const std::string bytes = Archive(members);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A new folder under /tmp whose name starts with prefix; the caller removes it.
inline std::string TemporaryFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// The form in which the test platform takes a path: a Windows path on drive Z:.
inline std::u16string WindowsForm(const std::string& posixPath) {
    std::string path = "Z:" + posixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return Text::WideFromUtf8(path);
}

}  // namespace BenchArchive
