// The editor's level and room writers on a level of 64 rooms (an 8 x 8 maze, every cell a
// room): the level file with every default part, and the 64 room files over a game text with
// layer 1 and a group's block kept. Each printed piece by piece through fprintf("%s") into a
// file, as the game's runtime prints them, beside the same bytes written with one fwrite.
// Reports MB/s of file text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "progress/level_editor/LevelFile.h"
#include "progress/level_editor/RoomFile.h"

namespace {

constexpr int32_t kSide = 8;
constexpr int32_t kRooms = kSide * kSide;

class FileSink final : public LevelEditorFiles::TextSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    void Print(const char* text) override { std::fprintf(file_, "%s", text); }

private:
    std::FILE* file_;
};

// Every cell of the 8 x 8 maze a room; the game itself writes nothing.
class NoGame final : public LevelFile::Sources {
public:
    const char* Part(LevelFile::Part, uint32_t, int32_t, int32_t) override { return nullptr; }
    void MazeSize(int32_t& width, int32_t& height) override { width = height = kSide; }
    const void* RoomAt(int32_t column, int32_t row) override { return &rooms_[row * kSide + column]; }
    void SaveRoom(const void*, const char*) override {}
    bool HasRoomLines() override { return false; }
    void RoomLines(const void*) override {}

private:
    char rooms_[kRooms] = {};
};

std::vector<uint8_t> Layer() {
    std::vector<uint8_t> layer(RoomFile::kLayerBytes);
    for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<uint8_t>("#.=~ "[i % 5]);
    return layer;
}

std::string GameText() {
    std::string text = "$back_wall 1\n\n$geometry\n{\n";
    for (int i = 0; i < RoomFile::kHeight; ++i) text += "\t$row \"" + std::string(40, '#') + "\"\n";
    text += "}\n\n$layer_1\n{\n";
    for (int i = 0; i < RoomFile::kHeight; ++i) text += "\t$row \"" + std::string(40, '.') + "\"\n";
    text += "}\n\n$block_1\n{\n\t$cell 3 4 \"lamp\"\n}\n\n$statics\n{\n}\n\n$y_deform\n{\n}\n\n";
    return text;
}

std::string LevelText() {
    NoGame game;
    LevelEditorFiles::StringSink sink;
    LevelFile::Write("levels/rooms_bench", {"stone", "brick"}, game, sink);
    return sink.Text();
}

std::string RoomText() {
    const std::vector<uint8_t> layer = Layer();
    LevelEditorFiles::StringSink sink;
    RoomFile::Write(layer.data(), {}, GameText(), sink);
    return sink.Text();
}

void Report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LevelFileWrite(benchmark::State& state) {
    NoGame game;
    std::FILE* file = std::tmpfile();
    for (auto _ : state) {
        std::rewind(file);
        FileSink sink(file);
        LevelFile::Write("levels/rooms_bench", {"stone", "brick"}, game, sink);
        std::fflush(file);
    }
    std::fclose(file);
    Report(state, LevelText().size());
}
BENCHMARK(BM_LevelFileWrite);

void BM_RoomFilesWrite(benchmark::State& state) {
    const std::vector<uint8_t> layer = Layer();
    const std::string game = GameText();
    std::FILE* file = std::tmpfile();
    for (auto _ : state) {
        for (int32_t room = 0; room < kRooms; ++room) {
            std::rewind(file);
            FileSink sink(file);
            RoomFile::Write(layer.data(), {}, game, sink);
            std::fflush(file);
        }
    }
    std::fclose(file);
    Report(state, RoomText().size() * kRooms);
}
BENCHMARK(BM_RoomFilesWrite);

// The floor: the finished bytes in one fwrite, files as many as above.
void OneFwrite(benchmark::State& state, const std::string& bytes, int32_t files) {
    std::FILE* file = std::tmpfile();
    for (auto _ : state) {
        for (int32_t i = 0; i < files; ++i) {
            std::rewind(file);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fflush(file);
        }
    }
    std::fclose(file);
    Report(state, bytes.size() * static_cast<size_t>(files));
}

void BM_LevelFileOneFwrite(benchmark::State& state) { OneFwrite(state, LevelText(), 1); }
BENCHMARK(BM_LevelFileOneFwrite);

void BM_RoomFilesOneFwrite(benchmark::State& state) { OneFwrite(state, RoomText(), kRooms); }
BENCHMARK(BM_RoomFilesOneFwrite);

}  // namespace

BENCHMARK_MAIN();
