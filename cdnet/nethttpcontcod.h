// Content codings of HTTP bodies: the registry of known codings, and the
// handler that writes the client's Accept-Encoding value and runs a reply body
// through the decoders its Content-Encoding names.
#pragma once

#include "cdnet/netexception.h"
#include "platform/rtl/streams.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EHttpContentCodingException : public ENetException {
public:
    using ENetException::ENetException;
};

// Where a piece of body data goes next: a decoder, or the HTTP client.
using THttpWriteProc = std::function<void(const char* buffer, std::size_t count)>;

class THttpContentCoding;

// A class reference of a content coding: the class's name, its two class
// operations and its virtual constructor. ClassOf<T>() gives the one of T.
struct THttpContentCodingClass {
    const char* ClassName;
    bool (*GetActive)();
    std::string (*GetCoding)(const THttpContentCodingClass& self);
    std::unique_ptr<THttpContentCoding> (*Create)(THttpWriteProc outputWriter);
};

// A decoder of one content coding. Data comes in through WriteData and leaves,
// decoded, through the output writer given to the constructor.
//
// A coding class derives from it and declares `static constexpr const char*
// ClassName`; it may hide the class operations GetActive and GetCoding with
// its own static functions of the same signature.
class THttpContentCoding {
public:
    // Class operations. GetActive: whether the coding can be used (true).
    // GetCoding: the coding's name; by default the class name after the
    // prefix "THttpContentCoding". Raises EHttpContentCodingException when the
    // class name lacks that prefix.
    static bool GetActive() { return true; }
    static std::string GetCoding(const THttpContentCodingClass& self);

    explicit THttpContentCoding(THttpWriteProc outputWriter);
    virtual ~THttpContentCoding() = default;
    THttpContentCoding(const THttpContentCoding&) = delete;
    THttpContentCoding& operator=(const THttpContentCoding&) = delete;

    // The end of the data. Does nothing here.
    virtual void Complete() {}
    // One piece of encoded data.
    virtual void WriteData(const char* buffer, std::size_t count) = 0;

protected:
    THttpWriteProc FOutputWriter;
};

template <class T>
const THttpContentCodingClass& ClassOf() {
    static const THttpContentCodingClass codingClass{
        T::ClassName, &T::GetActive, &T::GetCoding,
        [](THttpWriteProc outputWriter) -> std::unique_ptr<THttpContentCoding> {
            return std::make_unique<T>(std::move(outputWriter));
        }};
    return codingClass;
}

// The coding "identity": data passes unchanged.
class THttpCCodIdentity : public THttpContentCoding {
public:
    static constexpr const char* ClassName = "THttpCCodIdentity";
    static std::string GetCoding(const THttpContentCodingClass&) { return "identity"; }
    using THttpContentCoding::THttpContentCoding;
    void WriteData(const char* buffer, std::size_t count) override;
};

// The coding "*" (any other coding): data passes unchanged.
class THttpCCodStar : public THttpContentCoding {
public:
    static constexpr const char* ClassName = "THttpCCodStar";
    static std::string GetCoding(const THttpContentCodingClass&) { return "*"; }
    using THttpContentCoding::THttpContentCoding;
    void WriteData(const char* buffer, std::size_t count) override;
};

struct TContCodingsItem {
    const THttpContentCodingClass* CodingClass;
    float Quality;
};

// A list of registered codings, in registration order.
class TContCodingsList {
public:
    void RegisterCoding(const THttpContentCodingClass& codingClass, float quality);
    // The class whose coding name equals `name`, ignoring case, searching from
    // the last registration; nullptr when there is none.
    const THttpContentCodingClass* FindCoding(std::string_view name) const;
    const std::vector<TContCodingsItem>& Items() const { return FItems; }

private:
    std::vector<TContCodingsItem> FItems;
};

// The process-wide registry, made on first use with "identity" and "*", both
// of quality 0.
TContCodingsList& ContCodings();
void RegisterCoding(const THttpContentCodingClass& codingClass, float quality);
const THttpContentCodingClass* FindCoding(std::string_view name);

// A registered coding as a handler uses it.
struct THttpContCodItem {
    const THttpContentCodingClass* CodingClass;
    bool Enabled;
    float Quality;
};

// The content-coding side of one HTTP client. Body data goes in through
// InputWriter(), runs through the decoders of the reply's Content-Encoding and
// reaches the receive stream (when the client has one) and then the output
// writer (the client's document-data event).
class THttpContCodHandler {
public:
    // `rcvdStream` points at the client's receive-stream field, which is read
    // at every write (it may change between requests) and may hold nullptr.
    // The handler takes one item per coding of `codings`, in their order, and
    // finds the decoders of a reply there; the list must outlive the handler.
    THttpContCodHandler(TStream* const* rcvdStream, THttpWriteProc outputWriter,
                        const TContCodingsList& codings = ContCodings());
    THttpContCodHandler(const THttpContCodHandler&) = delete;
    THttpContCodHandler& operator=(const THttpContCodHandler&) = delete;

    // Whether content coding is on (off at creation).
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Whether Accept-Encoding carries q-values (off at creation).
    bool UseQuality() const { return FUseQuality; }
    void SetUseQuality(bool value);
    // The handler's codings; taking them for change rebuilds the header text
    // at its next use.
    std::vector<THttpContCodItem>& CodingParams();
    const std::vector<THttpContCodItem>& CodingParams() const { return FCodingParams; }

    // The value of the Accept-Encoding line; empty means no line.
    std::string AcceptEncodingText();

    // Sets up the decoders for a reply's Content-Encoding value. The last
    // listed coding receives the data first. Returns false, and leaves the
    // body undecoded, when a coding is unknown.
    bool PrepareDecoders(const std::string& contentEncoding);
    // Ends the data: Complete on every decoder, the last made first.
    void CompleteDecoders();

    // Where the client writes each piece of body.
    const THttpWriteProc& InputWriter() const { return FInputWriter; }

private:
    void PassThroughWrite(const char* buffer, std::size_t count);
    void FreeDecoders();

    const TContCodingsList& FCodings;
    TStream* const* FRcvdStream;
    THttpWriteProc FInputWriter;
    THttpWriteProc FOutputWriter;
    std::vector<std::unique_ptr<THttpContentCoding>> FDecoders;
    std::vector<THttpContCodItem> FCodingParams;
    std::string FHeaderText;
    bool FRecalcHeader = true;
    bool FEnabled = false;
    bool FUseQuality = false;
};
