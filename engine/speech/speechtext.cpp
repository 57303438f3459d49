/*
 * Rewrites UTF-16 text in one pass, unit by unit, then encodes the result as UTF-8.
 */
#include "engine/speech/speechtext.h"

#include "platform/rtl/sysutils.h"

namespace {

bool IsSpeechSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

}  // namespace

std::string PlainSpeechText(std::u16string_view text) {
    std::wstring out;  // UTF-16 units, as the run-time library's texts
    out.reserve(text.size() + text.size() / 4);
    std::size_t run = 0;  // characters since the last space
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        const bool pair =
            c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (!pair && c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
        // Comes before the space test, so a replaced control character also ends the run.
        if ((c < 0x20 && !IsSpeechSpace(c)) || (c >= 0x7F && c < 0xA0)) c = u' ';
        if (IsSpeechSpace(c)) {
            run = 0;
        } else if (++run > kMaxSpeechWord) {
            // The 49th character goes after this space and starts the next run, hence 1.
            out += L' ';
            run = 1;
        }
        out += static_cast<wchar_t>(c);
        // Taking the low half here counts a pair once and keeps a space from splitting it.
        if (pair) out += static_cast<wchar_t>(text[++i]);
    }
    return UTF8Encode(out);
}
