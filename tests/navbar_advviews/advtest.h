// What the tests of the Adv, task-pane and tool-box views share: named
// colours compared as the screen resolves them, the fills a view takes over
// from open styles, and a bar rendered into a 32-bit bitmap.
#pragma once

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "platform/graphics/graphics.h"
#include "tests/support/dibprobe.h"

#include <gtest/gtest.h>

#include <memory>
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

// The directions of the view's background, a group's background and its
// caption where the view fills them itself: each opaque.
struct TFillModes {
    TdxBarStyleGradientMode Background, GroupBackground, Caption;
};

inline void ExpectOwnFills(TdxNavBarViewInfo* v, TdxNavBarGroupViewInfo* g, const TFillModes& modes) {
    struct TLook {
        const char* Name;
        std::uint8_t Alpha1, Alpha2;
        TdxBarStyleGradientMode Mode, Expected;
    };
    for (const TLook& t : {TLook{"background", v->BgAlphaBlend(), v->BgAlphaBlend2(), v->BgGradientMode(),
                                 modes.Background},
                           TLook{"group background", g->BgAlphaBlend(), g->BgAlphaBlend2(), g->BgGradientMode(),
                                 modes.GroupBackground},
                           TLook{"caption", g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(), g->CaptionGradientMode(),
                                 modes.Caption}}) {
        EXPECT_EQ(t.Alpha1, 255) << t.Name;
        EXPECT_EQ(t.Alpha2, 255) << t.Name;
        EXPECT_EQ(t.Mode, t.Expected) << t.Name;
    }
}

// The bar painted into a 32-bit bitmap of its size.
inline std::unique_ptr<testsupport::TDib> Render(TdxNavBar* bar) {
    auto dib = std::make_unique<testsupport::TDib>(bar->Width(), bar->Height());
    bar->PaintTo(dib->DC(), 0, 0);
    return dib;
}

}  // namespace advtest
