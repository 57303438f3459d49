// What the tests of the Adv, task-pane and tool-box views share: named
// colours compared as the screen resolves them.
#pragma once

#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace advtest {

struct TNamedColor {
    const char* name;
    TColor actual, expected;
};

inline void ExpectColors(const std::vector<TNamedColor>& colors, const std::string& where) {
    for (const TNamedColor& c : colors)
        EXPECT_EQ(ColorToRGB(c.actual), ColorToRGB(c.expected)) << where << ": " << c.name;
}

}  // namespace advtest
