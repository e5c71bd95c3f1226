// Fuzz target of the mods' section reader. Any bytes: every section found lies inside them,
// after the head, back to back. Then a round trip: the input cut into sections (the first
// byte of each piece its name's length, the next its data's) and built after the input
// itself as a game save's bytes must be found again exactly, whatever the sections' data
// holds. The game's bytes have their magic broken first: a head inside the game's own data
// that walks to the end of the file is the one case the format cannot tell apart.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/sav/SaveSectionFormat.h"

namespace {

using SaveSectionFormat::Find;
using SaveSectionFormat::Found;

void CheckInside(const uint8_t* data, size_t size, const Found& found) {
    if (found.head > size) std::abort();
    const uint8_t* at = data + found.head + SaveSectionFormat::kHeadSize;
    for (const auto& section : found.sections) {
        if (reinterpret_cast<const uint8_t*>(section.name) != at) std::abort();
        if (section.data != at + SaveSectionFormat::kSectionHeadSize) std::abort();
        if (section.length > static_cast<size_t>(data + size - section.data)) std::abort();
        at = section.data + section.length;
    }
}

struct Piece {
    std::string name;
    std::string data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckInside(data, size, Find(data, size));

    std::vector<Piece> pieces;
    SaveSectionFormat::Builder builder;
    for (size_t at = 0; at + 2 <= size && pieces.size() < 64;) {
        const size_t nameLength = data[at] % 64;
        const size_t dataLength = data[at + 1];
        at += 2;
        Piece piece;
        for (size_t i = 0; i < nameLength && at < size; ++i, ++at) {
            // A name is a text: it ends at its first zero.
            if (data[at] != 0) piece.name += static_cast<char>(data[at]);
        }
        const size_t take = dataLength < size - at ? dataLength : size - at;
        piece.data.assign(reinterpret_cast<const char*>(data + at), take);
        at += take;
        builder.Add(piece.name, reinterpret_cast<const uint8_t*>(piece.data.data()),
                    piece.data.size());
        pieces.push_back(piece);
    }
    if (pieces.empty()) return 0;
    std::string game(reinterpret_cast<const char*>(data), size);
    for (char& c : game) {
        if (c == SaveSectionFormat::kMagic[0]) c = 'o';
    }
    const std::string file = game + builder.Bytes();
    const Found found = Find(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    if (found.head != size || found.sections.size() != pieces.size()) std::abort();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& section = found.sections[i];
        if (!SaveSectionFormat::NameIs(section, pieces[i].name.c_str())) std::abort();
        if (std::string(reinterpret_cast<const char*>(section.data), section.length) !=
            pieces[i].data) {
            std::abort();
        }
    }
    return 0;
}
