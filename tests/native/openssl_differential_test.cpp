// The digests, HMAC, DES and the NTLM responses against OpenSSL's library:
// a few thousand random inputs each (fixed seed, lengths 0 to 5000). The
// NTLM responses are worked out here from OpenSSL's MD4 and DES by the
// published construction, independently of ours.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "cdnet/netdes.h"
#include "cdnet/netmd4.h"
#include "cdnet/netmd5.h"
#include "cdnet/netntlmmsgs.h"
#include "cdnet/netsha1.h"

#include <gtest/gtest.h>
#include <openssl/des.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/md4.h>
#include <openssl/md5.h>
#include <openssl/sha.h>

#include <array>
#include <random>
#include <string>

namespace {

// Every test draws random inputs, works out the same value with OpenSSL and with our functions,
// and stops at the first difference. RandomLength and RandomBytes make the texts and keys of the
// digest test, and ToArray turns OpenSSL's raw output into arrays that compare with ours.
// ResponseOf builds the expected NTLM answers and also serves to make the LAN Manager hash. Each
// test has its own generator with a fixed seed, so a failing case number comes back on the next
// run; one more draw anywhere in a loop changes all inputs after it.
constexpr int kCases = 2000;

std::size_t RandomLength(std::mt19937& rng) {
    // A quarter of the lengths are 0 to 7, a quarter 0 to 5000, and the other half 0 to 199, so
    // the short edge cases come up often.
    const std::size_t kind = rng() % 4;
    if (kind == 0) return rng() % 8;
    if (kind == 3) return rng() % 5001;
    return rng() % 200;
}

std::string RandomBytes(std::mt19937& rng, std::size_t length) {
    std::string text(length, '\0');
    for (char& ch : text) ch = char(rng() & 0xFF);
    return text;
}

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The pointer must have at least N readable bytes behind it, as nothing here can check that.
template <std::size_t N>
std::array<std::uint8_t, N> ToArray(const unsigned char* p) {
    std::array<std::uint8_t, N> a;
    std::copy(p, p + N, a.begin());
    return a;
}

TEST(OpenSslDifferential, DigestsAndHmac) {
    std::mt19937 rng(30);
    for (int i = 0; i < kCases; ++i) {
        const std::string text = RandomBytes(rng, RandomLength(rng));
        SCOPED_TRACE("input " + std::to_string(i) + " of " + std::to_string(text.size()) + " bytes");
        // Big enough for any digest and used again for each one. Only the first 16 or 20 bytes are
        // compared, so leftovers behind them do not matter.
        unsigned char md[EVP_MAX_MD_SIZE];

        MD4(U(text), text.size(), md);
        ASSERT_EQ(Md4Digest(text), ToArray<16>(md));

        // MD5 and SHA-1 in two pieces, as a stream is hashed.
        const std::size_t split = text.empty() ? 0 : rng() % text.size();
        MD5(U(text), text.size(), md);
        TMD5Context md5;
        Md5ContextInit(md5);
        Md5ContextUpdate(md5, text.data(), split);
        Md5ContextUpdate(md5, text.data() + split, text.size() - split);
        ASSERT_EQ(Md5ContextFinal(md5), ToArray<16>(md));

        SHA1(U(text), text.size(), md);
        TSha1Context sha;
        Sha1ContextReset(&sha);
        Sha1ContextInput(&sha, text.data(), split);
        Sha1ContextInput(&sha, text.data() + split, text.size() - split);
        TSha1Digest digest{};
        Sha1ContextResult(&sha, digest);
        ASSERT_EQ(digest, ToArray<20>(md));

        // One key in three has 64 to 263 bytes, the others 0 to 63. SHA-1 works on blocks of 64
        // bytes, and HMAC hashes a longer key first, so both ways are taken.
        const std::string key = RandomBytes(rng, rng() % 3 == 0 ? 64 + rng() % 200 : rng() % 64);
        unsigned int length = 0;
        HMAC(EVP_sha1(), key.data(), int(key.size()), U(text), text.size(), md, &length);
        ASSERT_EQ(length, 20u);
        ASSERT_EQ(HmacSha1(text.data(), text.size(), key.data(), key.size()), ToArray<20>(md));
    }
}

TEST(OpenSslDifferential, DesEncryptsAndDecryptsEveryBlock) {
    std::mt19937 rng(31);
    for (int i = 0; i < kCases; ++i) {
        TDesBlock key, block;
        for (auto& b : key) b = std::uint8_t(rng());
        for (auto& b : block) b = std::uint8_t(rng());
        DES_cblock keyBlock;
        std::copy(key.begin(), key.end(), keyBlock);
        DES_key_schedule schedule;
        // The unchecked form takes the key whatever its parity bits are; random bytes seldom have
        // them right.
        DES_set_key_unchecked(&keyBlock, &schedule);
        // Decryption is given the same random block, not the result of encrypting, so an error in
        // one direction cannot cancel one in the other.
        for (bool encrypt : {true, false}) {
            DES_cblock in, out;
            std::copy(block.begin(), block.end(), in);
            DES_ecb_encrypt(&in, &out, &schedule, encrypt ? DES_ENCRYPT : DES_DECRYPT);
            TDesBlock ours;
            DesBlock(block, ours, key, encrypt);
            ASSERT_EQ(ours, ToArray<8>(out)) << "case " << i << (encrypt ? " encrypting" : " decrypting");
        }
    }
}

// The published construction: each 7-byte piece of a hash spread over the
// upper 7 bits of 8 key bytes, each key encrypting the challenge.
TNtlmResponse ResponseOf(const std::array<std::uint8_t, 21>& hash, const TNtlmChallenge& challenge) {
    TNtlmResponse response;
    for (int k = 0; k < 3; ++k) {
        const std::uint8_t* p = hash.data() + 7 * k;
        std::uint64_t bits = 0;
        // Gathers the seven bytes into 56 bits, the first byte on top.
        for (int b = 0; b < 7; ++b) bits = (bits << 8) | p[b];
        DES_cblock key;
        // The shift runs 49, 42 and so on down to 0, and the last step up leaves the parity bit 0.
        // A piece FF 00 00 00 00 00 00 gives the key bytes FE 80 00 00 00 00 00 00.
        for (int b = 0; b < 8; ++b) key[b] = std::uint8_t(((bits >> (49 - 7 * b)) & 0x7F) << 1);
        DES_key_schedule schedule;
        DES_set_key_unchecked(&key, &schedule);
        DES_cblock in, out;
        std::copy(challenge.begin(), challenge.end(), in);
        DES_ecb_encrypt(&in, &out, &schedule, DES_ENCRYPT);
        std::copy(out, out + 8, response.begin() + 8 * k);
    }
    return response;
}

TEST(OpenSslDifferential, NtlmResponses) {
    std::mt19937 rng(32);
    const std::string printable = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    for (int i = 0; i < kCases; ++i) {
        // Most passwords have up to 14 characters, and one in three up to 39, so the cut at 14 is
        // met as well.
        std::string password(rng() % 3 == 0 ? rng() % 40 : rng() % 15, ' ');
        for (char& ch : password) ch = printable[rng() % printable.size()];
        TNtlmChallenge challenge;
        for (auto& b : challenge) b = std::uint8_t(rng());
        SCOPED_TRACE("password \"" + password + "\"");

        // LAN Manager: the upper-cased password cut or padded to 14 bytes,
        // each half a key encrypting "KGS!@#$%".
        std::array<std::uint8_t, 14> key{};
        for (std::size_t k = 0; k < std::min<std::size_t>(14, password.size()); ++k)
            key[k] = std::uint8_t(password[k] >= 'a' && password[k] <= 'z' ? password[k] - 32 : password[k]);
        // Two blocks fill the first 16 bytes; the last five stay zero, as ResponseOf reads 21.
        std::array<std::uint8_t, 21> lmHash{};
        for (int half = 0; half < 2; ++half) {
            std::array<std::uint8_t, 21> piece{};
            std::copy_n(key.begin() + 7 * half, 7, piece.begin());
            // ResponseOf encrypts under three keys, but only the block of the first is wanted, so
            // the other 14 bytes of the piece can stay zero.
            const TNtlmResponse magic = ResponseOf(piece, {'K', 'G', 'S', '!', '@', '#', '$', '%'});
            std::copy_n(magic.begin(), 8, lmHash.begin() + 8 * half);
        }
        ASSERT_EQ(LmResponse(password, challenge), ResponseOf(lmHash, challenge));

        // NT: MD4 of the password as UTF-16.
        std::string wide;
        // Low byte first, then zero: "A" becomes 41 00. This holds because the passwords are plain
        // ASCII.
        for (char ch : password) wide += std::string{ch, '\0'};
        std::array<std::uint8_t, 21> ntHash{};
        // MD4 writes 16 bytes straight into the array, and the five behind them keep the zeros
        // they were made with.
        MD4(U(wide), wide.size(), ntHash.data());
        ASSERT_EQ(NtResponse(password, challenge), ResponseOf(ntHash, challenge));
    }
}

}  // namespace
