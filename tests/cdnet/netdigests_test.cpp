// MD5, SHA-1 and HMAC-SHA1 against their published test values.
#include "cdnet/netmd5.h"
#include "cdnet/netsha1.h"
#include "tests/cdnet/hex.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using cdnet_test::Hex;
using cdnet_test::Unhex;

// Hashes the text in a single update, which makes it the reference for the tests that feed data in
// pieces.
std::string Md5Of(const std::string& text) {
    TMD5Context context;
    Md5ContextInit(context);
    Md5ContextUpdate(context, text.data(), text.size());
    return Hex(Md5ContextFinal(context));
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a function
// that returns a string.
std::string Sha1Of(const std::string& text) {
    TSha1Context context;
    TSha1Digest digest;
    EXPECT_EQ(Sha1ContextReset(&context), kSha1Success);
    EXPECT_EQ(Sha1ContextInput(&context, text.data(), text.size()), kSha1Success);
    EXPECT_EQ(Sha1ContextResult(&context, digest), kSha1Success);
    return Hex(digest);
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST(Md5, PublishedVectors) {
    // Padding adds at least one byte and an 8-byte length. 55 bytes plus 9 just fill a 64-byte
    // block, while 56 bytes need a second block. The lengths 63, 64 and 65 cover a block that is
    // nearly full, full and just exceeded.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {Repeat("1234567890", 8), "57edf4a22be3c955ac49da2e2107b67a"},
        // Around the block boundary; reference values of an independent
        // implementation.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    };
    // Prints the length instead of the text, which is what tells the boundary cases apart.
    for (const auto& [text, digest] : cases) EXPECT_EQ(Md5Of(text), digest) << text.size() << " bytes";
}

// Compares Md5UpdateLarge with a single plain update just below, at and just above 16384 bytes,
// and at 40000, which is more than twice that and no multiple of it. The million-byte digest is
// then checked against a fixed value, so the two ways cannot agree on a wrong result.
TEST(Md5, LargeUpdateMatchesOneUpdate) {
    std::string data(1000000, 'a');
    for (std::size_t size : {16383u, 16384u, 16385u, 40000u}) {
        TMD5Context context;
        Md5ContextInit(context);
        Md5UpdateLarge(context, data.data(), size);
        EXPECT_EQ(Hex(Md5ContextFinal(context)), Md5Of(data.substr(0, size))) << size << " bytes";
    }
    TMD5Context context;
    Md5ContextInit(context);
    Md5UpdateLarge(context, data.data(), data.size());
    EXPECT_EQ(Hex(Md5ContextFinal(context)), "7707d6ae4e027c70eea2a935c2296f21");
}

// Checks that the way the data is divided does not affect the digest, then that finishing leaves
// no trace of the data in the context.
TEST(Md5, PiecesAcrossBlocksAndClearedContext) {
    const std::string text = Repeat("The quick brown fox ", 7);
    TMD5Context context;
    Md5ContextInit(context);
    std::size_t at = 0;
    // The pieces add up to 63, 64, 128 and 140 after the first byte: one byte short of a block,
    // exactly full, a whole block taken with nothing left over, and a partial block at the end.
    for (std::size_t piece : {1u, 62u, 1u, 64u, 12u}) {
        Md5ContextUpdate(context, text.data() + at, piece);
        at += piece;
    }
    // Guards the piece list: if the text or the sizes change, the comparison would otherwise fail
    // for a reason unrelated to MD5.
    ASSERT_EQ(at, text.size());
    EXPECT_EQ(Hex(Md5ContextFinal(context)), Md5Of(text));

    // Pins the size, so a change to the context's layout is noticed next to the check that all its
    // bytes are cleared.
    static_assert(sizeof(TMD5Context) == 88);
    const unsigned char zeros[sizeof context] = {};
    EXPECT_EQ(std::memcmp(&context, zeros, sizeof context), 0) << "Final clears the whole context";
}

TEST(Sha1, PublishedVectors) {
    // The repeated text is 64 characters long, so that case is ten full blocks and its padding
    // takes a block of its own. The lengths from 55 to 65 test the same boundaries as for MD5.
    const std::pair<std::string, const char*> cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {Repeat("0123456701234567012345670123456701234567012345670123456701234567", 10),
         "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        // Around the block boundary; reference values of an independent
        // implementation.
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Sha1Of(text), digest) << text.size() << " bytes";
}

// 1000 is 15 blocks and 40 bytes, so successive pieces start at different places in the 64-byte
// block and the carry-over between calls is tested.
TEST(Sha1, MillionBytesInPieces) {
    const std::string piece(1000, 'a');
    TSha1Context context;
    Sha1ContextReset(&context);
    // ASSERT stops at the first failed piece instead of reporting up to a thousand failures.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Sha1ContextInput(&context, piece.data(), piece.size()), kSha1Success);
    TSha1Digest digest;
    ASSERT_EQ(Sha1ContextResult(&context, digest), kSha1Success);
    EXPECT_EQ(Hex(digest), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// The calls build on each other, so their order matters: rejected input first, then a digest, then
// the error state and the way out of it.
TEST(Sha1, ResultCodes) {
    EXPECT_EQ(Sha1ContextReset(nullptr), kSha1Null);

    TSha1Context context;
    Sha1ContextReset(&context);
    EXPECT_EQ(Sha1ContextInput(&context, nullptr, 0), kSha1Success) << "nothing to add";
    // A rejected call must leave the context usable: the "abc" added below still gives the digest
    // of "abc" alone.
    EXPECT_EQ(Sha1ContextInput(&context, nullptr, 3), kSha1Null) << "no data";
    EXPECT_EQ(Sha1ContextInput(nullptr, "abc", 3), kSha1Null) << "no context";
    ASSERT_EQ(Sha1ContextInput(&context, "abc", 3), kSha1Success);

    TSha1Digest first, again;
    // Taking the result pads the message. The second call must return the stored digest and not
    // pad again.
    ASSERT_EQ(Sha1ContextResult(&context, first), kSha1Success);
    ASSERT_EQ(Sha1ContextResult(&context, again), kSha1Success);
    EXPECT_EQ(Hex(first), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(again), Hex(first)) << "the result can be taken twice";

    // Input after the result corrupts the context until it is reset.
    EXPECT_EQ(Sha1ContextInput(&context, "d", 1), kSha1StateError);
    // The second attempt shows that the error stays, and the call after it that no digest can be
    // taken either.
    EXPECT_EQ(Sha1ContextInput(&context, "d", 1), kSha1StateError);
    EXPECT_EQ(Sha1ContextResult(&context, again), kSha1StateError);
    EXPECT_EQ(Sha1ContextReset(&context), kSha1Success);
    ASSERT_EQ(Sha1ContextInput(&context, "abc", 3), kSha1Success);
    ASSERT_EQ(Sha1ContextResult(&context, again), kSha1Success);
    EXPECT_EQ(Hex(again), Hex(first));
}

// The keys are 4, 20, 25 and 80 bytes long, so they lie on both sides of the 64-byte block. Keys
// and data are std::string with explicit lengths because several hold bytes that are not text.
TEST(HmacSha1, PublishedVectors) {
    struct Case {
        std::string key;
        std::string data;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    // The data comes before the key, each as a pointer and a length, so swapping the two would
    // still compile.
    for (const Case& c : cases)
        EXPECT_EQ(Hex(HmacSha1(c.data.data(), c.data.size(), c.key.data(), c.key.size())), c.digest)
            << "key of " << c.key.size() << " bytes";
}

// HMAC replaces a key longer than the hash's block by its digest. 65 bytes is the shortest such
// key.
TEST(HmacSha1, LongKeyActsAsItsDigest) {
    const std::string key(65, 'k');
    TSha1Digest keyDigest;
    TSha1Context context;
    Sha1ContextReset(&context);
    Sha1ContextInput(&context, key.data(), key.size());
    Sha1ContextResult(&context, keyDigest);

    const std::string text = "challenge text";
    // Both calls must end up with the same 20-byte key: the first by hashing the 65 bytes itself,
    // the second by getting the digest directly.
    EXPECT_EQ(Hex(HmacSha1(text.data(), text.size(), key.data(), key.size())),
              Hex(HmacSha1(text.data(), text.size(), keyDigest.data(), keyDigest.size())));
    // A 64-byte key is used as it is.
    EXPECT_NE(Hex(HmacSha1(text.data(), text.size(), key.data(), 64)),
              Hex(HmacSha1(text.data(), text.size(), keyDigest.data(), keyDigest.size())));
}

}  // namespace
