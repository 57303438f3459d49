// The mail client against the scripted mail server (tests/peers/smtppeer.py):
// sessions with the commands the server received and the requests reported
// done; authentication, each answer judged by the server itself; messages
// read back by the server's mail parser; attachments and their events; and
// hostile replies (no code, a thousand continuation lines, a line longer than
// the receive buffer, a close in the middle of a reply, bad challenges).
#include "cdnet/netmimeutils.h"
#include "cdnet/netntlmmsgs.h"
#include "cdnet/smtpprot.h"
#include "platform/rtl/streams.h"
#include "tests/cdnet/peerclient.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using testsupport::MessageOf;

namespace {

// Indexed directly by the TSmtpRequest value in the recorder's OnRequestDone, so the order must
// follow that enumeration. A request inserted there without a name here would shift the names
// after it.
const char* const kRequestNames[] = {"connect", "helo", "mailfrom", "vrfy", "rcptto", "data", "quit",
                                     "rset",    "open", "mail",     "ehlo", "auth",   "custom"};

const std::string kUser = "tester";
const std::string kPassword = "s3cret";

// Splits at CRLF and drops whatever follows the last one: "QUIT\r\nRS" gives just "QUIT", so a
// half-received command does not count. An empty line comes back as an empty string, which
// HeaderLines relies on to find the end of the header.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " | ") + line;
    return text;
}

// Takes the digits in pairs, so "4865" gives "He" and an odd digit at the end is ignored. Turns
// the server's hex reports of bodies and attachments back into bytes.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The commands of a transcript: every line but those of the message between
// "DATA" and its final ".".
std::vector<std::string> Commands(const std::string& transcript) {
    std::vector<std::string> commands;
    bool inData = false;
    for (const std::string& line : Lines(transcript)) {
        // A body line that is a lone dot travels as "..", so it cannot be taken for the end of the
        // message here.
        if (inData && line != ".") continue;
        // Set again for each line kept, so the "." that ends a message also clears the flag and is
        // itself listed. "DATA", "Subject: x", ".", "QUIT" therefore gives "DATA", ".", "QUIT".
        inData = line == "DATA";
        commands.push_back(line);
    }
    return commands;
}

// The lines of the message in a transcript (between "DATA" and ".").
std::vector<std::string> MessageLines(const std::string& transcript) {
    const std::vector<std::string> lines = Lines(transcript);
    std::vector<std::string> message;
    bool inData = false;
    for (const std::string& line : lines) {
        // The order of these three tests matters: the final dot is checked before the line is
        // stored, and "DATA" is looked for last so that the command does not become the first line
        // of the message. Without a final dot the rest of the transcript is returned.
        if (inData && line == ".") break;
        if (inData) message.push_back(line);
        if (line == "DATA") inData = true;
    }
    return message;
}

// The header lines of a message (up to the empty line).
std::vector<std::string> HeaderLines(const std::vector<std::string>& message) {
    std::vector<std::string> header;
    for (const std::string& line : message) {
        if (line.empty()) break;
        header.push_back(line);
    }
    return header;
}

// Returns the bytes it was given, so a caller can write a file and keep the expected content in
// one statement. Binary mode keeps line ends as they are, and the stream is closed on return, so
// the file can be opened by a test straight away.
std::string WriteFile(const std::wstring& name, const std::string& bytes) {
    std::ofstream file(std::filesystem::path(testsupport::ScratchFile(name)), std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The seed makes two files differ from their first byte: 7 for seed 1, 14 for seed 2. Without
    // the (i >> 5) term the bytes would repeat after 256; with it a block is shifted by 8 against
    // the one before, so a lost or doubled block shows up.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 5)) & 0xFF);
    return bytes;
}

// The connections made to each port of a peer in this program, counted as
// the peer counts what it accepts (tests run one after the other).
int NextConnection(const std::string& port) {
    // The key is "kind:scenario" rather than a port number. A new key starts at 0, so the first
    // connection gets number 1. The counts must last for the whole program, because the server's
    // numbering goes on from one test to the next.
    static std::map<std::string, int> counts;
    return ++counts[port];
}

// A client bound to one scenario of the mail server, recording its events.
struct TMailRecorder {
    TObjectPtr<TSmtpCli> client{new TSmtpCli(nullptr)};
    std::string scenario;
    std::vector<std::string> done;
    std::vector<std::string> events;
    std::vector<std::string> display;
    // Texts of the exceptions that reached the client's background handling. The handler leaves
    // the flag it is passed untouched, so what the client does next is its own default.
    std::vector<std::string> bgErrors;
    // The peer's number of the connection this client made last.
    int connection = 0;

    // Sets up a client that can send a complete mail without further settings; tests change just
    // what they are about. The kind chooses the group of ports, and the scenario name also becomes
    // part of the names of the server's files.
    explicit TMailRecorder(const std::string& name, const std::string& kind = "smtp") : scenario(name) {
        TSmtpCli& c = *client;
        c.SetHost("127.0.0.1");
        c.SetPort(std::to_string(peers::Port(kind, name)));
        // The blank turns into an underscore on the wire, hence "HELO tester_host" in the expected
        // commands.
        c.SetSignOn("tester host");
        c.SetFromName("from@peer.invalid");
        c.SetRcptName({"a@x", "b@x", "c@x"});
        c.SetHdrFrom("Tester <from@peer.invalid>");
        c.SetHdrTo("someone@x");
        c.SetHdrSubject("Greetings");
        c.SetMailMessage({"Hello."});
        // This handler and the ones below capture the recorder itself, so it must stay at the
        // address where it was built. An entry reads like "mail 550": the request's name and its
        // error, 0 for success.
        c.OnRequestDone = [this](TObject*, TSmtpRequest rq, std::uint16_t error) {
            done.push_back(std::string(kRequestNames[rq]) + " " + std::to_string(error));
        };
        c.OnSessionConnected = [this](TObject*, std::uint16_t e) { events.push_back("connected " + std::to_string(e)); };
        c.OnSessionClosed = [this](TObject*, std::uint16_t e) { events.push_back("closed " + std::to_string(e)); };
        c.OnDisplay = [this](TObject*, const std::string& msg) { display.push_back(msg); };
        c.OnBgException = [this](TObject*, Exception& e, bool&) { bgErrors.push_back(testsupport::Narrow(e.Message())); };
        c.WSocket()->OnChangeState = [this, kind](TObject*, NetWSocket::TSocketState, NetWSocket::TSocketState to) {
            // Counted as soon as the socket is opened, before it is known whether a greeting will
            // come. A client that opens no socket keeps 0. The kind is part of the key, so
            // attempts on another kind of port do not disturb the numbering of the mail server.
            if (to == NetWSocket::wsOpened) connection = NextConnection(kind + ":" + scenario);
        };
    }

    // Starts a request and waits for its done; false when it did not come.
    bool Run(const std::function<void(TSmtpCli&)>& start) {
        // Taken before the request starts, because a request may report done inside the call
        // itself, as a Quit without a connection may. Comparing counts also makes it irrelevant
        // how many requests the recorder has seen before.
        const std::size_t before = done.size();
        start(*client);
        return peers::PumpUntil([&] { return done.size() > before; }, 30000);
    }

    // Connect, HELO, Mail and QUIT, each waited for.
    bool SendMail() {
        // Stops at the first step that reports nothing in time. A step that reports an error still
        // counts as answered, so after "mail 550" the QUIT follows and the result is true; callers
        // have to compare the done list as well.
        for (auto step : {&TSmtpCli::Connect, &TSmtpCli::Helo, &TSmtpCli::Mail, &TSmtpCli::Quit})
            if (!Run([&](TSmtpCli& c) { (c.*step)(); })) return false;
        return true;
    }

    // What the server received and reported on the client's connection.
    std::string Transcript() const {
        // The second connection of scenario "plain" is read from "smtp-plain-2.bin". The prefix is
        // fixed, so this and Report fit recorders of the "smtp" kind.
        return peers::ReadTranscript("smtp-" + scenario + "-" + std::to_string(connection) + ".bin");
    }
    // Collects the values of lines of the form "key: value" in file order, so "auth: PLAIN ok"
    // gives "PLAIN ok" for the key "auth". A key that does not occur gives an empty list, which is
    // what the tests compare "error" with.
    std::vector<std::string> Report(const std::string& key) const {
        std::vector<std::string> values;
        std::string text = peers::ReadTranscript("smtp-" + scenario + "-" + std::to_string(connection) + ".txt");
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // The last line may lack its line end; it is then taken up to the end of the text.
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            // Searching backwards from position 0 can match at the very start of the line and
            // nowhere else, so a key inside a value is not picked up.
            if (line.rfind(key + ": ", 0) == 0) values.push_back(line.substr(key.size() + 2));
            start = end + 1;
        }
        return values;
    }
    // The decoded value of a header field as the server read it.
    std::string Header(const std::string& name) const {
        // Entries have the form "name|value". The first field of that name wins, and since just
        // the name and one bar are cut off, a bar within the value survives.
        for (const std::string& entry : Report("header"))
            if (entry.rfind(name + "|", 0) == 0) return entry.substr(name.size() + 1);
        // A missing field yields a text of its own, so it cannot be confused with an empty one,
        // and a failed comparison names the field.
        return "(no " + name + ")";
    }
};

class SmtpTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so nothing tries to connect
    // when the peers are not there. The port of "plain" stands for the whole group of scenarios.
    void SetUp() override { ASSERT_NE(peers::Port("smtp", "plain"), 0) << "run through tests/peers/run_with_peers.py"; }
};

// ---------------------------------------------------------------------------
// Sessions
// ---------------------------------------------------------------------------

using TStep = std::function<void(TSmtpCli&)>;

// One row of the session table. The steps run one after the other on a single client, and the next
// starts once the one before has reported done, so a row normally has as many done entries as
// steps.
struct SessionCase {
    const char* name;
    const char* scenario;
    // Runs after the recorder's own settings and before the first step, so it can override them.
    std::function<void(TMailRecorder&)> setup;
    std::vector<TStep> steps;
    std::vector<std::string> commands;  // what the server received, the message left out
    std::vector<std::string> done;      // OnRequestDone, in order
    std::string lastResponse;           // when not empty
};

const TStep kConnect = [](TSmtpCli& c) { c.Connect(); };
const TStep kHelo = [](TSmtpCli& c) { c.Helo(); };
const TStep kEhlo = [](TSmtpCli& c) { c.Ehlo(); };
const TStep kAuth = [](TSmtpCli& c) { c.Auth(); };
const TStep kOpen = [](TSmtpCli& c) { c.Open(); };
const TStep kMail = [](TSmtpCli& c) { c.Mail(); };
const TStep kQuit = [](TSmtpCli& c) { c.Quit(); };

// Builds a setup that logs each refused recipient and answers the first few refusals with the
// given action. Refusals beyond that leave the action as the client preset it, so a retry with
// times = 1 cannot go round endlessly on a server that keeps refusing.
std::function<void(TMailRecorder&)> RcptAction(TSmtpRcptToErrorAction action, int times = 1000) {
    return [action, times](TMailRecorder& r) {
        // Created when the setup runs, so a row starts with a fresh count. It is shared because
        // the handler is stored in a std::function, whose copies must all count down the same
        // number.
        auto left = std::make_shared<int>(times);
        r.client->OnRcptToError = [&r, action, left](TObject*, std::uint16_t code, int index,
                                                     TSmtpRcptToErrorAction& a) {
            r.events.push_back("rcpterror " + std::to_string(code) + " " + std::to_string(index));
            // With times = 1 the first refusal sees 1, sets the action and leaves 0; a second one
            // sees 0 and sets nothing.
            if ((*left)-- > 0) a = action;
        };
    };
}

// A complete mail to the recorder's three recipients. The message is left out by Commands, so the
// "." that ends it follows "DATA" directly. Rows in which a refused recipient is ignored expect
// this same list, as the client then carries on with the next command.
const std::vector<std::string> kMailCommands = {"HELO tester_host", "MAIL FROM:<from@peer.invalid>",
                                                "RCPT TO:<a@x>",    "RCPT TO:<b@x>",
                                                "RCPT TO:<c@x>",    "DATA",
                                                ".",                "QUIT"};

// The number in a done entry is 0, the server's reply code, or a code the client sets itself:
// 20600 for a reply without a code, 10004 both for a line that overruns the buffer and for a
// connection closed in mid-reply, and 500 for an Auth after a HELO session, where no AUTH command
// is sent.
std::vector<SessionCase> SessionCases() {
    const auto none = [](TMailRecorder&) {};
    // Choosing an authentication type makes Open begin with EHLO instead of HELO. When the server
    // refuses that, the client goes back to HELO, and Open still reports 0 with no AUTH sent.
    const auto login = [](TMailRecorder& r) { r.client->SetAuthType(smtpAuthLogin); };
    // In the abort rows b@x is refused, so neither c@x nor DATA follows and the mail ends with
    // 550. The retry row sends b@x twice and then goes on to c@x.
    return {
        {"Banner220ThenQuitAndClose", "plain", none, {kConnect, kQuit}, {"QUIT"}, {"connect 0", "quit 0"}, ""},
        {"Banner554", "banner554", none, {kConnect}, {}, {"connect 554"}, "554 go away"},
        {"OpenWithHelo", "plain", none, {kOpen, kQuit}, {"HELO tester_host", "QUIT"}, {"open 0", "quit 0"}, ""},
        {"EhloWithAuthLines", "ehloauth", none, {kConnect, kEhlo, kQuit}, {"EHLO tester_host", "QUIT"},
         {"connect 0", "ehlo 0", "quit 0"}, ""},
        {"EhloRefusedFallsBackToHelo", "ehlorefused", login, {kOpen, kQuit},
         {"EHLO tester_host", "HELO tester_host", "QUIT"}, {"open 0", "quit 0"}, "221 bye"},
        {"MultiLineReply", "multiline", none, {kConnect, kHelo}, {"HELO tester_host"}, {"connect 0", "helo 0"},
         "250 last line"},
        {"MailWithThreeRecipients", "plain", none, {kConnect, kHelo, kMail, kQuit}, kMailCommands,
         {"connect 0", "helo 0", "mail 0", "quit 0"}, ""},
        {"Vrfy", "plain", none, {kConnect, [](TSmtpCli& c) { c.Vrfy(); }}, {"VRFY someone@x"},
         {"connect 0", "vrfy 0"}, "250 ok"},
        {"Rset", "plain", none, {kConnect, [](TSmtpCli& c) { c.Rset(); }}, {"RSET"}, {"connect 0", "rset 0"},
         "250 ok"},
        {"RcptRefusedAborts", "rcptabort", RcptAction(srteAbort), {kConnect, kHelo, kMail, kQuit},
         {"HELO tester_host", "MAIL FROM:<from@peer.invalid>", "RCPT TO:<a@x>", "RCPT TO:<b@x>", "QUIT"},
         {"connect 0", "helo 0", "mail 550", "quit 0"}, ""},
        {"RcptRefusedWithoutHandlerAborts", "rcptabort", none, {kConnect, kHelo, kMail},
         {"HELO tester_host", "MAIL FROM:<from@peer.invalid>", "RCPT TO:<a@x>", "RCPT TO:<b@x>"},
         {"connect 0", "helo 0", "mail 550"}, "550 no such user"},
        {"RcptRefusedRetried", "rcptretry", RcptAction(srteRetry, 1), {kConnect, kHelo, kMail, kQuit},
         {"HELO tester_host", "MAIL FROM:<from@peer.invalid>", "RCPT TO:<a@x>", "RCPT TO:<b@x>", "RCPT TO:<b@x>",
          "RCPT TO:<c@x>", "DATA", ".", "QUIT"},
         {"connect 0", "helo 0", "mail 0", "quit 0"}, ""},
        {"RcptRefusedIgnored", "rcptignore", RcptAction(srteIgnore), {kConnect, kHelo, kMail, kQuit}, kMailCommands,
         {"connect 0", "helo 0", "mail 0", "quit 0"}, ""},
        {"LastRcptRefusedIgnoredGoesOnToData", "rcptignorelast", RcptAction(srteIgnore),
         {kConnect, kHelo, kMail, kQuit}, kMailCommands, {"connect 0", "helo 0", "mail 0", "quit 0"}, ""},
        {"HeloOnlyServerRefusesAuth", "heloonly", login, {kOpen, kAuth, kQuit},
         {"EHLO tester_host", "HELO tester_host", "QUIT"}, {"open 0", "auth 500", "quit 0"}, ""},
        // Hostile replies.
        {"LineWithoutCode", "nocode", none, {kConnect, kHelo}, {"HELO tester_host"}, {"connect 0", "helo 20600"},
         "hello without a code"},
        {"ThousandContinuationLines", "thousand", none, {kConnect, kHelo, kEhlo, kQuit},
         {"HELO tester_host", "EHLO tester_host", "QUIT"}, {"connect 0", "helo 0", "ehlo 0", "quit 0"}, ""},
        {"LineLongerThanTheBuffer", "longline", none, {kConnect, kHelo}, {"HELO tester_host"},
         {"connect 0", "helo 10004"}, ""},
        {"CloseInTheMiddleOfAReply", "closemid", none, {kConnect, kHelo}, {"HELO tester_host"},
         {"connect 0", "helo 10004"}, "250-partial"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes.
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

class SmtpSessionTest : public SmtpTest, public ::testing::WithParamInterface<SessionCase> {};

// Plays one row and compares both sides of it: what the client reported and what the server wrote
// down.
TEST_P(SmtpSessionTest, CommandsAndRequestsDone) {
    const SessionCase& c = GetParam();
    TMailRecorder r(c.scenario);
    c.setup(r);
    // Waiting for done between steps is required, since a request started while another is under
    // way is refused with an exception.
    for (const TStep& step : c.steps) ASSERT_TRUE(r.Run(step)) << "done so far: " << Joined(r.done);
    EXPECT_EQ(r.done, c.done);
    if (!c.lastResponse.empty()) {
        EXPECT_EQ(r.client->LastResponse(), c.lastResponse);
    }
    // The server has seen every command once the client heard its reply.
    EXPECT_EQ(Commands(r.Transcript()), c.commands) << Joined(Commands(r.Transcript()));
    EXPECT_EQ(r.Report("error"), std::vector<std::string>{});
    // Holds for the failing rows too: an error must not leave the client stuck in a busy state.
    EXPECT_EQ(r.client->State(), smtpReady);
}

// GoogleTest needs these names to be unique and made of letters and digits, so a new row's name
// has to follow that as well.
INSTANTIATE_TEST_SUITE_P(Table, SmtpSessionTest, ::testing::ValuesIn(SessionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpTest, EhloCollectsTheAnnouncedMechanisms) {
    TMailRecorder r("ehloauth");
    ASSERT_TRUE(r.Run(kConnect));
    ASSERT_TRUE(r.Run(kEhlo));
    EXPECT_TRUE(r.client->ESmtpSupported());
    // The mechanisms are kept in the order in which the list is expected here, so comparing whole
    // vectors checks order and content together.
    EXPECT_EQ(r.client->AuthTypesSupported(),
              (std::vector<std::string>{"LOGIN", "PLAIN", "CRAM-MD5", "CRAM-SHA1", "NTLM"}));
    // A thousand AUTH lines of new names: the list stops at its bound.
    TMailRecorder t("thousand");
    ASSERT_TRUE(t.Run(kConnect));
    ASSERT_TRUE(t.Run(kEhlo));
    EXPECT_EQ(t.client->AuthTypesSupported().size(), smtptext::MaxAuthMechanisms);
    // The earliest names are kept and the later ones dropped. The last response below shows that
    // the reply was still read to its end after the list was full.
    EXPECT_EQ(t.client->AuthTypesSupported().front(), "X0");
    EXPECT_EQ(t.client->LastResponse(), "250 done");
}

TEST_F(SmtpTest, HeloWithoutSignOnSendsTheHostName) {
    // Supplied by the environment the tests run in; without it there is nothing to compare with,
    // so the test stops here.
    const char* host = std::getenv("AE_TEST_HOSTNAME");
    ASSERT_NE(host, nullptr);
    std::string expected = host;
    // The host name gets the same replacement of blanks as a sign-on that was set by hand.
    for (char& ch : expected)
        if (ch == ' ') ch = '_';
    TMailRecorder r("multiline");
    r.client->SetSignOn("");
    ASSERT_TRUE(r.Run(kOpen));
    EXPECT_EQ(r.done, std::vector<std::string>{"open 0"});
    EXPECT_EQ(Commands(r.Transcript()), std::vector<std::string>{"HELO " + expected});
}

TEST_F(SmtpTest, RefusedPortReportsTheWinsockError) {
    // The second argument selects the "refused" kind, whose port turns the connection down.
    TMailRecorder r("refused", "refused");
    ASSERT_TRUE(r.Run(kConnect));
    EXPECT_EQ(r.done, std::vector<std::string>{"connect 10061"});
    // No server has spoken, so the client makes up a reply in the usual form. Its code is 500,
    // while the done entry carries the Winsock error 10061.
    EXPECT_EQ(r.client->LastResponse(), "500 Connection refused (Winsock error #10061)");
    EXPECT_EQ(r.client->StatusCode(), 500);
    // The connected event comes for a failed attempt as well and carries the error; the closed
    // event follows with the same one.
    EXPECT_EQ(r.events, (std::vector<std::string>{"connected 10061", "closed 10061"}));
    EXPECT_FALSE(r.client->Connected());
}

TEST_F(SmtpTest, AbortInTheMiddleOfMail) {
    TMailRecorder r("stallrcpt");
    ASSERT_TRUE(r.Run(kConnect));
    ASSERT_TRUE(r.Run(kHelo));
    // Called directly rather than through Run, because Run would wait for a done that this
    // scenario holds back until the abort.
    r.client->Mail();
    // Waits until the client has shown the first RCPT command, so that the abort falls while its
    // answer is outstanding. Aborting right after Mail could catch an earlier stage.
    ASSERT_TRUE(peers::PumpUntil([&] {
        for (const std::string& line : r.display)
            if (line == "> RCPT TO:<a@x>") return true;
        return false;
    }));
    r.client->Abort();
    // Connect and Helo account for two entries, so the third belongs to the aborted mail.
    ASSERT_TRUE(peers::PumpUntil([&] { return r.done.size() == 3; }));
    EXPECT_EQ(r.done.back(), "mail 426");
    EXPECT_EQ(r.client->LastResponse(), "426 Operation aborted.");
    EXPECT_EQ(r.client->ErrorMessage(), "426 Operation aborted.");
    EXPECT_EQ(r.client->State(), smtpReady);
    EXPECT_FALSE(r.client->Connected());
    // Time for a late report from the network to arrive, were one to come.
    peers::PumpFor(100);
    EXPECT_EQ(r.done.size(), 3u) << "reported once";
}

TEST_F(SmtpTest, Preconditions) {
    // One client is taken through the stages in turn: unconnected, connecting, connected. The
    // later checks depend on the stage reached by the earlier ones.
    TMailRecorder idle("plain");
    TSmtpCli& c = *idle.client;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::wstring expected;
    };
    const std::vector<Case> unconnected = {
        {"Helo", [&] { c.Helo(); }, L"SMTP component not connected"},
        {"MailFrom", [&] { c.MailFrom(); }, L"SMTP component not connected"},
        {"Mail", [&] { c.Mail(); }, L"SMTP component not connected"},
        {"Data", [&] { c.Data(); }, L"SMTP component not connected"},
        {"Auth", [&] { c.Auth(); }, L"SMTP component not connected"},
    };
    // The calls must throw in the caller instead of reporting through OnRequestDone.
    for (const Case& k : unconnected)
        EXPECT_EQ(MessageOf<SmtpException>(k.call), k.expected) << k.what;
    // Quit without a connection only reports done.
    ASSERT_TRUE(idle.Run(kQuit));
    // Being the sole entry, it also shows that the refused calls above reported nothing.
    EXPECT_EQ(idle.done, std::vector<std::string>{"quit 0"});

    // Not started through Run, so no messages are pumped and the client stays busy during the next
    // two checks.
    c.Connect();  // to 127.0.0.1: the lookup is done at once, the connection is on its way
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.Helo(); }), L"SMTP component not ready");
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.Connect(); }), L"SMTP component not ready");
    ASSERT_TRUE(peers::PumpUntil([&] { return idle.done.size() == 2; }));
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.Connect(); }), L"SMTP component already connected");
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.Open(); }), L"SMTP component already connected");
    // The client is connected and ready by now, so the empty list is what stops both calls. The
    // state check afterwards shows that a refused call leaves the client ready for the QUIT.
    c.SetRcptName({});
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.RcptTo(); }), L"RcptName list is empty");
    EXPECT_EQ(MessageOf<SmtpException>([&] { c.Mail(); }), L"RcptName list is empty");
    EXPECT_EQ(c.State(), smtpReady);
    ASSERT_TRUE(idle.Run(kQuit));
}

// ---------------------------------------------------------------------------
// Authentication
// ---------------------------------------------------------------------------

struct AuthCase {
    const char* name;
    const char* scenario;
    TSmtpAuthType type;
    std::string password;
    // A single entry, because Open covers connecting, EHLO and authentication and reports once.
    std::string done;
    // Empty when the client gave up before it sent an answer.
    std::vector<std::string> verdicts;  // the server's judgement of each answer
    std::vector<std::string> mechanisms;  // the AUTH commands, by their first two words
    std::string errorMessage;            // when not empty
};

std::vector<AuthCase> AuthCases() {
    // 60 + 40 = 100 bytes, longer than the 64-byte block of HMAC-MD5. Such a key has to be hashed
    // before use, a path that a short password does not reach.
    const std::string longPassword = std::string(60, 'p') + "0123456789012345678901234567890123456789";
    // Automatic selection moves on after a 504 but not after a 535: the wrong password leads to a
    // single AUTH command. A challenge the client finds malformed ends with its own 500 and no
    // verdict, whereas one that is not Base64 is still answered and then judged bad by the server.
    return {
        {"Plain", "authplain", smtpAuthPlain, kPassword, "open 0", {"PLAIN ok"}, {"AUTH PLAIN"}, ""},
        {"Login", "authlogin", smtpAuthLogin, kPassword, "open 0", {"LOGIN ok"}, {"AUTH LOGIN"}, ""},
        {"CramMd5", "authcrammd5", smtpAuthCramMD5, kPassword, "open 0", {"CRAM-MD5 ok"}, {"AUTH CRAM-MD5"}, ""},
        {"CramMd5With100BytePassword", "authcramlong", smtpAuthCramMD5, longPassword, "open 0", {"CRAM-MD5 ok"},
         {"AUTH CRAM-MD5"}, ""},
        {"CramSha1", "authcramsha1", smtpAuthCramSha1, kPassword, "open 0", {"CRAM-SHA1 ok"}, {"AUTH CRAM-SHA1"},
         ""},
        {"Ntlm", "authntlm", smtpAuthNtlm, kPassword, "open 0", {"NTLM ok"}, {"AUTH NTLM"}, ""},
        {"AutoSelectPrefersNtlm", "authntlm", smtpAuthAutoSelect, kPassword, "open 0", {"NTLM ok"}, {"AUTH NTLM"},
         ""},
        {"AutoSelectFallsBackOn504", "authfallback", smtpAuthAutoSelect, kPassword, "open 0", {"PLAIN ok"},
         {"AUTH NTLM", "AUTH CRAM-MD5", "AUTH CRAM-SHA1", "AUTH LOGIN", "AUTH PLAIN"}, ""},
        {"AutoSelectTakesCramMd5First", "authauto", smtpAuthAutoSelect, kPassword, "open 0", {"CRAM-MD5 ok"},
         {"AUTH CRAM-MD5"}, ""},
        {"WrongPassword", "authcrammd5", smtpAuthCramMD5, "wrong", "open 535", {"CRAM-MD5 bad"}, {"AUTH CRAM-MD5"},
         "535 authentication failed"},
        {"WrongPasswordWithAutoSelect", "authauto", smtpAuthAutoSelect, "wrong", "open 535", {"CRAM-MD5 bad"},
         {"AUTH CRAM-MD5"}, "500 Authentication Type could not be determined."},
        {"ShortChallenge", "authshort", smtpAuthCramMD5, kPassword, "open 500", {}, {"AUTH CRAM-MD5"},
         "500 Malformed MD5 Challege: 334"},
        {"ShortSha1Challenge", "authshort", smtpAuthCramSha1, kPassword, "open 500", {}, {"AUTH CRAM-SHA1"},
         "500 Malformed SHA1 Challege: 334"},
        {"ChallengeNotBase64", "authnotbase64", smtpAuthCramMD5, kPassword, "open 535", {"CRAM-MD5 bad"},
         {"AUTH CRAM-MD5"}, "535 authentication failed"},
        {"MalformedNtlmChallenge", "authntlmbad", smtpAuthNtlm, kPassword, "open 500", {}, {"AUTH NTLM"},
         "500 Malformed NtlmMsg2: 334 TlRMTVNTUAACAA=="},
    };
}

void PrintTo(const AuthCase& c, std::ostream* os) { *os << c.name; }

class SmtpAuthTest : public SmtpTest, public ::testing::WithParamInterface<AuthCase> {};

TEST_P(SmtpAuthTest, ServerJudgesTheAnswers) {
    const AuthCase& c = GetParam();
    TMailRecorder r(c.scenario);
    r.client->SetUsername(kUser);
    r.client->SetPassword(c.password);
    r.client->SetFromName("tester@peer.invalid");
    r.client->SetAuthType(c.type);
    // Open does the whole sign-in. A row that expects a refusal also passes here, since the
    // assertion asks just for a report; the code is compared next.
    ASSERT_TRUE(r.Run(kOpen));
    EXPECT_EQ(r.done, std::vector<std::string>{c.done});
    if (!c.errorMessage.empty()) {
        EXPECT_EQ(r.client->ErrorMessage(), c.errorMessage);
    }
    ASSERT_TRUE(r.Run(kQuit));
    EXPECT_EQ(r.Report("auth"), c.verdicts);
    std::vector<std::string> mechanisms;
    for (const std::string& line : Commands(r.Transcript()))
        if (line.rfind("AUTH ", 0) == 0) mechanisms.push_back(line.substr(0, line.find(' ', 5)));
    EXPECT_EQ(mechanisms, c.mechanisms);
    EXPECT_EQ(r.Report("error"), std::vector<std::string>{});
    if (c.type == smtpAuthNtlm && c.done == "open 0") {
        // The answer the client built for the server's challenge, with an
        // empty domain and host.
        const TNtlmChallenge challenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
        // The expected text comes from the same function library as the client, so this checks
        // that the client passes the right values in. The server's verdict above is the separate
        // check of the calculation.
        EXPECT_EQ(r.Report("ntlm3"),
                  std::vector<std::string>{NtlmAuthenticateMessage("", "", kUser, c.password, challenge)});
        const std::vector<std::string> commands = Commands(r.Transcript());
        ASSERT_FALSE(commands.empty());
        // Entry 0 is the EHLO; the first NTLM message travels on the same line as the AUTH
        // command.
        EXPECT_EQ(commands[1], "AUTH NTLM " + NtlmNegotiateMessage("", ""));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SmtpAuthTest, ::testing::ValuesIn(AuthCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The message
// ---------------------------------------------------------------------------

struct TSentMessage {
    std::vector<std::string> lines;  // between DATA and "."
    std::string transcript;
};

// Sends the message on a connection of its own to the "message" scenario.
TSentMessage Send(TMailRecorder& r) {
    TSentMessage sent;
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value. After a failure the caller still gets whatever was recorded.
    EXPECT_TRUE(r.SendMail()) << Joined(r.done);
    sent.transcript = r.Transcript();
    sent.lines = MessageLines(sent.transcript);
    // The whole list is compared, so a recorder that has already run a request would fail here.
    // Use a new one for each message.
    EXPECT_EQ(r.done, (std::vector<std::string>{"connect 0", "helo 0", "mail 0", "quit 0"}));
    EXPECT_EQ(r.Report("error"), std::vector<std::string>{});
    return sent;
}

TEST_F(SmtpTest, HeaderLinesInOrder) {
    const std::string host = std::getenv("AE_TEST_HOSTNAME") ? std::getenv("AE_TEST_HOSTNAME") : "";
    struct PriorityCase {
        TSmtpPriority priority;
        std::vector<std::string> lines;
    };
    // The three fields are written together or, for no priority, left out altogether. The two high
    // levels share their texts apart from the number, and so do the two low ones.
    const std::vector<PriorityCase> priorities = {
        {smtpPriorityNone, {}},
        {smtpPriorityHighest, {"X-Priority: 1", "Priority: urgent", "X-MSMail-Priority: High"}},
        {smtpPriorityHigh, {"X-Priority: 2", "Priority: urgent", "X-MSMail-Priority: High"}},
        {smtpPriorityNormal, {"X-Priority: 3", "Priority: Normal", "X-MSMail-Priority: Normal"}},
        {smtpPriorityLow, {"X-Priority: 4", "Priority: non-urgent", "X-MSMail-Priority: Low"}},
        {smtpPriorityLowest, {"X-Priority: 5", "Priority: non-urgent", "X-MSMail-Priority: Low"}},
    };
    for (const PriorityCase& p : priorities) {
        // A new client for each priority, as Send accepts a recorder just once.
        TMailRecorder r("message");
        TSmtpCli& c = *r.client;
        c.SetHdrReplyTo("r@x");
        c.SetHdrReturnPath("rp@x");
        c.SetHdrCc("Carl <c@x>");
        c.SetHdrPriority(p.priority);
        c.SetConfirmReceipt(true);
        const TSentMessage sent = Send(r);
        // The date and the message ID change from run to run, so they appear as placeholders.
        // Their positions are still checked, because the whole header is compared in order.
        std::vector<std::string> expected = {"Reply-To: r@x",
                                             "Return-Path: rp@x",
                                             "From: Tester <from@peer.invalid>",
                                             "To: someone@x",
                                             "Cc: Carl <c@x>",
                                             "Subject: Greetings",
                                             "Sender: Tester <from@peer.invalid>",
                                             "Mime-Version: 1.0",
                                             "Content-Type: text/plain; charset=\"iso-8859-1\"",
                                             "(date)"};
        // The priority lines belong between the date and the message ID.
        expected.insert(expected.end(), p.lines.begin(), p.lines.end());
        expected.insert(expected.end(), {"(message id)", "Disposition-Notification-To: Tester <from@peer.invalid>",
                                         "X-Mailer: SmtpCli Component V6.4"});
        std::vector<std::string> header = HeaderLines(sent.lines);
        const std::regex date(
            "Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), [1-9][0-9]? (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
            "[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}");
        const std::regex id("Message-ID: <[0-9]{17}\\.[0-9A-F]{16}@" + host + ">");
        // A line is replaced when it matches its pattern in full. A malformed date keeps its own
        // text and so makes the comparison fail with that text in view.
        for (std::string& line : header) {
            if (line.rfind("Date:", 0) == 0 && std::regex_match(line, date)) line = "(date)";
            if (line.rfind("Message-ID:", 0) == 0 && std::regex_match(line, id)) line = "(message id)";
        }
        EXPECT_EQ(header, expected) << Joined(header);
        EXPECT_EQ(r.Report("date"), std::vector<std::string>{"ok"});
        EXPECT_EQ(r.Report("body"), std::vector<std::string>{"48656c6c6f2e0d0a"});  // "Hello.\r\n"
    }
}

TEST_F(SmtpTest, EncodedSubjectAndFoldedAddressHeaders) {
    TMailRecorder r("message");
    TSmtpCli& c = *r.client;
    // Without 8-bit characters the accented letters must be sent as encoded words. Together with
    // folding this has to keep the lines within 78 characters.
    c.SetAllow8bitChars(false);
    c.SetFoldHeaders(true);
    c.SetHdrSubject("Caf\xe9 ol\xe9, a subject that is long enough to be folded over more than one line");
    // Mixes the forms an address list can take: names with and without quotes, a bare address, an
    // escaped quote inside a name, and both comma and semicolon as separators.
    c.SetHdrTo("\"J\xfcrgen Gr\xfc\xdf\" <jg@x>, Anna Example <anna@x>; plain@x, \"Quote \\\" Man\" <q@x>, "
               "Someone With A Long Name <long.address.of.someone@example.invalid>");
    const TSentMessage sent = Send(r);
    const std::vector<std::string> header = HeaderLines(sent.lines);
    bool folded = false;
    for (const std::string& line : header) {
        EXPECT_LE(line.size(), 78u) << line;
        // Continuation lines begin with a tab. The flag makes sure that the length check was not
        // passed simply because nothing needed folding.
        if (!line.empty() && line[0] == '\t') folded = true;
    }
    EXPECT_TRUE(folded);
    // The client was given Latin-1 bytes and the server reports UTF-8, so e9 is expected back as
    // c3 a9.
    EXPECT_EQ(r.Header("Subject"),
              "Caf\xc3\xa9 ol\xc3\xa9, a subject that is long enough to be folded over more than one line");
    const std::string to = r.Header("To");
    // The pieces are looked up one by one, so the separators between them are left open. The name
    // Anna Example went out without quotes and is expected back with them.
    for (const char* part : {"J\xc3\xbcrgen Gr\xc3\xbc\xc3\x9f", "<jg@x>", "\"Anna Example\" <anna@x>", "plain@x",
                             "<q@x>", "<long.address.of.someone@example.invalid>"})
        EXPECT_NE(to.find(part), std::string::npos) << part << " in " << to;
}

TEST_F(SmtpTest, LongUnfoldedAddressHeaderIsCutAt1023) {
    TMailRecorder r("message");
    std::string to;
    for (int i = 0; to.size() < 1500; ++i) to += (to.empty() ? "" : ", ") + std::string("user") + std::to_string(i) + "@x";
    // Cuts the list at exactly 1500 characters, wherever in an address that falls.
    to.resize(1500);
    r.client->SetHdrTo(to);
    std::vector<std::size_t> seen;
    // The handler is told the limit of 1023, and the recorded sizes show that the lines handed to
    // it already respect it.
    r.client->OnHeaderLine = [&](TObject*, std::string& line, int size) {
        seen.push_back(line.size());
        EXPECT_EQ(size, 1023);
    };
    const TSentMessage sent = Send(r);
    const std::vector<std::string> header = HeaderLines(sent.lines);
    ASSERT_GE(header.size(), 4u);
    EXPECT_EQ(header[1], ("To: " + to).substr(0, 1023));
    for (const std::size_t size : seen) EXPECT_LE(size, 1023u);
}

TEST_F(SmtpTest, HeaderLineHandlerChangesTheLine) {
    TMailRecorder r("message");
    r.client->OnHeaderLine = [](TObject*, std::string& line, int) {
        // A CRLF inside the text makes two header fields out of one line; the server must find the
        // added one by name.
        if (line.rfind("From:", 0) == 0) line += "\r\nX-Note: added by the handler";
    };
    // This handler gets the whole list of header lines instead of a single one, so it can add a
    // field by appending.
    r.client->OnProcessHeader = [](TObject*, std::vector<std::string>& lines) { lines.push_back("X-Extra: 1"); };
    const TSentMessage sent = Send(r);
    EXPECT_EQ(r.Header("X-Note"), "added by the handler");
    EXPECT_EQ(r.Header("X-Extra"), "1");
}

TEST_F(SmtpTest, DotStuffedBodyLinesAreRestored) {
    TMailRecorder r("message");
    r.client->SetMailMessage({".hidden", "..two", "plain", "."});
    int getData = 0;
    // Called for further lines after the ones in MailMessage, numbered from 1. The third call
    // clears the flag and ends the body, and its line is not sent.
    r.client->OnGetData = [&](TObject*, int lineNum, std::string& line, int maxLen, bool& more) {
        EXPECT_EQ(maxLen, 1023);
        if (lineNum > 2) {
            more = false;
            return;
        }
        ++getData;
        line = lineNum == 1 ? ".from the handler" : std::string(2000, 'y');  // cut to maxLen
    };
    const TSentMessage sent = Send(r);
    EXPECT_EQ(getData, 2);
    // The text as the server's parser sees it, with the doubled dots removed again and the long
    // line cut to 1023 characters.
    const std::string text = ".hidden\r\n..two\r\nplain\r\n.\r\n.from the handler\r\n" + std::string(1023, 'y') + "\r\n";
    EXPECT_EQ(FromHex(r.Report("body").at(0)), text);
    const std::vector<std::string>& lines = sent.lines;
    const std::vector<std::string> body(std::find(lines.begin(), lines.end(), "") + 1, lines.end());
    // The same lines as they travelled: a leading dot is doubled, so "." becomes ".." and cannot
    // end the message early. The sixth line, the long one, was already compared above.
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + 5),
              (std::vector<std::string>{"..hidden", "...two", "plain", "..", "..from the handler"}));
}

TEST_F(SmtpTest, BodyEncodings) {
    // The literal is split after \xdf because the following "e" is a hex digit and would be read
    // as part of the escape. The "=" has to be escaped in quoted-printable, and the 150 letters
    // force line breaks in an encoded body.
    const std::string latin = "Gr\xfc\xdf" "e aus K\xf6ln = viele " + std::string(150, 'w') + " Ende";
    struct Case {
        const char* what;
        TSmtpDefaultEncoding encoding;
        bool allow8bit;
        std::string transferEncoding;  // "" for none
    };
    // The first row asks for 7bit with text that does not fit it, so the client has to switch to
    // quoted-printable by itself. The others get the encoding they ask for.
    const std::vector<Case> cases = {
        {"7bit text that needs encoding", smtpEnc7bit, false, "quoted-printable"},
        {"quoted-printable", smtpEncQuotedPrintable, true, "quoted-printable"},
        {"base64", smtpEncBase64, true, "base64"},
        {"8bit allowed", smtpEnc8bit, true, "8bit"},
    };
    for (const Case& k : cases) {
        TMailRecorder r("message");
        r.client->SetDefaultEncoding(k.encoding);
        r.client->SetAllow8bitChars(k.allow8bit);
        r.client->SetMailMessage({"First line", latin, "", "last"});
        const TSentMessage sent = Send(r);
        EXPECT_EQ(FromHex(r.Report("body").at(0)), "First line\r\n" + latin + "\r\n\r\nlast\r\n") << k.what;
        EXPECT_EQ(r.Header("Content-Transfer-Encoding"), k.transferEncoding) << k.what;
        bool inBody = false;
        for (const std::string& line : sent.lines) {
            // Encoded bodies must keep to 76 characters a line; with 8bit the long line goes out
            // as it is. The flag is set after this check, so the header lines are exempt.
            if (inBody && k.encoding != smtpEnc8bit) {
                EXPECT_LE(line.size(), 76u) << k.what << ": " << line;
            }
            if (line.empty()) inBody = true;
        }
    }
}

TEST_F(SmtpTest, CopyToStreamWritesWhatTheSocketSends) {
    TMailRecorder r("message");
    TMemoryStream copy;
    r.client->SetSendMode(smtpCopyToStream);
    r.client->SetOutStream(&copy);
    r.client->SetMailMessage({"one", ".two"});
    const TSentMessage sent = Send(r);
    // Skips the six characters of the command and its line end. The slice runs up to QUIT, so it
    // includes the final "." line, and the copy must contain that too.
    const std::size_t data = sent.transcript.find("DATA\r\n") + 6;
    const std::size_t quit = sent.transcript.find("QUIT\r\n");
    ASSERT_NE(quit, std::string::npos);
    EXPECT_EQ(std::string(static_cast<const char*>(copy.Memory()), static_cast<std::size_t>(copy.Size())),
              sent.transcript.substr(data, quit - data));
}

TEST_F(SmtpTest, ToStreamNeedsNoConnection) {
    TMailRecorder r("message");
    TMemoryStream out;
    r.client->SetSendMode(smtpToStream);
    r.client->SetOutStream(&out);
    r.client->SetMailMessage({"one", ".two"});
    // Data is called without a Connect before it: when the mail goes to a stream alone, the
    // connection check does not apply.
    ASSERT_TRUE(r.Run([](TSmtpCli& c) { c.Data(); }));
    EXPECT_EQ(r.done, std::vector<std::string>{"data 0"});
    const std::string text(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
    EXPECT_EQ(text.rfind("From: Tester <from@peer.invalid>\r\n", 0), 0u) << text;
    // An empty line separates header and body. The stream gets the doubled dot and the final "."
    // just as a server would.
    const std::string end = "\r\n\r\none\r\n..two\r\n.\r\n";
    // Needed before the subtraction below, which would wrap around for a shorter text.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// ---------------------------------------------------------------------------
// Attachments
// ---------------------------------------------------------------------------

class SmtpAttachmentTest : public SmtpTest {
protected:
    void SetUp() override {
        SmtpTest::SetUp();
        // 1000 bytes, and 108 bytes: two Base64 lines that end exactly at a
        // line's end.
        first = WriteFile(L"first.bin", Pattern(1000, 1));
        // A Base64 line holds 54 bytes in 72 characters, so 108 bytes fill two lines with no
        // remainder.
        second = WriteFile(L"second.txt", Pattern(108, 2));
        // The blanks around the second name and the empty third one are for the client to deal
        // with: it should trim the one and drop the other, which leaves two files.
        files = {testsupport::ScratchFile(L"first.bin"), L"  " + testsupport::ScratchFile(L"second.txt") + L" ", L""};
    }

    // Each attachment the server decoded: "type|name" and its bytes.
    std::vector<std::pair<std::string, std::string>> Parts(const TMailRecorder& r) {
        std::vector<std::pair<std::string, std::string>> parts;
        for (const std::string& entry : r.Report("part")) {
            // The server reports "type|name|hex". Cutting at the last bar keeps type and name
            // together: "text/plain|a.txt|4865" gives "text/plain|a.txt" and "He".
            const std::size_t last = entry.rfind('|');
            parts.emplace_back(entry.substr(0, last), FromHex(entry.substr(last + 1)));
        }
        return parts;
    }

    std::string first, second;
    std::vector<std::wstring> files;
};

TEST_F(SmtpAttachmentTest, MultipartWithTwoAttachments) {
    TMailRecorder r("message");
    r.client->SetEmailFiles(files);
    EXPECT_EQ(r.client->EmailFiles().size(), 2u);
    std::vector<std::string> events;
    // Attachments are numbered from 0. The handler sees the type the client chose for the file and
    // may replace it; the server must then report the replacement for second.txt.
    r.client->OnAttachContentType = [&](TObject*, int number, std::wstring&, std::string& type) {
        events.push_back("type " + std::to_string(number) + " " + type);
        if (number == 1) type = "text/x-test";
    };
    r.client->OnAttachHeader = [&](TObject*, int number, const std::wstring&, std::vector<std::string>& lines) {
        // Lines added here come after the client's own fields of that part.
        lines.push_back("X-Attachment-Number: " + std::to_string(number));
    };
    r.client->SetMailMessage({"See the files."});
    const TSentMessage sent = Send(r);
    EXPECT_EQ(events, (std::vector<std::string>{"type 0 application/octet-stream", "type 1 text/plain"}));
    EXPECT_EQ(Parts(r), (std::vector<std::pair<std::string, std::string>>{
                                    {"application/octet-stream|first.bin", first}, {"text/x-test|second.txt", second}}));
    // The line end before a boundary belongs to the boundary.
    EXPECT_EQ(FromHex(r.Report("text").at(0)), "See the files.");
    const std::string boundary = r.client->Boundary();
    EXPECT_TRUE(std::regex_match(boundary, std::regex("= Multipart Boundary [0-9]{10}"))) << boundary;
    const std::vector<std::string>& lines = sent.lines;
    // Finds a complete line in the sent message. The result is an iterator, so the tests below can
    // compare the lines around it.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_NE(at("Content-Type: multipart/mixed;"), lines.end());
    EXPECT_NE(at("\tboundary=\"" + boundary + "\""), lines.end());
    const auto preamble = at("This is a multipart MIME message.");
    ASSERT_NE(preamble, lines.end());
    EXPECT_EQ(std::vector<std::string>(preamble, preamble + 6),
              (std::vector<std::string>{"This is a multipart MIME message.", "", "--" + boundary,
                                        "Content-Type: text/plain; charset=\"iso-8859-1\"",
                                        "Content-Transfer-Encoding: 7bit", ""}));
    const auto head = at("\tname=\"first.bin\"");
    ASSERT_NE(head, lines.end());
    // Starts two lines before the name, at the boundary, and ends with the empty line that closes
    // the part's header. The data therefore begins at head[6], a full Base64 line of 72
    // characters.
    EXPECT_EQ(std::vector<std::string>(head - 2, head + 6),
              (std::vector<std::string>{"--" + boundary, "Content-Type: application/octet-stream;",
                                        "\tname=\"first.bin\"", "Content-Transfer-Encoding: base64",
                                        "Content-Disposition: attachment;", "\tfilename=\"first.bin\"",
                                        "X-Attachment-Number: 0", ""}));
    EXPECT_EQ(head[6].size(), 72u);
    EXPECT_EQ(lines.back(), "--" + boundary + "--");
}

TEST_F(SmtpAttachmentTest, MissingFileIsRefused) {
    TMailRecorder r("message");
    const std::wstring missing = testsupport::ScratchFile(L"missing.bin");
    EXPECT_EQ(MessageOf<SmtpException>([&] { r.client->SetEmailFiles({files[0], missing}); }),
              L"File not found '" + missing + L"'");
    // The first file exists, yet it is not kept either: one missing file refuses the whole list.
    EXPECT_TRUE(r.client->EmailFiles().empty());
}

TEST_F(SmtpAttachmentTest, OpenEventsActions) {
    struct Case {
        const char* what;
        TSmtpBeforeOpenFileAction before;  // for the first file
        TSmtpAfterOpenFileAction after;    // for the first file
        std::string done;
        std::size_t parts;
    };
    // "Next" skips the first file and still sends the second, so one part arrives. "Abort" from
    // either event ends the mail with 426 and drops the connection.
    const std::vector<Case> cases = {
        {"none", smtpBeforeOpenFileNone, smtpAfterOpenFileNone, "mail 0", 2},
        {"before: next", smtpBeforeOpenFileNext, smtpAfterOpenFileNone, "mail 0", 1},
        {"after: next", smtpBeforeOpenFileNone, smtpAfterOpenFileNext, "mail 0", 1},
        {"before: abort", smtpBeforeOpenFileAbort, smtpAfterOpenFileNone, "mail 426", 0},
        {"after: abort", smtpBeforeOpenFileNone, smtpAfterOpenFileAbort, "mail 426", 0},
    };
    for (const Case& k : cases) {
        TMailRecorder r("message");
        r.client->SetEmailFiles(files);
        std::vector<std::string> seen;
        r.client->OnBeforeFileOpen = [&](TObject*, int idx, const std::wstring&, TSmtpBeforeOpenFileAction& a) {
            seen.push_back("before " + std::to_string(idx));
            if (idx == 0) a = k.before;
        };
        r.client->OnAfterFileOpen = [&](TObject*, int idx, const std::wstring&, Exception* e,
                                        TSmtpAfterOpenFileAction& a) {
            seen.push_back("after " + std::to_string(idx) + (e ? " failed" : ""));
            if (idx == 0) a = k.after;
        };
        // Send is not used here, because it expects the mail to succeed.
        for (const TStep& step : {kConnect, kHelo, kMail}) ASSERT_TRUE(r.Run(step)) << k.what;
        EXPECT_EQ(r.done.back(), k.done) << k.what;
        // After an abort the connection is gone, so there is no QUIT to wait for and no report to
        // compare.
        if (k.parts > 0) {
            ASSERT_TRUE(r.Run(kQuit));
            EXPECT_EQ(Parts(r).size(), k.parts) << k.what;
        } else {
            EXPECT_FALSE(r.client->Connected()) << k.what;
        }
        EXPECT_EQ(r.client->State(), smtpReady) << k.what;
        EXPECT_FALSE(seen.empty());
    }
}

// A file another handle holds open for writing.
struct THeldForWriting {
    HANDLE handle;
    // Shares reading and writing itself, so a conflict can come just from the mode the client
    // opens with. The file must already exist; otherwise the handle is invalid.
    explicit THeldForWriting(const std::wstring& name)
        : handle(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~THeldForWriting() { Release(); }
    void Release() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
        // Marks the handle as closed, since a handler may release it early and the destructor
        // calls this again.
        handle = INVALID_HANDLE_VALUE;
    }
};

TEST_F(SmtpAttachmentTest, ShareModesAgainstAFileHeldForWriting) {
    struct Case {
        const char* what;
        TSmtpShareMode share;
        bool handler;
        TSmtpAfterOpenFileAction onFailure;
        std::string done;
        std::vector<std::string> names;  // the attachments that arrive
    };
    // Windows refuses to open a file with writing denied while another handle has write access, so
    // the deny-write rows fail at first. With deny none both handles can exist side by side.
    const std::vector<Case> cases = {
        {"deny write, next", smtpShareDenyWrite, true, smtpAfterOpenFileNext, "mail 0", {"second.txt"}},
        {"deny write, retry once released", smtpShareDenyWrite, true, smtpAfterOpenFileRetry, "mail 0",
         {"first.bin", "second.txt"}},
        {"deny write, no handler", smtpShareDenyWrite, false, smtpAfterOpenFileNone, "mail 426", {}},
        {"deny none", smtpShareDenyNone, true, smtpAfterOpenFileNone, "mail 0", {"first.bin", "second.txt"}},
    };
    for (const Case& k : cases) {
        TMailRecorder r("message");
        r.client->SetEmailFiles(files);
        r.client->SetShareMode(k.share);
        THeldForWriting held(testsupport::ScratchFile(L"first.bin"));
        ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
        std::vector<std::string> failures;
        if (k.handler)
            r.client->OnAfterFileOpen = [&](TObject*, int idx, const std::wstring&, Exception* e,
                                            TSmtpAfterOpenFileAction& a) {
                // The event also comes after a successful open, with no exception; that is not a
                // failure to record.
                if (!e) return;
                failures.push_back(std::to_string(idx) + " " + testsupport::Narrow(e->Message()));
                a = k.onFailure;
                // Released within the handler, before the client tries again, so the second
                // attempt succeeds. That is why the retry row also expects a single failure.
                if (a == smtpAfterOpenFileRetry) held.Release();
            };
        for (const TStep& step : {kConnect, kHelo, kMail}) ASSERT_TRUE(r.Run(step)) << k.what;
        EXPECT_EQ(r.done.back(), k.done) << k.what;
        if (k.done == "mail 0") {
            ASSERT_TRUE(r.Run(kQuit));
            std::vector<std::string> names;
            // Leaves the file name of "application/octet-stream|first.bin".
            for (const auto& part : Parts(r)) names.push_back(part.first.substr(part.first.find('|') + 1));
            EXPECT_EQ(names, k.names) << k.what;
        }
        const bool denied = k.share == smtpShareDenyWrite;
        if (k.handler) {
            EXPECT_EQ(failures.size(), denied ? 1u : 0u) << k.what;
        }
        if (denied && !failures.empty()) {
            // The leading 0 is the index of the attachment, put there by the handler above.
            EXPECT_EQ(failures[0].rfind("0 Cannot open file", 0), 0u) << failures[0];
        }
        if (!k.handler) {
            // The failure went to the background handling, which aborted.
            ASSERT_EQ(r.bgErrors.size(), 1u) << k.what;
            EXPECT_EQ(r.bgErrors[0].rfind("Cannot open file", 0), 0u) << r.bgErrors[0];
        }
    }
}

// Needs no mail server, so it does not use the fixture and also runs without the peers.
TEST(SmtpFileStreams, CreateAndFree) {
    const std::wstring name = testsupport::ScratchFile(L"stream.bin");
    WriteFile(L"stream.bin", "abc");
    TFileStream* stream = CreateFileStream(name, fmOpenRead | fmShareDenyNone);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), 3);
    // Takes the pointer by reference and clears it, as the next check shows, so the caller is not
    // left with a dangling one.
    FreeFileStream(stream);
    EXPECT_EQ(stream, nullptr);
    FreeFileStream(stream);  // an empty reference: nothing happens
    EXPECT_EQ(stream, nullptr);
    const std::wstring missing = testsupport::ScratchFile(L"no such file.bin");
    // Just the beginning of the message is compared; what follows it is left open.
    EXPECT_EQ(MessageOf<EFOpenError>([&] { CreateFileStream(missing, fmOpenRead); }).rfind(L"Cannot open file", 0),
              0u);
}

}  // namespace
