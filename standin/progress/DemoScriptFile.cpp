// Reading a demo script file (DemoScriptFile.h): the text is parsed whole before any block is
// allocated, so a bad line never leaves half a script in the game's allocator.
#include "DemoScriptFile.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "DemoRecords.h"
#include "standin/memory/Allocator.h"

namespace Standin::DemoScriptFile {

namespace {

constexpr char kSource[] = "DemoScript.cpp";
constexpr uint32_t kMovesLine = 210, kListLine = 240, kEntriesLine = 250;

// A move as parsed, its three list pointers null until Finish builds the lists from the vectors.
struct ParsedMove {
    DemoMove move{};
    std::vector<DemoTimeEntry> times;
    std::vector<DemoKeyframe> views;
    std::vector<DemoKeyframe> cameras;
};

// The whole word must be a number: strtod stops at the x of 1.5x, so end is not at the terminator
// and the word is refused.
bool Number(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != nullptr && *end == '\0';
}

bool Integer(const std::string& word, int32_t& value) {
    double number = 0;
    if (!Number(word, number) || !(number >= -2147483648.0 && number <= 2147483647.0) ||
        number != static_cast<int32_t>(number)) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

template <typename Block>
Block* Allocate(size_t count, uint32_t line) {
    return static_cast<Block*>(
        Allocator::Allocate(static_cast<uint32_t>(count * sizeof(Block)), kSource, line));
}

// A list record and its entries, or null when the list is empty or the allocator refused.
template <typename Entry>
bool MakeList(const std::vector<Entry>& entries, DemoEntryList*& list) {
    list = nullptr;
    if (entries.empty()) return true;
    // The record hangs on the move before its entries are asked for, so if that second block is
    // refused Free still finds and releases the first.
    list = Allocate<DemoEntryList>(1, kListLine);
    if (list == nullptr) return false;
    *list = DemoEntryList{};
    auto* copy = Allocate<Entry>(entries.size(), kEntriesLine);
    if (copy == nullptr) return false;
    std::memcpy(copy, entries.data(), entries.size() * sizeof(Entry));
    list->entries = copy;
    list->count = static_cast<int32_t>(entries.size());
    return true;
}

// The entries go first, since the record holds the only pointer to them. Nulling the pointer makes
// a second call do nothing.
void FreeList(DemoEntryList*& list) {
    if (list == nullptr) return;
    if (list->entries != nullptr) Allocator::Release(list->entries);
    Allocator::Release(list);
    list = nullptr;
}

// Takes the script one line at a time, keeping everything in its own members, and touches the
// allocator only in Finish. Time, view and camera lines belong to the last move before them.
class Parser {
public:
    bool Line(const std::vector<std::string>& words, std::string& error) {
        // Needs at least one word; Read skips empty lines.
        const std::string& key = words[0];
        const size_t values = words.size() - 1;
        const auto expect = [&](size_t count) {
            if (values == count) return true;
            error = "'" + key + "' takes " + std::to_string(count) + " values, not " +
                    std::to_string(values);
            return false;
        };
        if (!header_) {
            if (key != "demo" || values != 1 || words[1] != "1") {
                error = "a demo script starts with 'demo 1'";
                return false;
            }
            header_ = true;
            return true;
        }
        if (key == "value") return expect(1) && Floats(words, &script_.value, 1, error);
        if (key == "place") {
            if (!expect(4)) return false;
            float xy[2];
            // Words count from the key at 0. 'place 7 1.5 2 3' gives room 7 and facing 3, and the
            // middle words hold the bits of 1.5 and 2.0, 0x3FC00000 and 0x40000000.
            if (!Integer(words[1], script_.place[0]) || !Integer(words[4], script_.place[3]) ||
                !ReadFloats(words, 2, xy, 2)) {
                error = "'place' takes a room, x, y and a facing";
                return false;
            }
            std::memcpy(&script_.place[1], xy, sizeof xy);
            script_.hasPlace = 1;
            return true;
        }
        if (key == "camera_start") {
            if (!expect(6) || !ReadFloats(words, 1, script_.cameraPosition, 3) ||
                !ReadFloats(words, 4, script_.cameraDirection, 3)) {
                // A wrong count has already set its own message, which stays.
                if (error.empty()) error = "'camera_start' takes six numbers";
                return false;
            }
            script_.hasCameraStart = 1;
            return true;
        }
        if (key == "move") return expect(5) && Move(words, error);
        if (key == "time" || key == "view" || key == "camera") {
            if (moves_.empty()) {
                error = "'" + key + "' comes before any move";
                return false;
            }
            return key == "time" ? expect(3) && Time(words, error)
                                 : expect(8) && Keyframe(words, error);
        }
        error = "'" + key + "' is not a word of a demo script";
        return false;
    }

    bool Finish(DemoScript& script, std::string& error) {
        if (!header_) {
            error = "a demo script starts with 'demo 1'";
            return false;
        }
        script = script_;
        // A script without moves is valid and owns no blocks.
        if (moves_.empty()) return true;
        script.moves = Allocate<DemoMove>(moves_.size(), kMovesLine);
        if (script.moves != nullptr) {
            // Zeroed before the count is set, so Free can walk the whole array after a refusal: if
            // the second of three moves fails, the third still has null lists.
            std::memset(script.moves, 0, moves_.size() * sizeof(DemoMove));
            script.moveCount = static_cast<int32_t>(moves_.size());
        }
        bool made = script.moves != nullptr;
        for (size_t i = 0; made && i < moves_.size(); ++i) {
            DemoMove& move = script.moves[i];
            move = moves_[i].move;
            made = MakeList(moves_[i].times, move.times) && MakeList(moves_[i].views, move.views) &&
                   MakeList(moves_[i].cameras, move.cameras);
        }
        if (made) return true;
        // Free comes before the zeroing, which would lose the moves pointer.
        Free(script);
        std::memset(&script, 0, sizeof script);
        error = "the game's allocator refused the script's blocks";
        return false;
    }

private:
    // The caller has checked the word count, as the indexing here does not.
    static bool ReadFloats(const std::vector<std::string>& words, size_t from, float* to,
                           size_t count) {
        for (size_t i = 0; i < count; ++i) {
            double value = 0;
            if (!Number(words[from + i], value)) return false;
            to[i] = static_cast<float>(value);
        }
        return true;
    }

    static bool Floats(const std::vector<std::string>& words, float* to, size_t count,
                       std::string& error) {
        if (ReadFloats(words, 1, to, count)) return true;
        error = "'" + words[0] + "' takes numbers";
        return false;
    }

    bool Move(const std::vector<std::string>& words, std::string& error) {
        if (moves_.size() >= static_cast<size_t>(kMaxMoves)) {
            error = "more than " + std::to_string(kMaxMoves) + " moves";
            return false;
        }
        ParsedMove parsed;
        DemoMove& move = parsed.move;
        // In the order of the words in the line.
        int32_t* fields[] = {&move.dx, &move.dy, &move.flag, &move.frames, &move.reserved};
        for (size_t i = 0; i < 5; ++i) {
            if (!Integer(words[i + 1], *fields[i])) {
                error = "'move' takes five whole numbers";
                return false;
            }
        }
        if (move.frames < 1) {
            error = "a move lasts at least one frame";
            return false;
        }
        moves_.push_back(parsed);
        return true;
    }

    bool Time(const std::vector<std::string>& words, std::string& error) {
        DemoTimeEntry entry{};
        if (!Integer(words[1], entry.frame) || !Integer(words[2], entry.dx) ||
            !Integer(words[3], entry.dy)) {
            error = "'time' takes three whole numbers";
            return false;
        }
        return Append(moves_.back().times, entry, error);
    }

    bool Keyframe(const std::vector<std::string>& words, std::string& error) {
        DemoKeyframe entry{};
        // Words 1 to 3 are the eye, 4 to 6 the target, 7 the time and 8 the flag.
        if (!ReadFloats(words, 1, entry.eye, 3) || !ReadFloats(words, 4, entry.target, 3) ||
            !ReadFloats(words, 7, &entry.time, 1) || !Integer(words[8], entry.flag)) {
            error = "'" + words[0] + "' takes seven numbers and a flag";
            return false;
        }
        // Tested after narrowing to float, so a tiny value that became 0 is refused, and NaN too.
        if (!(entry.time > 0.0f)) {
            error = "a keyframe's time is above zero";
            return false;
        }
        if (entry.flag != 0 && entry.flag != 1) {
            error = "a keyframe's flag is 0 or 1";
            return false;
        }
        ParsedMove& move = moves_.back();
        return Append(words[0] == "view" ? move.views : move.cameras, entry, error);
    }

    template <typename Entry>
    static bool Append(std::vector<Entry>& list, const Entry& entry, std::string& error) {
        // Checked before adding, so a list holds at most kMaxEntries.
        if (list.size() >= static_cast<size_t>(kMaxEntries)) {
            error = "more than " + std::to_string(kMaxEntries) + " entries in one list";
            return false;
        }
        // Entries keep the file's order, which playback follows without sorting.
        list.push_back(entry);
        return true;
    }

    bool header_ = false;
    DemoScript script_{};
    std::vector<ParsedMove> moves_;
};

}  // namespace

bool Read(const std::string& text, DemoScript& script, std::string& error) {
    // Zeroed first and filled only in Finish, so a failed read leaves a script with no blocks to
    // free.
    std::memset(&script, 0, sizeof script);
    Parser parser;
    std::istringstream lines(text);
    std::string line;
    // Counts skipped lines too, so the number in the error is the line in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream split(line);
        std::vector<std::string> words;
        // Splitting on white space also drops a carriage return at the line's end.
        for (std::string word; split >> word;) words.push_back(word);
        // A # starts a comment only as the first character of the first word; further along it
        // counts as a value.
        if (words.empty() || words[0][0] == '#') continue;
        if (!parser.Line(words, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    // Empty text gets here too and fails on the missing header.
    return parser.Finish(script, error);
}

// Works on a script half built by Finish, since null lists are passed over. The record itself is
// the caller's; only moves and moveCount are reset.
void Free(DemoScript& script) {
    for (int32_t i = 0; script.moves != nullptr && i < script.moveCount; ++i) {
        DemoMove& move = script.moves[i];
        FreeList(move.times);
        FreeList(move.views);
        FreeList(move.cameras);
    }
    if (script.moves != nullptr) Allocator::Release(script.moves);
    script.moves = nullptr;
    script.moveCount = 0;
}

}  // namespace Standin::DemoScriptFile
