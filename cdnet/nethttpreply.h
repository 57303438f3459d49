// The pieces of an HTTP reply that the client reads off the wire, kept apart
// from the client component so that they need no window or socket: the
// status line, header lines and their Content-Length, the cutting of received
// bytes into lines, and the decoder of chunked bodies.
//
// Everything here takes bytes as they came from the peer and trusts nothing:
// a malformed part is reported, never read past, and nothing grows without a
// bound the caller can see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The longest header line (without its LF) a reply may hold. A peer that
// sends more without ending the line sends a broken reply.
inline constexpr std::size_t HttpMaxHeaderLine = 64 * 1024;

// A reply's status line. Valid is false when the line does not begin
// "HTTP/1.0" or "HTTP/1.1" (the line is then no status line at all).
// HasStatus is false when it does, but lacks three digits starting at the
// first digit at or after its tenth character: the reply is malformed and
// StatusCode stays 0.
struct THttpStatusLine {
    bool Valid = false;
    bool HasStatus = false;
    std::string Version;       // "1.0" or "1.1"
    int StatusCode = 0;
    std::string ReasonPhrase;  // the text four characters after the first digit
};
THttpStatusLine ParseStatusLine(std::string_view line);

// Splits "name: value" into the name in lower case and the value after the
// colon and any blanks. False (and nothing set) for a line without a colon.
bool SplitHeaderLine(std::string_view line, std::string& lowerName, std::string& value);

// A Content-Length value, trimmed, as a signed 64-bit count: an optional
// sign and decimal digits. Anything else, a value below -1, or one too large
// for 64 bits gives -1 (unknown), so a count of missing bytes is never
// negative.
std::int64_t ParseContentLength(std::string_view value);

// The first line held in data[0, count): its length up to the LF (the CR
// before it excluded) in lineLength, and the bytes it takes with its LF in
// used. False when no LF is held yet.
bool FindLine(const char* data, std::size_t count, std::size_t& lineLength, std::size_t& used);

// The decoder of a chunked body ("size in hex, CR LF, data, CR LF", ending
// with a chunk of size 0). It keeps its state between pieces, so a size line
// or a chunk may be split across reads anywhere.
//
// States: 0 size digits, 1 rest of the size line, 2 chunk data, 3 end of
// the chunk data (up to its LF), 4 done. Extensions after the size and
// trailer lines are skipped unread; the body ends at the LF after the size-0
// chunk's data.
class THttpChunkDecoder {
public:
    enum TResult {
        crMore,      // every byte given was taken; more is needed
        crDone,      // the last chunk ended; bytes after it are untouched
        crTooLarge,  // a chunk size does not fit a signed 64-bit count
    };

    // Where a piece of chunk data goes, and where each chunk's size is told.
    struct TSink {
        virtual ~TSink() = default;
        virtual void ChunkSize(std::int64_t size) = 0;
        virtual void ChunkData(const char* data, std::size_t count) = 0;
    };

    void Reset();
    int State() const { return state_; }
    std::int64_t ChunkLength() const { return length_; }

    // Decodes data[0, count); used tells how many bytes were taken (all of
    // them unless the result is crDone). After crTooLarge the decoder stays
    // there and takes nothing more.
    TResult Feed(const char* data, std::size_t count, TSink& sink, std::size_t& used);

private:
    int state_ = 0;
    std::int64_t length_ = 0;
    std::int64_t passed_ = 0;
    bool tooLarge_ = false;
};

// "Sun, 06 Nov 1994 08:49:37": an RFC 1123 date without its zone, with
// English day and month names whatever the process's format settings.
// DayOfWeek is 1 (Sunday) to 7.
std::string Rfc1123DateText(int dayOfWeek, int year, int month, int day, int hour, int minute, int second);

// The document name of a request path: the path without its query; empty or
// ending in "/" gives "document.htm", otherwise its last segment (at most
// 255 characters).
std::string ExtractDocNameOf(std::string_view path);
