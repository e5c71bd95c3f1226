// The menu elements' key table over element memory laid out as the game's: every row kind
// read and written, indexed keys into an element's records, the custom layout writes, and
// the install's check that no kind has a key twice.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameMemory.h"
#include "screens/MenuElement.h"
#include "screens/MenuPropertyTable.h"

namespace {

using namespace MenuElement;

// An element's memory, zeroed, big enough for every kind.
struct Element {
    // Sized once and zeroed for each new Element, so no test sees another's writes. At and Put
    // check no bounds: an offset plus the value's size must stay within these 9000 bytes.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(9000, 0);
    uint8_t* data() { return bytes.data(); }
    template <typename T>
    T At(uint32_t offset) const {
        // Copied bytewise because some fields start at odd offsets, such as the texts at 1535 and
        // 1813, where a cast pointer would be misaligned for wider types.
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    template <typename T>
    void Put(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
};

// A list whose items array holds three 72-byte records.
struct List : Element {
    // Must live as long as the list, since the element's memory holds only a word that refers to
    // it.
    GameMemory records{3 * 72};
    List() {
        const char* names[] = {"alpha", "beta", "gamma"};
        for (int i = 0; i < 3; ++i) std::strcpy(reinterpret_cast<char*>(&records[i * 72]), names[i]);
        // The array's word sits at 1880 and the record count at 1884. Tests change either one to
        // shrink or empty the list.
        Put<uint32_t>(1880, records.Word());
        Put<int32_t>(1884, 3);
    }
};

// Kind 2 is a plain integer and kind 1 a bool. Integer rows take both, so some cases pass 1 on
// purpose.
PropertyValue Int(int32_t value, uint32_t kind = 2) {
    PropertyValue v{};
    v.kind = kind;
    v.intValue = value;
    return v;
}

// The count comes from the vector and the copy into the value's array is unchecked. The longest
// list used here is four floats, as a rect or a colour needs.
PropertyValue Floats(std::vector<float> floats) {
    PropertyValue v{};
    v.kind = 3;
    v.count = static_cast<uint32_t>(floats.size());
    for (size_t i = 0; i < floats.size(); ++i) v.floats[i] = floats[i];
    return v;
}

// Keeps the pointer, not a copy, so the string must outlive the value. A null pointer is allowed
// here, to build a value that Set has to refuse.
PropertyValue Text(const char* text) {
    PropertyValue v{};
    v.kind = 4;
    v.text = text;
    return v;
}

// Uses EXPECT because gtest's ASSERT macros can't return from a function with a result. The value
// starts zeroed, so a Get that fails without writing gives an empty vector and the caller's
// comparison fails too.
std::vector<float> Read(uint8_t* element, uint32_t kind, const char* key) {
    PropertyValue out{};
    EXPECT_EQ(MenuProperties::Get(element, kind, key, &out), 1) << key;
    EXPECT_EQ(out.kind, 3u) << key;
    return std::vector<float>(out.floats, out.floats + out.count);
}

TEST(MenuIndexedName, SplitsNameAndIndexOrRefuses) {
    // These two straddle the limit of 63 characters, which applies to the name alone: 62 letters
    // plus "[7]" make a key of 65 characters and still parse, while 64 letters without an index
    // don't.
    const std::string name62(62, 'n');
    const std::string name63(63, 'n');
    struct Case {
        std::string key;
        bool ok;
        std::string name;
        bool hasIndex;
        long index;
    };
    // Refusals cover an empty name, a negative, empty, unclosed or non-numeric index, and text
    // after the bracket. The twenty nines are more than a 64-bit long can hold, so an overflow has
    // to be refused and not wrapped or clamped.
    const Case cases[] = {
        {"items", true, "items", false, 0},
        {"items[2]", true, "items", true, 2},
        {"items[0]", true, "items", true, 0},
        {name63, true, name63, false, 0},
        {name62 + "[7]", true, name62, true, 7},
        {std::string(64, 'n'), false, "", false, 0},
        {name63 + "[1]", false, "", false, 0},
        {"[2]", false, "", false, 0},
        {"items[-1]", false, "", false, 0},
        {"items[1]x", false, "", false, 0},
        {"items[]", false, "", false, 0},
        {"items[x]", false, "", false, 0},
        {"items[1", false, "", false, 0},
        {"items[99999999999999999999]", false, "", false, 0},
        {"", false, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MenuProperties::IndexedName parsed;
        ASSERT_EQ(MenuProperties::ParseIndexedName(c.key.c_str(), parsed), c.ok);
        // For a refused key only the answer is checked; what is left in the parsed struct is not
        // part of the contract tested here.
        if (!c.ok) continue;
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.hasIndex, c.hasIndex);
        EXPECT_EQ(parsed.index, c.index);
    }
    MenuProperties::IndexedName parsed;
    EXPECT_FALSE(MenuProperties::ParseIndexedName(nullptr, parsed));
}

TEST(MenuPropertyArrays, IndexReadsARecordAndTheBareKeyIsTheCount) {
    List list;
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items[2]", &out), 1);
    EXPECT_EQ(out.kind, 4u);
    EXPECT_STREQ(out.text, "gamma");
    // Compares addresses, not characters: the text returned is the record itself, 144 bytes into
    // the array, so it changes when the record does.
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(&list.records[2 * 72]));
    // Indexes run from 0 to the count less one, so with three records 3 is the first one refused.
    EXPECT_EQ(MenuProperties::Get(list.data(), kList, "items[3]", &out), 0);
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items", &out), 1);
    EXPECT_EQ(out.kind, 2u);
    EXPECT_EQ(out.intValue, 3);
    EXPECT_EQ(MenuProperties::Has(list.data(), kList, "items[2]"), 1);
    EXPECT_EQ(MenuProperties::Has(list.data(), kList, "items[3]"), 0);
    EXPECT_EQ(MenuProperties::Has(list.data(), kList, "items"), 1);

    // Writing a record's text goes into that record.
    const PropertyValue renamed = Text("delta");
    ASSERT_EQ(MenuProperties::Set(list.data(), kList, "items[1]", &renamed), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&list.records[72]), "delta");

    // The count can only shrink.
    const PropertyValue five = Int(5);
    const PropertyValue negative = Int(-1);
    const PropertyValue asFloats = Floats({1});
    // With three records, 5 would expose memory past the array and -1 is no count at all. The
    // float value is refused for its kind, although 1 would be in range.
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &five), 0);
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &negative), 0);
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &asFloats), 0);
    const PropertyValue one = Int(1, 1);
    ASSERT_EQ(MenuProperties::Set(list.data(), kList, "items", &one), 1);
    EXPECT_EQ(list.At<int32_t>(1884), 1);
    // Record 1 still holds "delta" in memory, but the count of 1 now puts it out of reach.
    EXPECT_EQ(MenuProperties::Get(list.data(), kList, "items[1]", &out), 0);
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items[0]", &out), 1);
    EXPECT_STREQ(out.text, "alpha");

    // No records at all: a count of 0 and no index.
    list.Put<uint32_t>(1880, 0);
    // The count field still holds 1 from the write above. The missing array takes precedence, so a
    // reader never gets an index it could follow through a null pointer.
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items", &out), 1);
    EXPECT_EQ(out.intValue, 0);
    EXPECT_EQ(MenuProperties::Has(list.data(), kList, "items[0]"), 0);
}

TEST(MenuPropertyArrays, AnIndexOnAPlainKeyIsRefused) {
    Element item;
    PropertyValue out{};
    // "pos" holds two floats, but they are one value and not records, so its parts can't be
    // addressed by index. The bare key staying present shows that the index is what was refused.
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "pos[0]", &out), 0);
    EXPECT_EQ(MenuProperties::Has(item.data(), kItem, "pos[0]"), 0);
    const PropertyValue pos = Floats({1, 2});
    EXPECT_EQ(MenuProperties::Set(item.data(), kItem, "pos[0]", &pos), 0);
    EXPECT_EQ(MenuProperties::Has(item.data(), kItem, "pos"), 1);
}

// One row of each value type, written and read back through the table.
TEST(MenuPropertyRows, EachValueTypeIsWrittenAndReadAtItsField) {
    struct Case {
        uint32_t kind;
        const char* key;
        PropertyValue value;
        uint32_t offset;
    };
    const Case cases[] = {
        {kItem, "caption.offs", Floats({3, 4}), 1792},
        {kItem, "plank_width", Int(77), 1944},
        {kTable, "line_count", Int(9, 1), 124},
        {kImage, "texture", Int(12), 0},
        {kAnimatedImage, "size", Floats({5, 6}), 8},
        {kStaticText, "font_color", Floats({0.1f, 0.2f, 0.3f, 0.4f}), 1108},
        {kSlider, "position", Floats({0.5f}), 1892},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new element for each case, so a value read back can only come from this case's own
        // write.
        Element element;
        ASSERT_EQ(MenuProperties::Set(element.data(), c.kind, c.key, &c.value), 1);
        PropertyValue out{};
        ASSERT_EQ(MenuProperties::Get(element.data(), c.kind, c.key, &out), 1);
        if (c.value.kind == 3) {
            EXPECT_EQ(out.kind, 3u);
            ASSERT_EQ(out.count, c.value.count);
            for (uint32_t i = 0; i < out.count; ++i) {
                EXPECT_EQ(out.floats[i], c.value.floats[i]);
                // Checks the raw memory as well as the answer from Get: a row with a wrong offset
                // would read back its own write and pass otherwise. Floats lie four bytes apart,
                // so "caption.offs" fills 1792 and 1796.
                EXPECT_EQ(element.At<float>(c.offset + 4 * i), c.value.floats[i]);
            }
        } else {
            // Integers read back as kind 2 whatever kind was written; "line_count" goes in as kind
            // 1.
            EXPECT_EQ(out.kind, 2u);
            EXPECT_EQ(out.intValue, c.value.intValue);
            EXPECT_EQ(element.At<int32_t>(c.offset), c.value.intValue);
        }
    }

    // A bool is stored as 1 or 0 and read as kind 1.
    Element item;
    const PropertyValue five = Int(5);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "visible", &five), 1);
    // Read as a single byte, because the element's id text begins right after it at 1813.
    EXPECT_EQ(item.At<uint8_t>(1812), 1);
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "visible", &out), 1);
    EXPECT_EQ(out.kind, 1u);
    EXPECT_EQ(out.intValue, 1);
}

TEST(MenuPropertyRows, ValuesOfTheWrongShapeAndReadOnlyRowsAreRefused) {
    Element item;
    // Something other than zero in the memory, so that a refused write which cleared this field
    // would show in the comparison below.
    item.Put<float>(1472, 9.0f);
    const PropertyValue three = Floats({1, 2, 3});
    const PropertyValue two = Floats({1, 2});
    const PropertyValue nullText = Text(nullptr);
    const PropertyValue number = Int(1);
    const PropertyValue words = Text("x");
    struct Case {
        uint32_t kind;
        const char* key;
        const PropertyValue* value;
    };
    const Case cases[] = {
        {kItem, "rect", &three},          // four floats needed
        {kItem, "caption.text", &nullText},
        {kItem, "caption.text", &number},
        {kItem, "plank_width", &two},     // an int takes kind 1 or 2
        {kItem, "centre", &two},          // read-only
        {kItem, "font_id", &number},      // read-only
        {kItem, "kind", &words},          // read-only
        {kImage, "is_offset", &number},   // read-only
        {kLogo, "plank_width", &number},  // not a logo's key
        {kItem, "no_such_key", &number},
        {kItem, "rect", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The whole element is compared, which also catches a write that stops halfway, such as
        // three of a rect's four floats stored before the refusal.
        const std::vector<uint8_t> before = item.bytes;
        EXPECT_EQ(MenuProperties::Set(item.data(), c.kind, c.key, c.value), 0);
        EXPECT_EQ(item.bytes, before);
    }
    PropertyValue out{};
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "no_such_key", &out), 0);
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "pos", nullptr), 0);
}

TEST(MenuPropertyRows, TextsArePointersIntoTheElementAndWritesAreCutToTheField) {
    Element item;
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "caption.text", &out), 1);
    EXPECT_EQ(out.kind, 4u);
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 1535));

    const std::string longText(300, 'c');
    // The field is 257 bytes long, 256 characters and the terminator, so it ends at 1791. The
    // marker at 1792 would be overwritten if the cut forgot to leave room for the terminator.
    item.Put<uint8_t>(1535 + 257, 0x7E);  // the field after caption.text
    const PropertyValue value = Text(longText.c_str());
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "caption.text", &value), 1);
    // No second Get is needed: the pointer from the first one leads into the element and shows the
    // new text.
    EXPECT_EQ(std::string(out.text), std::string(256, 'c'));
    EXPECT_EQ(item.At<uint8_t>(1535 + 257), 0x7E);

    // Kind names; "id" lies where each kind keeps it.
    ASSERT_EQ(MenuProperties::Get(item.data(), kList, "kind", &out), 1);
    EXPECT_STREQ(out.text, "list");
    ASSERT_EQ(MenuProperties::Get(item.data(), kUnknown, "kind", &out), 1);
    EXPECT_STREQ(out.text, "");
    ASSERT_EQ(MenuProperties::Get(item.data(), kTable, "id", &out), 1);
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 4));
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "id", &out), 1);
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 1813));
    // An unknown kind has the "kind" key and no other, so there is no place to look for an id.
    EXPECT_EQ(MenuProperties::Get(item.data(), kUnknown, "id", &out), 0);
}

TEST(MenuPropertyLayout, RectSizePositionAndAlignmentLayTheElementOut) {
    Element item;
    const PropertyValue rect = Floats({10, 20, 110, 70});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "rect", &rect), 1);
    // A rect is left, top, right, bottom. The centre is (10 + 110) / 2 = 60 and (20 + 70) / 2 =
    // 45, and the size is 110 - 10 by 70 - 20.
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{60, 45}));
    EXPECT_EQ(Read(item.data(), kItem, "size"), (std::vector<float>{100, 50}));
    EXPECT_EQ(Read(item.data(), kItem, "rect_size"), (std::vector<float>{100, 50}));

    // Centred both ways around the anchor.
    const PropertyValue centred = Int(0x4 | 0x20);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &centred), 1);
    const PropertyValue anchor = Floats({200, 100});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "pos", &anchor), 1);
    // The size of 100 by 50 is kept and half of it goes to each side of the anchor: 200 - 50 to
    // 200 + 50, and 100 - 25 to 100 + 25.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{150, 75, 250, 125}));
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{200, 100}));

    // Right and bottom aligned, keeping the size.
    const PropertyValue rightBottom = Int(0x2 | 0x8);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &rightBottom), 1);
    // Setting "align" alone moves the element, with no new "pos": the anchor (200, 100) is
    // remembered and becomes the bottom right corner, so left is 200 - 100 and top is 100 - 50.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{100, 50, 200, 100}));

    // A new size from the top left.
    const PropertyValue topLeft = Int(0);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &topLeft), 1);
    const PropertyValue size = Floats({30, 40});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "size", &size), 1);
    // Without alignment bits the anchor (200, 100) is the top left corner, and the new size
    // extends right and down from it.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{200, 100, 230, 140}));
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{215, 120}));
}

TEST(MenuPropertyLayout, ALogoHangsFromItsAnchorAndItsCaptionFollows) {
    Element logo;
    const PropertyValue size = Floats({64, 32});
    ASSERT_EQ(MenuProperties::Set(logo.data(), kLogo, "size", &size), 1);
    const PropertyValue anchor = Floats({10, 100});
    ASSERT_EQ(MenuProperties::Set(logo.data(), kLogo, "pos", &anchor), 1);
    EXPECT_EQ(Read(logo.data(), kLogo, "size"), (std::vector<float>{64, 32}));
    // The anchor is a logo's bottom left corner, unlike an unaligned item's: top is 100 - 32 = 68
    // and right is 10 + 64 = 74.
    EXPECT_EQ(Read(logo.data(), kLogo, "rect"), (std::vector<float>{10, 68, 74, 100}));
    EXPECT_EQ(Read(logo.data(), kLogo, "caption.rect"), (std::vector<float>{10, 68, 74, 100}));
    EXPECT_EQ(Read(logo.data(), kLogo, "centre"), (std::vector<float>{42, 84}));
}

TEST(MenuPropertyTable, EachKindEnumeratesItsKeysOnceInTableOrder) {
    const MenuPropertyRow* rows = MenuProperties::Rows();
    EXPECT_TRUE(MenuProperties::FindOverlaps(rows, MenuProperties::kRowCount).empty());
    for (uint32_t kind = 0; kind < MenuProperties::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const int count = MenuProperties::CountFor(kind);
        EXPECT_GE(count, 1);
        EXPECT_STREQ(MenuProperties::NameAt(kind, 0), "kind");
        std::vector<std::string> names;
        // Copied into strings so that the pairs below are compared by their characters and not by
        // pointer.
        for (int i = 0; i < count; ++i) names.push_back(MenuProperties::NameAt(kind, i));
        for (size_t i = 0; i < names.size(); ++i) {
            for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
        }
        // One past the end and -1 both give an empty string. EXPECT_STREQ tells that apart from
        // null, so callers can use the name without a null check.
        EXPECT_STREQ(MenuProperties::NameAt(kind, count), "");
        EXPECT_STREQ(MenuProperties::NameAt(kind, -1), "");
    }
    EXPECT_EQ(MenuProperties::CountFor(kUnknown), 1);
    EXPECT_EQ(MenuProperties::CountFor(kTable), 17);
    EXPECT_STREQ(MenuProperties::NameAt(kLogo, 1), "id");
}

TEST(MenuPropertyTable, AKeyClaimedTwiceForOneKindIsReported) {
    // Rows are picked by position, so adding or moving a row ahead of 1 or 87 in the table means
    // updating these indexes.
    const MenuPropertyRow rows[] = {
        MenuProperties::Rows()[1],   // "id" for kinds 1-8
        MenuProperties::Rows()[87],  // "id" for tables
        MenuProperties::Rows()[1],   // "id" again for kinds 1-8
    };
    const auto overlaps = MenuProperties::FindOverlaps(rows, 3);
    // Sharing a key is not enough: the table row has the same "id" but no kind in common with the
    // others. Of the three pairs only the first and last clash.
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].key, "id");
    // Each side is a set of kinds with one bit per kind; 0x1FE has bits 1 to 8 set.
    EXPECT_EQ(overlaps[0].first, 0x1FEu);
    EXPECT_EQ(overlaps[0].second, 0x1FEu);
}

}  // namespace
