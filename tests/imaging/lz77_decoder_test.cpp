// The LZ77 decoder: piecewise inflate with the caller reading the result
// and counters, the end of the stream, and the reset rules.
#include "imaging/GraphicCompression.h"
#include "tests/imaging/imaging_test_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// size starts as the upper limit for the packed data and is set by compress2 to the real length,
// so the final resize drops the unused tail.
std::vector<std::uint8_t> Compress(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    out.resize(size);
    return out;
}

// 7919 and 1000 share no factor, so the 300 numbers all differ (0, 919, 838 and so on). That keeps
// the packed stream much longer than the 7-byte pieces it is fed in.
const std::string kText = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += "sample " + std::to_string(i * 7919 % 1000) + "; ";
    return s;
}();

TEST(LZ77Decoder, InflatesAStreamGivenInPiecesIntoSmallOutputs) {
    std::vector<std::uint8_t> packed = Compress(kText);
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, false);
    decoder.BeginDecode();
    std::string out(kText.size(), '\0');
    const std::uint8_t* source = packed.data();
    auto* dest = reinterpret_cast<std::uint8_t*>(out.data());
    std::size_t given = 0;
    // The loop relies on Z_OK being reported before the first Decode. The limit on calls ends the
    // test if the decoder stops making headway.
    for (int calls = 0; decoder.ZLibResult() == Z_OK && calls < 10000; ++calls) {
        // Input comes 7 bytes at a time, once the last piece is used up;
        // output room 11 bytes at a time.
        std::uint32_t left = decoder.UnconsumedInput();
        // Input left over from the last call has to be offered again before new bytes are added:
        // if 3 of 7 bytes were used, the next call gets the other 4 from the advanced source.
        if (left == 0) {
            left = static_cast<std::uint32_t>(std::min<std::size_t>(7, packed.size() - given));
            given += left;
        }
        // Worked out from where dest now stands, so the last calls offer fewer than 11 bytes and
        // cannot write past the text.
        auto room = static_cast<std::int32_t>(
            std::min<std::ptrdiff_t>(11, reinterpret_cast<std::uint8_t*>(out.data()) + out.size() - dest));
        decoder.Decode(source, dest, static_cast<std::int32_t>(left), room);
        // Negative results are zlib errors; the assertion ends the test at the call that caused
        // one.
        ASSERT_GE(decoder.ZLibResult(), 0);
    }
    EXPECT_EQ(decoder.ZLibResult(), Z_STREAM_END);
    // Every packed byte has to be used, including the checksum that follows the compressed data.
    EXPECT_EQ(source, packed.data() + packed.size());
    EXPECT_EQ(out, kText);
    decoder.EndDecode();
}

TEST(LZ77Decoder, EndOfStreamInsideACallKeepsTheRestCountedAndLaterCallsChangeNothing) {
    std::vector<std::uint8_t> packed = Compress(kText);
    // Five bytes behind the stream and ten bytes of spare output give both counters a known value
    // that is not zero.
    packed.insert(packed.end(), {1, 2, 3, 4, 5});
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, false);
    decoder.BeginDecode();
    std::string out(kText.size() + 10, '\0');
    const std::uint8_t* source = packed.data();
    auto* dest = reinterpret_cast<std::uint8_t*>(out.data());
    decoder.Decode(source, dest, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(out.size()));
    EXPECT_EQ(decoder.ZLibResult(), Z_STREAM_END);
    EXPECT_EQ(decoder.UnconsumedInput(), 5u);
    EXPECT_EQ(decoder.AvailableOutput(), 10u);
    EXPECT_EQ(out.substr(0, kText.size()), kText);

    // Copies are passed so that any movement shows up against the pointers of the first call.
    const std::uint8_t* source2 = source;
    std::uint8_t* dest2 = dest;
    decoder.Decode(source2, dest2, 100, 100);
    EXPECT_EQ(source2, source);
    EXPECT_EQ(dest2, dest);
    EXPECT_EQ(decoder.ZLibResult(), Z_STREAM_END);
    EXPECT_EQ(decoder.UnconsumedInput(), 5u);
    EXPECT_EQ(decoder.AvailableOutput(), 10u);
}

TEST(LZ77Decoder, AutoResetStartsEveryCallOnANewStream) {
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, true);
    decoder.BeginDecode();
    // The second text goes to the same decoder with no EndDecode or BeginDecode between them.
    // Without the reset, the stream end reached by the first would stay in force, as in the test
    // above.
    for (const std::string text : {"first stream", "and the second one"}) {
        std::vector<std::uint8_t> packed = Compress(text);
        std::string out(text.size(), '\0');
        const std::uint8_t* source = packed.data();
        auto* dest = reinterpret_cast<std::uint8_t*>(out.data());
        decoder.Decode(source, dest, static_cast<std::int32_t>(packed.size()), static_cast<std::int32_t>(out.size()));
        EXPECT_EQ(decoder.ZLibResult(), Z_STREAM_END);
        EXPECT_EQ(out, text);
    }
}

TEST(LZ77Decoder, FailingResetLeavesPointersAndOutputAlone) {
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, true);  // never started, so the reset fails
    std::vector<std::uint8_t> packed = Compress(kText);
    std::uint8_t out[16];
    const std::uint8_t* source = packed.data();
    std::uint8_t* dest = out;
    decoder.Decode(source, dest, 10, 16);
    EXPECT_LT(decoder.ZLibResult(), 0);
    EXPECT_EQ(source, packed.data());
    EXPECT_EQ(dest, out);
    // The 16 bytes offered must not appear in the counter, since the call never got as far as
    // decoding.
    EXPECT_EQ(decoder.AvailableOutput(), 0u);
}

// With no BeginDecode there is no inflate state to release, and that has to surface as an
// exception and not pass silently.
TEST(LZ77Decoder, EndingAStreamThatNeverStartedRaises) {
    TLZ77Decoder decoder(Z_PARTIAL_FLUSH, false);
    Outcome outcome = Capture([&] { decoder.EndDecode(); });
    EXPECT_EQ(outcome.error, "EGraphicCompression");
    EXPECT_EQ(outcome.message, L"LZ77 decompression error.");
}

}  // namespace
