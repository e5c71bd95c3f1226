// The JSON reader through whole documents: the message and byte offset of every fault, and
// the tree that good documents give (member order, escapes, surrogates, numbers, nesting).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "modhost/json/JsonReader.h"

namespace {

// The error text, or "ok" when the document parses.
std::string Outcome(const std::string& text) {
    // A new value and error string for each call keep one document's result from leaking into the
    // next.
    JsonValue value;
    std::string error;
    // The error string is read only when the parse fails, so a document that parses gives "ok"
    // whatever the string holds. One comparison then checks acceptance, message and offset
    // together.
    return JsonReader::ParseDocument(text, value, error) ? "ok" : error;
}

// For documents that must parse. The check is EXPECT because a gtest ASSERT cannot stand in a
// function that returns a value. After a failure the caller still gets whatever the reader left in
// value, and the test goes on with it.
JsonValue Parse(const std::string& text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(JsonReader::ParseDocument(text, value, error)) << text << ": " << error;
    return value;
}

// Writes count openers and then count closers, with nothing between them. That is a whole document
// for "[" and "]", but with "{\"k\":" as the opener the innermost key lacks its value, so callers
// insert one at count times the opener's length, such as 160 for 32 objects of 5 bytes.
std::string Nested(const std::string& open, const std::string& close, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += open;
    for (int i = 0; i < count; ++i) text += close;
    return text;
}

TEST(JsonReaderFaults, MessageAndOffset) {
    const struct {
        // A plain C string, so a row cannot hold a raw zero byte: the conversion to std::string
        // would stop there. Documents with such bytes have their own test with explicit lengths.
        const char* text;
        // The whole message is compared, so a change to the reader's wording or to the byte it
        // reports breaks the row.
        const char* expected;
    } cases[] = {
        {"", "unexpected end of document at byte 0"},
        {" \t\r\n", "unexpected end of document at byte 4"},
        {"[", "unexpected end of document at byte 1"},
        {"{\"a\":", "unexpected end of document at byte 5"},

        // Literals are compared over their own length only.
        {"tru", "unknown literal at byte 0"},
        {"fals", "unknown literal at byte 0"},
        {"nul", "unknown literal at byte 0"},
        {"trUe", "unknown literal at byte 0"},
        {"[1, nulL]", "unknown literal at byte 4"},
        {"truex", "trailing data after the top-level value at byte 4"},
        {"[falsey]", "expected ',' or ']' at byte 6"},

        {"{", "expected '\"' at byte 1"},
        {"{a:1}", "expected '\"' at byte 1"},
        {"{\"a\":1,}", "expected '\"' at byte 7"},
        {"{\"a\" 1}", "expected ':' at byte 5"},
        {"{\"a\"", "expected ':' at byte 4"},

        {"01", "a number cannot start with a zero at byte 1"},
        {"-01", "a number cannot start with a zero at byte 2"},
        {"[00]", "a number cannot start with a zero at byte 2"},
        {"-", "expected a number at byte 1"},
        {"-x", "expected a number at byte 1"},
        {"+1", "expected a number at byte 0"},
        {".5", "expected a number at byte 0"},
        {"x", "expected a number at byte 0"},
        {"[1,]", "expected a number at byte 3"},
        {"1.", "expected a digit after the decimal point at byte 2"},
        {"1.e5", "expected a digit after the decimal point at byte 2"},
        {"1e", "expected a digit in the exponent at byte 2"},
        {"1E+", "expected a digit in the exponent at byte 3"},
        {"1e-x", "expected a digit in the exponent at byte 3"},
        {"0.5.", "trailing data after the top-level value at byte 3"},

        {"\"", "unterminated string at byte 1"},
        {"\"abc", "unterminated string at byte 4"},
        {"\"ab\\\"", "unterminated string at byte 5"},
        {"\"ab\\", "unterminated escape at byte 4"},
        {"\"\\x\"", "unknown escape sequence at byte 3"},
        {"\"\\U0041\"", "unknown escape sequence at byte 3"},
        {"\"\\'\"", "unknown escape sequence at byte 3"},
        {"\"\\u12", "truncated \\u escape at byte 3"},
        {"\"\\u12\"", "truncated \\u escape at byte 3"},
        // The offset is the first digit's, wherever the bad one is.
        {"\"\\u12G4\"", "malformed \\u escape at byte 3"},
        {"\"\\u 123\"", "malformed \\u escape at byte 3"},

        {"\"\\uD83D\"", "high surrogate without a low surrogate at byte 7"},
        {"\"\\uD83Dx\\uDE00\"", "high surrogate without a low surrogate at byte 7"},
        {"\"\\uDBFF\\n\"", "high surrogate without a low surrogate at byte 7"},
        {"\"\\uD83D\\u0041\"", "invalid low surrogate at byte 13"},
        {"\"\\uD800\\uD800\"", "invalid low surrogate at byte 13"},
        {"\"\\uD83D\\uE000\"", "invalid low surrogate at byte 13"},
        {"\"\\uD83D\\u00\"", "truncated \\u escape at byte 9"},
        {"\"\\uD83D\\uDEZ0\"", "malformed \\u escape at byte 9"},
        {"\"\\uDE00\"", "unpaired low surrogate at byte 7"},
        {"\"\\uDC00\\uD800\"", "unpaired low surrogate at byte 7"},

        {"[1", "unterminated array at byte 2"},
        {"[1 \n", "unterminated array at byte 4"},
        {"[1 2]", "expected ',' or ']' at byte 3"},
        {"[1}", "expected ',' or ']' at byte 2"},
        {"{\"a\":1", "unterminated object at byte 6"},
        {"{\"a\":1 ", "unterminated object at byte 7"},
        {"{\"a\":1 \"b\":2}", "expected ',' or '}' at byte 7"},
        {"{\"a\":1]", "expected ',' or '}' at byte 6"},

        // Reported right after the repeated key, before any white space.
        {"{\"a\":1,\"a\":2}", "duplicate object key at byte 10"},
        {"{\"a\":1, \"a\" :2}", "duplicate object key at byte 11"},
        // Keys compare after their escapes are decoded.
        {"{\"a\":1,\"\\u0061\":2}", "duplicate object key at byte 15"},
        {"{\"k\":{\"a\":1},\"k\":2}", "duplicate object key at byte 16"},
        // A repeat is the first fault, whatever follows it before the object closes.
        {"{\"a\":1,\"a\"x}", "duplicate object key at byte 10"},
        {"{\"a\":1,\"a\":tru}", "duplicate object key at byte 10"},
        {"{\"a\":1,\"b\":2,\"a\":[1,{\"c\":0", "duplicate object key at byte 16"},
        {"{\"a\":1,\"a\":{\"b\":1,\"b\":2}}", "duplicate object key at byte 10"},
        {"{\"a\":{\"b\":1,\"b\":2},\"a\":1}", "duplicate object key at byte 15"},
        {"[{\"x\":1,\"y\":2,\"x\":3,\"y\":4}]", "duplicate object key at byte 17"},

        {"1 2", "trailing data after the top-level value at byte 2"},
        {"{} []", "trailing data after the top-level value at byte 3"},
        {"\"a\"\"b\"", "trailing data after the top-level value at byte 3"},
        {"null,", "trailing data after the top-level value at byte 4"},

        // Only space, tab, CR and LF separate tokens.
        {"\f1", "expected a number at byte 0"},
        {"1\f", "trailing data after the top-level value at byte 1"},
        {"[\v1]", "expected a number at byte 1"},
        {"[\xC2\xA0" "1]", "expected a number at byte 1"},
        {"{\"a\":1}\xC2\xA0", "trailing data after the top-level value at byte 7"},
        {"\xEF\xBB\xBF{}", "expected a number at byte 0"},

        // The first fault inside a tree ends the parse.
        {"[{\"a\":[1,tru]}]", "unknown literal at byte 9"},
        {"{\"a\":[1,2,{\"b\":01}]}", "a number cannot start with a zero at byte 16"},
    };
    for (const auto& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the document is printed because
        // the row has no other name.
        EXPECT_EQ(Outcome(c.text), c.expected) << "for '" << c.text << "'";
    }
}

// The explicit lengths carry the zero bytes into the strings. Without them "1\0" would shrink to
// "1", which parses, and "\0" would become the empty document with its different message.
TEST(JsonReaderFaults, ZeroByteIsNotSpaceOrEnd) {
    EXPECT_EQ(Outcome(std::string("1\0", 2)), "trailing data after the top-level value at byte 1");
    EXPECT_EQ(Outcome(std::string("\0", 1)), "expected a number at byte 0");
    // Inside a string it is an ordinary byte.
    EXPECT_EQ(Parse(std::string("\"a\0b\"", 5)).Text(), std::string_view("a\0b", 3));
}

TEST(JsonReaderNesting, ThirtyThreeLevelsParseAndThirtyFourFail) {
    // The innermost of 33 arrays sits at depth 32.
    JsonValue value = Parse(Nested("[", "]", 33));
    // The count starts at 1 for the outermost array and goes up by one for each step into a first
    // element. The walk stops at the array that has no elements, so 33 nested arrays take 32
    // steps.
    int levels = 1;
    for (const JsonValue* v = &value; !v->Elements().empty(); v = &v->Elements()[0]) ++levels;
    EXPECT_EQ(levels, 33);

    // With 34 arrays, the opening bracket of the last one is at byte 33. The fault is placed at
    // the start of the value that goes too deep.
    EXPECT_EQ(Outcome(Nested("[", "]", 34)), "nesting is too deep at byte 33");
    // The limit counts scalars as well as containers: a number inside the 33rd array is a 34th
    // level and fails at the same byte as another bracket would.
    EXPECT_EQ(Outcome(Nested("[", "]", 33).insert(33, "1")), "nesting is too deep at byte 33");
    // 32 openers of 5 bytes fill bytes 0 to 159, so the 1 lands at byte 160 as the innermost
    // object's value. It is the 33rd level, the deepest one accepted.
    EXPECT_EQ(Outcome(Nested("{\"k\":", "}", 32).insert(160, "1")), "ok");
    // One object more puts the number at byte 165 (33 times 5) and on the 34th level.
    EXPECT_EQ(Outcome(Nested("{\"k\":", "}", 33).insert(165, "1")),
              "nesting is too deep at byte 165");
    // Arrays and objects count alike: the 17th object is the 34th level.
    EXPECT_EQ(Outcome(Nested("[{\"k\":", "}]", 17)), "nesting is too deep at byte 97");
}

// Neither document has a closing bracket, yet the depth message is expected. The reader must
// therefore check depth on the way in, before it goes on to the rest of the text. A check made
// later would let the nesting of the input decide how deep the recursion goes.
TEST(JsonReaderNesting, DeepDocumentsFailWithoutExhaustingTheStack) {
    EXPECT_EQ(Outcome(std::string(1000000, '[')), "nesting is too deep at byte 33");
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    // The 33rd object's value starts after 33 openers of 5 bytes, at byte 165, and it is the first
    // value on the 34th level.
    EXPECT_EQ(Outcome(objects), "nesting is too deep at byte 165");
}

TEST(JsonReaderValues, Scalars) {
    EXPECT_EQ(Parse("null").type(), JsonValue::kNull);
    // The blanks on both sides also show that white space around the top-level value is accepted.
    const JsonValue yes = Parse(" true ");
    EXPECT_EQ(yes.type(), JsonValue::kBool);
    EXPECT_TRUE(yes.Boolean());
    const JsonValue no = Parse("false");
    EXPECT_EQ(no.type(), JsonValue::kBool);
    EXPECT_FALSE(no.Boolean());

    // The rows include numbers outside the range of a double, which are no fault: 1e400 reads as
    // infinity and 1e-400 as zero, both with the sign of the text. 4.9406564584124654e-324 is the
    // smallest positive double and must not be flushed to zero.
    const struct {
        const char* text;
        double expected;
    } numbers[] = {
        {"0", 0.0},       {"-0", -0.0},       {"0.5e-3", 0.5e-3}, {"1E+2", 100.0},
        {"1e2", 100.0},   {"-12.75", -12.75}, {"0.1", 0.1},       {"1.5E-0", 1.5},
        {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}, {"1e-400", 0.0}, {"-1e-400", -0.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const auto& n : numbers) {
        const JsonValue v = Parse(n.text);
        EXPECT_EQ(v.type(), JsonValue::kNumber) << n.text;
        // Equality is exact, with no tolerance, so a result one step away from the nearest double
        // fails.
        EXPECT_EQ(v.Number(), n.expected) << n.text;
        // -0.0 compares equal to 0.0, so the line above would accept a lost minus sign. The sign
        // bit tells them apart for "-0" and "-1e-400".
        EXPECT_EQ(std::signbit(v.Number()), std::signbit(n.expected)) << n.text;
    }
}

TEST(JsonReaderValues, StringEscapesBecomeTheirBytes) {
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"\"\"", ""},
        {"\"plain text\"", "plain text"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
        {"\"a\\u0000b\"", std::string("a\0b", 3)},
        {"\"\\u0041\\u007F\"", "A\x7F"},
        {"\"\\u0080\\u07FF\"", "\xC2\x80\xDF\xBF"},
        {"\"\\u0800\\u20ac\\u20AC\\uFFFF\"", "\xE0\xA0\x80\xE2\x82\xAC\xE2\x82\xAC\xEF\xBF\xBF"},
        {"\"\\uD83D\\uDE00\"", "\xF0\x9F\x98\x80"},
        {"\"\\ud800\\udc00\"", "\xF0\x90\x80\x80"},
        {"\"\\uDBFF\\uDFFF\"", "\xF4\x8F\xBF\xBF"},
        // Bytes are copied unchecked: control bytes and invalid UTF-8 stay as they are.
        {"\"\x01\t\n\xFF\xC3\"", "\x01\t\n\xFF\xC3"},
        {"\"\xF0\x9F\x98\x80 \\u00e9\"", "\xF0\x9F\x98\x80 \xC3\xA9"},
    };
    for (const auto& c : cases) {
        const JsonValue v = Parse(c.text);
        EXPECT_EQ(v.type(), JsonValue::kString) << c.text;
        EXPECT_EQ(v.Text(), c.expected) << c.text;
    }
}

TEST(JsonReaderValues, ArraysKeepDocumentOrder) {
    const JsonValue v = Parse(" [ 1 ,\"two\",[ ],{\"x\":null}, [true,[false]] ]\r\n");
    ASSERT_EQ(v.type(), JsonValue::kArray);
    // ASSERT stops the test here, because the lines below index the elements and would read past
    // the end of a shorter array.
    ASSERT_EQ(v.Elements().size(), 5u);
    EXPECT_EQ(v.Elements()[0].Number(), 1.0);
    EXPECT_EQ(v.Elements()[1].Text(), "two");
    EXPECT_EQ(v.Elements()[2].type(), JsonValue::kArray);
    EXPECT_TRUE(v.Elements()[2].Elements().empty());
    ASSERT_EQ(v.Elements()[3].type(), JsonValue::kObject);
    EXPECT_EQ(v.Elements()[3].Find("x")->type(), JsonValue::kNull);
    ASSERT_EQ(v.Elements()[4].Elements().size(), 2u);
    EXPECT_TRUE(v.Elements()[4].Elements()[0].Boolean());
    ASSERT_EQ(v.Elements()[4].Elements()[1].Elements().size(), 1u);
    EXPECT_FALSE(v.Elements()[4].Elements()[1].Elements()[0].Boolean());
    // Empty containers are read on a path without a first element, both with and without a blank
    // between the brackets.
    EXPECT_EQ(Parse("[]").Elements().size(), 0u);
    EXPECT_EQ(Parse("{ }").type(), JsonValue::kObject);
}

// The numbers give each member's place in the document, so the test sees that a value moved
// together with its key when the members were sorted.
TEST(JsonReaderValues, MembersAreOrderedByKeyBytes) {
    const JsonValue v = Parse(
        "{\"b\":1, \"\\u00e9\":2, \"a\\u0000\":3, \"B\":4, \"\":5, \"a\":6, \"ab\":7,"
        " \"\\uD83D\\uDE00\":8}");
    ASSERT_EQ(v.type(), JsonValue::kObject);
    // Unsigned byte order: U+00E9 (C3 A9) before U+1F600 (F0 ...), both after ASCII.
    const std::string keys[] = {"", "B", "a", std::string("a\0", 2), "ab", "b",
                                "\xC3\xA9", "\xF0\x9F\x98\x80"};
    // Parallel to keys: the empty key was written fifth, "B" fourth and "a" sixth. A key that is a
    // prefix of another comes first, hence "a", then "a" with a zero byte, then "ab".
    const double values[] = {5, 4, 6, 3, 7, 1, 2, 8};
    // The loop below indexes keys and values by its own count, so a surplus member would run past
    // both arrays.
    ASSERT_EQ(v.Members().size(), 8u);
    size_t i = 0;
    for (const JsonMember& member : v.Members()) {
        EXPECT_EQ(member.key.Text(), keys[i]) << i;
        EXPECT_EQ(member.value.Number(), values[i]) << i;
        // Found by its key, also where the key holds a zero byte.
        EXPECT_EQ(v.Find(keys[i]), &member.value) << i;
        ++i;
    }
    EXPECT_EQ(v.Find("c"), nullptr);
    // A lookup compares full lengths. Treated as a C string this key would end at its first zero
    // and match "a", and the object also holds "a" with a single zero byte.
    EXPECT_EQ(v.Find(std::string("a\0\0", 3)), nullptr);
}

// Members are looked up by key because their position is that of the sorted keys, not of the text:
// "api_version" comes before "id". The document also covers line breaks between tokens and one
// after the closing brace.
TEST(JsonReaderValues, ManifestShapedDocument) {
    const JsonValue v = Parse(
        "{\n"
        "  \"id\": \"example.mod\",\n"
        "  \"name\": \"Example \\\"Mod\\\"\",\n"
        "  \"api_version\": 1,\n"
        "  \"load_after\": [\"base\", \"ui-kit\"],\n"
        "  \"entry\": \"bin/example.dll\"\n"
        "}\n");
    ASSERT_EQ(v.Members().size(), 5u);
    EXPECT_EQ(v.Find("id")->Text(), "example.mod");
    EXPECT_EQ(v.Find("name")->Text(), "Example \"Mod\"");
    EXPECT_EQ(v.Find("api_version")->Number(), 1.0);
    ASSERT_EQ(v.Find("load_after")->Elements().size(), 2u);
    EXPECT_EQ(v.Find("load_after")->Elements()[1].Text(), "ui-kit");
    EXPECT_EQ(v.Find("entry")->Text(), "bin/example.dll");
}

// The same value takes an object, then an array, then a string. Anything a parse left from the one
// before would show: "a" among the members after the second, or the 3 among the elements after the
// third.
TEST(JsonReaderValues, ParseDocumentStartsFromANewValue) {
    JsonValue value;
    std::string error;
    ASSERT_TRUE(JsonReader::ParseDocument("{\"a\":[1,2]}", value, error));
    ASSERT_TRUE(JsonReader::ParseDocument("[3]", value, error));
    EXPECT_EQ(value.type(), JsonValue::kArray);
    EXPECT_EQ(value.Elements().size(), 1u);
    // Asking for members of an array, or for elements of a string as below, gives an empty list
    // rather than a fault, and the checks for leftovers rely on that.
    EXPECT_TRUE(value.Members().empty());
    ASSERT_TRUE(JsonReader::ParseDocument("\"x\"", value, error));
    EXPECT_TRUE(value.Elements().empty());
    EXPECT_EQ(value.Text(), "x");
}

}  // namespace
