// The room file's text as the loader writes it over the game's: the head, layer 0's geometry,
// every item of the game's own file that the loader does not write itself (layer 1 and the
// brush groups' blocks above all), then the statics and the y-deform blocks. Pure: the game's
// text comes in as bytes, the result goes to a sink; any bytes at all end the reading.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "progress/level_editor/TextSink.h"

namespace RoomFile {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 29;
constexpr uint32_t kLayerBytes = kWidth * kHeight;

// The room's parts a mod may write, as RoomWriteInfo numbers them.
enum Part : uint32_t { kHead = 0, kStatics = 1, kYDeform = 2 };

// Each part's text, null for the default (the head's ten lines, empty blocks).
struct Parts {
    const char* head = nullptr;
    const char* statics = nullptr;
    const char* yDeform = nullptr;
};

// The top-level items of a file in the game's block syntax, each as its own text from its
// "$" to the end of its line or of its closing brace's line, in file order. Text outside any
// item (comments, stray lines) is left out; an item cut short by the end runs to the end.
std::vector<std::string_view> Items(std::string_view text);

// The item's name, without its "$".
std::string_view NameOf(std::string_view item);

// layer0: kLayerBytes characters, rows of kWidth from the top. gameText: the file the game's
// saver wrote, whose items the loader does not write are kept in their order.
void Write(const uint8_t* layer0, const Parts& parts, std::string_view gameText,
           LevelEditorFiles::TextSink& sink);

}  // namespace RoomFile
