// mod.json validation: every refusal with its exact reason, the order in which the checks
// run (the first failure is the one reported), and what an accepted manifest holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modhost/ModManifest.h"

namespace {

// The four required members, so a case only spells out what it changes.
std::string With(const std::string& members) {
    // The raw string leaves the object open, so extra members can go in before the closing brace;
    // With("") is therefore the smallest manifest that parses. A caller must not repeat one of the
    // four members here, because the parser refuses a duplicate key before it looks at any value.
    // Cases that change a required member use WithApi or WithId, or spell out the whole text.
    std::string text = R"({"id": "mod", "name": "Mod", "version": "1.0", "api_version": 1)";
    if (!members.empty()) text += ", " + members;
    return text + "}";
}

// The number is pasted in as a raw JSON token, not as a value: WithApi("null") and
// WithApi("\"1\"") give a wrong type, and WithApi("1e999") gives a number no double can hold.
// api_version comes last in the literal, so the token lands right at its end.
std::string WithApi(const std::string& number, const std::string& members = "") {
    std::string text = R"({"id": "mod", "name": "Mod", "version": "1.0", "api_version": )" + number;
    if (!members.empty()) text += ", " + members;
    return text + "}";
}

// The id goes between the quotes unescaped, so a caller must pass text that is already valid
// inside a JSON string.
std::string WithId(const std::string& id) {
    return R"({"id": ")" + id + R"(", "name": "Mod", "version": "1.0", "api_version": 1})";
}

// One refused manifest. The reason is compared whole, so a reworded message in the parser needs
// the same change here.
struct Refusal {
    // Printed when an expectation fails; it is the only thing that tells which case of the loop
    // went wrong.
    const char* label;
    std::string text;
    std::string reason;
};

// Shared by all the device-name cases. The name counts up to the id's first dot: "nul.tools" and
// "lpt9.x.y" are refused for "nul" and "lpt9", and "aux." for "aux".
const char kDevice[] =
    "'id' must not be a Windows device name (con, prn, aux, nul, com1 to com9, lpt1 to lpt9), "
    "alone or before a '.'";
// Expected for the bare prefix ".live-" as well as for ".live-1234": nothing has to follow the
// hyphen.
const char kLiveMarker[] =
    "'id' must not begin with '.live-', the name of the cache's live markers";
const char kIdBytes[] = "'id' accepts only lowercase letters, digits, '.', '_' and '-'";

// Many cases hold two faults on purpose, and the expected reason names the one checked first.
// {"id": "Bad Id"} has bad bytes and no name, and must report the missing name. Moving a check in
// the parser therefore fails a case here even when every single check still works. The list is
// built on the first call and returned by reference.
const std::vector<Refusal>& Refusals() {
    // Byte offsets count from 0. In the duplicate-key case the second "id" takes bytes 12 to 15,
    // so the reported 16 is the byte just past its closing quote; in "{} {}" byte 3 is the second
    // opening brace. Among the api_version cases, 1.5 matters because cutting off the fraction
    // would give 1, the accepted version.
    static const std::vector<Refusal> cases = {
        // The document itself.
        {"empty document", "", "unexpected end of document at byte 0"},
        {"second value", "{} {}", "trailing data after the top-level value at byte 3"},
        {"byte-order mark left in", "\xEF\xBB\xBF{}", "expected a number at byte 0"},
        {"duplicate key", R"({"id": "a", "id": "b"})", "duplicate object key at byte 16"},
        {"array", "[]", "the manifest must be a JSON object"},
        {"string", R"("mod")", "the manifest must be a JSON object"},
        {"null", "null", "the manifest must be a JSON object"},
        // Required strings, id before name before version.
        {"no id", R"({"name": 1})", "'id' is missing"},
        {"id a number", R"({"id": 5})", "'id' must be a string"},
        {"id null", R"({"id": null})", "'id' must be a string"},
        {"id empty", R"({"id": ""})", "'id' must not be empty"},
        {"no name", R"({"id": "a", "version": ""})", "'name' is missing"},
        {"name an array", R"({"id": "a", "name": []})", "'name' must be a string"},
        {"name empty", R"({"id": "a", "name": ""})", "'name' must not be empty"},
        {"no version", R"({"id": "a", "name": "A"})", "'version' is missing"},
        {"version a number", R"({"id": "a", "name": "A", "version": 1})",
         "'version' must be a string"},
        {"version empty", R"({"id": "a", "name": "A", "version": ""})",
         "'version' must not be empty"},
        // The id's bytes are checked once all three strings are read.
        {"bad id before missing name", R"({"id": "Bad Id"})", "'name' is missing"},
        {"upper-case id", R"({"id": "Mod", "name": "A", "version": "1"})", kIdBytes},
        {"blank in id", R"({"id": "my mod", "name": "A", "version": "1"})", kIdBytes},
        {"slash in id", R"({"id": "a/b", "name": "A", "version": "1"})", kIdBytes},
        {"backslash in id", R"({"id": "a\\b", "name": "A", "version": "1"})", kIdBytes},
        {"colon in id", R"({"id": "a:b", "name": "A", "version": "1"})", kIdBytes},
        {"non-ASCII id", R"({"id": "caf\u00e9", "name": "A", "version": "1"})", kIdBytes},
        {"zero byte in id", R"({"id": "a\u0000", "name": "A", "version": "1"})", kIdBytes},
        {"bad id before api_version", R"({"id": "A", "name": "A", "version": "1"})", kIdBytes},
        // Ids that would open a Windows device in the cache folder.
        {"con", R"({"id": "con", "name": "A", "version": "1"})", kDevice},
        {"nul with a suffix", R"({"id": "nul.tools", "name": "A", "version": "1"})", kDevice},
        {"prn", R"({"id": "prn", "name": "A", "version": "1"})", kDevice},
        {"aux", R"({"id": "aux.", "name": "A", "version": "1"})", kDevice},
        {"com1", R"({"id": "com1", "name": "A", "version": "1"})", kDevice},
        {"lpt9", R"({"id": "lpt9.x.y", "name": "A", "version": "1"})", kDevice},
        // Ids whose cache files would pass for a running game's live marker.
        {"live marker", R"({"id": ".live-1234", "name": "A", "version": "1"})", kLiveMarker},
        {"live marker prefix", R"({"id": ".live-", "name": "A", "version": "1"})", kLiveMarker},
        // api_version.
        {"no api_version", R"({"id": "a", "name": "A", "version": "1"})",
         "'api_version' is missing"},
        {"api_version a string", WithApi("\"1\""),
         "'api_version' must be a number"},
        {"api_version null", WithApi("null"),
         "'api_version' must be a number"},
        {"api_version true", WithApi("true"),
         "'api_version' must be a number"},
        {"api_version 1.5", WithApi("1.5"),
         "'api_version' must be a whole number"},
        {"api_version 0.9999", WithApi("0.9999"),
         "'api_version' must be a whole number"},
        {"api_version 2", WithApi("2"),
         "the mod requires API version 2, this loader provides 1"},
        {"api_version 0", WithApi("0"),
         "API version 0 is no longer supported, the oldest accepted is 1"},
        {"api_version -0", WithApi("-0"),
         "API version 0 is no longer supported, the oldest accepted is 1"},
        {"api_version -3", WithApi("-3"),
         "API version -3 is no longer supported, the oldest accepted is 1"},
        {"largest int32", WithApi("2147483647"),
         "the mod requires API version 2147483647, this loader provides 1"},
        {"smallest int32", WithApi("-2147483648"),
         "API version -2147483648 is no longer supported, the oldest accepted is 1"},
        // Whole numbers no int32 holds have no truncation that equals them.
        {"just above int32", WithApi("2147483648"),
         "'api_version' must be a whole number"},
        {"just below int32",
         WithApi("-2147483649"),
         "'api_version' must be a whole number"},
        {"api_version 1e20", WithApi("1e20"),
         "'api_version' must be a whole number"},
        {"api_version infinite", WithApi("1e999"),
         "'api_version' must be a whole number"},
        {"api_version -infinite",
         WithApi("-1e999"),
         "'api_version' must be a whole number"},
        {"api_version before author",
         WithApi("2", R"("author": 1)"),
         "the mod requires API version 2, this loader provides 1"},
        // Optional strings, in the order author, description, game_version, entry, icon.
        {"author a number", With(R"("author": 1, "icon": 1)"), "'author' must be a string"},
        {"description null", With(R"("description": null, "icon": 1)"),
         "'description' must be a string"},
        {"game_version a number", With(R"("game_version": 1.07, "entry": 1)"),
         "'game_version' must be a string"},
        {"entry an object", With(R"("entry": {}, "icon": false)"), "'entry' must be a string"},
        {"icon an array", With(R"("icon": ["icon.bmp"])"), "'icon' must be a string"},
        {"string before array", With(R"("icon": 1, "load_after": 1)"), "'icon' must be a string"},
        // Arrays, in the order load_after, conflicts, requires, capabilities.
        {"load_after a string", With(R"("load_after": "core", "requires": 1)"),
         "'load_after' must be an array"},
        {"load_after an object", With(R"("load_after": {})"), "'load_after' must be an array"},
        {"conflicts null", With(R"("conflicts": null, "requires": 1)"),
         "'conflicts' must be an array"},
        {"requires a number", With(R"("requires": 3, "capabilities": 3)"),
         "'requires' must be an array"},
        {"capabilities a string", With(R"("capabilities": "render")"),
         "'capabilities' must be an array"},
        {"empty element", With(R"("load_after": ["a", ""])"),
         "'load_after' must contain non-empty strings"},
        {"number element", With(R"("conflicts": [1])"),
         "'conflicts' must contain non-empty strings"},
        {"null element", With(R"("requires": ["render", null])"),
         "'requires' must contain non-empty strings"},
        {"nested array element", With(R"("capabilities": [["render"]])"),
         "'capabilities' must contain non-empty strings"},
        // The mod naming itself, checked once every array is read, load_after first.
        {"load_after itself", With(R"("load_after": ["core", "mod"])"),
         "'load_after' refers to the mod itself"},
        {"conflicts itself", With(R"("conflicts": ["mod"])"),
         "'conflicts' refers to the mod itself"},
        {"load_after before conflicts", With(R"("conflicts": ["mod"], "load_after": ["mod"])"),
         "'load_after' refers to the mod itself"},
        {"bad array before itself", With(R"("load_after": ["mod"], "capabilities": [1])"),
         "'capabilities' must contain non-empty strings"},
    };
    return cases;
}

// Runs the whole table against Parse. The checks are EXPECT and not ASSERT, so one wrong case does
// not hide those after it.
TEST(ManifestParse, RefusesEveryFaultWithItsReasonFirstFaultFirst) {
    for (const Refusal& refusal : Refusals()) {
        ModManifest manifest;
        // A marker set before the call. If it survives, the refused parse did not write the id it
        // had read into the caller's manifest, even where the fault comes long after the id, as
        // with a bad capabilities array.
        manifest.id = "untouched";
        std::string error;
        EXPECT_FALSE(Manifest::Parse(refusal.text, manifest, error)) << refusal.label;
        // Equality, not a substring search: this is what proves that the first fault is the one
        // reported.
        EXPECT_EQ(error, refusal.reason) << refusal.label;
        EXPECT_EQ(manifest.id, "untouched") << refusal.label;
    }
}

// A manifest whose member "pad" holds count zeros; 6 values besides them (the object, the
// four required members and the array).
std::string WithZeros(size_t count) {
    // The zeros are joined without blanks, so a count of 3 gives "0,0,0" and the text ends in
    // "0]}". The bounds test relies on that ending to work out the offset of the last zero. The
    // key "pad" is unknown to the manifest, which shows that values count towards the bound even
    // when nothing reads them.
    std::string zeros;
    for (size_t i = 0; i < count; ++i) zeros += i == 0 ? "0" : ",0";
    return With(R"("pad": [)" + zeros + "]");
}

// A count of 2 gives ["m0", "m1"]. The entries are non-empty and a digit follows the m, so none
// equals the id "mod"; only the length of the list can cause a refusal.
std::string WithList(const char* key, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        list += (i == 0 ? "\"m" : ", \"m") + std::to_string(i) + "\"";
    }
    return With(std::string("\"") + key + "\": [" + list + "]");
}

// Widens each byte to a two-byte unit, which is right only for ASCII text such as the manifests
// built here. '{' becomes 7B 00, or 00 7B when big-endian.
std::string Utf16(const std::string& text, bool bigEndian) {
    std::string wide;
    for (const char c : text) {
        // The zero byte is added as a char or through the counted constructor. Written as a string
        // literal "\0" it would convert to an empty string, and the zero would be lost.
        wide += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return wide;
}

// Every bound on what a manifest may cost: at the bound it is read, one past it refused.
TEST(ManifestParse, BoundsAcceptAtTheLimitAndRefuseJustPast) {
    // Blanks after the closing brace are allowed, so padding reaches the exact size without
    // changing what the manifest says. The subtraction is unsigned and needs the unpadded text to
    // be shorter than the bound.
    std::string atSize = With("");
    atSize.append(Manifest::kMaxTextBytes - atSize.size(), ' ');
    // With the bound of 65536 this is 65531 zeros and 6 other values, 65537 in all. The text is
    // kept in a variable because its length gives the expected offset: it ends in "0]}", so the
    // last zero is at size - 3. At about two bytes a zero it stays far below the size bound, which
    // would otherwise be the one to refuse it.
    const std::string pastValues = WithZeros(Manifest::kMaxValues - 6 + 1);
    const struct {
        const char* label;
        std::string text;
        std::string reason;  // empty: accepted
    } cases[] = {
        {"text at the bound", atSize, ""},
        {"text one byte past", atSize + " ",
         "it holds 1048577 bytes, more than the 1048576 a manifest may hold"},
        {"values at the bound", WithZeros(Manifest::kMaxValues - 6), ""},
        // The first value past the bound is the last zero.
        {"one value past", pastValues,
         "the document holds more than 65536 values at byte " +
             std::to_string(pastValues.size() - 3)},
        {"load_after at the bound", WithList("load_after", 256), ""},
        {"load_after past", WithList("load_after", 257),
         "'load_after' holds more than 256 entries"},
        {"conflicts past", WithList("conflicts", 257), "'conflicts' holds more than 256 entries"},
        {"requires past", WithList("requires", 257), "'requires' holds more than 256 entries"},
        {"capabilities at the bound", WithList("capabilities", 256), ""},
        {"capabilities past", WithList("capabilities", 257),
         "'capabilities' holds more than 256 entries"},
        // Notepad's "Unicode" and its big-endian sibling, with a byte-order mark or without.
        {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(With(""), false),
         "the manifest is UTF-16 text; save it as UTF-8"},
        {"UTF-16BE with its mark", "\xFE\xFF" + Utf16(With(""), true),
         "the manifest is UTF-16 text; save it as UTF-8"},
        {"UTF-16LE without", Utf16(With(""), false),
         "the manifest is UTF-16 text; save it as UTF-8"},
        {"UTF-16BE without", Utf16(With(""), true),
         "the manifest is UTF-16 text; save it as UTF-8"},
        // Other stray bytes keep the reader's own message.
        {"zero bytes alone", std::string(2, '\0'), "expected a number at byte 0"},
        {"one byte", "{", "expected '\"' at byte 1"},
    };
    for (const auto& c : cases) {
        ModManifest manifest;
        std::string error;
        const bool accepted = Manifest::Parse(c.text, manifest, error);
        // The error is streamed too, so a text that should have been accepted shows why it was
        // refused.
        EXPECT_EQ(accepted, c.reason.empty()) << c.label << ": " << error;
        if (!accepted) {
            EXPECT_EQ(error, c.reason) << c.label;
        }
    }
    // CheckSize is called directly because a text of 4 GiB is not practical to build. 0x100000000
    // is the telling value: cut to 32 bits it would be 0 and pass, so the size has to stay 64 bits
    // wide all the way into the message.
    std::string error;
    EXPECT_TRUE(Manifest::CheckSize(Manifest::kMaxTextBytes, error));
    EXPECT_FALSE(Manifest::CheckSize(0x100000000ull, error));
    EXPECT_EQ(error, "it holds 4294967296 bytes, more than the 1048576 a manifest may hold");
}

// The members stand in an order unlike that of the checks, with the id last, so the result cannot
// depend on where a member is written.
TEST(ManifestParse, KeepsEveryFieldAsWrittenAndIgnoresUnknownKeys) {
    const std::string text = R"({
        "capabilities": ["launcher", "interop", "launcher"],
        "unknown": {"nested": [1, {"deep": null}]},
        "requires": ["render", "render"],
        "conflicts": ["old.hud"],
        "load_after": ["core.ui", "fonts-pack", "core.ui"],
        "icon": "gfx/Icon.BMP",
        "entry": "bin\\hud.dll",
        "game_version": "1.07",
        "description": "Line one\nline \"two\"",
        "author": "",
        "api_version": 1.0,
        "version": "1.4.0-beta",
        "name": "HUD \u00c9dition",
        "id": "example.hud_plus-2"
    })";
    ModManifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest::Parse(text, manifest, error)) << error;
    EXPECT_EQ(manifest.id, "example.hud_plus-2");
    // U+00C9 comes out as the UTF-8 bytes C3 89. The literal is split because a hex escape takes
    // every hex digit that follows, and the "d" of "dition" is one.
    EXPECT_EQ(manifest.name, "HUD \xC3\x89" "dition");
    EXPECT_EQ(manifest.version, "1.4.0-beta");
    // Written as 1.0 in the text: the value has to be whole, not its spelling.
    EXPECT_EQ(manifest.apiVersion, 1);
    // An optional string may be present and empty; only id, name and version are refused for that.
    EXPECT_EQ(manifest.author, "");
    EXPECT_EQ(manifest.description, "Line one\nline \"two\"");
    EXPECT_EQ(manifest.gameVersion, "1.07");
    EXPECT_EQ(manifest.entry, "bin\\hud.dll");
    EXPECT_EQ(manifest.icon, "gfx/Icon.BMP");
    using Texts = std::vector<std::string>;
    // Repeated entries stay, in the order written. Parse does not merge them, so code that reads
    // these lists has to cope with duplicates.
    EXPECT_EQ(manifest.loadAfter, (Texts{"core.ui", "fonts-pack", "core.ui"}));
    EXPECT_EQ(manifest.conflicts, (Texts{"old.hud"}));
    EXPECT_EQ(manifest.required, (Texts{"render", "render"}));
    EXPECT_EQ(manifest.capabilities, (Texts{"launcher", "interop", "launcher"}));
    // No JSON member fills these two; after a parse into a fresh manifest they are still null and
    // empty.
    EXPECT_EQ(manifest.archive, nullptr);
    EXPECT_TRUE(manifest.archivePath.empty());
}

// The counterpart of the refusal table: near misses that a check written too broadly would refuse.
// "com0" and "com10" lie outside com1 to com9, "nul-x" has no dot after the device name, and
// ".nul" has nothing before its first dot. ".live" lacks the hyphen, and "x.live-1" does not begin
// with the marker.
TEST(ManifestParse, AcceptsTheSmallestManifestAndEveryIdByteAndWholeNumberForm) {
    const std::vector<std::string> accepted = {
        With(""),
        WithApi("1.0"),
        WithApi("10e-1"),
        WithApi("1E+0"),
        With(R"("load_after": [], "conflicts": [], "entry": "", "icon": "")"),
        " \t\r\n" + With("") + " \t\r\n",
        WithId("abcdefghijklmnopqrstuvwxyz0123456789._-"),
        // Device names only count as the whole id or before its first dot.
        WithId("console"),
        WithId("com0"),
        WithId("com10"),
        WithId("lpt"),
        WithId("nul-x"),
        WithId("x.con"),
        WithId(".nul"),
        WithId(".."),
        WithId(".live"),
        WithId("..live-"),
        WithId("x.live-1"),
    };
    for (const std::string& text : accepted) {
        ModManifest manifest;
        std::string error;
        EXPECT_TRUE(Manifest::Parse(text, manifest, error)) << text << ": " << error;
        // Holds for every text in the list, since 10e-1 and 1E+0 are also exactly 1.
        EXPECT_EQ(manifest.apiVersion, 1) << text;
        // The case with an empty load_after array must look the same here as those that leave the
        // member out.
        EXPECT_TRUE(manifest.author.empty() && manifest.loadAfter.empty() &&
                    manifest.capabilities.empty())
            << text;
    }
}

// Parses twice into one object. A successful parse has to replace the earlier contents entirely,
// or the second mod would inherit the first one's author and load order.
TEST(ManifestParse, AnAbsentOptionalFieldLeavesWhatAnEarlierParseFilledEmpty) {
    ModManifest manifest;
    std::string error;
    // ASSERT, because had this parse failed the fields would be empty from the start and the
    // checks below would prove nothing.
    ASSERT_TRUE(Manifest::Parse(With(R"("author": "A", "load_after": ["x"])"), manifest, error));
    ASSERT_TRUE(Manifest::Parse(With(""), manifest, error));
    EXPECT_EQ(manifest.author, "");
    EXPECT_TRUE(manifest.loadAfter.empty());
}

// Fills the lists by hand, so Declares is tested apart from the parser.
TEST(ManifestDeclares, MatchesOnlyTheExactName) {
    ModManifest manifest;
    manifest.capabilities = {"launcher", "interop"};
    EXPECT_TRUE(manifest.Declares("launcher"));
    EXPECT_TRUE(manifest.Declares("interop"));
    // Each name rules out one kind of loose match: ignoring case, matching a prefix, trimming
    // blanks, and accepting an absent or an empty name.
    for (const char* name : {"Launcher", "launch", "launcher ", "render", ""}) {
        EXPECT_FALSE(manifest.Declares(name)) << name;
    }
    // Declares looks at capabilities alone; a name that appears only in the required list does not
    // count.
    manifest.required = {"render"};
    EXPECT_FALSE(manifest.Declares("render"));  // required is not declared
}

}  // namespace
