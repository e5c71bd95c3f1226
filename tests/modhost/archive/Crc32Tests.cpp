// The CRC-32 in both its forms against zlib's crc32: whole buffers of every length up to a
// few KiB and at odd starting addresses, large buffers, and one buffer taken in pieces split
// at random points, the forms taking turns.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/game/CpuFeatures.h"
#include "modhost/archive/Crc32.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Crc32::Form;

uint32_t Zlib(uint32_t crc, const uint8_t* data, size_t length) {
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(length)));
}

Bytes RandomBytes(size_t count, std::mt19937& random) {
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// Each form, the carry-less one skipped, and said so, where the processor lacks PCLMULQDQ.
class Crc32Form : public testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        if (GetParam() == Form::Carryless && !CpuFeatures::HasPclmul()) {
            GTEST_SKIP() << "this processor has no PCLMULQDQ: the carry-less form is not tested";
        }
    }
};

TEST_P(Crc32Form, CheckValueOfTheFormat) {
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc32::Update(0, digits, sizeof digits, GetParam()), 0xCBF43926u);
    EXPECT_EQ(Crc32::Update(0, digits, 0, GetParam()), 0u);
    EXPECT_EQ(Crc32::Compute(digits, sizeof digits), 0xCBF43926u);
}

// Every length from 0 to 4 KiB, each from a start 0 to 15 bytes into the buffer, so that the
// folded part, the 16-byte steps and the tail all meet every alignment and remainder.
TEST_P(Crc32Form, EveryLengthAndStartAgreesWithZlib) {
    std::mt19937 random(29);
    const Bytes bytes = RandomBytes(4096 + 16, random);
    for (size_t length = 0; length <= 4096; ++length) {
        const size_t start = random() % 16;
        const uint8_t* data = bytes.data() + start;
        ASSERT_EQ(Crc32::Update(0, data, length, GetParam()), Zlib(0, data, length))
            << length << " bytes from " << start;
    }
}

TEST_P(Crc32Form, LargeBuffersAgreeWithZlib) {
    std::mt19937 random(1);
    const Bytes bytes = RandomBytes((3u << 20) + 77, random);
    for (size_t start : {0, 1, 7, 13}) {
        const size_t length = bytes.size() - start - random() % 64;
        EXPECT_EQ(Crc32::Update(0, bytes.data() + start, length, GetParam()),
                  Zlib(0, bytes.data() + start, length))
            << length << " bytes from " << start;
    }
    EXPECT_EQ(Crc32::Compute(bytes.data(), bytes.size()), Zlib(0, bytes.data(), bytes.size()));
}

// A running CRC carries from one piece to the next, whichever form made it: the pieces take
// the table form and this one by turns.
TEST_P(Crc32Form, PiecesSplitAtRandomPointsGiveTheWholeCrc) {
    std::mt19937 random(7);
    const Form forms[] = {Form::Table, GetParam()};
    for (int round = 0; round < 200; ++round) {
        const Bytes bytes = RandomBytes(1 + random() % (round < 150 ? 3000 : 200000), random);
        uint32_t crc = 0;
        size_t at = 0;
        int piece = 0;
        while (at < bytes.size()) {
            const size_t left = bytes.size() - at;
            const size_t length = random() % 4 == 0 ? 0 : 1 + random() % std::min<size_t>(left, 1 + left / 2);
            crc = Crc32::Update(crc, bytes.data() + at, std::min(length, left), forms[piece++ % 2]);
            at += std::min(length, left);
        }
        ASSERT_EQ(crc, Zlib(0, bytes.data(), bytes.size())) << bytes.size() << " bytes in " << piece << " pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Crc32, Crc32Form, testing::Values(Form::Table, Form::Carryless),
                         [](const testing::TestParamInfo<Form>& info) {
                             return std::string(info.param == Form::Table ? "Table" : "Carryless");
                         });

}  // namespace
