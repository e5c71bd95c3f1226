// The reading of the game's text only cuts it into top-level items: one pass, a brace depth
// counter and quoted texts skipped whole (a geometry row may hold braces), so no input can
// make it recurse or allocate more than one view an item.
#include "progress/level_editor/RoomFile.h"

#include <cstring>
#include <string>

namespace RoomFile {

namespace {

using LevelEditorFiles::TextSink;

constexpr const char* kDefaultHead =
    "$back_wall 1\n"
    "$light_ambient 0.3 0.3 0.3\n"
    "$tex_wall_scale 1\n"
    "$tex_floor_scale 1\n"
    "\n"
    "$ladder_cut 1\n"
    "$ladder_cross 1\n"
    "$chain_cut 1\n"
    "$chain_cross 1\n"
    "\n";

// The items the loader writes itself; the game's copies of them are not kept.
constexpr const char* kWrittenHere[] = {
    "back_wall", "light_ambient", "tex_wall_scale", "tex_floor_scale", "ladder_cut",
    "ladder_cross", "chain_cut", "chain_cross", "geometry", "statics", "y_deform",
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t LineEnd(std::string_view text, size_t at) {
    const size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end + 1;
}

// Past a comment that starts at `at`, or `at` itself when none does.
size_t PastComment(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || text[at] != '/') return at;
    if (text[at + 1] == '/') return LineEnd(text, at);
    if (text[at + 1] != '*') return at;
    const size_t close = text.find("*/", at + 2);
    return close == std::string_view::npos ? text.size() : close + 2;
}

// Past the block whose "{" is at `at`, and past the rest of its closing line.
size_t PastBlock(std::string_view text, size_t at) {
    size_t depth = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const size_t skipped = PastComment(text, i);
        if (skipped != i) {
            i = skipped - 1;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return text.size();
            i = close;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return LineEnd(text, i + 1);
        }
    }
    return text.size();
}

// Past the item whose "$" is at `at`: its values to the line's end, or the block that opens
// after its name, on that line or a later one.
size_t PastItem(std::string_view text, size_t at) {
    size_t i = at + 1;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '{') ++i;
    size_t look = i;
    while (look < text.size() && (text[look] == ' ' || text[look] == '\t')) ++look;
    if (look < text.size() && text[look] != '\n' && text[look] != '\r' && text[look] != '{') {
        return LineEnd(text, look);
    }
    while (look < text.size() && IsBlank(text[look])) ++look;
    if (look < text.size() && text[look] == '{') return PastBlock(text, look);
    return LineEnd(text, i);
}

bool WrittenHere(std::string_view name) {
    for (const char* own : kWrittenHere) {
        if (name == own) return true;
    }
    return false;
}

void WriteGeometry(const uint8_t* layer0, TextSink& sink) {
    sink.Print("$geometry\n{\n");
    for (int32_t row = 0; row < kHeight; ++row) {
        const char* cells = reinterpret_cast<const char*>(layer0) + row * kWidth;
        char line[kWidth + 16] = "\t$row \"";
        const size_t prefix = std::strlen(line);
        const size_t length = strnlen(cells, kWidth);
        std::memcpy(line + prefix, cells, length);
        std::memcpy(line + prefix + length, "\"\n", 3);
        sink.Print(line);
    }
}

}  // namespace

std::vector<std::string_view> Items(std::string_view text) {
    std::vector<std::string_view> items;
    size_t at = 0;
    while (at < text.size()) {
        const size_t skipped = PastComment(text, at);
        if (skipped != at) {
            at = skipped;
        } else if (IsBlank(text[at])) {
            ++at;
        } else if (text[at] == '$') {
            const size_t end = PastItem(text, at);
            items.push_back(text.substr(at, end - at));
            at = end;
        } else {
            at = LineEnd(text, at);
        }
    }
    return items;
}

std::string_view NameOf(std::string_view item) {
    size_t end = 1;
    while (end < item.size() && !IsBlank(item[end]) && item[end] != '{') ++end;
    return item.size() > 1 ? item.substr(1, end - 1) : std::string_view();
}

void Write(const uint8_t* layer0, const Parts& parts, std::string_view gameText,
           TextSink& sink) {
    sink.Print(parts.head != nullptr ? parts.head : kDefaultHead);
    WriteGeometry(layer0, sink);
    sink.Print("}\n\n");
    std::string kept;
    for (const std::string_view item : Items(gameText)) {
        if (WrittenHere(NameOf(item))) continue;
        kept.assign(item.data(), item.size());
        if (kept.back() != '\n') kept += '\n';
        kept += '\n';
        sink.Print(kept.c_str());
    }
    sink.Print("$statics\n{\n");
    if (parts.statics != nullptr) sink.Print(parts.statics);
    sink.Print("}\n\n$y_deform\n{\n");
    if (parts.yDeform != nullptr) sink.Print(parts.yDeform);
    sink.Print("}\n\n");
}

}  // namespace RoomFile
