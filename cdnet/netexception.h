// The base of the internet units' exceptions.
#pragma once

#include "platform/rtl/sysutils.h"

#include <string_view>

// Raised by the internet units with a message meant for a person. The units
// build their messages from byte texts (names off the wire, character-set
// names), taken as UTF-8; what() gives the same bytes back.
class ENetException : public Exception {
public:
    explicit ENetException(std::string_view message) : Exception(UTF8Decode(message)) {}
};
