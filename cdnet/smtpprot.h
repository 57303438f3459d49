// The mail client (unit SmtpProt): TCustomSmtpClient, an asynchronous SMTP
// client on a socket of unit NetWSocket and a hidden message window, and
// TSmtpCli, which sends the message text as a MIME body with file
// attachments.
//
// Every request starts and returns at once; its outcome arrives later
// through OnRequestDone (RqType, ErrorCode), posted to the client's own
// window, once per request. ErrorCode is 0 on success, else the failing
// reply's status (for instance 550), a Winsock error of the connection, 10004
// for a connection lost during a request, or 426 after Abort. The texts of
// the failure are in LastResponse and ErrorMessage.
//
// Server replies are read as hostile: a reply line longer than the
// 4096-byte receive buffer ends the connection (done with 10004), and the
// texts of smtptext.h read every reply within bounds.
//
// Threads: the client, its socket and its events belong to the thread that
// made it; events run from that thread's message loop.
#pragma once

#include "cdnet/netwndcontrol.h"
#include "cdnet/netwsocket.h"
#include "cdnet/smtptext.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TFileStream;
class TStream;

enum TSmtpState {
    smtpReady, smtpDnsLookup, smtpConnecting, smtpConnected, smtpInternalReady, smtpWaitingBanner,
    smtpWaitingResponse, smtpAbort
};
enum TSmtpRequest {
    smtpConnect, smtpHelo, smtpMailFrom, smtpVrfy, smtpRcptTo, smtpData, smtpQuit, smtpRset, smtpOpen, smtpMail,
    smtpEhlo, smtpAuth, smtpCustom
};
enum TSmtpAuthType {
    smtpAuthNone, smtpAuthPlain, smtpAuthLogin, smtpAuthCramMD5, smtpAuthCramSha1, smtpAuthNtlm, smtpAuthAutoSelect
};
enum TSmtpContentType { smtpHtml, smtpPlainText };
enum TSmtpDefaultEncoding { smtpEnc7bit, smtpEnc8bit, smtpEncQuotedPrintable, smtpEncBase64 };
enum TSmtpPriority {
    smtpPriorityNone, smtpPriorityHighest, smtpPriorityHigh, smtpPriorityNormal, smtpPriorityLow, smtpPriorityLowest
};
enum TSmtpSendMode { smtpToSocket, smtpToStream, smtpCopyToStream };
enum TSmtpShareMode { smtpShareCompat, smtpShareExclusive, smtpShareDenyWrite, smtpShareDenyRead, smtpShareDenyNone };
enum TSmtpRcptToErrorAction { srteAbort, srteRetry, srteIgnore };
enum TSmtpBeforeOpenFileAction { smtpBeforeOpenFileNone, smtpBeforeOpenFileNext, smtpBeforeOpenFileAbort };
enum TSmtpAfterOpenFileAction {
    smtpAfterOpenFileNone, smtpAfterOpenFileNext, smtpAfterOpenFileRetry, smtpAfterOpenFileAbort
};

// The file share mode of a TSmtpShareMode (0, 0x10, 0x20, 0x30, 0x40).
std::uint32_t SmtpShareModeFlags(TSmtpShareMode mode);

using TSmtpDisplay = std::function<void(TObject* sender, const std::string& msg)>;
using TSmtpRequestDone = std::function<void(TObject* sender, TSmtpRequest rqType, std::uint16_t errorCode)>;
// msgLine holds at most maxLen bytes when the handler returns (more is cut);
// more false ends the body and the line is not sent.
using TSmtpGetDataEvent =
    std::function<void(TObject* sender, int lineNum, std::string& msgLine, int maxLen, bool& more)>;
// msg may be changed; it holds at most size bytes afterwards (more is cut).
using TSmtpHeaderLineEvent = std::function<void(TObject* sender, std::string& msg, int size)>;
using TSmtpProcessHeaderEvent = std::function<void(TObject* sender, std::vector<std::string>& hdrLines)>;
using TSmtpRcptToErrorEvent =
    std::function<void(TObject* sender, std::uint16_t errorCode, int rcptNameIdx, TSmtpRcptToErrorAction& action)>;
using TSmtpAttachmentContentType =
    std::function<void(TObject* sender, int fileNumber, std::wstring& fileName, std::string& contentType)>;
using TSmtpAttachHeader = std::function<void(TObject* sender, int fileNumber, const std::wstring& fileName,
                                             std::vector<std::string>& hdrLines)>;
using TSmtpBeforeFileOpenEvent =
    std::function<void(TObject* sender, int idx, const std::wstring& fileName, TSmtpBeforeOpenFileAction& action)>;
// e is the exception of a failed open, nullptr when the file was opened.
using TSmtpAfterFileOpenEvent = std::function<void(TObject* sender, int idx, const std::wstring& fileName,
                                                   Exception* e, TSmtpAfterOpenFileAction& action)>;

class SmtpException : public ENetException {
public:
    using ENetException::ENetException;
};

class TCustomSmtpClient : public TNetWndControl {
    AE_CLASS(TCustomSmtpClient, TNetWndControl)
public:
    // The socket is made at once (MakeSocket); the window when first needed.
    explicit TCustomSmtpClient(TComponent* owner);
    ~TCustomSmtpClient() override;

    // A reply's continuation: what the request does next once the reply was
    // read (success or not is in the client's status).
    using TContinuation = void (TCustomSmtpClient::*)();

    // Virtual operations -----------------------------------------------------

    virtual void MakeSocket();
    virtual void NotifyDisplay(const std::string& msg);
    virtual void NotifyCommand(const std::string& msg);
    virtual void NotifyResponse(const std::string& msg);
    // Reports the request done with error, once per request: runs the next
    // step of a high-level request, or posts the request-done message.
    virtual void FinishRequest(std::uint16_t error);
    virtual void NotifyStateChange(TSmtpState newState);
    // The next body line (OnGetData); more false ends the body.
    virtual void FetchBodyLine(int lineNum, std::string& line, int maxLen, bool& more);
    virtual void NotifyHeaderLine(std::string& line, int size);
    virtual void NotifyHeaderList(std::vector<std::string>& lines);
    virtual void NotifyConnected(std::uint16_t error);
    virtual void NotifyClosed(std::uint16_t error);
    // Sends one command of request rq: the accepted codes (none: any code
    // below 500) and the continuation run once the reply has ended.
    virtual void SendCommandLine(TSmtpRequest rq, const std::string& command, const std::vector<int>& accepted,
                                 TContinuation next);
    // The next step of a high-level request.
    virtual void RunNextStep();
    // The handler of the posted request-done message: OnRequestDone.
    virtual void DeliverRequestDone(TSmtpRequest rqType, std::uint16_t error);
    virtual void Connect();
    virtual void Helo();
    virtual void Ehlo();
    virtual void Auth();
    virtual void Vrfy();
    virtual void MailFrom();
    virtual void RcptTo();
    virtual void Data();
    virtual void Quit();
    virtual void Rset();
    virtual void Abort();
    virtual void Open();
    virtual void Mail();
    virtual void SetContentType(TSmtpContentType value);

    // Overrides of the window control --------------------------------------

    int MessageSlotCount() override;
    void AllocateMessageSlots() override;
    void ReleaseMessageSlots() override;
    void HandleMessage(TMessage& msg) override;
    void AbortAfterException() override;

    // Properties -------------------------------------------------------------

    const std::string& Host() const { return host_; }
    void SetHost(const std::string& value) { host_ = value; }
    const std::string& LocalAddr() const { return localAddr_; }
    void SetLocalAddr(const std::string& value) { localAddr_ = value; }
    const std::string& Port() const { return port_; }
    void SetPort(const std::string& value) { port_ = value; }
    const std::string& SignOn() const { return signOn_; }
    void SetSignOn(const std::string& value) { signOn_ = value; }
    const std::string& Username() const { return username_; }
    void SetUsername(const std::string& value) { username_ = value; }
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& value) { password_ = value; }
    TSmtpAuthType AuthType() const { return authType_; }
    void SetAuthType(TSmtpAuthType value) { authType_ = value; }
    bool ConfirmReceipt() const { return confirmReceipt_; }
    void SetConfirmReceipt(bool value) { confirmReceipt_ = value; }
    const std::string& FromName() const { return fromName_; }
    void SetFromName(const std::string& value) { fromName_ = value; }
    const std::vector<std::string>& RcptName() const { return rcptName_; }
    void SetRcptName(const std::vector<std::string>& value) { rcptName_ = value; }
    const std::string& HdrFrom() const { return hdrFrom_; }
    void SetHdrFrom(const std::string& value) { hdrFrom_ = value; }
    const std::string& HdrTo() const { return hdrTo_; }
    void SetHdrTo(const std::string& value) { hdrTo_ = value; }
    const std::string& HdrCc() const { return hdrCc_; }
    void SetHdrCc(const std::string& value) { hdrCc_ = value; }
    const std::string& HdrReplyTo() const { return hdrReplyTo_; }
    void SetHdrReplyTo(const std::string& value) { hdrReplyTo_ = value; }
    const std::string& HdrReturnPath() const { return hdrReturnPath_; }
    void SetHdrReturnPath(const std::string& value) { hdrReturnPath_ = value; }
    const std::string& HdrSubject() const { return hdrSubject_; }
    void SetHdrSubject(const std::string& value) { hdrSubject_ = value; }
    const std::string& HdrSender() const { return hdrSender_; }
    void SetHdrSender(const std::string& value) { hdrSender_ = value; }
    TSmtpPriority HdrPriority() const { return hdrPriority_; }
    void SetHdrPriority(TSmtpPriority value) { hdrPriority_ = value; }
    TSmtpState State() const { return state_; }
    const std::string& CharSet() const { return charSet_; }
    void SetCharSet(const std::string& value) { charSet_ = value; }
    TSmtpSendMode SendMode() const { return sendMode_; }
    void SetSendMode(TSmtpSendMode value) { sendMode_ = value; }
    TSmtpDefaultEncoding DefaultEncoding() const { return defaultEncoding_; }
    void SetDefaultEncoding(TSmtpDefaultEncoding value) { defaultEncoding_ = value; }
    bool Allow8bitChars() const { return allow8bitChars_; }
    void SetAllow8bitChars(bool value) { allow8bitChars_ = value; }
    bool FoldHeaders() const { return foldHeaders_; }
    void SetFoldHeaders(bool value) { foldHeaders_ = value; }
    bool WrapMessageText() const { return wrapMessageText_; }
    void SetWrapMessageText(bool value) { wrapMessageText_ = value; }
    TSmtpContentType ContentType() const { return contentType_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    const std::string& LastResponse() const { return lastResponse_; }
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t value) { tag_ = value; }
    bool OwnHeaders() const { return ownHeaders_; }
    void SetOwnHeaders(bool value) { ownHeaders_ = value; }
    // The stream of smtpToStream and smtpCopyToStream (not owned).
    TStream* OutStream() const { return outStream_; }
    void SetOutStream(TStream* value) { outStream_ = value; }

    // The status of the last reply, the mechanisms the server announced.
    int StatusCode() const { return statusCode_; }
    const std::vector<std::string>& AuthTypesSupported() const { return authTypesSupported_; }
    // Whether the server answered EHLO.
    bool ESmtpSupported() const { return eSmtpSupported_; }
    NetWSocket::TWSocket* WSocket() const { return socket_; }
    bool Connected() const { return connected_; }
    UINT MsgRequestDone() const { return msgRequestDone_; }
    UINT MsgNextDataLine() const { return msgNextDataLine_; }

    // Events ---------------------------------------------------------------

    TSmtpDisplay OnDisplay;
    TSmtpDisplay OnCommand;
    TSmtpDisplay OnResponse;
    TSmtpGetDataEvent OnGetData;
    TSmtpHeaderLineEvent OnHeaderLine;
    TSmtpProcessHeaderEvent OnProcessHeader;
    TSmtpRcptToErrorEvent OnRcptToError;
    TSmtpRequestDone OnRequestDone;
    NetWSocket::TSessionConnected OnSessionConnected;
    NetWSocket::TSessionClosed OnSessionClosed;

protected:
    // The request types and steps of a high-level request, in their order.
    using TStepSet = std::uint32_t;
    static constexpr TStepSet StepBit(TSmtpRequest rq) { return TStepSet{1} << rq; }

    void CheckReady() const;
    void CheckConnected() const;
    void SetState(TSmtpState value);
    // Starts a low-level request: records its type (outside a high-level
    // request) and clears the done flag.
    void BeginRequest(TSmtpRequest rq);
    // Starts a high-level request of the steps.
    void StartHighLevel(TSmtpRequest rq, TStepSet steps);
    // Records a failure of the connection ("500 " + text) and its status.
    void SetConnectionFailure(const std::string& response);
    // The name HELO and EHLO send: SignOn or the local host name, blanks as
    // "_".
    std::string HelloName();
    // The bytes that go out: to the socket, the stream, or both.
    void WriteLine(const std::string& line, bool toSocket);
    // The data phase: the next header or body line, or the final ".".
    void SendNextDataLine();
    void StartDataPhase();
    // The header lines of the message (unless OwnHeaders) with the empty
    // line that ends them.
    void PrepareHeaderLines();
    // Posts one of the client's own messages to its window.
    void PostToSelf(const UINT& msg, WPARAM wParam, LPARAM lParam);
    bool DataToSocket() const { return sendMode_ != smtpToStream; }
    bool DataToStream() const { return sendMode_ != smtpToSocket && outStream_ != nullptr; }
    // Runs f, sending an escaping Exception to the background handling.
    template <class F>
    void Guarded(F&& f);

    // Reply handling
    void HandleSocketData();
    void ProcessLine(const std::string& line);
    void HandleBanner(const std::string& line);
    void HandleResponse(const std::string& line);
    void HandleDnsLookupDone(std::uint16_t error);
    void HandleSessionConnected(std::uint16_t error);
    void HandleSessionClosed(std::uint16_t error);
    void HandleDataSent();

    // Continuations
    void AfterEhlo();
    void AfterData354();
    void RcptNext();
    void AfterRcptReply();
    void AfterLoginUser();
    void AfterLoginPassword();
    void AfterCramChallenge();
    void AfterNtlmChallenge();
    void AfterAuthFinal();
    void StartAuthMechanism(TSmtpAuthType mechanism);
    // A reply of the authentication was refused: the next mechanism after a
    // 504 of an automatic choice, else done with the failure.
    void AuthStepFailed();
    // Done with a failure of our own making: status, texts and error 500.
    void FailWith500(const std::string& text);

    NetWSocket::TWSocket* socket_ = nullptr;
    TSmtpState state_ = smtpReady;
    TSmtpRequest requestType_ = smtpConnect;
    // The low-level operation in progress (inside a high-level request too).
    TSmtpRequest currentStep_ = smtpConnect;
    int statusCode_ = 0;
    std::uint16_t requestResult_ = 0;
    std::vector<int> okResponses_;
    TContinuation next_ = nullptr;
    bool requestDone_ = true;
    // From the start of a request until its done message is posted.
    bool requestActive_ = false;
    // A command was sent and its reply is awaited (the response handler).
    bool awaitingReply_ = false;
    bool firstStep_ = false;
    bool highLevel_ = false;
    // The steps left of the high-level request; whether its next step is due.
    TStepSet steps_ = 0;
    bool nextStepPending_ = false;
    std::uint16_t highLevelResult_ = 0;
    bool responseSaved_ = false;
    std::string lastResponseSave_;
    int statusCodeSave_ = 0;
    smtptext::TReplyBuffer receiveBuffer_;
    std::vector<std::string> authTypesSupported_;
    bool eSmtpSupported_ = false;
    bool connected_ = false;
    // An error the coming close of the socket reports (the banner refused).
    std::uint16_t closeError_ = 0;
    bool lineTooLong_ = false;
    // Recipients
    int rcptIndex_ = -1;
    // Authentication in progress and whether it was chosen automatically.
    TSmtpAuthType authMechanism_ = smtpAuthNone;
    bool authAuto_ = false;
    // Data phase
    std::vector<std::string> headerLines_;
    std::size_t headerIndex_ = 0;
    int bodyLineNum_ = 0;
    bool dataPhase_ = false;
    bool bodyEnded_ = false;
    UINT msgRequestDone_ = 0;
    UINT msgNextDataLine_ = 0;
    UINT msgSpare_ = 0;

    std::string host_;
    std::string localAddr_ = "0.0.0.0";
    std::string port_ = "smtp";
    std::string signOn_;
    std::string username_;
    std::string password_;
    TSmtpAuthType authType_ = smtpAuthNone;
    bool confirmReceipt_ = false;
    std::string fromName_;
    std::vector<std::string> rcptName_;
    std::string hdrFrom_, hdrTo_, hdrCc_, hdrReplyTo_, hdrReturnPath_, hdrSubject_, hdrSender_;
    TSmtpPriority hdrPriority_ = smtpPriorityNone;
    std::string charSet_ = "iso-8859-1";
    TSmtpSendMode sendMode_ = smtpToSocket;
    TSmtpDefaultEncoding defaultEncoding_ = smtpEnc7bit;
    bool allow8bitChars_ = true;
    bool foldHeaders_ = false;
    bool wrapMessageText_ = false;
    TSmtpContentType contentType_ = smtpPlainText;
    std::string contentTypeText_ = "text/plain";
    std::string errorMessage_;
    std::string lastResponse_;
    std::intptr_t tag_ = 0;
    bool ownHeaders_ = false;
    TStream* outStream_ = nullptr;
};

// The mail client with MIME bodies: the message text, the lines of
// OnGetData and the files of EmailFiles as attachments.
class TSmtpCli : public TCustomSmtpClient {
    AE_CLASS(TSmtpCli, TCustomSmtpClient)
public:
    explicit TSmtpCli(TComponent* owner);
    ~TSmtpCli() override;

    // Virtual operations added ----------------------------------------------

    virtual void NotifyAttachContentType(int fileNumber, std::wstring& fileName, std::string& contentType);
    virtual void NotifyAttachHeader(int fileNumber, const std::wstring& fileName, std::vector<std::string>& lines);
    // Decides the part encoding and, with attachments, the boundary; runs
    // before the header lines are made.
    virtual void StartMimeBody();
    // The next line of the message text; false when the text has ended.
    virtual bool NextTextLine(std::string& line);

    // Overrides ----------------------------------------------------------------

    void Data() override;
    void Abort() override;
    void FetchBodyLine(int lineNum, std::string& line, int maxLen, bool& more) override;
    void NotifyHeaderList(std::vector<std::string>& lines) override;

    // Properties -------------------------------------------------------------

    const std::vector<std::string>& MailMessage() const { return mailMessage_; }
    void SetMailMessage(const std::vector<std::string>& value) { mailMessage_ = value; }
    const std::vector<std::wstring>& EmailFiles() const { return emailFiles_; }
    // Keeps the trimmed names that are not empty; a missing file raises
    // SmtpException "File not found '<name>'" and changes nothing.
    void SetEmailFiles(const std::vector<std::wstring>& value);
    TSmtpShareMode ShareMode() const { return shareMode_; }
    void SetShareMode(TSmtpShareMode value) { shareMode_ = value; }
    // The encoding of the text part decided by StartMimeBody.
    TSmtpDefaultEncoding PartEncoding() const { return partEncoding_; }
    const std::string& Boundary() const { return boundary_; }

    // Events ---------------------------------------------------------------

    TSmtpAttachmentContentType OnAttachContentType;
    TSmtpAttachHeader OnAttachHeader;
    TSmtpBeforeFileOpenEvent OnBeforeFileOpen;
    TSmtpAfterFileOpenEvent OnAfterFileOpen;

private:
    enum class TBodyPhase { Preamble, Text, UserData, FileStart, FileData, Closing, Ended };

    // Opens the next attachment with its events; false when none is left.
    // Sets aborted_ when an event aborted the client.
    bool OpenNextFile();
    void CloseFile();
    void AddFileHeader();
    std::string HeaderFileName(const std::wstring& path);

    std::vector<std::string> mailMessage_;
    std::vector<std::wstring> emailFiles_;
    TSmtpShareMode shareMode_ = smtpShareDenyWrite;
    TSmtpDefaultEncoding partEncoding_ = smtpEnc7bit;
    std::string boundary_;
    std::string messageText_;
    int textPos_ = 1;
    std::size_t textLine_ = 0;
    TBodyPhase phase_ = TBodyPhase::Ended;
    std::vector<std::string> pending_;
    std::size_t pendingIndex_ = 0;
    int userLineNum_ = 0;
    int fileIndex_ = -1;
    TFileStream* file_ = nullptr;
    bool aborted_ = false;
};
