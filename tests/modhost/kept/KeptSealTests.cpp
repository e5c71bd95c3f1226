// The seal of kept settings: HMAC-SHA256 against the test vectors of RFC 4231, the machine
// identity read once, tags that differ by mod, section and value, and sealed values that
// open again only under their own mod, setting and position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modhost/kept/KeptSeal.h"
#include "modhost/kept/KeptSetting.h"
#include "platform/Platform.h"
#include "platform/posix/PosixControl.h"

namespace {

// Checks the sealing of kept settings from the bottom up: first the HMAC, then the key text built
// from machine and mod, the tags and the sealed values, and last KeptSetting, which combines them.
// Sealing turns a setting's values into file tokens and adds a tag; verifying takes such tokens
// and gives the values back when the tag fits. The tests share one process, and with it the
// machine identity read once and the switches of PosixControl. A test that changes a switch
// therefore resets it before it ends.
std::string Bytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

TEST(KeptSeal, HmacAnswersTheRfc4231Vectors) {
    // 131 bytes is more than the 64-byte block of SHA-256, so HMAC has to hash this key before
    // using it.
    const std::string aa131(131, '\xaa');
    const struct {
        std::string key;
        std::string data;
        std::string mac;  // case 5 gives only the first 128 bits
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Bytes("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {aa131, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {aa131,
         "This is a test using a larger than block-size key and a larger than block-size "
         "data. The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) {
        const std::string mac = KeptSeal::Hmac(c.key, c.data);
        ASSERT_EQ(mac.size(), 32u) << c.data;
        // Two hex digits stand for one byte, so the length of the expected text sets how much is
        // compared: 64 digits check all 32 bytes, the 32 digits of the truncated case only the
        // first 16.
        EXPECT_EQ(KeptSeal::ToHex(mac, c.mac.size() / 2), c.mac) << c.data;
    }
}

TEST(KeptSeal, KeyTextIsTheLabelAndTheFieldsOfMachineAndMod) {
    const uint32_t reads = PosixControl::MachineGuidReads();
    const std::string machine = KeptSeal::MachineIdentity();
    EXPECT_EQ(machine, "5d0f3c2a-71b4-4e8e-9a06-c2b1f4d87e13");
    EXPECT_EQ(KeptSeal::Field(""), "0:");
    EXPECT_EQ(KeptSeal::Field("\xC3\xA9"), "2:\xC3\xA9");
    // The label ends in "v1"; the "36" after it is the byte length of the machine identity, as 14
    // is that of "sample_greeter". With its length in front, a field cannot run into its
    // neighbour.
    EXPECT_EQ(KeptSeal::Key("sample_greeter"),
              "Vestrel kept state v136:" + machine + "14:sample_greeter");
    // Read once a process: a later change of the machine is not seen.
    PosixControl::SetMachineGuid(u"another");
    KeptSeal::Key("x");
    EXPECT_EQ(KeptSeal::MachineIdentity(), machine);
    // The difference is 0 when something earlier in the process has already read the identity, and
    // 1 when this test was the first to ask.
    EXPECT_LE(PosixControl::MachineGuidReads() - reads, 1u);
    PosixControl::Reset();
}

TEST(KeptSeal, TagsDependOnModSectionKeyAndEveryValue) {
    const std::vector<std::string> values = {"7", "loud"};
    const std::string tag = KeptSeal::Tag("mod_a", "config", "volume", values);
    ASSERT_EQ(tag.size(), 32u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(KeptSeal::Tag("mod_a", "config", "volume", values), tag);
    // Each variant differs from the first tag's input in one respect. {"7loud"} joins to the same
    // text as {"7", "loud"}, and the added "" brings no text at all, so the tag has to cover where
    // values end and how many there are. The plus sign is how a sealed setting's section is
    // written in the file.
    for (const std::string& other : {KeptSeal::Tag("mod_b", "config", "volume", values),
                                    KeptSeal::Tag("mod_a", "+config", "volume", values),
                                    KeptSeal::Tag("mod_a", "config", "volume2", values),
                                    KeptSeal::Tag("mod_a", "config", "volume", {"7", "loud", ""}),
                                    KeptSeal::Tag("mod_a", "config", "volume", {"7loud"}),
                                    KeptSeal::Tag("mod_a", "config", "volume", {"7", "lout"})}) {
        EXPECT_NE(other, tag);
    }
}

TEST(KeptSeal, SealedValuesOpenOnlyUnderTheirOwnModSettingAndPosition) {
    const std::string value(100, 'q');  // longer than one block of keystream
    const std::string hex = KeptSeal::Seal("mod_a", "+scores", "best", 1, value);
    ASSERT_EQ(hex.size(), 200u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::string opened;
    ASSERT_TRUE(KeptSeal::Open("mod_a", "+scores", "best", 1, hex, opened));
    EXPECT_EQ(opened, value);
    // Opening under the wrong mod or position still succeeds but yields other bytes: Open fails on
    // malformed hex, not on a wrong key. Telling whether a value belongs here is left to the tag.
    ASSERT_TRUE(KeptSeal::Open("mod_b", "+scores", "best", 1, hex, opened));
    EXPECT_NE(opened, value);
    ASSERT_TRUE(KeptSeal::Open("mod_a", "+scores", "best", 0, hex, opened));
    EXPECT_NE(opened, value);
    EXPECT_EQ(KeptSeal::Seal("mod_a", "+scores", "best", 0, ""), "");
    ASSERT_TRUE(KeptSeal::Open("mod_a", "+scores", "best", 0, "", opened));
    EXPECT_EQ(opened, "");
    std::string upper = hex;
    upper[upper.find_first_of("abcdef")] -= 'a' - 'A';
    EXPECT_FALSE(KeptSeal::Open("mod_a", "+scores", "best", 1, upper, opened));
    // Dropping one digit leaves 199, which is no whole number of bytes. "0g" below has an even
    // length, so there it is the digit that is refused.
    EXPECT_FALSE(KeptSeal::Open("mod_a", "+scores", "best", 1, hex.substr(1), opened));
    EXPECT_FALSE(KeptSeal::Open("mod_a", "+scores", "best", 1, "0g", opened));
    EXPECT_EQ(KeptSeal::Keystream("mod_a", "+scores", "best", 1, 70).size(), 70u);
}

TEST(KeptSeal, ASettingSealsAndVerifiesAndFailsWithoutHashing) {
    KeptSetting setting{"input", "jump", {"say \"hi\"", ""}, true};
    std::vector<std::string> tokens;
    ASSERT_TRUE(setting.Seal("mod_a", tokens));
    // One token for each of the two values, then the tag as the last. The empty value stays an
    // empty token, so its place is kept.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1], "");
    KeptSetting read{"input", "jump", tokens, true};
    ASSERT_TRUE(read.Verify("mod_a"));
    EXPECT_EQ(read.values, setting.values);
    KeptSetting elsewhere{"input", "jump", tokens, true};
    EXPECT_FALSE(elsewhere.Verify("mod_b"));
    // A failed Verify leaves the values as the tokens it was given; only a successful one replaces
    // them with the opened text.
    EXPECT_EQ(elsewhere.values, tokens);
    KeptSetting bare{"input", "jump", {}, false};
    EXPECT_FALSE(bare.Verify("mod_a"));  // not even a tag
    // A setting without values is its tag alone.
    ASSERT_TRUE(bare.Seal("mod_a", tokens));
    // Seal replaces what the vector held: the three tokens from before are gone.
    ASSERT_EQ(tokens.size(), 1u);
    KeptSetting flag{"input", "jump", tokens, false};
    ASSERT_TRUE(flag.Verify("mod_a"));
    EXPECT_TRUE(flag.values.empty());

    PosixControl::FailHmac(true);
    EXPECT_FALSE(setting.Seal("mod_a", tokens));
    KeptSetting again{"input", "jump", tokens, true};
    EXPECT_FALSE(again.Verify("mod_a"));
    // Failed hashing shows as an empty tag in place of the 32 hex digits.
    EXPECT_EQ(KeptSeal::Tag("mod_a", "input", "jump", {}), "");
    PosixControl::Reset();
}

TEST(KeptSeal, OnlySettingsThatReadBackAsTheyAreAreWritable) {
    // A quote or line end in a value is writable only when sealed, since the value then becomes
    // hex. The key is written as it is even in a sealed setting, so there both stay refused.
    // Spaces are fine in keys and values, which can be quoted, but not in a section, which also
    // may not be empty or begin with the plus of sealed lines or the # of a comment.
    const struct {
        KeptSetting setting;
        bool writable;
    } cases[] = {
        {{"config", "volume", {"7", "", "two words", "\t"}, false}, true},
        {{"config", "", {}, false}, true},
        {{"config", "two words", {}, false}, true},
        {{"config", "v", {"say \"hi\""}, false}, false},
        {{"config", "v", {"say \"hi\"", "line\nend"}, true}, true},
        {{"config", "v", {"line\r"}, false}, false},
        {{"config", "k\"ey", {}, true}, false},
        {{"config", "k\ney", {}, true}, false},
        {{"", "v", {}, false}, false},
        {{"con fig", "v", {}, false}, false},
        {{"+config", "v", {}, false}, false},
        {{"#config", "v", {}, false}, false},
        {{"config", "v", {std::string(1000000, 'x')}, false}, true},
        {{"config", "v", {std::string(600000, 'x')}, true}, false},
    };
    // The two long values test the line limit of 1048576 bytes: 1000000 unsealed bytes fit, while
    // 600000 sealed ones become 1200000 hex digits and do not.
    for (const auto& c : cases) {
        // Unwritable answers nullptr for a setting that can be written.
        EXPECT_EQ(c.setting.Unwritable() == nullptr, c.writable)
            << c.setting.section << " / " << c.setting.key;
    }
}

}  // namespace
