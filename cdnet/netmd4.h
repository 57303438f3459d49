// The MD4 digest.
#pragma once

#include "cdnet/netexception.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class MD4Exception : public ENetException {
public:
    using ENetException::ENetException;
};

using TMD4Digest = std::array<std::uint8_t, 16>;

// One MD4 computation. Md4ContextInit prepares it; Md4ContextFinal ends it and
// leaves it uninitialised.
struct TMD4Context {
    std::uint32_t BitCount[2];  // low and high halves of the message length in bits
    std::uint32_t State[4];
    std::uint8_t Buffer[64];
    std::size_t BufferCount;
    bool Initialized;
};

void Md4ContextInit(TMD4Context& context);
// Add `count` bytes. Raise MD4Exception "MD4 not initialized" on a context
// that Md4ContextInit has not prepared.
void Md4ContextUpdate(TMD4Context& context, const void* bytes, std::size_t count);
void Md4ContextUpdateString(TMD4Context& context, std::string_view text);
TMD4Digest Md4ContextFinal(TMD4Context& context);

// The MD4 digest of the text's bytes.
TMD4Digest Md4Digest(std::string_view text);
