// Key tables over a stand-in record holding a field of every row type: what each row reads,
// what each write changes (and that a refused write changes nothing), and the generic get and
// set that refuse a key, value or text a mod passes that cannot be trusted.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/mods/PropertyRow.h"
#include "standin/image/GameImage.h"

namespace {

#pragma pack(push, 1)
// Packed, with the padding spelled out, so that each field lies at the offset its comment gives
// and kRows repeats; the whole is 0xC4 bytes. A field moved or resized here needs its row changed
// too.
struct Record {
    int32_t count;       // +0x00
    uint8_t level;       // +0x04
    uint8_t pad[3];
    float speed;         // +0x08
    float one[1];        // +0x0C
    float two[2];        // +0x10
    float three[4];      // +0x18: three in the row, the fourth the record's own
    float four[4];       // +0x28
    char name[64];       // +0x38, a capacity of 16 in the row
    char label[64];      // +0x78, read-only
    uint32_t flags;      // +0xB8
    uint32_t texture;    // +0xBC
    uint32_t unknown;    // +0xC0, a row of no known type
};
#pragma pack(pop)

// Where the game keeps its texture lookup routine (preferred base): free data of the
// stand-in's image.
constexpr uint32_t kLookupHolder = 0x6A0100;
// Differs from both 0 and the 0x1234 that Filled stores, so a successful lookup can be told from a
// refused one and from no write at all.
constexpr uint32_t kWoodTexture = 0x00ABCDEF;

// Reached only through the address stored at kLookupHolder, as the game's own routine would be. An
// unknown name gives 0, which a write takes as a refusal and not as a value to store.
__attribute__((cdecl)) uint32_t LookupTexture(const char* name) {
    return std::strcmp(name, "wood") == 0 ? kWoodTexture : 0;
}

// For rows whose type needs no lookup routine.
constexpr uint32_t kNoResolver = 0;
// In order: key, offset, type, count of floats or text capacity, bit mask, address holding the
// lookup routine, and whether the row may be written. "lit" and "mode" share one field under
// different masks. "texture", "skin" and "grain" share another and differ only in the holder: one
// with a routine, one left empty, one pointing at memory that cannot be read. The order matters,
// since the Find test expects "lit" at index 9.
const PropertyRow kRows[] = {
    {"count", 0x00, PropertyRow::kInt32, 0, 0, kNoResolver, true},
    {"level", 0x04, PropertyRow::kByte, 0, 0, kNoResolver, true},
    {"speed", 0x08, PropertyRow::kFloat, 0, 0, kNoResolver, true},
    {"one", 0x0C, PropertyRow::kFloats, 1, 0, kNoResolver, true},
    {"two", 0x10, PropertyRow::kFloats, 2, 0, kNoResolver, true},
    {"three", 0x18, PropertyRow::kFloats, 3, 0, kNoResolver, true},
    {"four", 0x28, PropertyRow::kFloats, 4, 0, kNoResolver, true},
    {"name", 0x38, PropertyRow::kText, 16, 0, kNoResolver, true},
    {"label", 0x78, PropertyRow::kText, 64, 0, kNoResolver, false},
    {"lit", 0xB8, PropertyRow::kBits, 0, 0x8, kNoResolver, true},
    {"mode", 0xB8, PropertyRow::kBits, 0, 0x30, kNoResolver, true},
    {"texture", 0xBC, PropertyRow::kGameObject, 0, 0, kLookupHolder, true},
    {"skin", 0xBC, PropertyRow::kGameObject, 0, 0, kLookupHolder + 4, true},
    {"strange", 0xC0, 7, 0, 0, kNoResolver, true},
    {"grain", 0xBC, PropertyRow::kGameObject, 0, 0, kLookupHolder + 8, true},
};
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

// A misspelt key is reported as a failure, and the first row stands in so that the reference
// returned is still bound to something.
const PropertyRow& Row(const char* key) {
    const PropertyRow* row = PropertyRow::Find(kRows, kRowCount, key);
    EXPECT_NE(row, nullptr) << key;
    return row != nullptr ? *row : kRows[0];
}

// Zeroed first, because the write tests compare whole records byte by byte. The 99 behind "three"
// shows a read or write that goes one float too far, level 200 shows a byte read as signed, and
// flag bit 0x1 belongs to no row, so it must survive each write to the flags.
Record Filled() {
    Record record{};
    record.count = -5;
    record.level = 200;
    record.speed = 1.5f;
    record.one[0] = 2.0f;
    record.two[0] = 3.0f;
    record.two[1] = 4.0f;
    const float three[4] = {5.0f, 6.0f, 7.0f, 99.0f};
    std::memcpy(record.three, three, sizeof three);
    const float four[4] = {8.0f, 9.0f, 10.0f, 11.0f};
    std::memcpy(record.four, four, sizeof four);
    std::strcpy(record.name, "crate");
    std::strcpy(record.label, "a label");
    record.flags = 0x8 | 0x1;
    record.texture = 0x1234;
    record.unknown = 0x77;
    return record;
}

// The value starts as all zero, which SameValue relies on: the fields this kind does not use are
// compared as well.
PropertyValue Whole(uint32_t kind, int32_t value) {
    PropertyValue v{};
    v.kind = kind;
    v.intValue = value;
    return v;
}
PropertyValue Int(int32_t value) { return Whole(OXEL_VALUE_INT, value); }
PropertyValue Bool(int32_t value) { return Whole(OXEL_VALUE_BOOL, value); }
// The count is given apart from the floats so that a case can claim more or fewer than it
// supplies, such as 1000 with four floats. At most four are copied, whatever the vector holds.
PropertyValue Floats(std::vector<float> floats, uint32_t count) {
    PropertyValue v{};
    v.kind = OXEL_VALUE_FLOATS;
    v.count = count;
    for (size_t i = 0; i < floats.size() && i < 4; ++i) v.floats[i] = floats[i];
    return v;
}
// Keeps the pointer and copies nothing, so the text must outlive the value, and a test may change
// the characters afterwards.
PropertyValue Text(const char* text) {
    PropertyValue v{};
    v.kind = OXEL_VALUE_TEXT;
    v.text = text;
    return v;
}

// Compares every byte, unused fields included, and a text by its address and not by its
// characters.
bool SameValue(const PropertyValue& a, const PropertyValue& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Two pages, the second not committed: a field at the end of the first runs into it.
class EdgeOfMemory {
public:
    // The second page stays mapped but without access, so that any touch of it faults and no other
    // mapping can take its place.
    EdgeOfMemory() {
        void* pages = mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        base_ = static_cast<uint8_t*>(pages);
        mprotect(base_ + 0x1000, 0x1000, PROT_NONE);
    }
    // One call gives back both pages, the one without access too.
    ~EdgeOfMemory() { munmap(base_, 0x2000); }
    // The address bytes before the uncommitted page.
    uint8_t* Before(size_t bytes) const { return base_ + 0x1000 - bytes; }
    uint8_t* Uncommitted() const { return base_ + 0x1000; }

private:
    uint8_t* base_;
};

// Gives each test the mapped image, the lookup holders and a freshly filled record, so no write
// carries over to the next test.
class PropertyRowTest : public ::testing::Test {
protected:
    // A failed Map ends the set-up here and keeps the test body from running on an image that is
    // not there. The holders are 32 bits wide, so the addresses stored in them must fit in 32
    // bits. The holder at +4 is left alone for the "skin" row, which is to find no routine.
    void SetUp() override {
        ASSERT_TRUE(image.Map()) << image.Error();
        *image.At<uint32_t>(kLookupHolder) =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&LookupTexture));
        // A lookup routine pointer the game holds that leads to no memory.
        *image.At<uint32_t>(kLookupHolder + 8) =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nowhere.Uncommitted()));
        record = Filled();
    }

    Standin::GameImage image;
    // A member and not a local of SetUp, because the image keeps its address: the page must stay
    // reserved without access until the test is over.
    EdgeOfMemory nowhere;
    Record record;
};

TEST_F(PropertyRowTest, EachRowTypeReadsAsItsKind) {
    struct Case {
        const char* key;
        PropertyValue expected;
    };
    // The record holds 99 in the fourth place, so a read that copied four floats would show.
    PropertyValue three = Floats({5.0f, 6.0f, 7.0f}, 3);  // the fourth float stays 0
    PropertyValue name = Text(record.name);                // the text inside the record
    const Case cases[] = {
        {"count", Int(-5)},
        {"level", Int(200)},
        {"speed", Floats({1.5f}, 1)},
        {"one", Floats({2.0f}, 1)},
        {"two", Floats({3.0f, 4.0f}, 2)},
        {"three", three},
        {"four", Floats({8.0f, 9.0f, 10.0f, 11.0f}, 4)},
        {"name", name},
        {"lit", Bool(1)},
        {"mode", Bool(0)},
        {"texture", Int(0x1234)},
        {"strange", PropertyValue{}},
    };
    // With flags at 0x9, "lit" masks to 0x8 and is reported as 1, not 8, while "mode" masks to 0.
    // The row of no known type still answers 1, with a value that is all zero.
    for (const Case& c : cases) {
        PropertyValue out;
        // Filled with junk so that a byte Read leaves unset makes the comparison fail.
        std::memset(&out, 0xCC, sizeof out);
        EXPECT_EQ(PropertyRow::Read(&record, &Row(c.key), &out), 1) << c.key;
        EXPECT_TRUE(SameValue(out, c.expected)) << c.key;
    }
    // A null record or a null value to fill is refused with 0, not read or written through.
    EXPECT_EQ(PropertyRow::Read(nullptr, &Row("count"), nullptr), 0);
    PropertyValue out{};
    EXPECT_EQ(PropertyRow::Read(nullptr, &Row("count"), &out), 0);
    EXPECT_EQ(PropertyRow::Read(&record, &Row("count"), nullptr), 0);
}

// Reading looks at 64 bytes whatever capacity the row states, so 63 characters are read although
// the row says 16, and 64 without a zero are refused.
TEST_F(PropertyRowTest, ATextFieldReadsOnlyAsPrintableTextOfTwoCharactersOrMore) {
    struct Case {
        const char* what;
        std::string bytes;  // the field's first bytes; the rest is zero unless full
        bool full;          // all 64 bytes are 'x'
        int read;
    };
    const Case cases[] = {
        {"two characters", "ok", false, 1},
        {"63 characters", std::string(63, 'x'), false, 1},
        {"one character", "x", false, 0},
        {"empty", "", false, 0},
        {"a control byte", "ab\tcd", false, 0},
        {"a byte above 126", "ab\x7F", false, 0},
        {"UTF-8", "caf\xC3\xA9", false, 0},
        {"no zero in 64 bytes", "", true, 0},
    };
    for (const Case& c : cases) {
        // The order counts: zeros first, then the fill for the full case, then the case's own
        // bytes, which are none when the field is full.
        std::memset(record.name, 0, sizeof record.name);
        if (c.full) std::memset(record.name, 'x', sizeof record.name);
        std::memcpy(record.name, c.bytes.data(), c.bytes.size());
        PropertyValue out{};
        EXPECT_EQ(PropertyRow::Read(&record, &Row("name"), &out), c.read) << c.what;
    }

    // The 64 bytes looked at must all be committed, whatever the row's capacity.
    EdgeOfMemory edge;
    // 32 bytes are left before the edge: more than the row's 16 and enough for the text and its
    // zero, yet short of the 64, so the read is refused.
    uint8_t* field = edge.Before(32);
    std::strcpy(reinterpret_cast<char*>(field), "near the edge");
    const PropertyRow row{"name", 0, PropertyRow::kText, 16, 0, 0, true};
    PropertyValue out{};
    EXPECT_EQ(PropertyRow::Read(field, &row, &out), 0);
}

// One write: the value given to the row, whether it is written, and what it changes.
struct WriteCase {
    const char* what;
    const char* key;
    PropertyValue value;
    int written;
    std::function<void(Record&)> change;  // none: nothing may change
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes in place of its name.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.what; }

class PropertyWriteTest : public PropertyRowTest,
                          public ::testing::WithParamInterface<WriteCase> {};

// The change is made to a copy and the whole records are compared, so a write that spills into a
// neighbouring field fails just like a wrong value.
TEST_P(PropertyWriteTest, WritesOnlyAValueOfTheRowsKindAndCount) {
    const WriteCase& c = GetParam();
    Record expected = record;
    if (c.change) c.change(expected);
    EXPECT_EQ(PropertyRow::Write(&record, &Row(c.key), &c.value), c.written);
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
}

// An array at namespace scope, since the value built from it holds only its address and is used
// later, when the cases run.
const char kSixteen[] = "sixteen chars ok";  // 16 characters: one too many for capacity 16

// Whole numbers and bools stand in for each other, while texts and floats are taken only by rows
// of their own sort. A row of floats needs at least its own count and ignores the rest. A byte
// keeps the low 8 bits, so 0x1FF becomes 0xFF. For bits any value but 0 sets the full mask: -3 on
// "mode" turns flags 0x9 into 0x39.
INSTANTIATE_TEST_SUITE_P(
    Rows, PropertyWriteTest,
    ::testing::Values(
        WriteCase{"int to int", "count", Int(42), 1, [](Record& r) { r.count = 42; }},
        WriteCase{"bool to int", "count", Bool(1), 1, [](Record& r) { r.count = 1; }},
        WriteCase{"floats to int", "count", Floats({1.0f}, 1), 0, nullptr},
        WriteCase{"text to int", "count", Text("12"), 0, nullptr},
        WriteCase{"no kind", "count", PropertyValue{}, 0, nullptr},
        WriteCase{"byte takes the low 8 bits", "level", Int(0x1FF), 1,
                  [](Record& r) { r.level = 0xFF; }},
        WriteCase{"negative byte", "level", Int(-1), 1, [](Record& r) { r.level = 0xFF; }},
        WriteCase{"float", "speed", Floats({2.5f, 9.0f}, 2), 1,
                  [](Record& r) { r.speed = 2.5f; }},
        WriteCase{"int to float", "speed", Int(3), 0, nullptr},
        WriteCase{"no floats to float", "speed", Floats({2.5f}, 0), 0, nullptr},
        WriteCase{"one float", "one", Floats({4.5f}, 1), 1, [](Record& r) { r.one[0] = 4.5f; }},
        WriteCase{"two floats", "two", Floats({1.0f, 2.0f}, 2), 1,
                  [](Record& r) { r.two[0] = 1.0f; r.two[1] = 2.0f; }},
        WriteCase{"one float for two", "two", Floats({1.0f}, 1), 0, nullptr},
        WriteCase{"three floats", "three", Floats({1.0f, 2.0f, 3.0f}, 3), 1,
                  [](Record& r) { r.three[0] = 1.0f; r.three[1] = 2.0f; r.three[2] = 3.0f; }},
        WriteCase{"four floats for three write three", "three",
                  Floats({1.0f, 2.0f, 3.0f, 4.0f}, 4), 1,
                  [](Record& r) { r.three[0] = 1.0f; r.three[1] = 2.0f; r.three[2] = 3.0f; }},
        WriteCase{"a count past four for three writes three", "three",
                  Floats({1.0f, 2.0f, 3.0f, 4.0f}, 1000), 1,
                  [](Record& r) { r.three[0] = 1.0f; r.three[1] = 2.0f; r.three[2] = 3.0f; }},
        WriteCase{"two floats for three", "three", Floats({1.0f, 2.0f}, 2), 0, nullptr},
        WriteCase{"four floats", "four", Floats({1.0f, 2.0f, 3.0f, 4.0f}, 4), 1,
                  [](Record& r) {
                      const float four[4] = {1.0f, 2.0f, 3.0f, 4.0f};
                      std::memcpy(r.four, four, sizeof four);
                  }},
        WriteCase{"text", "name", Text("barrel"), 1,
                  [](Record& r) {
                      // A text write fills all 16 bytes of the row's capacity, zeros after the
                      // text, and leaves the other 48 alone. The empty text shows it best: a lone
                      // zero would leave "rate" of the old "crate" behind it.
                      std::memset(r.name, 0, 16);
                      std::strcpy(r.name, "barrel");
                  }},
        WriteCase{"the longest text that fits", "name", Text("fifteen chars!!"), 1,
                  [](Record& r) {
                      std::memset(r.name, 0, 16);
                      std::strcpy(r.name, "fifteen chars!!");
                  }},
        WriteCase{"a text one too long is cut to fit", "name", Text(kSixteen), 1,
                  [](Record& r) {
                      // The sixteenth byte is kept for the zero, so 15 characters remain and the
                      // final "k" is lost.
                      std::memset(r.name, 0, 16);
                      std::strcpy(r.name, "sixteen chars o");
                  }},
        WriteCase{"a long text is cut to fit", "name",
                  Text("a text far longer than the sixteen bytes of the field"), 1,
                  [](Record& r) {
                      std::memset(r.name, 0, 16);
                      std::strcpy(r.name, "a text far long");
                  }},
        WriteCase{"an empty text", "name", Text(""), 1,
                  [](Record& r) { std::memset(r.name, 0, 16); }},
        WriteCase{"no text", "name", Text(nullptr), 0, nullptr},
        WriteCase{"int to text", "name", Int(1), 0, nullptr},
        WriteCase{"a read-only row", "label", Text("other"), 0, nullptr},
        WriteCase{"bool 7 sets only the mask's bit", "lit", Bool(7), 1,
                  [](Record& r) { r.flags |= 0x8; }},
        WriteCase{"0 clears only the mask's bit", "lit", Int(0), 1,
                  [](Record& r) { r.flags &= ~0x8u; }},
        WriteCase{"a mask of two bits", "mode", Int(-3), 1,
                  [](Record& r) { r.flags |= 0x30; }},
        WriteCase{"floats to bits", "lit", Floats({1.0f}, 1), 0, nullptr},
        WriteCase{"a name the game knows", "texture", Text("wood"), 1,
                  [](Record& r) { r.texture = kWoodTexture; }},
        WriteCase{"a name the game does not know", "texture", Text("stone"), 0, nullptr},
        WriteCase{"no name", "texture", Text(nullptr), 0, nullptr},
        WriteCase{"int to a game object", "texture", Int(5), 0, nullptr},
        WriteCase{"no lookup routine held", "skin", Text("wood"), 0, nullptr},
        WriteCase{"a lookup routine that is not there", "grain", Text("wood"), 0, nullptr},
        WriteCase{"a row of no known type", "strange", Int(1), 0, nullptr}),
    [](const auto& info) {
        // Googletest takes only letters, digits and underscores in a case's name, and each name
        // once. "int to int" becomes "inttoint", so two descriptions must differ in more than
        // spaces and punctuation.
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c) {
            // The cast is needed because isalnum is undefined for a negative char.
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

TEST_F(PropertyRowTest, TextsAreReadOnlyAsFarAsTheyAreCommitted) {
    EdgeOfMemory edge;
    // A text whose zero would lie past the committed page: refused, nothing written.
    char* runsOff = reinterpret_cast<char*>(edge.Before(4));
    std::memcpy(runsOff, "abcd", 4);
    const Record before = record;
    // Holds the address and not the letters, so the same value is used again below once the bytes
    // there have become "abc" and a zero.
    const PropertyValue cut = Text(runsOff);
    EXPECT_EQ(PropertyRow::Write(&record, &Row("name"), &cut), 0);
    // The lookup routine would run past the page with its strcmp, so the text must be refused
    // before the routine is called.
    EXPECT_EQ(PropertyRow::Write(&record, &Row("texture"), &cut), 0);
    // This value hides the fixture's member of the same name for the rest of the test.
    const PropertyValue nowhere = Text(reinterpret_cast<char*>(edge.Uncommitted()));
    EXPECT_EQ(PropertyRow::Write(&record, &Row("name"), &nowhere), 0);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

    // A text that ends right at the edge is taken.
    std::memcpy(runsOff, "abc", 4);
    EXPECT_EQ(PropertyRow::Write(&record, &Row("name"), &cut), 1);
    EXPECT_STREQ(record.name, "abc");

    // A text that fills the field but for its zero, and runs on into memory that is not
    // there: cut where the field ends, without a byte past it read.
    char* filling = reinterpret_cast<char*>(edge.Before(15));
    // All 15 bytes up to the edge are letters, and the zero would be the first byte beyond it.
    // Since the field takes 15 characters at most, the write must stop without looking for that
    // zero.
    std::memcpy(filling, "fifteen chars!!", 15);
    const PropertyValue full = Text(filling);
    EXPECT_EQ(PropertyRow::Write(&record, &Row("name"), &full), 1);
    // Compared over all 16 bytes, so the closing zero is checked as well as the letters.
    EXPECT_EQ(std::string(record.name, 16), std::string("fifteen chars!!\0", 16));
}

// Here the text to write lies inside the field being written. A write that cleared the field
// before it had taken the text would leave it empty.
TEST_F(PropertyRowTest, ATextReadFromAFieldWritesBackUnchanged) {
    PropertyValue value{};
    ASSERT_EQ(PropertyRow::Read(&record, &Row("name"), &value), 1);
    ASSERT_EQ(value.text, record.name);
    EXPECT_EQ(PropertyRow::Write(&record, &Row("name"), &value), 1);
    EXPECT_STREQ(record.name, "crate");
}

// Keys match whole and by case: neither a shorter key, nor one with a space after it, nor another
// case will do. "lit" is at index 9, so a search of 9 rows, 0 to 8, ends just before it.
TEST_F(PropertyRowTest, FindAnswersTheRowOfExactlyTheKey) {
    EXPECT_EQ(PropertyRow::Find(kRows, kRowCount, "lit"), &kRows[9]);
    EXPECT_EQ(PropertyRow::Find(kRows, kRowCount, "Lit"), nullptr);
    EXPECT_EQ(PropertyRow::Find(kRows, kRowCount, "li"), nullptr);
    EXPECT_EQ(PropertyRow::Find(kRows, kRowCount, "lit "), nullptr);
    EXPECT_EQ(PropertyRow::Find(kRows, 9, "lit"), nullptr) << "only count rows are searched";
    EXPECT_EQ(PropertyRow::Find(nullptr, kRowCount, "lit"), nullptr);
    EXPECT_EQ(PropertyRow::Find(kRows, kRowCount, nullptr), nullptr);
}

TEST_F(PropertyRowTest, GetAndSetGoThroughTheKeysRowAndRefuseWhatCannotBeTrusted) {
    PropertyValue out{};
    EXPECT_EQ(PropertyTable::Get(&record, kRows, kRowCount, "level", &out), 1);
    EXPECT_TRUE(SameValue(out, Int(200)));
    const PropertyValue seven = Int(7);
    EXPECT_EQ(PropertyTable::Set(&record, kRows, kRowCount, "level", &seven), 1);
    EXPECT_EQ(record.level, 7);

    EdgeOfMemory edge;
    char* key = reinterpret_cast<char*>(edge.Before(5));
    std::memcpy(key, "level", 5);  // its zero would be past the edge
    // Four bytes too few are committed, so the value begins in readable memory but ends outside
    // it.
    auto* value = reinterpret_cast<PropertyValue*>(edge.Before(sizeof(PropertyValue) - 4));
    // A record whose "four" field runs into the uncommitted page.
    auto* edgeRecord = reinterpret_cast<Record*>(edge.Before(0x28 + 8));
    // Taken after level became 7, so the last comparison covers the refused calls alone.
    const Record before = record;
    struct Case {
        const char* what;
        const char* key;
        bool badValue;
        void* record;
    };
    // In the last case the record starts 0x30 bytes before the edge, and "four" at 0x28 has only 8
    // of its 16 bytes committed. Checking just the start of the field would let it through.
    const Case refused[] = {
        {"a key no row has", "levels", false, &record},
        {"no key", nullptr, false, &record},
        {"a key that runs off committed memory", key, false, &record},
        {"a value that runs off committed memory", "level", true, &record},
        {"no record", "level", false, nullptr},
        {"a field that runs off committed memory", "four", false, edgeRecord},
    };
    for (const Case& c : refused) {
        PropertyValue* in = c.badValue ? value : &out;
        // Four floats suit the row "four" in kind and count, so its refusal can come only from the
        // field's memory.
        const PropertyValue floats = Floats({1.0f, 2.0f, 3.0f, 4.0f}, 4);
        const PropertyValue* write = c.badValue ? value : &floats;
        EXPECT_EQ(PropertyTable::Get(c.record, kRows, kRowCount, c.key, in), 0) << c.what;
        EXPECT_EQ(PropertyTable::Set(c.record, kRows, kRowCount, c.key, write), 0) << c.what;
    }
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

    // A value to fill that lies in memory the mod cannot write, such as its constants.
    auto* readOnly = static_cast<PropertyValue*>(
        mmap(nullptr, 0x1000, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(readOnly, MAP_FAILED);
    // The page can be read but not written, so a check for readable memory alone would pass and
    // the write would then fault.
    EXPECT_EQ(PropertyTable::Get(&record, kRows, kRowCount, "level", readOnly), 0);
    // Set only reads the value, and a new anonymous page is all zero, which makes its kind 0.
    EXPECT_EQ(PropertyTable::Set(&record, kRows, kRowCount, "level", readOnly), 0)
        << "a value of kind 0 is refused, read where it lies";
    munmap(readOnly, 0x1000);
}

}  // namespace
