// The DES block cipher on single 64-bit blocks.
#pragma once

#include <array>
#include <cstdint>

using TDesBlock = std::array<std::uint8_t, 8>;

// Encrypts (or, with `encrypt` false, decrypts) one block under `key`. The
// lowest bit of each key byte (the parity bit) is ignored.
void DesBlock(const TDesBlock& input, TDesBlock& output, const TDesBlock& key, bool encrypt);
