/*
 * Keeps a registry of HTTP content codings and, for one client, turns it into an Accept-Encoding
 * value and a chain of decoders for each reply. PrepareDecoders builds the chain, the client then
 * pushes body pieces through InputWriter, and CompleteDecoders ends them. FInputWriter is the head
 * of the chain and PassThroughWrite its tail, so with no decoders the body passes unchanged. The
 * header text is cached and rebuilt when FRecalcHeader is set.
 */
#include "cdnet/nethttpcontcod.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/rtl/scopeguard.h"

namespace {

constexpr std::string_view kCodingPrefix = "THttpContentCoding";

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and be trimmed
// as blanks.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// A quality as "0.###": at most three decimals, trailing zeros dropped, "."
// as the separator whatever the locale. A q-value runs from 0 to 1: a quality
// outside that range is written as the nearest end, and one that is not a
// number as 0.
std::string FormatQuality(float quality) {
    const double clamped = std::isnan(quality) ? 0.0 : std::clamp(static_cast<double>(quality), 0.0, 1.0);
    const long long thousandths = std::llround(clamped * 1000.0);
    std::string text = std::to_string(thousandths / 1000);
    if (int fraction = static_cast<int>(thousandths % 1000); fraction != 0) {
        std::string digits = std::to_string(fraction);
        // 0.05 is 50 thousandths: padding to "050" keeps the place value, and dropping the last
        // zero gives "0.05".
        digits.insert(0, 3 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// Writes count bytes, in pieces a stream call can take; a stream that takes
// less raises EWriteError, so no part of a body is lost unnoticed.
void WriteWhole(TStream& stream, const char* buffer, std::size_t count) {
    // A piece must fit the int that WriteBuffer takes; 3 GiB goes out as three pieces.
    constexpr std::size_t kMaxPiece = 1u << 30;
    while (count > 0) {
        const std::size_t piece = std::min(count, kMaxPiece);
        stream.WriteBuffer(buffer, static_cast<int>(piece));
        buffer += piece;
        count -= piece;
    }
}

}  // namespace

// A class named "THttpContentCodingGzip" gives "Gzip"; FindCoding ignores case, so it matches
// "gzip" in a reply.
std::string THttpContentCoding::GetCoding(const THttpContentCodingClass& self) {
    const std::string_view name = self.ClassName;
    if (name.substr(0, kCodingPrefix.size()) != kCodingPrefix)
        throw EHttpContentCodingException("GetCoding must be overriden in " + std::string(name));
    return std::string(name.substr(kCodingPrefix.size()));
}

THttpContentCoding::THttpContentCoding(THttpWriteProc outputWriter)
    : FOutputWriter(std::move(outputWriter)) {}

void THttpCCodIdentity::WriteData(const char* buffer, std::size_t count) {
    if (FOutputWriter) FOutputWriter(buffer, count);
}

void THttpCCodStar::WriteData(const char* buffer, std::size_t count) {
    if (FOutputWriter) FOutputWriter(buffer, count);
}

// Keeps a pointer to codingClass, which must outlive the list; ClassOf returns a static object.
// Duplicates are kept, and FindCoding lets the newest win.
void TContCodingsList::RegisterCoding(const THttpContentCodingClass& codingClass, float quality) {
    FItems.push_back({&codingClass, quality});
}

const THttpContentCodingClass* TContCodingsList::FindCoding(std::string_view name) const {
    for (auto item = FItems.rbegin(); item != FItems.rend(); ++item) {
        const THttpContentCodingClass& codingClass = *item->CodingClass;
        if (SameTextAscii(codingClass.GetCoding(codingClass), name)) return &codingClass;
    }
    return nullptr;
}

TContCodingsList& ContCodings() {
    // A local static is built on the first call, so code that registers codings during static
    // initialisation finds the list ready whatever the order of the source files.
    static TContCodingsList codings = [] {
        TContCodingsList list;
        list.RegisterCoding(ClassOf<THttpCCodIdentity>(), 0);
        list.RegisterCoding(ClassOf<THttpCCodStar>(), 0);
        return list;
    }();
    return codings;
}

void RegisterCoding(const THttpContentCodingClass& codingClass, float quality) {
    ContCodings().RegisterCoding(codingClass, quality);
}

const THttpContentCodingClass* FindCoding(std::string_view name) {
    return ContCodings().FindCoding(name);
}

THttpContCodHandler::THttpContCodHandler(TStream* const* rcvdStream,
                                         THttpWriteProc outputWriter,
                                         const TContCodingsList& codings)
    : FCodings(codings), FRcvdStream(rcvdStream), FOutputWriter(std::move(outputWriter)) {
    // The items are copied here. A coding registered later can still decode replies, since
    // PrepareDecoders asks the list itself, but it does not join this handler's Accept-Encoding.
    for (const TContCodingsItem& item : codings.Items())
        FCodingParams.push_back({item.CodingClass, true, item.Quality});
    FInputWriter = [this](const char* buffer, std::size_t count) { PassThroughWrite(buffer, count); };
}

void THttpContCodHandler::SetEnabled(bool value) {
    if (FEnabled == value) return;
    FEnabled = value;
    FRecalcHeader = true;
}

void THttpContCodHandler::SetUseQuality(bool value) {
    if (FUseQuality == value) return;
    FUseQuality = value;
    FRecalcHeader = true;
}

// The flag is raised when the reference is taken, not when an item changes: once
// AcceptEncodingText has run, call this again before the next change.
std::vector<THttpContCodItem>& THttpContCodHandler::CodingParams() {
    FRecalcHeader = true;
    return FCodingParams;
}

std::string THttpContCodHandler::AcceptEncodingText() {
    if (!FEnabled) return {};
    if (!FRecalcHeader) return FHeaderText;

    auto usable = [](const THttpContCodItem& item) {
        return item.Enabled && item.CodingClass->GetActive();
    };
    int usableCount = 0;
    for (const THttpContCodItem& item : FCodingParams)
        if (usable(item)) ++usableCount;
    // With fewer than two usable codings the plain form is used even if q-values are on. That form
    // skips items of quality 0, so "identity" and "*" as registered by default do not show in it.
    const bool withQuality = FUseQuality && usableCount >= 2;

    std::string text;
    for (const THttpContCodItem& item : FCodingParams) {
        if (!usable(item)) continue;
        const std::string coding = item.CodingClass->GetCoding(*item.CodingClass);
        if (withQuality) {
            if (!text.empty()) text += ", ";
            text += coding + ";q=" + FormatQuality(item.Quality);
        } else if (item.Quality > 0) {
            if (!text.empty()) text += ", ";
            text += coding;
        }
    }
    FHeaderText = text;
    FRecalcHeader = false;
    return FHeaderText;
}

bool THttpContCodHandler::PrepareDecoders(const std::string& contentEncoding) {
    FreeDecoders();
    if (!FEnabled || contentEncoding.empty()) return true;

    // An unknown coding, or a coding class that cannot be made: the body
    // stays undecoded, without the decoders made so far.
    TScopeGuard freeDecoders([this] { FreeDecoders(); });
    std::string_view rest = contentEncoding;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view name = TrimBlanks(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (name.empty()) continue;

        const THttpContentCodingClass* codingClass = FCodings.FindCoding(name);
        if (!codingClass) return false;
        // Each decoder gets the current head as its output and then becomes the head. For a value
        // listing A, then B, A writes to PassThroughWrite and B writes to A, so data enters at B
        // and the codings are undone in reverse order.
        FDecoders.push_back(codingClass->Create(FInputWriter));
        THttpContentCoding* decoder = FDecoders.back().get();
        FInputWriter = [decoder](const char* buffer, std::size_t count) {
            decoder->WriteData(buffer, count);
        };
    }
    freeDecoders.Dismiss();
    return true;
}

// Runs from the head of the chain to its tail, so what a decoder still writes out in Complete
// reaches a decoder not yet completed. The decoders live on until the next PrepareDecoders or the
// end of the handler.
void THttpContCodHandler::CompleteDecoders() {
    for (auto decoder = FDecoders.rbegin(); decoder != FDecoders.rend(); ++decoder)
        (*decoder)->Complete();
}

void THttpContCodHandler::PassThroughWrite(const char* buffer, std::size_t count) {
    if (FRcvdStream && *FRcvdStream) WriteWhole(**FRcvdStream, buffer, count);
    if (FOutputWriter) FOutputWriter(buffer, count);
}

// Resets FInputWriter first, since it may hold a raw pointer to a decoder that clear() destroys.
void THttpContCodHandler::FreeDecoders() {
    FInputWriter = [this](const char* buffer, std::size_t count) { PassThroughWrite(buffer, count); };
    FDecoders.clear();
}
