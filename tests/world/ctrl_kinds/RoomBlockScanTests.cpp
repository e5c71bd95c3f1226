// The room-file walk and the grid-walked names, over texts held in buffers of exactly their
// length (no terminator), so that a read past the end is caught by the sanitizer build.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "world/ctrls/GridWalkedBlocks.h"
#include "world/ctrls/RoomBlockScan.h"

namespace {

using RoomBlockScan::Found;
using RoomBlockScan::Span;

// Names as the walk met them and the blocks it handed over, as "name=body".
struct Seen {
    std::vector<std::string> names;
    std::vector<std::string> blocks;
};

// Answers the walk from a fixed set of wanted names and writes down both kinds of call, so a test
// can compare the names it was asked about with the bodies it was given. It holds the Seen by
// reference, so the Seen has to outlive it.
class Recorder final : public RoomBlockScan::Reader {
public:
    Recorder(std::set<std::string> wanted, Seen& seen, std::string stopAt = "")
        : wanted_(std::move(wanted)), seen_(seen), stopAt_(std::move(stopAt)) {}

    // The name is recorded before the answer is chosen, so the name that stops the walk still
    // appears in names. The stop test comes before the wanted set and wins when a name is in both.
    // An empty stopAt means the walk is never stopped.
    Found Name(Span name) override {
        const std::string text(name.text, name.length);
        seen_.names.push_back(text);
        if (text == stopAt_ && !stopAt_.empty()) return Found::Stop;
        return wanted_.count(text) != 0 ? Found::Block : Found::Skip;
    }
    void Block(Span name, Span body) override {
        seen_.blocks.push_back(std::string(name.text, name.length) + "=" +
                               std::string(body.text, body.length));
    }

private:
    std::set<std::string> wanted_;
    Seen& seen_;
    std::string stopAt_;
};

// An empty text gives an empty vector, whose data() may be null, so Walk then gets length 0 and a
// pointer it must not read.
Seen Scan(const std::string& text, std::set<std::string> wanted = {"k"}, std::string stopAt = "") {
    const std::vector<char> exact(text.begin(), text.end());
    Seen seen;
    Recorder recorder(std::move(wanted), seen, std::move(stopAt));
    RoomBlockScan::Walk(exact.data(), exact.size(), recorder);
    return seen;
}

struct BlockCase {
    const char* what;
    std::string text;
    std::vector<std::string> blocks;
};

}  // namespace

TEST(RoomBlockScanTest, HandsOverTheBlocksOfWantedNames) {
    // The body is what lies between the outer braces, with inner braces and comment text kept as
    // written. A brace in a comment does not count towards the depth. In "$k $j {x}" the block
    // belongs to j, which is not wanted, so nothing is handed over. In "$k { a { b" the text ends
    // at depth 2 and the body runs to the end.
    const BlockCase cases[] = {
        {"a block", "$k { a b }", {"k= a b "}},
        {"nested braces stay in the body", "$k { a { b } c }\n$k{d}", {"k= a { b } c ", "k=d"}},
        {"a name inside braces is not looked at", "$door { $k {x} }", {}},
        {"a commented name", "// $k {x}\n$k {y}", {"k=y"}},
        {"a commented closer inside a body", "$k { // }\n z }", {"k= // }\n z "}},
        {"a single slash is text", "$k / {x}", {"k=x"}},
        {"another name comes first", "$k $j {x}", {}},
        {"words between the name and its block", "$k-1 model {x}", {"k=x"}},
        {"a name at the very end", "$k", {}},
        {"a block cut off by the end", "$k { a { b", {"k= a { b"}},
        {"a comment cut off by the end", "$k { // }", {"k= // }"}},
        {"a stray closer leaves depth 0", "} } $k {x}", {"k=x"}},
        {"an unwanted name", "$door {x} $k {y}", {"k=y"}},
        {"a longer name is another name", "$kk {x} $k_ {y}", {}},
        {"an empty text", "", {}},
        {"a $ with no name", "$ {x} $\n{y}", {}},
    };
    for (const BlockCase& c : cases) {
        EXPECT_EQ(Scan(c.text).blocks, c.blocks) << c.what;
    }
}

TEST(RoomBlockScanTest, GoesOnAfterAHandedBlockAndStopsWhenAsked) {
    // A handed block is passed over whole, so $inside is never asked about, while $after is asked
    // about although nobody wants it.
    const Seen walked = Scan("$k { $inside } $after {}", {"k"});
    EXPECT_EQ(walked.names, (std::vector<std::string>{"k", "after"}));
    // The empty name is in the wanted set here, yet Name is not called at all for a $ followed by
    // a space, a dash or the end of the text.
    EXPECT_TRUE(Scan("$ {x} $-{y} $", {""}).names.empty());
    // The block of a was handed over before b stopped the walk. c is wanted too, but is never
    // reached.
    const Seen stopped = Scan("$a {} $b {} $c {}", {"a", "c"}, "b");
    EXPECT_EQ(stopped.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stopped.blocks, (std::vector<std::string>{"a="}));
}

TEST(RoomBlockScanTest, ReadsNoFurtherThanTheLengthItIsGiven) {
    const std::string text = "$k {x} $k {y}";
    Seen seen;
    Recorder recorder({"k"}, seen);
    // The closing brace is at index 5, just outside the length, so the body ends there as if the
    // text did. The second $k is not seen although it is in the same string.
    RoomBlockScan::Walk(text.data(), 5, recorder);  // "$k {x"
    EXPECT_EQ(seen.blocks, (std::vector<std::string>{"k=x"}));
}

TEST(GridWalkedBlocksTest, NamesTheBlocksOnlyCellsCanPlace) {
    struct Case {
        std::string text;
        bool found;
        const char* name;
    };
    // Names are compared whole and without regard to case, and come back as the text spells them.
    // A name counts even with no block after it, but not inside another block or a comment. The
    // last case shows that the search goes on past a name that does not match.
    const Case cases[] = {
        {"$ladder {}", true, "ladder"},
        {"$LADDER", true, "LADDER"},
        {"$Door_Red { x }", true, "Door_Red"},
        {"$door\n{}", true, "door"},
        {"$airway_down{}", true, "airway_down"},
        {"$ladders {}", false, ""},
        {"$doorway {}", false, ""},
        {"$lift { $ladder }", false, ""},
        {"// $fire\n$lift {}", false, ""},
        {"$lift {} $chain {}", true, "chain"},
    };
    for (const Case& c : cases) {
        const std::vector<char> exact(c.text.begin(), c.text.end());
        // A fresh string for each case, so that a search that finds nothing is seen to leave it
        // empty.
        std::string name;
        EXPECT_EQ(GridWalkedBlocks::Find(exact.data(), exact.size(), name), c.found) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
}
