// The mods' section as bytes: built, then found again from the end of a save file, also when
// a mod's data holds the magic and when the table is damaged.
#include <gtest/gtest.h>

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
