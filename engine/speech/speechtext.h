// The text the synthesizer is given, made from what a user typed or pasted:
// UTF-8, with every character the synthesizer should not see replaced. Kept
// free of Win32 so that it is fuzzed natively.
//   - A lone surrogate (half of a pair) becomes U+FFFD.
//   - NUL (which would end the text early), the other control characters
//     except tab, line feed and carriage return, and DEL become spaces.
//   - A run of more than kMaxSpeechWord characters without a space is broken
//     by spaces into runs of that length: the synthesizer keeps a word in a
//     buffer of a few hundred bytes, and no word of a language is longer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxSpeechWord = 48;

std::string PlainSpeechText(std::u16string_view text);
