// What every fuzz target shares: a check that stops the run with a message
// when a property the target states does not hold (libFuzzer then keeps the
// input that broke it), and a reader of the fuzzer's bytes as parameters.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                                       \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, "" __VA_ARGS__);                                         \
            std::fprintf(stderr, "\n");                                                   \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

namespace fuzz {

// The fuzzer's bytes taken front to back as numbers; past the end every
// read gives 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t Word() { return std::uint16_t(Byte() | (Byte() << 8)); }
    std::uint32_t Long() { return std::uint32_t(Word()) | (std::uint32_t(Word()) << 16); }
    float Float() {
        const std::uint32_t bits = Long();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A number from Low to High.
    int Range(int Low, int High) { return Low + int(Long() % std::uint32_t(High - Low + 1)); }
    bool Flag() { return Byte() & 1; }
    // Up to Max bytes as text.
    std::string Text(std::size_t Max) {
        const std::size_t n = std::min<std::size_t>(Word() % (Max + 1), size_ - at_);
        std::string text(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return text;
    }
    // Everything not yet read.
    std::string_view Rest() {
        std::string_view rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return rest;
    }
    std::size_t Left() const { return size_ - at_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fuzz
