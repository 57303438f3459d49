// The Winsock binding: dotted addresses and decimal numbers, the resolution
// of hosts, ports and protocols with their error texts, Winsock's error
// names, and the run-time loader (loading, unloading, a missing entry point,
// a refused start-up, two independent sets). Only "localhost" and dotted
// addresses are looked up: no test makes the resolver send a query.
#include "cdnet/netwsocketbinding.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using testsupport::MessageOf;
using namespace NetWSocket;

namespace {

// The bytes of an address in network order, as a dotted text.
std::string DottedOf(std::uint32_t address) {
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

std::string Utf8(const std::wstring& text) { return UTF8Encode(text); }

// About 7.8e29, beyond even 64 bits (about 1.8e19), so a parser that merely widens its type still
// overflows on it. The parentheses matter: braces would build a two-character string from 30 and
// '7'.
const std::string kThirtyDigits(30, '7');

// ---------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------

TEST(WinsockTexts, IsDottedIP) {
    struct Case {
        std::string text;
        bool dotted;
    };
    // Blanks around the address are accepted, but blanks inside it, empty parts and a part count
    // other than four are not. In the wrapping rows, 4294967297 is 2^32 + 1 and 4294967306 is 2^32
    // + 10, which 32 bits would turn into 1 and 10. 65536 would become 0 in 16 bits.
    const Case cases[] = {
        {"10.0.0.1", true},
        {" 10.0.0.1 ", true},
        {"   10.0.0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"10.0.0", false},
        {"10.0.0.256", false},
        {".1.2.3", false},
        {" .1.2.3", false},
        {"1..2.3", false},
        {"1.2.3.4x", false},
        {"1.2.3.4 x", false},
        {"1.2.3.", false},
        {"1.2.3.4.5", false},
        {"300.1.1.1", false},
        {"", false},
        {"   ", false},
        {"localhost", false},
        // Numbers that would wrap to a small value stay too large.
        {"1.2.3.4294967297", false},
        {"4294967306.0.0.1", false},
        {"1.2.3.65536", false},
        {kThirtyDigits, false},
        {kThirtyDigits + ".1.1.1", false},
        {"1.1.1." + kThirtyDigits, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDottedIP(c.text), c.dotted) << '"' << c.text << '"';
}

TEST(WinsockTexts, ParseDecimal) {
    struct Case {
        std::string text;
        unsigned value;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "80abc" gives 80. Text without a leading number gives 0, the same result as a real "0", so a
    // caller cannot tell the two apart by the value.
    const Case cases[] = {
        {"8080", 8080}, {"  25", 25}, {"80abc", 80}, {"", 0}, {"abc", 0}, {"65535", 65535}, {" 0", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
    // The exact result for an oversized number is left open; it only has to stay above every port
    // and inside a range that cannot wrap. The upper limit 655359 is 65535 * 10 + 9, the most that
    // one more digit can make of a value still in range.
    for (const std::string& large : {std::string("65536"), std::string("4294967297"), std::string("4294967302"),
                                     kThirtyDigits}) {
        EXPECT_GT(ParseDecimal(large), 65535u) << large;
        EXPECT_LE(ParseDecimal(large), 655359u) << large;
    }
}

TEST(WinsockTexts, ErrorTexts) {
    struct Case {
        int code;
        const char* text;
    };
    // Code 0 has a text of its own. Codes outside the table, whether negative, just below the
    // known ones (10000) or between them (12345), share one fallback text instead of giving an
    // empty one.
    const Case cases[] = {
        {0, "No Error"},
        {10013, "Permission denied"},
        {10035, "Operation would block"},
        {10058, "Can't send after socket shutdown"},
        {10061, "Connection refused"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found"},
        {11004, "No Data"},
        {10000, "Not a WinSock error"},
        {-1, "Not a WinSock error"},
        {12345, "Not a WinSock error"},
    };
    for (const Case& c : cases) EXPECT_EQ(WinsockErrorText(c.code), c.text) << c.code;
    EXPECT_EQ(WinsockErrorWithCode(10061), "Connection refused (#10061)");
    EXPECT_EQ(WinsockErrorWithCode(42), "Not a WinSock error (#42)");
    // The system's message depends on the Windows language, so the expected text is built from
    // SysErrorMessage. Only the suffix is fixed: ERROR_FILE_NOT_FOUND is 2.
    EXPECT_EQ(SystemErrorWithCode(ERROR_FILE_NOT_FOUND),
              Utf8(SysErrorMessage(ERROR_FILE_NOT_FOUND)) + " (#2)");
}

// ---------------------------------------------------------------------------
// Resolution
// ---------------------------------------------------------------------------

// An error text whose last part is WinsockErrorWithCode of some code: the
// part before it, or "(no code)".
std::string WithoutWinsockCode(const std::string& message) {
    // The code is read back out of the message, its full text is rebuilt with
    // WinsockErrorWithCode, and that text must be the end of the message. So "x - Host not found
    // (#11001)" gives "x - ", while a code paired with the wrong text gives "(no code)". Tests use
    // it where the wording before the code matters but the code itself is not fixed.
    const std::size_t hash = message.rfind(" (#");
    if (hash == std::string::npos) return "(no code)";
    // The 3 skips the blank, the bracket and the hash; atoi then stops at the closing bracket.
    const int code = std::atoi(message.c_str() + hash + 3);
    const std::string tail = WinsockErrorWithCode(code);
    // The length is compared first because the subtraction is unsigned and would wrap for a
    // message shorter than the tail.
    if (message.size() < tail.size() || message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
        return "(no code)";
    return message.substr(0, message.size() - tail.size());
}

TEST(WinsockResolve, Ports) {
    struct Case {
        std::string port;
        std::string proto;
        int value;            // -1: an error
        std::string error;    // the whole text, or its part before the Winsock error
    };
    // The port is checked before the protocol, so with both empty the port is reported. 65535 is
    // the last valid number, and larger ones are refused rather than cut to 16 bits. Named
    // services are looked up together with their protocol.
    const Case cases[] = {
        // A number needs no service lookup, so even an unknown protocol does.
        {"8080", "tcp", 8080, ""},
        {"8080", "nosuchproto", 8080, ""},
        {"65535", "tcp", 65535, ""},
        {"0", "udp", 0, ""},
        {"smtp", "tcp", 25, ""},
        {"http", "tcp", 80, ""},
        {"", "tcp", -1, "Winsock Resolve Port: Invalid Port."},
        {"80", "", -1, "Winsock Resolve Port: Invalid Proto."},
        {"", "", -1, "Winsock Resolve Port: Invalid Port."},
        {"65536", "tcp", -1, "Winsock Resolve Port: Invalid Port."},
        {"4294967297", "tcp", -1, "Winsock Resolve Port: Invalid Port."},
        {kThirtyDigits, "tcp", -1, "Winsock Resolve Port: Invalid Port."},
        {"nosuchservice", "tcp", -1, "Winsock Resolve Port: Cannot convert port 'nosuchservice' - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("port '" + c.port + "' proto '" + c.proto + "'");
        if (c.value >= 0) {
            EXPECT_EQ(ResolvePort(c.port, c.proto), c.value);
            continue;
        }
        const std::string message = Utf8(MessageOf<ESocketException>([&] { ResolvePort(c.port, c.proto); }));
        // A trailing blank in the expected text marks a row whose message goes on with a Winsock
        // error, so only the part before it is compared. Each error row needs a text that is not
        // empty, since back() on an empty string is undefined.
        if (c.error.back() == ' ')
            EXPECT_EQ(WithoutWinsockCode(message), c.error) << message;
        else
            EXPECT_EQ(message, c.error);
    }
}

TEST(WinsockResolve, Protocols) {
    struct Case {
        std::string proto;
        int value;
    };
    // Names match in any letter case and with blanks around them. A number is taken as it stands,
    // without a name lookup.
    const Case cases[] = {
        {"tcp", 6}, {"TCP", 6}, {"udp", 17}, {" UDP ", 17}, {"raw", 255}, {"icmp", 1}, {"17", 17}, {"6", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveProto(c.proto), c.value) << '"' << c.proto << '"';
    // Numbers beyond every protocol stay beyond instead of wrapping to one.
    EXPECT_GT(ResolveProto("4294967302"), 65535);
    // This is 2^32 + 17, which 32 bits would turn into udp; the number before it is 2^32 + 6,
    // which would become tcp.
    EXPECT_GT(ResolveProto("4294967313"), 65535);
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([] { ResolveProto(""); })),
              "Winsock Resolve Proto: Invalid Protocol.");
    const std::string unknown = Utf8(MessageOf<ESocketException>([] { ResolveProto("nosuchproto"); }));
    EXPECT_EQ(WithoutWinsockCode(unknown), "Winsock Resolve Proto: Cannot convert protocol 'nosuchproto' - ")
        << unknown;
}

TEST(WinsockResolve, Hosts) {
    struct Case {
        std::string host;
        std::string address;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"}, {"10.1.2.3", "10.1.2.3"},   {" 10.0.0.1 ", "10.0.0.1"},
        {"0.0.0.0", "0.0.0.0"},     {"255.255.255.255", "255.255.255.255"}, {"localhost", "127.0.0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(DottedOf(ResolveHost(c.host)), c.address) << '"' << c.host << '"';

    // Dotted for IsDottedIP, but inet_addr reads a leading 0 as octal and
    // refuses the digit 9 there.
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([] { ResolveHost("1.2.3.09"); })),
              "Winsock Resolve Host: '1.2.3.09' Invalid IP address.");
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([] { ResolveHost(""); })),
              "Winsock Resolve Host: '' Invalid Hostname.");
    // A label longer than 63 characters: refused at once, nothing is sent.
    const std::string tooLong = std::string(70, 'a') + ".invalid";
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([&] { ResolveHost(tooLong); })),
              "Winsock Resolve Host: Cannot convert host address '" + tooLong + "' - Host not found (#11001)");
}

TEST(WinsockResolve, LocalHostNameIsTheMachines) {
    const char* expected = std::getenv("AE_TEST_HOSTNAME");
    // A fatal check, because the comparison below would otherwise build a string from a null
    // pointer.
    ASSERT_NE(expected, nullptr) << "the test's ctest entry sets AE_TEST_HOSTNAME";
    EXPECT_EQ(LocalHostName(), expected);
    EXPECT_EQ(NetWSocketWinsock().LiveSocketCount(), 0);
}

// ---------------------------------------------------------------------------
// The loader
// ---------------------------------------------------------------------------

TEST(WinsockLoader, LoadsUnloadsAndLoadsAgain) {
    TNetWSocketWinsock& winsock = NetWSocketWinsock();
    // The free functions work on the one shared set that NetWSocketWinsock returns, and an earlier
    // test in the same process may have left it loaded. The checks on first use mean something
    // only from an unloaded start.
    UnloadWinsock();
    ASSERT_EQ(winsock.Wsock32Module(), nullptr);

    // The first use loads and starts Winsock 1.1.
    ResolveHost("127.0.0.1");
    ASSERT_NE(winsock.Wsock32Module(), nullptr);
    // The low byte holds the major version and the high byte the minor one, so 0x0101 is 1.1.
    EXPECT_EQ(winsock.WSAData().wVersion, 0x0101);
    EXPECT_TRUE(winsock.EntryLoaded(weInetAddr));
    // Entries of ws2_32.dll come through a second module with its own handle, which has to be
    // released along with the first one.
    EXPECT_NE(LoadWinsock2Entry("WSAIoctl"), nullptr);
    EXPECT_NE(winsock.Ws2Module(), nullptr);

    // A counted use keeps everything.
    WinsockUseBegin();
    UnloadWinsock();
    EXPECT_NE(winsock.Wsock32Module(), nullptr);
    EXPECT_TRUE(winsock.EntryLoaded(weInetAddr));
    // The count has to be given back before the next unload, or that one would be held off like
    // the one above.
    WinsockUseEnd();

    UnloadWinsock();
    EXPECT_EQ(winsock.Wsock32Module(), nullptr);
    EXPECT_EQ(winsock.Ws2Module(), nullptr);
    // Each entry must be forgotten along with the library: a pointer kept past the unload would
    // lead into unmapped code.
    for (int entry = 0; entry < weEntryCount; ++entry)
        EXPECT_FALSE(winsock.EntryLoaded(static_cast<TWinsockEntry>(entry))) << entry;
    // A null handle means that the last reference in the whole process is gone, not just this
    // set's. The check therefore also depends on nothing else in the test program keeping
    // wsock32.dll loaded.
    EXPECT_EQ(GetModuleHandleA("wsock32.dll"), nullptr);

    EXPECT_EQ(DottedOf(ResolveHost("localhost")), "127.0.0.1");
    EXPECT_NE(winsock.Wsock32Module(), nullptr);
    EXPECT_TRUE(winsock.EntryLoaded(weGetHostByName));
    UnloadWinsock();
}

TEST(WinsockLoader, AMissingEntryPoint) {
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([] { LoadWinsockEntry("NoSuchEntry"); })),
              "Procedure NoSuchEntry not found in wsock32.dll - " + SystemErrorWithCode(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(Utf8(MessageOf<ESocketException>([] { LoadWinsock2Entry("NoSuchEntry"); })),
              "Procedure NoSuchEntry not found in ws2_32.dll - " + SystemErrorWithCode(ERROR_PROC_NOT_FOUND));
    // Loading itself went through.
    EXPECT_NE(NetWSocketWinsock().Wsock32Module(), nullptr);
    // An empty name loads and starts the library but looks up no entry, so it returns null without
    // raising. The refused start-up test uses this to trigger loading alone.
    EXPECT_EQ(LoadWinsockEntry(""), nullptr);
    UnloadWinsock();
}

// A second set: the other socket unit's kind, with its own exception.
class ESecondSocketException : public ENetException {
public:
    using ENetException::ENetException;
};
class TSecondWinsock final : public TWinsockBinding {
protected:
    // The binding reports its errors through this hook, so the override decides the exception
    // class callers see. It must leave by throwing, since returning from a noreturn function is
    // undefined.
    [[noreturn]] void RaiseSocketError(const std::string& message) const override {
        throw ESecondSocketException(message);
    }
};

TEST(WinsockLoader, ARefusedStartReleasesTheLibrary) {
    TSecondWinsock second;
    // Version 0.0 is below anything Winsock supports, so start-up fails with WSAVERNOTSUPPORTED
    // after the library itself has been loaded. That is the state in which the module must be
    // released again.
    second.SetReqVerLow(0);
    second.SetReqVerHigh(0);
    const std::string expected =
        "Winsock startup error wsock32.dll - " + SystemErrorWithCode(WSAVERNOTSUPPORTED);
    EXPECT_EQ(Utf8(MessageOf<ESecondSocketException>([&] { second.LoadWinsockEntry(""); })), expected);
    EXPECT_EQ(second.Wsock32Module(), nullptr);
    // The next use tries again.
    EXPECT_EQ(Utf8(MessageOf<ESecondSocketException>([&] { second.ResolveHost("10.0.0.1"); })), expected);
    // With 1.1 requested, the same object recovers, which shows that the failed attempts left no
    // lasting mark on it.
    second.SetReqVerLow(1);
    second.SetReqVerHigh(1);
    EXPECT_EQ(DottedOf(second.ResolveHost("10.0.0.1")), "10.0.0.1");
    second.UnloadWinsock();
}

TEST(WinsockLoader, TwoSetsAreIndependent) {
    TSecondWinsock second;
    TNetWSocketWinsock& first = NetWSocketWinsock();
    // Unloading the shared set first makes its null module below proof that the second set's
    // lookup did not load it.
    UnloadWinsock();
    EXPECT_EQ(DottedOf(second.ResolveHost("127.0.0.1")), "127.0.0.1");
    EXPECT_NE(second.Wsock32Module(), nullptr);
    EXPECT_EQ(first.Wsock32Module(), nullptr);
    EXPECT_FALSE(first.EntryLoaded(weInetAddr));

    // The free function goes through the first set and loads it, so both sets hold the library
    // from here on.
    EXPECT_EQ(ResolvePort("smtp", "tcp"), 25);
    first.SetReqVerLow(2);
    EXPECT_EQ(second.ReqVerLow(), 1);
    // The shared set outlives this test, so its requested version is put back; the loader test
    // expects 1.1.
    first.SetReqVerLow(1);
    // Counted on the second set only: the first set's count stays 0, and so its unload below is
    // not held off.
    second.WinsockUseBegin();
    EXPECT_EQ(first.LiveSocketCount(), 0);

    // Unloading one set leaves the other working.
    UnloadWinsock();
    EXPECT_EQ(first.Wsock32Module(), nullptr);
    EXPECT_NE(second.Wsock32Module(), nullptr);
    EXPECT_EQ(second.ResolvePort("smtp", "tcp"), 25);
    EXPECT_EQ(DottedOf(second.ResolveHost("localhost")), "127.0.0.1");
    second.WinsockUseEnd();

    // Each set raises its own exception class.
    bool caughtAsFirst = false, caughtAsSecond = false;
    // The two exception classes are siblings under ENetException, so neither handler can catch the
    // other's type and the flags show exactly which one was raised.
    try {
        second.ResolveHost("");
    } catch (const ESocketException&) {
        caughtAsFirst = true;
    } catch (const ESecondSocketException&) {
        caughtAsSecond = true;
    }
    EXPECT_FALSE(caughtAsFirst);
    EXPECT_TRUE(caughtAsSecond);
    second.UnloadWinsock();
    // Both sets have released their references by now, so the library leaves the process.
    EXPECT_EQ(GetModuleHandleA("wsock32.dll"), nullptr);
}

}  // namespace
