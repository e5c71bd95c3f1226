// The mods' section as bytes: built, then found again from the end of a save file, also when
// a mod's data holds the magic and when the table is damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "progress/sav/SaveSectionFormat.h"

namespace {

using SaveSectionFormat::Builder;
using SaveSectionFormat::Find;
using SaveSectionFormat::Found;

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

struct Named {
    std::string name;
    std::string data;
};

std::string Section(const std::vector<Named>& sections) {
    Builder builder;
    for (const Named& section : sections) builder.Add(section.name, Bytes(section.data), section.data.size());
    return builder.Bytes();
}

std::vector<Named> Read(const Found& found) {
    std::vector<Named> sections;
    for (const auto& section : found.sections) {
        sections.push_back({std::string(section.name, strnlen(section.name, 64)),
                            std::string(reinterpret_cast<const char*>(section.data), section.length)});
    }
    return sections;
}

bool operator==(const Named& a, const Named& b) { return a.name == b.name && a.data == b.data; }

const std::string kGame(2300, 'g');

TEST(SaveSectionFormat, WhatIsBuiltIsFoundAfterTheGamesBytes) {
    const std::vector<Named> sections = {{"first", "abc"}, {"second", ""}, {"first", "x"}};
    const std::string file = kGame + Section(sections);
    const Found found = Find(Bytes(file), file.size());
    EXPECT_EQ(found.head, kGame.size());
    EXPECT_EQ(Read(found), sections);
}

// A mod's data may hold the magic, a count and what looks like sections; only the head whose
// walk ends exactly at the end of the file is the section's.
TEST(SaveSectionFormat, MagicInsideAModsDataDoesNotHideTheSections) {
    const std::string lookalike = Section({{"inner", "hidden"}});
    const std::vector<Named> cases[] = {
        // the look-alike ends the data, and the level changes follow it
        {{"mod", lookalike}, {"vestrel.levelchanges", "mod\tl\tn\t1\n"}},
        // the look-alike ends the file: a whole section of its own inside the mod's data
        {{"a", "1"}, {"mod", lookalike}},
        // a head whose count runs past the end
        {{"mod", std::string("OXELSAVE\x05\x00\x00\x00", 12) + "tail"}},
        // the magic alone at the very end of the data
        {{"a", "1"}, {"mod", "OXELSAVE"}},
        // a head with no sections, a bare count of 0, not at the end
        {{"mod", std::string("OXELSAVE\x00\x00\x00\x00", 12)}, {"b", "2"}},
    };
    for (const std::vector<Named>& sections : cases) {
        const std::string file = kGame + Section(sections);
        const Found found = Find(Bytes(file), file.size());
        EXPECT_EQ(found.head, kGame.size()) << sections[0].data;
        EXPECT_EQ(Read(found), sections) << sections[0].data;
    }
}

TEST(SaveSectionFormat, ADamagedTableKeepsTheSectionsBeforeTheDamage) {
    const std::string whole = kGame + Section({{"a", "1111"}, {"b", "2222"}, {"c", "3333"}});
    // Cut into the third section's data: no head ends the file, so the last head is walked
    // as far as its sections fit.
    const std::string cut = whole.substr(0, whole.size() - 2);
    const Found found = Find(Bytes(cut), cut.size());
    EXPECT_EQ(found.head, kGame.size());
    EXPECT_EQ(Read(found), (std::vector<Named>{{"a", "1111"}, {"b", "2222"}}));
}

// The search as it was first written: every head walked in full, the first whose walk ends
// the bytes taken, else the last head. The linear search must find what this finds.
Found WalkEveryHead(const uint8_t* data, size_t size) {
    constexpr size_t kHead = SaveSectionFormat::kHeadSize;
    constexpr size_t kSectionHead = SaveSectionFormat::kSectionHeadSize;
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, data + at, 4);
        return value;
    };
    const auto walk = [&](size_t head, std::vector<SaveSectionFormat::Section>* sections) {
        size_t at = head + kHead;
        uint32_t fitted = 0;
        const uint32_t count = word(head + 8);
        while (fitted < count && size - at >= kSectionHead) {
            const uint32_t length = word(at + 64);
            if (size - at - kSectionHead < length) break;
            if (sections != nullptr) {
                sections->push_back({reinterpret_cast<const char*>(data + at),
                                     data + at + kSectionHead, length});
            }
            at += kSectionHead + length;
            ++fitted;
        }
        return fitted == count && at == size;
    };
    if (size < kHead) return {size, {}};
    bool any = false;
    size_t last = 0;
    for (size_t head = 0; head + kHead <= size; ++head) {
        if (std::memcmp(data + head, "OXELSAVE", 8) != 0) continue;
        Found found{head, {}};
        if (walk(head, nullptr)) {
            walk(head, &found.sections);
            return found;
        }
        any = true;
        last = head;
    }
    if (!any) return {size, {}};
    Found found{last, {}};
    walk(last, &found.sections);
    return found;
}

std::string Word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string Head(uint32_t count) { return "OXELSAVE" + Word(count); }
// A section by hand: the name field, the length word as given, then the data.
std::string Raw(const std::string& name, uint32_t length, const std::string& data) {
    std::string field(64, '\0');
    field.replace(0, name.size(), name);
    return field + Word(length) + data;
}

// Sections each holding a head whose count no walk reaches: walking every head from its
// start costs the square of the bytes, and the search stops walking and marks instead.
std::string Lookalikes(size_t count) {
    std::string units;
    for (size_t i = 0; i < count; ++i) units += Raw("", 12, Head(0xFFFFFFFFu));
    return units;
}

void ExpectSameAsWalkingEveryHead(const std::string& file, const std::string& what) {
    const Found found = Find(Bytes(file), file.size());
    const Found walked = WalkEveryHead(Bytes(file), file.size());
    EXPECT_EQ(found.head, walked.head) << what;
    ASSERT_EQ(found.sections.size(), walked.sections.size()) << what;
    for (size_t i = 0; i < found.sections.size(); ++i) {
        EXPECT_EQ(found.sections[i].name, walked.sections[i].name) << what;
        EXPECT_EQ(found.sections[i].data, walked.sections[i].data) << what;
        EXPECT_EQ(found.sections[i].length, walked.sections[i].length) << what;
    }
}

// Existing slot files read as they always have: the same head and sections on files made to
// catch every way a head can be taken or passed over.
TEST(SaveSectionFormat, FindsWhatWalkingEveryHeadFinds) {
    const std::string inner = Section({{"inner", "hidden"}});
    const std::string empty = Raw("", 0, "");
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"plain", kGame + Section({{"a", "1"}, {"b", "22"}})},
        {"look-alike inside a mod's data", kGame + Section({{"mod", inner}, {"c", "3"}})},
        {"look-alike ending the file", kGame + Section({{"a", "1"}, {"mod", inner}})},
        {"a head in the game's bytes that walks to the end",
         Head(2) + Raw("x", 0, "") + kGame + Section({{"a", "1"}})},
        {"a count one short of the end", kGame + Head(1) + empty + empty},
        {"a count one past the end", kGame + Head(3) + empty + empty},
        {"count 0 at the very end", kGame + Head(0)},
        {"count 0 before more bytes", kGame + Head(0) + "tail"},
        {"a length running past the end", kGame + Head(1) + Raw("a", 1000, "short")},
        {"a length that wraps", kGame + Head(1) + Raw("a", 0xFFFFFFF0u, "x")},
        {"two heads, only the later ends the file", kGame + Head(5) + empty + Section({{"a", "1"}})},
        {"two heads, both end the file",
         kGame + Head(2) + Raw("outer", static_cast<uint32_t>(inner.size()), inner) + empty},
        {"heads back to back", kGame + Head(1) + Head(1) + Head(0)},
        {"a damaged table", (kGame + Section({{"a", "1111"}, {"b", "2222"}})).substr(0, 2400)},
        {"the magic alone at the end", kGame + "OXELSAVE"},
        {"the magic cut short", kGame + "OXELSAV"},
        {"nothing but heads", Head(0) + Head(0) + Head(0)},
        {"no magic", kGame},
        {"look-alikes, then the real head", kGame + Lookalikes(200) + Section({{"a", "1"}})},
        {"look-alikes alone", kGame + Lookalikes(200)},
        {"look-alikes, then a damaged table",
         kGame + Lookalikes(200) + Head(2) + Raw("a", 1, "1") + Raw("b", 5, "22")},
        {"look-alikes, then a count one short",
         kGame + Lookalikes(200) + Head(1) + Raw("a", 1, "1") + Raw("b", 0, "")},
    };
    for (const auto& c : cases) ExpectSameAsWalkingEveryHead(c.file, c.what);
}

// Files of heads, counts and sections put together at random from a few pieces, so heads
// land inside names, lengths and data, with counts near the true ones; every other file
// behind a run of look-alikes, so that its heads are tested against the marks.
TEST(SaveSectionFormat, FindsWhatWalkingEveryHeadFindsInPiecedFiles) {
    uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string file(next() % 40, 'g');
        if (round % 2 == 0) file += Lookalikes(20 + next() % 20);
        const int pieces = static_cast<int>(next() % 8);
        for (int p = 0; p < pieces; ++p) {
            switch (next() % 5) {
            case 0: file += Head(next() % 4); break;
            case 1: file += Raw("s", next() % 3, std::string(next() % 3, 'd')); break;
            case 2: file += Raw("", 0, ""); break;
            case 3: file += Raw("h", 12, Head(next() % 3)); break;
            default: file += std::string(next() % 5, 'z'); break;
            }
        }
        const size_t cut = next() % 3;
        if (next() % 3 == 0 && cut <= file.size()) file.resize(file.size() - cut);
        ExpectSameAsWalkingEveryHead(file, "round " + std::to_string(round));
    }
}

TEST(SaveSectionFormat, NoHeadMeansNoSections) {
    for (const std::string& file : {std::string(), std::string("OXELSAVE"), kGame,
                                    std::string("OXELSAVE\x01\x00\x00", 11)}) {
        const Found found = Find(Bytes(file), file.size());
        EXPECT_TRUE(found.sections.empty());
        EXPECT_EQ(found.head, file.size());
    }
}

TEST(SaveSectionFormat, NamesAreCutTo63BytesAndComparedWithinTheirField) {
    const std::string id63(63, 'm');
    const std::string id64(64, 'm');
    const std::string file = Section({{id64, "d"}});
    const Found found = Find(Bytes(file), file.size());
    ASSERT_EQ(found.sections.size(), 1u);
    EXPECT_TRUE(SaveSectionFormat::NameIs(found.sections[0], id63.c_str()));
    EXPECT_FALSE(SaveSectionFormat::NameIs(found.sections[0], id64.c_str()));
    EXPECT_FALSE(SaveSectionFormat::NameIs(found.sections[0], "mmm"));
}

TEST(SaveSectionFormat, SizeWithCountsTheHeadOnce) {
    Builder builder;
    EXPECT_EQ(builder.SizeWith(10), 12u + 68u + 10u);
    builder.Add("a", Bytes("12345"), 5);
    EXPECT_EQ(builder.Bytes().size(), 12u + 68u + 5u);
    EXPECT_EQ(builder.SizeWith(1), builder.Bytes().size() + 68u + 1u);
}

}  // namespace
