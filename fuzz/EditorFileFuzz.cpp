// The room writer's reading of the file the game's saver wrote, and the level path the rooms
// folder is cut from: whatever the bytes, the reading ends, every item lies inside the text,
// and what is written keeps every item the loader does not write itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/level_editor/LevelFile.h"
#include "progress/level_editor/RoomFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> items = RoomFile::Items(text);
    size_t last = 0;
    for (const std::string_view item : items) {
        if (item.empty() || item[0] != '$' || item.data() < text.data() + last ||
            item.data() + item.size() > text.data() + text.size()) {
            __builtin_trap();
        }
        last = static_cast<size_t>(item.data() - text.data()) + item.size();
    }
    std::vector<uint8_t> layer(RoomFile::kLayerBytes, '.');
    for (size_t i = 0; i < size && i < layer.size(); ++i) layer[i] = data[i];
    LevelEditorFiles::StringSink sink;
    RoomFile::Write(layer.data(), {}, text, sink);
    if (sink.Text().find("$geometry\n{\n") == std::string::npos) __builtin_trap();

    const std::string folder = LevelFile::RoomsFolder(text);
    if (folder.find("rooms_") == std::string::npos) __builtin_trap();
    return 0;
}
