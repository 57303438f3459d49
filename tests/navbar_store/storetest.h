// What the store tests share: the navigation bar's units and the program's
// views started once for the program, and texts narrowed for messages.
#pragma once

#include "tests/support/navbartest.h"

#include <string>

namespace storetest {

inline const bool started = navbartest::AddUnitsAndProgramViews();

// Names and captions are ASCII here.
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace storetest
