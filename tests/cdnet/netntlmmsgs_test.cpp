// DES, MD4 and the NTLM messages built on them.
#include "cdnet/netntlmmsgs.h"

#include "cdnet/netmd4.h"
#include "cdnet/netmimeutils.h"
#include "tests/cdnet/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using cdnet_test::Hex;
using cdnet_test::Unhex;

// Fewer than eight bytes are filled up with zeros at the end, and bytes past the eighth are
// ignored, so a mistyped vector shows up as a wrong cipher and not as an error here.
TDesBlock BlockOf(std::string_view hex) {
    const std::string bytes = Unhex(hex);
    TDesBlock block{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), 8), block.begin());
    return block;
}

// Known answers of the DES validation tables: the initial example, variable
// plaintext, variable key, permutation and substitution tests.
TEST(Des, PublishedVectorsEncryptAndDecrypt) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "4000000000000000", "dd7f121ca5015619"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
        {"4001010101010101", "0000000000000000", "0eec1487dd8c26d5"},
        {"1046913489980131", "0000000000000000", "88d55e54f54c97b4"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "690f5b0d9a26939b"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    };
    // Each vector runs both ways with the same key, so a fault in the order of the round keys for
    // decryption shows even if encryption is right.
    for (const Case& c : cases) {
        TDesBlock output;
        DesBlock(BlockOf(c.plain), output, BlockOf(c.key), true);
        EXPECT_EQ(Hex(output), c.cipher) << "key " << c.key;
        DesBlock(BlockOf(c.cipher), output, BlockOf(c.key), false);
        EXPECT_EQ(Hex(output), c.plain) << "key " << c.key;
    }
    // The parity bits do not matter.
    TDesBlock withParity, withoutParity;
    // The second key is the first with the lowest bit of each byte cleared: 0x13 becomes 0x12,
    // 0x57 becomes 0x56, and 0x34 stays. DES uses the other 56 bits alone.
    DesBlock(BlockOf("0123456789abcdef"), withParity, BlockOf("133457799bbcdff1"), true);
    DesBlock(BlockOf("0123456789abcdef"), withoutParity, BlockOf("123456789abcdef0"), true);
    EXPECT_EQ(Hex(withParity), Hex(withoutParity));
}

// The seven bytes are spread over eight, each taking seven bits above its parity bit. Going the
// other way, 0x13 gives 0001001 and 0x34 gives 0011010; the first eight bits of the two together
// are 00010010, the 0x12 that opens shortKey. The result must then equal the first vector of the
// table above.
TEST(Des, ShortKeySpreadsSevenBitsPerByte) {
    // 0x13 0x34 0x57 0x79 0x9b 0xbc 0xdf 0xf1 with the lowest bit of each
    // byte dropped is these 56 bits.
    const std::uint8_t shortKey[7] = {0x12, 0x69, 0x5b, 0xc9, 0xb7, 0xb7, 0xf8};
    EXPECT_EQ(Hex(DesWithShortKey(shortKey, BlockOf("0123456789abcdef"))), "85e813540f0ab405");
}

// The lengths 55 and 56 matter because the padding needs one byte and the length field eight: 55 +
// 1 + 8 is exactly one block of 64, while 56 bytes need a second block.
TEST(Md4, PublishedVectors) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
        // Around the block boundary; reference values of an independent
        // implementation.
        {std::string(55, 'a'), "c889c81dd86c4d2e025778944ea02881"},
        {std::string(56, 'a'), "d5f9a9e9257077a5f08b0b92f348b0ad"},
        {std::string(63, 'a'), "7ea3da77432d44c323671097d1348fc8"},
        {std::string(64, 'a'), "52f5076fabd22680234a3fa9f9dc5732"},
        {std::string(65, 'a'), "330e377bf231f3cacfecc2c182fe7e5b"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Hex(Md4Digest(text)), digest) << text.size() << " bytes";
}

TEST(Md4, ContextTakesPiecesAndMustBeInitialised) {
    const std::string text(130, 'q');
    TMD4Context context;
    Md4ContextInit(context);
    // The pieces of 1, 63 and 66 bytes take the different ways through the buffer: a start, a
    // piece that fills the block of 64 exactly, and one that holds a whole block and leaves two
    // bytes over.
    Md4ContextUpdate(context, text.data(), 1);
    Md4ContextUpdateString(context, std::string_view(text).substr(1, 63));
    Md4ContextUpdateString(context, std::string_view(text).substr(64));
    EXPECT_EQ(Hex(Md4ContextFinal(context)), Hex(Md4Digest(text)));

    // Final leaves the context uninitialised.
    EXPECT_THROW(Md4ContextUpdate(context, "x", 1), MD4Exception);
    try {
        Md4ContextFinal(context);
        FAIL() << "expected MD4Exception";
    } catch (const MD4Exception& error) {
        EXPECT_STREQ(error.what(), "MD4 not initialized");
    }
}

// One fixed challenge for the responses, the authenticate messages and the challenge messages
// built below, so that their bytes can be compared with each other.
const TNtlmChallenge kChallenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

// Both responses are 24 bytes long and depend on the password and the challenge alone, with
// nothing random in them, which is why fixed values can be expected.
TEST(NtlmResponses, KnownPasswordAndChallenge) {
    EXPECT_EQ(Hex(LmResponse("SecREt01", kChallenge)), "c3bb291ad913cd8702723beaecf82ff9eb0b8a50debdf883");
    EXPECT_EQ(Hex(NtResponse("SecREt01", kChallenge)), "25dc5403e59ef61dcd3578c47a1fd5ff213c542a04465099");
    // LAN Manager passwords are not case-sensitive; NT passwords are.
    EXPECT_EQ(Hex(LmResponse("SECRET01", kChallenge)), Hex(LmResponse("secret01", kChallenge)));
    EXPECT_NE(Hex(NtResponse("SECRET01", kChallenge)), Hex(NtResponse("secret01", kChallenge)));
}

// The password has 16 characters. Its last two do not reach the LAN Manager response, which equals
// that of the first 14 in upper case, but they do change the NT response. An empty password is
// accepted and has a response of its own.
TEST(NtlmResponses, LanManagerUsesOnlyFourteenCharacters) {
    const std::string longPassword = "abcdefghijklmnOP";
    EXPECT_EQ(Hex(LmResponse(longPassword, kChallenge)), Hex(LmResponse("ABCDEFGHIJKLMN", kChallenge)));
    EXPECT_NE(Hex(NtResponse(longPassword, kChallenge)), Hex(NtResponse("abcdefghijklmn", kChallenge)));
    EXPECT_NE(Hex(LmResponse("", kChallenge)), Hex(LmResponse("a", kChallenge)));
}

TEST(NtlmResponses, WidenAsciiAddsAZeroAfterEachByte) {
    using namespace std::string_literals;
    // The byte 0xE9 is widened like the others, without a look at any code page. The s suffix
    // keeps the zeros in the expected text.
    EXPECT_EQ(WidenAscii("Ab\xe9"), "A\0b\0\xe9\0"s);
    EXPECT_EQ(WidenAscii(""), "");
}

// Reads the low byte first. The casts matter: a plain char may be signed, and a byte such as 0x82
// would then set all the higher bits of the result. Both bytes must lie inside the message, so the
// tests that need it check the size before.
std::uint32_t Read16(const std::string& message, std::size_t at) {
    return static_cast<std::uint8_t>(message[at]) | (static_cast<std::uint8_t>(message[at + 1]) << 8);
}

std::uint32_t Read32(const std::string& message, std::size_t at) {
    return Read16(message, at) | (Read16(message, at + 2) << 16);
}

// With both names empty the message is its header alone, and the fields for domain and host,
// lengths and offsets included, are zero.
TEST(NtlmNegotiate, EmptyHostAndDomainGiveTheBare32Bytes) {
    const std::string message = DecodeBase64(NtlmNegotiateMessage("", ""));
    EXPECT_EQ(Hex(message),
              "4e544c4d53535000"  // "NTLMSSP" and 0
              "01000000"          // type 1
              "07820000"          // flags 0x8207
              "00000000000000000000000000000000");
}

// The payload does not follow the order of the header: the domain's field comes first, at 16, but
// the host's bytes come first, at 32, and the domain follows at 32 + 3 = 35. The two names also
// turn on the bits 0x3000 in the flags, which are 0x8207 without them.
TEST(NtlmNegotiate, HostAndDomainFollowTheHeaderInUpperCase) {
    const std::string message = DecodeBase64(NtlmNegotiateMessage("ws1", "dom"));
    ASSERT_EQ(message.size(), 38u);
    EXPECT_EQ(Read32(message, 12), 0xb207u);
    EXPECT_EQ(Read16(message, 16), 3u);
    EXPECT_EQ(Read16(message, 18), 3u);
    EXPECT_EQ(Read32(message, 20), 35u) << "domain offset";
    EXPECT_EQ(Read16(message, 24), 3u);
    EXPECT_EQ(Read32(message, 28), 32u) << "host offset";
    EXPECT_EQ(message.substr(32), "WS1DOM");
}

TEST(NtlmMessages, FieldsLongerThanTheirLengthCanSayAreRefused) {
    // A field's length has 16 bits: 65535 bytes still go, one more must not
    // be declared as its remainder (70000 as 4464).
    auto messageOf = [](const std::function<void()>& make) {
        try {
            make();
        } catch (const ENetException& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    const std::string longest(65535, 'h'), tooLong(70000, 'h');
    const std::string negotiate = DecodeBase64(NtlmNegotiateMessage(longest, ""));
    EXPECT_EQ(Read16(negotiate, 24), 65535u);
    EXPECT_EQ(negotiate.size(), 32u + 65535u);
    EXPECT_EQ(messageOf([&] { NtlmNegotiateMessage(tooLong, ""); }),
              "An NTLM message field of 70000 bytes is longer than the 65535 bytes its length can say.");
    EXPECT_EQ(messageOf([&] { NtlmNegotiateMessage("", tooLong); }),
              "An NTLM message field of 70000 bytes is longer than the 65535 bytes its length can say.");
    // Names are widened to two bytes a character in the authenticate message.
    const std::string half(32767, 'u');
    // 32767 characters make 65534 bytes, the longest even length that 16 bits can hold; one
    // character more makes 65536 and is refused. The check is made on the widened bytes, so 70000
    // characters are reported as 140000.
    const std::string authenticate = DecodeBase64(NtlmAuthenticateMessage("", "", half, "pw", kChallenge));
    EXPECT_EQ(Read16(authenticate, 36), 65534u);
    EXPECT_EQ(messageOf([&] { NtlmAuthenticateMessage("", std::string(32768, 'w'), "u", "pw", kChallenge); }),
              "An NTLM message field of 65536 bytes is longer than the 65535 bytes its length can say.");
    EXPECT_EQ(messageOf([&] { NtlmAuthenticateMessage(tooLong, "", "u", "pw", kChallenge); }),
              "An NTLM message field of 140000 bytes is longer than the 65535 bytes its length can say.");
}

// The header takes 64 bytes, the payload follows as domain, user, host, LAN Manager response and
// NT response. An empty name still carries the offset at which it would stand: 64 for the domain,
// and 72, behind the eight bytes of "user", for the host.
TEST(NtlmAuthenticate, LayoutWithEmptyDomainAndHost) {
    const std::string message = DecodeBase64(NtlmAuthenticateMessage("", "", "user", "SecREt01", kChallenge));
    ASSERT_EQ(message.size(), 64u + 8 + 24 + 24);
    EXPECT_EQ(message.substr(0, 8), std::string("NTLMSSP\0", 8));
    EXPECT_EQ(Read32(message, 8), 3u);
    // A field in the header has eight bytes: the length, the same length once more, and the 32-bit
    // offset from the start of the message.
    struct Field {
        std::size_t at;
        std::uint32_t length;
        std::uint32_t offset;
    };
    const Field fields[] = {
        {12, 24, 72},  // LAN Manager response
        {20, 24, 96},  // NT response
        {28, 0, 64},   // domain
        {36, 8, 64},   // user
        {44, 0, 72},   // host
        {52, 0, 0},    // session key
    };
    for (const Field& f : fields) {
        EXPECT_EQ(Read16(message, f.at), f.length) << "field at " << f.at;
        EXPECT_EQ(Read16(message, f.at + 2), f.length) << "field at " << f.at;
        EXPECT_EQ(Read32(message, f.at + 4), f.offset) << "field at " << f.at;
    }
    EXPECT_EQ(Read32(message, 60), 0x8205u);
    EXPECT_EQ(message.substr(64, 8), WidenAscii("user"));
    EXPECT_EQ(Hex(message.substr(72, 24)), Hex(LmResponse("SecREt01", kChallenge)));
    EXPECT_EQ(Hex(message.substr(96, 24)), Hex(NtResponse("SecREt01", kChallenge)));
}

// Unlike the negotiate message, this one does not raise the names to upper case. The offsets add
// up from the widened lengths: 64, then 6 bytes for "Dom" gives 70, 8 for "user" gives 78, 4 for
// "ws" gives 82, and 24 for the first response gives 106.
TEST(NtlmAuthenticate, NamesKeepTheirCaseInPayloadOrder) {
    const std::string message = DecodeBase64(NtlmAuthenticateMessage("Dom", "ws", "user", "pw", kChallenge));
    ASSERT_EQ(message.size(), 64u + 6 + 8 + 4 + 48);
    EXPECT_EQ(Read32(message, 32), 64u);
    EXPECT_EQ(Read32(message, 40), 70u);
    EXPECT_EQ(Read32(message, 48), 78u);
    EXPECT_EQ(Read32(message, 16), 82u);
    EXPECT_EQ(Read32(message, 24), 106u);
    EXPECT_EQ(message.substr(64, 18), WidenAscii("Domuserws"));
}

// Builds a challenge message: the 48-byte header, the target name, then the
// target information; every field can be bent afterwards.
struct ChallengeBuilder {
    std::string targetName = WidenAscii("DOM");
    // The number of an entry tells what it holds: 1 the server, 2 the domain, and 0 closes the
    // list. The reader has no field to compare for entry 4 in these tests, but it must step over
    // it correctly to reach the end.
    std::vector<std::pair<std::uint16_t, std::string>> entries = {
        {2, WidenAscii("DOM")}, {1, WidenAscii("SRV")}, {4, WidenAscii("dom.example")}, {0, ""}};

    // The target information is put together first, because the header needs its length. An entry
    // is a 16-bit number, a 16-bit length in bytes and the value.
    std::string Bytes() const {
        std::string info;
        for (const auto& [id, value] : entries) {
            info += Le16(id);
            info += Le16(static_cast<std::uint16_t>(value.size()));
            info += value;
        }
        std::string message("NTLMSSP\0", 8);
        // The offsets used by the tests below follow from this order: type at 8, target name
        // length at 12 and 14 and its offset at 16, flags at 20, challenge at 24, eight zero bytes
        // at 32, then the information's length at 40 and 42 and its offset at 44.
        message += Le32(2);
        message += Le16(static_cast<std::uint16_t>(targetName.size())) +
                   Le16(static_cast<std::uint16_t>(targetName.size())) + Le32(48);
        message += Le32(0x00810201);
        message += std::string(std::begin(kChallenge), std::end(kChallenge));
        message += std::string(8, '\0');
        message += Le16(static_cast<std::uint16_t>(info.size())) + Le16(static_cast<std::uint16_t>(info.size())) +
                   Le32(static_cast<std::uint32_t>(48 + targetName.size()));
        return message + targetName + info;
    }

    // The bytes are put in order by hand, low one first, so the result does not depend on the
    // machine.
    static std::string Le16(std::uint16_t value) {
        return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    }
    static std::string Le32(std::uint32_t value) {
        return Le16(static_cast<std::uint16_t>(value)) + Le16(static_cast<std::uint16_t>(value >> 16));
    }
};

// Overwrites bytes in place and leaves the length of the message as it was, so the other offsets
// stay right.
void Put32(std::string& message, std::size_t at, std::uint32_t value) {
    message.replace(at, 4, ChallengeBuilder::Le32(value));
}

void Put16(std::string& message, std::size_t at, std::uint16_t value) {
    message.replace(at, 2, ChallengeBuilder::Le16(value));
}

// The names come back with one wide character per byte of the message: "DOM" is six characters,
// with a zero after each letter. The explicit length of 6 is needed, as the wide literal would
// otherwise end at its first zero.
TEST(NtlmReadChallenge, ReadsNamesAndChallenge) {
    const TNTLM_Msg2_Info info = NtlmReadChallenge(EncodeBase64(ChallengeBuilder().Bytes()));
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.TargetName, std::wstring(L"D\0O\0M\0", 6));
    EXPECT_EQ(info.DomainName, std::wstring(L"D\0O\0M\0", 6));
    EXPECT_EQ(info.ServerName, std::wstring(L"S\0R\0V\0", 6));
    EXPECT_EQ(Hex(info.Challenge), Hex(kChallenge));
}

TEST(NtlmReadChallenge, AcceptsMessagesWithoutTargetInformation) {
    // The older, shorter form ends after the challenge.
    std::string shortForm = ChallengeBuilder().Bytes().substr(0, 32);
    // The copied header still announces a name of six bytes at offset 48, which is past the end of
    // the shortened message, so its length has to be cleared.
    Put16(shortForm, 12, 0);
    TNTLM_Msg2_Info info = NtlmReadChallenge(EncodeBase64(shortForm));
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(Hex(info.Challenge), Hex(kChallenge));

    // The short form with a target name right after the challenge: the name
    // is no target information, whatever its bytes look like.
    for (const std::string& name : {std::string(39, '\xff'), std::string("DOMAIN\x02\x00\x08\x02\x00\x05\x80\x00")}) {
        // The name starts at 32, so the one of 39 bytes covers the bytes from 40 to 47, where the
        // longer form keeps the length and offset of the target information. Read as such, they
        // would point far outside the message and make it invalid.
        std::string withName = shortForm + name;
        Put16(withName, 12, name.size());
        Put16(withName, 14, name.size());
        Put32(withName, 16, 32);
        info = NtlmReadChallenge(EncodeBase64(withName));
        EXPECT_TRUE(info.Valid);
        EXPECT_EQ(info.TargetName.size(), name.size());
        EXPECT_EQ(info.ServerName, L"");
        EXPECT_EQ(Hex(info.Challenge), Hex(kChallenge));
    }

    // Empty target information and a list without its closing entry.
    ChallengeBuilder builder;
    builder.entries.clear();
    info = NtlmReadChallenge(EncodeBase64(builder.Bytes()));
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.ServerName, L"");
    // Without the entry numbered 0 the end of the block closes the list, and the server name read
    // before it still counts.
    builder.entries = {{1, WidenAscii("SRV")}};
    info = NtlmReadChallenge(EncodeBase64(builder.Bytes()));
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.ServerName, std::wstring(L"S\0R\0V\0", 6));
}

TEST(NtlmReadChallenge, MalformedMessagesAreNotValid) {
    const std::string good = ChallengeBuilder().Bytes();
    // The header of 48 bytes and the widened "DOM" of 6: the first entry begins here, with its
    // number at this offset and its length two bytes further on.
    const std::size_t infoOffset = 48 + 6;
    struct Case {
        const char* what;
        std::string message;
    };
    std::vector<Case> cases;
    // Each case is a fresh copy of the good message with one change, so a rejection can be traced
    // to that change.
    auto bent = [&](const char* what, auto change) {
        std::string message = good;
        change(message);
        cases.push_back({what, message});
    };
    // One byte less than the short form, which ends after the challenge at 32.
    cases.push_back({"31 bytes", good.substr(0, 31)});
    bent("target name past the end", [](std::string& m) { Put32(m, 16, 5000); });
    bent("target name running over the end", [](std::string& m) { Put16(m, 12, 0x7fff); });
    // In 32 bits, 0xfffffffe + 6 wraps to 4, which looks like an end inside the message. The
    // reader's range check has to hold for such an offset too.
    bent("target name offset wrapping around", [](std::string& m) { Put32(m, 16, 0xfffffffe); });
    bent("target information past the end", [](std::string& m) { Put32(m, 44, 0x10000); });
    bent("target information running over the end", [](std::string& m) { Put16(m, 40, 0xfff0); });
    // Here the block itself lies inside the message; it has 50 bytes, and its first entry claims
    // 200.
    bent("entry running over the block", [&](std::string& m) { Put16(m, infoOffset + 2, 200); });
    bent("entry header cut by the block's end", [&](std::string& m) {
        // The closing entry loses its length field.
        m.resize(m.size() - 2);
        // The block's length is lowered to the 48 bytes that are left. Otherwise the block would
        // run over the end of the message, and the case would test that instead of the cut entry.
        Put16(m, 40, static_cast<std::uint16_t>(m.size() - infoOffset));
    });
    // A rejected message must leave nothing behind: what was read before the fault, such as a good
    // target name or the challenge, does not show in the result either.
    for (const Case& c : cases) {
        const TNTLM_Msg2_Info info = NtlmReadChallenge(EncodeBase64(c.message));
        EXPECT_FALSE(info.Valid) << c.what;
        EXPECT_EQ(info.TargetName, L"") << c.what;
        EXPECT_EQ(info.ServerName, L"") << c.what;
        EXPECT_EQ(info.DomainName, L"") << c.what;
        EXPECT_EQ(Hex(info.Challenge), "0000000000000000") << c.what;
    }
    EXPECT_FALSE(NtlmReadChallenge("").Valid);
    EXPECT_FALSE(NtlmReadChallenge("!!!!").Valid) << "not Base64";
    EXPECT_FALSE(NtlmReadChallenge("TlRMTVNTUAACAAAA").Valid) << "a bare signature and type";
}

}  // namespace
