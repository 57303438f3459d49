// The web colour names: the 140 colour keywords (with "lightgrey") and 28
// system-colour keywords, as TColor values. Needs no window or Win32 call
// (built natively), so that parsers of style texts can read colour names.
#pragma once

#include "platform/graphics/colors.h"

#include <string_view>

// The colour of a web colour name, found case-insensitively; false when the
// name is unknown (color is then left alone).
bool FindWebColor(std::string_view name, TColor& color);
// How many names the web-colour table holds.
int WebColorCount();
