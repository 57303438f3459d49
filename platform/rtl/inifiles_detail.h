// Helpers of the INI stores that the INI files (inifiles.cpp) and the
// registry's INI file (registry.cpp) share. Not for use elsewhere.
#pragma once

#include <string>

class TStream;

namespace inifiles_detail {

// Decimal, or hexadecimal after "$" or "0x"; anything else is not an integer.
int IniStrToInt(const std::wstring& text, int defaultValue);
// The bytes of hexadecimal text, up to the first pair that is not one.
std::string HexToBytes(const std::wstring& text);
// The bytes of stream from its position to its end.
std::string RemainingBytes(TStream* stream);
// Writes bytes into stream at its position and leaves the position there.
int PutBytes(TStream* stream, const std::string& bytes);

}  // namespace inifiles_detail
