// The base of the internet units' exceptions.
#pragma once

#include <stdexcept>

// Raised by the internet units with a message meant for a person. It derives
// from std::runtime_error for now; once the class library's Exception exists,
// it derives from that instead, so the application's default handler shows it
// like any other error.
class ENetException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
