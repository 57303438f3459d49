// Unit Cddb: TCddb, the CD-database client component. It keeps the CD-drive
// list and the record of the current disc, computes the disc's identifier
// from its table of contents, and looks the disc up in the internet CD
// database over HTTP GET: a query, then a read of the chosen match, whose
// entry the entry parser turns into CDInfo. Progress and failures arrive only
// as status texts (OnStatusMessage), with State telling where the lookup is.
//
// Every lookup ends: a request still running RequestTimeBoundMs after it was
// sent, or whose reply passes ReplySizeBound bytes, is aborted and ends as an
// HTTP failure (State 16).
//
// The line session over LineSocket, the POST submission and the mail
// submission are wired to their handlers but never started by this program.
#pragma once

#include "cdnet/cddbproto.h"
#include "cdnet/cdtypes.h"

#include <cstdint>
#include <memory>
#include <string>

class THttpCli;
class TSmtpCli;
class TMemoryStream;
class TCddbWatch;
namespace WSocket {
class TWSocket;
}

// The CD-database server a client asks unless told otherwise: a public
// server that speaks the protocol over HTTP at the path "/~cddb/cddb.cgi"
// on port 80.
inline constexpr const char* CddbDefaultServer = "gnudb.gnudb.org";
inline constexpr const char* CddbDefaultPort = "80";
// The host and port of a server setting "host" or "host:port" (blanks
// around it ignored): the default port when it names none, the default
// server when it is blank.
void SplitCddbServer(const std::string& server, std::string& host, std::string& port);

// The submission addresses of the service (placeholders).
inline constexpr const char* CddbEmailSubmit = "cddb-submit@example.com";
inline constexpr const char* CddbEmailTestSubmit = "cddb-test@example.com";

class TCddb : public TCustomCddb {
    AE_CLASS(TCddb, TCustomCddb)
public:
    // Construction ------------------------------------------------------------

    // Creates and wires the owned connections and streams; when a CD
    // interface is available, enumerates the drives and reads the first
    // drive's table of contents (no disc id yet). Exceptions of the drive
    // routines pass through.
    explicit TCddb(TComponent* owner);
    // Frees the five owned objects.
    ~TCddb() override;

    // Drives ------------------------------------------------------------------

    // Re-enumerates the drives and reads drive index's table of contents
    // into CDInfo.TOC; true when it was read ("No CD in CD/DVD drive!" when
    // not). An index past the last drive gives false and changes nothing.
    // CDInfo.DiscId and the current drive are set whatever the read gave.
    // Without a CD interface: "No CD-ROM interface detected!" and false.
    bool SelectDrive(int index);
    bool ReselectDrive() override;
    // The current drive's letter, upper case; '\0' (with "No CD-ROM
    // interface detected!") without a CD interface.
    char CurrentDriveLetter();
    TCDInfo* GetCDInfo() { return &CDInfo; }

    // Lookups -----------------------------------------------------------------

    // Sends the query of CDInfo.TOC: 0 when sent, -1 otherwise.
    int QueryCD();
    // Sends the read of the chosen match (CDInfo.Category, CDInfo.DiscId):
    // 0 when sent, -1 otherwise.
    int ReadCDInfo();
    // Aborts the HTTP request when one runs (it then ends through
    // OnRequestDone as an HTTP failure); does nothing when none runs.
    void AbortRequest();

    // The request URLs QueryCD and ReadCDInfo send.
    std::string QueryUrl() const;
    std::string ReadUrl() const;

    // Handlers of the owned connections -----------------------------------------

    // The HTTP client's request done: an error gives State 16 and the
    // failure status, a reply is cut into lines for ProcessReplyLines.
    void CddbRequestDone(std::uint16_t errCode);
    // The mail client's request done: the next request of the chain, the
    // failure status, or "OK, submission has been sent." after the quit.
    void SmtpRequestDone(int rqType, std::uint16_t errorCode);

    // Properties ----------------------------------------------------------------

    bool InternalTOCRetrieve = false;
    TCDInterface CDInterface = cdiAutoDetect;
    TCDDriveList DriveList;
    std::wstring LocalCDDBPath = L".\\";
    std::wstring LocalCDDBDLLPath = L".\\LocalCDDB.dll";
    std::string ServerAddr, ServerAdditionalAddr = "/~cddb/cddb.cgi", ServerPort;
    std::string ServerLatitude, ServerLongitude, ServerDescription;
    TServerType ServerType = CDDBP;
    std::string MailServerAddress, MailServerPort;

    // The HTTP client's proxy settings.
    const std::string& ProxyAddress() const;
    void SetProxyAddress(const std::string& value);
    const std::string& ProxyPort() const;
    void SetProxyPort(const std::string& value);
    const std::string& ProxyUsername() const;
    void SetProxyUsername(const std::string& value);
    const std::string& ProxyPassword() const;
    void SetProxyPassword(const std::string& value);

    // The bounds of one request: milliseconds from sending to completion,
    // and reply body bytes (far above the largest legal entry).
    std::uint32_t RequestTimeBoundMs = 30000;
    std::int64_t ReplySizeBound = 4 * 1024 * 1024;

    // The owned objects -----------------------------------------------------------

    WSocket::TWSocket* LineSocket = nullptr;
    TSmtpCli* SmtpClient = nullptr;
    THttpCli* HttpClient = nullptr;
    std::unique_ptr<TMemoryStream> ReceiveStream;
    std::unique_ptr<TMemoryStream> SendStream;

private:
    // Starts a GET of url; false (State 16 and the failure status) when it
    // cannot start.
    bool StartGet(const std::string& url, const wchar_t* status, std::int32_t sentState);
    std::string HelloPart() const;
    void LineDataAvailable();

    TCddbWatch* watch_ = nullptr;
    std::int64_t replyBytes_ = 0;
};
