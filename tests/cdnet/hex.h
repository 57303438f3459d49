// Hexadecimal text of byte blocks, for comparing with published test values.
#pragma once

#include <string>
#include <string_view>

namespace cdnet_test {

// Lower-case hexadecimal digits of the bytes.
template <class Bytes>
std::string Hex(const Bytes& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (auto byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 15];
    }
    return text;
}

// The bytes written as hexadecimal digits (either case, no separators).
inline std::string Unhex(std::string_view digits) {
    auto value = [](char ch) {
        return ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
    };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes += static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1]));
    return bytes;
}

}  // namespace cdnet_test
