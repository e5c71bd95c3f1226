// The menu elements' key table over element memory laid out as the game's: every row kind
// read and written, indexed keys into an element's records, the custom layout writes, and
// the install's check that no kind has a key twice.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameMemory.h"
#include "screens/objects_menu/MenuPropertyTable.h"
#include "screens/shared/menus/MenuElement.h"

namespace {

using namespace MenuElement;

// An element's memory, zeroed, big enough for every kind.
struct Element {
    // The furthest field in the expected table below is start_demo, which ends at 3489 + 256 =
    // 3745, so reads and writes through any row stay inside the buffer.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(9000, 0);
    uint8_t* data() { return bytes.data(); }
    // Copies the bytes out with memcpy because the buffer is raw bytes and an offset need not be
    // aligned for T; a cast pointer would break the aliasing rules. The offset is not checked
    // against the buffer's size.
    template <typename T>
    T At(uint32_t offset) const {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // The counterpart of At. T decides how many bytes are written, so callers name it when a
    // literal's own type would have the wrong width, as in Put<uint32_t>(1880, 0).
    template <typename T>
    void Put(uint32_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
};

// A list whose items array holds three 72-byte records.
struct List : Element {
    // Owned by the list, so the records live as long as the element that refers to them.
    GameMemory records{3 * 72};
    List() {
        const char* names[] = {"alpha", "beta", "gamma"};
        // Record i starts at byte i * 72 and its text lies at the start of the record, so "gamma"
        // begins at byte 144.
        for (int i = 0; i < 3; ++i) std::strcpy(reinterpret_cast<char*>(&records[i * 72]), names[i]);
        // The element holds the array as a 32-bit word at 1880 and its count at 1884, the two
        // places the "items" row names as arrayOffset and countOffset.
        Put<uint32_t>(1880, records.Word());
        Put<int32_t>(1884, 3);
    }
};

// Kind 2 marks an int and kind 1 a bool. Both carry their value in intValue, so passing 1 as the
// kind lets a test offer a bool where an int is expected.
PropertyValue Int(int32_t value, uint32_t kind = 2) {
    PropertyValue v{};
    v.kind = kind;
    v.intValue = value;
    return v;
}

// The floats are copied into the value's own array with no bounds check; the longest list used
// here has four.
PropertyValue Floats(std::vector<float> floats) {
    PropertyValue v{};
    v.kind = 3;
    v.count = static_cast<uint32_t>(floats.size());
    for (size_t i = 0; i < floats.size(); ++i) v.floats[i] = floats[i];
    return v;
}

// Only the pointer is kept, so the string must outlive the returned value.
PropertyValue Text(const char* text) {
    PropertyValue v{};
    v.kind = 4;
    v.text = text;
    return v;
}

// Reads a float key and returns just the floats the table reported, so comparing the result with a
// vector checks the count as well as the numbers. The checks are EXPECT because gtest's ASSERT
// macros can only be used in functions returning void.
std::vector<float> Read(uint8_t* element, uint32_t kind, const char* key) {
    PropertyValue out{};
    EXPECT_EQ(MenuProperties::Get(element, kind, key, &out), 1) << key;
    EXPECT_EQ(out.kind, 3u) << key;
    return std::vector<float>(out.floats, out.floats + out.count);
}

TEST(MenuIndexedName, SplitsNameAndIndexOrRefuses) {
    // These two lengths sit on either side of the limit for an indexed name: 62 characters
    // followed by an index are accepted and 63 are refused.
    const std::string name62(62, 'n');
    const std::string name63(63, 'n');
    // The name, hasIndex and index fields matter only when ok is true; for a refused key they are
    // fillers.
    struct Case {
        std::string key;
        bool ok;
        std::string name;
        bool hasIndex;
        long index;
    };
    // A bare name may have 63 characters but not 64. The limit is on the name and not on the whole
    // key, since the 62-character name with "[7]" makes 65 characters and still parses. An index
    // must be a non-negative decimal number, closed by a bracket that ends the key, and the
    // twenty-digit one is refused because it doesn't fit even in 64 bits.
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
        // A wrong verdict ends the whole test here, since the fields compared below mean nothing
        // if the parse went the other way.
        ASSERT_EQ(MenuProperties::ParseIndexedName(c.key.c_str(), parsed), c.ok);
        // What a refused parse leaves in the output is deliberately not pinned down.
        if (!c.ok) continue;
        EXPECT_EQ(parsed.name, c.name);
        EXPECT_EQ(parsed.hasIndex, c.hasIndex);
        EXPECT_EQ(parsed.index, c.index);
    }
    // A null key is tried apart from the cases because their std::string cannot hold one.
    MenuProperties::IndexedName parsed;
    EXPECT_FALSE(MenuProperties::ParseIndexedName(nullptr, parsed));
}

TEST(MenuPropertyArrays, IndexReadsARecordAndTheBareKeyIsTheCount) {
    List list;
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items[2]", &out), 1);
    EXPECT_EQ(out.kind, 4u);
    EXPECT_STREQ(out.text, "gamma");
    // Comparing addresses as well as text shows that the value points into the record itself, at 2
    // * 72 = 144 bytes from the start, and is not a copy.
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(&list.records[2 * 72]));
    // With a count of 3 the valid indexes are 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(MenuProperties::Get(list.data(), kList, "items[3]", &out), 0);
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items", &out), 1);
    EXPECT_EQ(out.kind, 2u);
    EXPECT_EQ(out.intValue, 3);
    // Has must agree with Get: an index past the count is absent although the key itself exists.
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
    // Three separate refusals: 5 is above the present count of 3, -1 is below zero, and a float
    // value has the wrong kind even though its number would fit.
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &five), 0);
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &negative), 0);
    EXPECT_EQ(MenuProperties::Set(list.data(), kList, "items", &asFloats), 0);
    // Kind 1 is used on purpose, to show that a count takes a bool-kind value as well as an int.
    const PropertyValue one = Int(1, 1);
    ASSERT_EQ(MenuProperties::Set(list.data(), kList, "items", &one), 1);
    // The new count is stored in the element's own field, and that is what makes items[1], written
    // successfully above, unreachable on the next line.
    EXPECT_EQ(list.At<int32_t>(1884), 1);
    EXPECT_EQ(MenuProperties::Get(list.data(), kList, "items[1]", &out), 0);
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items[0]", &out), 1);
    EXPECT_STREQ(out.text, "alpha");

    // No records at all: a count of 0 and no index.
    list.Put<uint32_t>(1880, 0);
    // The count field still holds 1 from the write above, so the 0 read here comes from the null
    // array word. A reader that trusted the count alone would go on to follow a null pointer.
    ASSERT_EQ(MenuProperties::Get(list.data(), kList, "items", &out), 1);
    EXPECT_EQ(out.intValue, 0);
    EXPECT_EQ(MenuProperties::Has(list.data(), kList, "items[0]"), 0);
}

TEST(MenuPropertyArrays, AnIndexOnAPlainKeyIsRefused) {
    Element item;
    PropertyValue out{};
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "pos[0]", &out), 0);
    EXPECT_EQ(MenuProperties::Has(item.data(), kItem, "pos[0]"), 0);
    const PropertyValue pos = Floats({1, 2});
    EXPECT_EQ(MenuProperties::Set(item.data(), kItem, "pos[0]", &pos), 0);
    // The bare key exists for this kind, so the refusals above are due to the index and not to an
    // unknown name.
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
    // The offsets are repeated by hand so that each write can be checked in raw memory; a write
    // and a read sharing the same wrong offset would otherwise agree with each other. The
    // line_count case passes a kind 1 value to an int row.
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
        // A fresh zeroed element for each case, so a value left by an earlier row cannot make a
        // later one pass.
        Element element;
        ASSERT_EQ(MenuProperties::Set(element.data(), c.kind, c.key, &c.value), 1);
        PropertyValue out{};
        ASSERT_EQ(MenuProperties::Get(element.data(), c.kind, c.key, &out), 1);
        if (c.value.kind == 3) {
            EXPECT_EQ(out.kind, 3u);
            ASSERT_EQ(out.count, c.value.count);
            for (uint32_t i = 0; i < out.count; ++i) {
                EXPECT_EQ(out.floats[i], c.value.floats[i]);
                // Floats lie side by side, four bytes each: caption.offs puts 3 at 1792 and 4 at
                // 1796. Exact comparison is right because the values are only copied, never
                // computed.
                EXPECT_EQ(element.At<float>(c.offset + 4 * i), c.value.floats[i]);
            }
        } else {
            // An int row reads back as kind 2 whatever kind was written, so the 9 given to
            // line_count as kind 1 returns as kind 2.
            EXPECT_EQ(out.kind, 2u);
            EXPECT_EQ(out.intValue, c.value.intValue);
            EXPECT_EQ(element.At<int32_t>(c.offset), c.value.intValue);
        }
    }

    // A bool is stored as 1 or 0 and read as kind 1.
    Element item;
    // Any number but 0 or 1 would do here: 5 shows that the value is turned into 1 before it is
    // stored, not cut down to its low byte.
    const PropertyValue five = Int(5);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "visible", &five), 1);
    EXPECT_EQ(item.At<uint8_t>(1812), 1);
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "visible", &out), 1);
    EXPECT_EQ(out.kind, 1u);
    EXPECT_EQ(out.intValue, 1);
}

TEST(MenuPropertyRows, ValuesOfTheWrongShapeAndReadOnlyRowsAreRefused) {
    Element item;
    // This is where "centre" lives. A nonzero start value means that even a write of zeros to the
    // read-only field would show in the byte comparison below.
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
    // Each entry should fail for one reason only: too few floats, a null text, the wrong kind of
    // value, a read-only row, a key that belongs to another kind, an unknown key, or no value at
    // all.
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
        // The whole element is compared before and after, so a refused write must leave no partial
        // result, not even outside the field it named.
        const std::vector<uint8_t> before = item.bytes;
        EXPECT_EQ(MenuProperties::Set(item.data(), c.kind, c.key, c.value), 0);
        EXPECT_EQ(item.bytes, before);
    }
    PropertyValue out{};
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "no_such_key", &out), 0);
    // A known key with nowhere to put the answer is refused too.
    EXPECT_EQ(MenuProperties::Get(item.data(), kItem, "pos", nullptr), 0);
}

TEST(MenuPropertyRows, TextsArePointersIntoTheElementAndWritesAreCutToTheField) {
    Element item;
    PropertyValue out{};
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "caption.text", &out), 1);
    EXPECT_EQ(out.kind, 4u);
    // The text is at an odd offset in the element's own memory. The pointer is therefore good only
    // while the element lives, and it shows later writes without another Get.
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 1535));

    const std::string longText(300, 'c');
    item.Put<uint8_t>(1535 + 257, 0x7E);  // the field after caption.text
    const PropertyValue value = Text(longText.c_str());
    // A text that is too long is shortened and the write still succeeds, unlike a value of the
    // wrong kind.
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "caption.text", &value), 1);
    // The field has 257 bytes, one of which is the terminator, so 256 of the 300 characters
    // remain. The pointer from the Get above is reused on purpose, as it must see the new text.
    EXPECT_EQ(std::string(out.text), std::string(256, 'c'));
    // The field ends at 1535 + 257 = 1792, where caption.offs begins; a terminator written one
    // byte too far would wipe this marker.
    EXPECT_EQ(item.At<uint8_t>(1535 + 257), 0x7E);

    // Kind names; "id" lies where each kind keeps it.
    ASSERT_EQ(MenuProperties::Get(item.data(), kList, "kind", &out), 1);
    EXPECT_STREQ(out.text, "list");
    // An unknown kind still has the "kind" key and answers with an empty name, not with a failure.
    ASSERT_EQ(MenuProperties::Get(item.data(), kUnknown, "kind", &out), 1);
    EXPECT_STREQ(out.text, "");
    // The same memory is read as several kinds in turn. The kind passed in selects the row, and
    // nothing in the bytes is consulted, so a caller with the wrong kind would read the wrong
    // field.
    ASSERT_EQ(MenuProperties::Get(item.data(), kTable, "id", &out), 1);
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 4));
    ASSERT_EQ(MenuProperties::Get(item.data(), kItem, "id", &out), 1);
    EXPECT_EQ(out.text, reinterpret_cast<const char*>(item.data() + 1813));
    EXPECT_EQ(MenuProperties::Get(item.data(), kUnknown, "id", &out), 0);
}

TEST(MenuPropertyLayout, RectSizePositionAndAlignmentLayTheElementOut) {
    Element item;
    // The rectangle is left, top, right, bottom. It goes in first because it gives the element the
    // size of 100 by 50 that the steps below rely on.
    const PropertyValue rect = Floats({10, 20, 110, 70});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "rect", &rect), 1);
    // The centre is the midpoint of each axis: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45. No one
    // wrote it directly, so it must have been recomputed by the write to rect.
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{60, 45}));
    EXPECT_EQ(Read(item.data(), kItem, "size"), (std::vector<float>{100, 50}));
    EXPECT_EQ(Read(item.data(), kItem, "rect_size"), (std::vector<float>{100, 50}));

    // Centred both ways around the anchor.
    const PropertyValue centred = Int(0x4 | 0x20);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &centred), 1);
    const PropertyValue anchor = Floats({200, 100});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "pos", &anchor), 1);
    // Half the size lies on each side of the anchor: 200 - 50 to 200 + 50 across, and 100 - 25 to
    // 100 + 25 down.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{150, 75, 250, 125}));
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{200, 100}));

    // Right and bottom aligned, keeping the size.
    const PropertyValue rightBottom = Int(0x2 | 0x8);
    // Writing the alignment lays the element out again at once around the anchor already stored,
    // which is why no new pos is needed before the rectangle is read.
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &rightBottom), 1);
    // The anchor (200, 100) is now the right bottom corner, so the left is 200 - 100 and the top
    // is 100 - 50.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{100, 50, 200, 100}));

    // A new size from the top left.
    const PropertyValue topLeft = Int(0);
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "align", &topLeft), 1);
    const PropertyValue size = Floats({30, 40});
    ASSERT_EQ(MenuProperties::Set(item.data(), kItem, "size", &size), 1);
    // With alignment 0 the anchor is the left top corner, so only the far edges depend on the
    // size: 200 + 30 = 230 and 100 + 40 = 140.
    EXPECT_EQ(Read(item.data(), kItem, "rect"), (std::vector<float>{200, 100, 230, 140}));
    EXPECT_EQ(Read(item.data(), kItem, "centre"), (std::vector<float>{215, 120}));
}

TEST(MenuPropertyLayout, ALogoHangsFromItsAnchorAndItsCaptionFollows) {
    Element logo;
    const PropertyValue size = Floats({64, 32});
    // A logo keeps its size in a field of its own, so it is set before the position, whose layout
    // needs it.
    ASSERT_EQ(MenuProperties::Set(logo.data(), kLogo, "size", &size), 1);
    const PropertyValue anchor = Floats({10, 100});
    ASSERT_EQ(MenuProperties::Set(logo.data(), kLogo, "pos", &anchor), 1);
    EXPECT_EQ(Read(logo.data(), kLogo, "size"), (std::vector<float>{64, 32}));
    // The anchor is the left bottom corner: the rectangle runs from 10 to 10 + 64 across and from
    // 100 - 32 up to 100 down.
    EXPECT_EQ(Read(logo.data(), kLogo, "rect"), (std::vector<float>{10, 68, 74, 100}));
    EXPECT_EQ(Read(logo.data(), kLogo, "caption.rect"), (std::vector<float>{10, 68, 74, 100}));
    EXPECT_EQ(Read(logo.data(), kLogo, "centre"), (std::vector<float>{42, 84}));
}

// The whole table, row by row, against the game's layout written out once more by hand: the
// rows are data nothing else would catch a slip in. Custom routines are named by what they
// do; rows naming the same routine must share it and different names must not.
TEST(MenuPropertyTable, EveryRowMatchesTheGamesLayout) {
    using Row = MenuPropertyRow;
    // One hand-written row. Bit n of kinds stands for kind n, so 0x1FE covers kinds 1 to 8 and
    // 0x200 only kind 9. For a row with a stride, offset counts from the start of a record, while
    // arrayOffset and countOffset count from the start of the element.
    struct Expected {
        const char* key;
        uint32_t offset;
        uint8_t type;
        uint8_t floatCount;
        uint16_t textCapacity;
        uint32_t kinds;
        bool writable;
        const char* getter;  // "" for the plain read
        const char* setter;  // "" for the plain write
        uint32_t arrayOffset;
        uint32_t countOffset;
        uint32_t stride;
    };
    // Order matters, as row i here is compared with row i of the table. A key may appear more than
    // once if its masks share no bit: "pos" has 0x1FA for the common elements and 0x4 for logos,
    // which together make 0x1FE. The textCapacity of a text row counts the terminator.
    const Expected expected[] = {
    {"kind", 0, Row::kText, 0, 0, 0xFFFFFFFFu, false, "kind name", "", 0, 0, 0},
    {"id", 1813, Row::kText, 0, 67, 0x1FEu, true, "", "", 0, 0, 0},
    {"sub_menu", 20, Row::kText, 0, 64, 0x1FEu, true, "", "", 0, 0, 0},
    {"box_menu", 84, Row::kText, 0, 64, 0x1FEu, true, "", "", 0, 0, 0},
    {"reg_menu", 148, Row::kText, 0, 256, 0x1FEu, true, "", "", 0, 0, 0},
    {"group", 404, Row::kText, 0, 256, 0x1FEu, true, "", "", 0, 0, 0},
    {"help", 693, Row::kText, 0, 256, 0x1FEu, true, "", "", 0, 0, 0},
    {"warning", 949, Row::kText, 0, 256, 0x1FEu, true, "", "", 0, 0, 0},
    {"lock", 1205, Row::kText, 0, 256, 0x1FEu, true, "", "", 0, 0, 0},
    {"unreg_enabled", 1461, Row::kBool, 0, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"pos", 1464, Row::kFloats, 2, 0, 0x1FAu, true, "", "position", 0, 0, 0},
    {"rect", 660, Row::kFloats, 4, 0, 0x1FEu, true, "", "rectangle", 0, 0, 0},
    {"size", 0, Row::kFloats, 2, 0, 0x1FAu, true, "size", "size", 0, 0, 0},
    {"rect_size", 0, Row::kFloats, 2, 0, 0x1FAu, true, "size", "size", 0, 0, 0},
    {"centre", 1472, Row::kFloats, 2, 0, 0x1FEu, false, "", "", 0, 0, 0},
    {"align", 1480, Row::kInt, 0, 0, 0x1FAu, true, "", "alignment", 0, 0, 0},
    {"font_id", 1528, Row::kInt, 0, 0, 0x1FEu, false, "", "", 0, 0, 0},
    {"caption.text", 1535, Row::kText, 0, 257, 0x1FEu, true, "", "", 0, 0, 0},
    {"caption.offs", 1792, Row::kFloats, 2, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"caption.rect_len", 1800, Row::kFloats, 1, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"caption.rect", 676, Row::kFloats, 4, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"caption.enabled", 692, Row::kBool, 0, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"visible", 1812, Row::kBool, 0, 0, 0x1FEu, true, "", "", 0, 0, 0},
    {"text", 1880, Row::kText, 0, 64, 0x2Au, true, "", "", 0, 0, 0},
    {"plank_width", 1944, Row::kInt, 0, 0, 0x2u, true, "", "", 0, 0, 0},
    {"cursor3d", 1948, Row::kBool, 0, 0, 0x2u, true, "", "", 0, 0, 0},
    {"cursor3d.orient", 1956, Row::kFloats, 3, 0, 0x2u, true, "", "", 0, 0, 0},
    {"cursor3d.pos", 1968, Row::kFloats, 3, 0, 0x2u, true, "", "", 0, 0, 0},
    {"img_enabled", 1880, Row::kInt, 0, 0, 0x50u, true, "", "", 0, 0, 0},
    {"img_disabled", 1884, Row::kInt, 0, 0, 0x50u, true, "", "", 0, 0, 0},
    {"horz_flip", 1888, Row::kBool, 0, 0, 0x50u, true, "", "", 0, 0, 0},
    {"sp1", 1880, Row::kInt, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"sp2", 1884, Row::kInt, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"sprite", 1888, Row::kInt, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"two_sprites", 1892, Row::kBool, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"swap_on_focus", 1893, Row::kBool, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"pos", 1464, Row::kFloats, 2, 0, 0x4u, true, "", "logo position", 0, 0, 0},
    {"size", 1896, Row::kFloats, 2, 0, 0x4u, true, "", "logo size", 0, 0, 0},
    {"align", 1480, Row::kInt, 0, 0, 0x4u, true, "", "", 0, 0, 0},
    {"items", 0, Row::kText, 0, 64, 0x80u, true, "", "", 1880, 1884, 72},
    {"columns", 1892, Row::kInt, 0, 0, 0x80u, true, "", "", 0, 0, 0},
    {"left.rect", 1972, Row::kFloats, 4, 0, 0x80u, true, "", "", 0, 0, 0},
    {"left.key", 1992, Row::kInt, 0, 0, 0x80u, true, "", "", 0, 0, 0},
    {"text.rect", 2080, Row::kFloats, 4, 0, 0x80u, true, "", "", 0, 0, 0},
    {"text.key", 2100, Row::kInt, 0, 0, 0x80u, true, "", "", 0, 0, 0},
    {"right.rect", 2188, Row::kFloats, 4, 0, 0x80u, true, "", "", 0, 0, 0},
    {"right.key", 2208, Row::kInt, 0, 0, 0x80u, true, "", "", 0, 0, 0},
    {"help_key", 2744, Row::kText, 0, 256, 0x20u, true, "", "", 0, 0, 0},
    {"position", 1892, Row::kFloats, 1, 0, 0x100u, true, "", "", 0, 0, 0},
    {"margin", 1884, Row::kFloats, 2, 0, 0x100u, true, "", "", 0, 0, 0},
    {"range", 1900, Row::kFloats, 2, 0, 0x100u, true, "", "", 0, 0, 0},
    {"start_level", 2012, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"demo_level", 2268, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"unable_menu", 2524, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"door_offs", 2900, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"door_size", 2908, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"part_count", 2916, Row::kInt, 0, 0, 0x40u, true, "", "", 0, 0, 0},
    {"part_radius", 2920, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"part_disp", 2928, Row::kFloats, 1, 0, 0x40u, true, "", "", 0, 0, 0},
    {"active_door_scale", 2940, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"inactive_door_scale", 2948, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"blocked_offs", 2956, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"img_blocked", 2964, Row::kInt, 0, 0, 0x40u, true, "", "", 0, 0, 0},
    {"img_size", 2968, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"help_demo", 2977, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"start_play", 3233, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"start_demo", 3489, Row::kText, 0, 256, 0x40u, true, "", "", 0, 0, 0},
    {"anim.color_passive", 1892, Row::kFloats, 4, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.color_active", 1908, Row::kFloats, 4, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.color_disabled", 1924, Row::kFloats, 4, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.color_blocked", 1940, Row::kFloats, 4, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.color_nof_active", 1956, Row::kFloats, 4, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.scale_passive", 1972, Row::kFloats, 2, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.scale_active", 1980, Row::kFloats, 2, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.scale_disabled", 1988, Row::kFloats, 2, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.scale_blocked", 1996, Row::kFloats, 2, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim.scale_nof_active", 2004, Row::kFloats, 2, 0, 0x50u, true, "", "", 0, 0, 0},
    {"anim_castle.color_passive", 2780, Row::kFloats, 4, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.color_active", 2796, Row::kFloats, 4, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.color_disabled", 2812, Row::kFloats, 4, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.color_blocked", 2828, Row::kFloats, 4, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.color_nof_active", 2844, Row::kFloats, 4, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.scale_passive", 2860, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.scale_active", 2868, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.scale_disabled", 2876, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.scale_blocked", 2884, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"anim_castle.scale_nof_active", 2892, Row::kFloats, 2, 0, 0x40u, true, "", "", 0, 0, 0},
    {"id", 4, Row::kText, 0, 64, 0x200u, true, "", "", 0, 0, 0},
    {"header_color", 68, Row::kFloats, 4, 0, 0x200u, true, "", "", 0, 0, 0},
    {"header_scale", 84, Row::kFloats, 2, 0, 0x200u, true, "", "", 0, 0, 0},
    {"body_color", 92, Row::kFloats, 4, 0, 0x200u, true, "", "", 0, 0, 0},
    {"body_scale", 108, Row::kFloats, 2, 0, 0x200u, true, "", "", 0, 0, 0},
    {"line_pos", 116, Row::kFloats, 1, 0, 0x200u, true, "", "", 0, 0, 0},
    {"line_step", 120, Row::kFloats, 1, 0, 0x200u, true, "", "", 0, 0, 0},
    {"line_count", 124, Row::kInt, 0, 0, 0x200u, true, "", "", 0, 0, 0},
    {"lines_vert_align", 128, Row::kInt, 0, 0, 0x200u, true, "", "", 0, 0, 0},
    {"point_step", 140, Row::kFloats, 1, 0, 0x200u, true, "", "", 0, 0, 0},
    {"point_margin", 144, Row::kFloats, 1, 0, 0x200u, true, "", "", 0, 0, 0},
    {"font_id", 156, Row::kInt, 0, 0, 0x200u, false, "", "", 0, 0, 0},
    {"col.title", 0, Row::kText, 0, 64, 0x200u, true, "", "", 152, 148, 80},
    {"col.horz_pos", 64, Row::kFloats, 1, 0, 0x200u, true, "", "", 152, 148, 80},
    {"col.align", 68, Row::kInt, 0, 0, 0x200u, true, "", "", 152, 148, 80},
    {"col.fixed", 76, Row::kFloats, 1, 0, 0x200u, true, "", "", 152, 148, 80},
    {"texture", 0, Row::kInt, 0, 0, 0x400u, true, "", "", 0, 0, 0},
    {"pos", 4, Row::kFloats, 2, 0, 0x400u, true, "", "", 0, 0, 0},
    {"is_offset", 12, Row::kBool, 0, 0, 0x400u, false, "", "", 0, 0, 0},
    {"size", 16, Row::kFloats, 2, 0, 0x400u, true, "", "", 0, 0, 0},
    {"horz_flip", 24, Row::kBool, 0, 0, 0x400u, true, "", "", 0, 0, 0},
    {"vert_flip", 25, Row::kBool, 0, 0, 0x400u, true, "", "", 0, 0, 0},
    {"horz_rept", 28, Row::kFloats, 1, 0, 0x400u, true, "", "", 0, 0, 0},
    {"vert_rept", 32, Row::kFloats, 1, 0, 0x400u, true, "", "", 0, 0, 0},
    {"unreg_only", 36, Row::kInt, 0, 0, 0x400u, true, "", "", 0, 0, 0},
    {"pos", 0, Row::kFloats, 2, 0, 0x800u, true, "", "", 0, 0, 0},
    {"size", 8, Row::kFloats, 2, 0, 0x800u, true, "", "", 0, 0, 0},
    {"unreg_only", 16, Row::kInt, 0, 0, 0x800u, true, "", "", 0, 0, 0},
    {"animation", 20, Row::kInt, 0, 0, 0x800u, true, "", "", 0, 0, 0},
    {"id", 0, Row::kText, 0, 64, 0x1000u, true, "", "", 0, 0, 0},
    {"text", 64, Row::kText, 0, 1024, 0x1000u, true, "", "", 0, 0, 0},
    {"pos", 1088, Row::kFloats, 2, 0, 0x1000u, true, "", "", 0, 0, 0},
    {"font_id", 1096, Row::kInt, 0, 0, 0x1000u, false, "", "", 0, 0, 0},
    {"font_scale", 1100, Row::kFloats, 2, 0, 0x1000u, true, "", "", 0, 0, 0},
    {"font_color", 1108, Row::kFloats, 4, 0, 0x1000u, true, "", "", 0, 0, 0},
    {"line_height", 1124, Row::kFloats, 1, 0, 0x1000u, true, "", "", 0, 0, 0},
    {"align", 1128, Row::kInt, 0, 0, 0x1000u, true, "", "", 0, 0, 0},
    {"unreg_only", 1132, Row::kInt, 0, 0, 0x1000u, true, "", "", 0, 0, 0},
    };
    // A row added to the table or removed from it stops the build until this list follows. The
    // loop below also depends on it, since it walks both arrays with one index.
    static_assert(sizeof expected / sizeof expected[0] == MenuProperties::kRowCount);
    const MenuPropertyRow* rows = MenuProperties::Rows();
    std::vector<std::pair<std::string, const void*>> routines;
    // Checks one routine against all those seen so far. An empty name demands a null pointer and
    // any other name a non-null one. The use is put before the name so that the getter and setter
    // both called "size" count as two routines.
    const auto sameRoutine = [&routines](const char* use, const char* name, const void* routine) {
        if (name[0] == 0) return routine == nullptr;
        if (routine == nullptr) return false;
        const std::string full = std::string(use) + name;
        for (const auto& [known, address] : routines) {
            // Name and address must either both match or both differ. This catches one name with
            // two routines, and also two names sharing a routine, as if "logo size" pointed at the
            // ordinary "size" setter.
            if ((known == full) != (address == routine)) return false;
        }
        routines.emplace_back(full, routine);
        return true;
    };
    for (size_t i = 0; i < MenuProperties::kRowCount; ++i) {
        const Expected& e = expected[i];
        const Row& row = rows[i];
        // The row number is part of the trace because keys such as "pos" and "id" occur in several
        // rows.
        SCOPED_TRACE(std::to_string(i + 1) + " " + e.key);
        EXPECT_STREQ(row.key, e.key);
        EXPECT_EQ(row.offset, e.offset);
        EXPECT_EQ(row.type, e.type);
        EXPECT_EQ(row.floatCount, e.floatCount);
        EXPECT_EQ(row.textCapacity, e.textCapacity);
        EXPECT_EQ(row.kinds, e.kinds);
        EXPECT_EQ(row.writable, e.writable);
        // Only the addresses matter, so the pointers are cast to a plain const void* that getters
        // and setters can share in one list.
        EXPECT_TRUE(sameRoutine("get ", e.getter, reinterpret_cast<const void*>(row.getter)));
        EXPECT_TRUE(sameRoutine("set ", e.setter, reinterpret_cast<const void*>(row.setter)));
        EXPECT_EQ(row.arrayOffset, e.arrayOffset);
        EXPECT_EQ(row.countOffset, e.countOffset);
        EXPECT_EQ(row.stride, e.stride);
    }
}

TEST(MenuPropertyTable, EachKindEnumeratesItsKeysOnceInTableOrder) {
    const MenuPropertyRow* rows = MenuProperties::Rows();
    // An empty result here is what lets a lookup by kind and key have a single answer in the real
    // table.
    EXPECT_TRUE(MenuProperties::FindOverlaps(rows, MenuProperties::kRowCount).empty());
    for (uint32_t kind = 0; kind < MenuProperties::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const int count = MenuProperties::CountFor(kind);
        // The "kind" row has every mask bit set and comes first, so each kind has at least that
        // key, at index 0.
        EXPECT_GE(count, 1);
        EXPECT_STREQ(MenuProperties::NameAt(kind, 0), "kind");
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back(MenuProperties::NameAt(kind, i));
        for (size_t i = 0; i < names.size(); ++i) {
            // Compares each pair of names directly, so uniqueness is checked without relying on
            // FindOverlaps.
            for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
        }
        // An index just past the end, or a negative one, gives an empty string and not null, which
        // EXPECT_STREQ tells apart.
        EXPECT_STREQ(MenuProperties::NameAt(kind, count), "");
        EXPECT_STREQ(MenuProperties::NameAt(kind, -1), "");
    }
    EXPECT_EQ(MenuProperties::CountFor(kUnknown), 1);
    // The "kind" key plus the 16 rows with mask 0x200, four of them for columns.
    EXPECT_EQ(MenuProperties::CountFor(kTable), 17);
    EXPECT_STREQ(MenuProperties::NameAt(kLogo, 1), "id");
}

TEST(MenuPropertyTable, AKeyClaimedTwiceForOneKindIsReported) {
    // The rows are picked by position in the real table, so a row inserted before index 87 means
    // changing these numbers.
    const MenuPropertyRow rows[] = {
        MenuProperties::Rows()[1],   // "id" for kinds 1-8
        MenuProperties::Rows()[87],  // "id" for tables
        MenuProperties::Rows()[1],   // "id" again for kinds 1-8
    };
    const auto overlaps = MenuProperties::FindOverlaps(rows, 3);
    // The table row shares no bit with the others (0x1FE & 0x200 is 0), so only the first and last
    // clash. They share eight kinds yet give one report. This is an ASSERT because the lines below
    // index the result.
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].key, "id");
    // The report carries the full kind masks of both rows, not just the bits they have in common.
    EXPECT_EQ(overlaps[0].first, 0x1FEu);
    EXPECT_EQ(overlaps[0].second, 0x1FEu);
}

}  // namespace
