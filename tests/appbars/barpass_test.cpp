// The main window's bars as a user meets them on the screen: the toolbar
// glyphs in the bars' image lists are in the form the system's alpha blend
// takes, so a disabled glyph is drawn as a faint grey picture of itself,
// whatever it shows, and an enabled Transport button is in colour where a
// disabled one is not; the menu bar's mark offers its quick customizing; and
// pictures of the window for review (saved beside the test program).
#include "tests/appbars/barsinfront.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/pngimage_graphic.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/fadewait.h"
#include "tests/support/realinput.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/graphics/cxBitmaps.h"

namespace barpass_test {

using namespace barsinfront;

class BarPassTest : public BarsInFrontTest {
protected:
    // The window made at a known place and size, shown and in front, the
    // bar layout as designed, the pointer away from the bars and every
    // change drawn.
    void MakeActive() {
        DeleteBarStore();
        Make(L"Velmora");
        form->SetBounds(20, 20, 1500, 700);
        BringToFront();
        PointerAway();
    }
    void PointerAway() {
        const TPoint away = form->EditorControl()->ClientToScreen(
            TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
        EXPECT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
        EXPECT_TRUE(testsupport::PumpUntilFadesEnd()) << "a hot button's fade did not end";
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
};

int Luminance(TColor c) {
    const COLORREF p = static_cast<COLORREF>(ColorToRGB(c));
    return (GetRValue(p) * 30 + GetGValue(p) * 59 + GetBValue(p) * 11) / 100;
}

int Chroma(TColor c) {
    const COLORREF p = static_cast<COLORREF>(ColorToRGB(c));
    const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// ---------------------------------------------------------------------------
// Glyphs
// ---------------------------------------------------------------------------

// Every picture of the bars' two image lists has its colours multiplied by
// its alpha, the form the system's alpha blend takes: no channel above its
// pixel's alpha. The glyphs' edges are partly transparent, so a picture
// kept as its file stores it (colour apart from alpha) shows here.
TEST_F(BarPassTest, TheToolbarGlyphsAreKeptWithTheirColoursMultipliedByTheirAlpha) {
    Make(L"Velmora");
    struct TList {
        const char* Name;
        TImageList* List;
        int Size;
    };
    for (const TList list : {TList{"small", bars().SmallImages(), 16}, TList{"large", bars().LargeImages(), 32}}) {
        SCOPED_TRACE(list.Name);
        ASSERT_NE(list.List, nullptr);
        ASSERT_GE(list.List->Count(), 50) << "a glyph for every toolbar command";
        int partly = 0;
        for (int i = 0; i < list.List->Count(); ++i) {
            TBitmap picture(list.Size, list.Size, pf32bit);
            QueryImageBitmaps(list.List->Handle(), i, nullptr, &picture);
            int above = 0;
            for (int y = 0; y < list.Size; ++y) {
                const auto* row = static_cast<const std::uint8_t*>(picture.ScanLine(y));
                for (int x = 0; x < list.Size; ++x) {
                    const std::uint8_t* p = row + 4 * x;
                    above += std::max({p[0], p[1], p[2]}) > p[3];
                    partly += p[3] > 0 && p[3] < 255;
                }
            }
            EXPECT_EQ(above, 0) << "picture " << i << ": pixels with a channel above their alpha";
        }
        EXPECT_GT(partly, 100) << "the glyphs' edges are partly transparent";
    }
}

// With no document most toolbar commands are disabled. Each disabled
// button's glyph, on the screen, is a faint grey picture of itself: the
// Office 2003 look fades it to a quarter over the toolbar's background, so
// no pixel of it is dark or coloured, and the picture still shows. (The
// pictograms drawn for the effect and selection commands came out as hard
// black and white shapes, with black pixels in every glyph.)
TEST_F(BarPassTest, EveryDisabledToolbarGlyphIsAFaintGreyPictureOfItself) {
    MakeActive();
    const HWND top = bars().Manager()->Bars()->GetDockControl(dsTop)->Handle();
    const TWindowCapture shot = CaptureScreenOf(top);
    RECT site{};
    GetWindowRect(top, &site);
    int checked = 0;
    for (const wchar_t* name : {L"File", L"Effect", L"Transport"}) {
        TdxBarItemLinks* links = bars().Bar(name)->ItemLinks();
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            if (link->Item()->Enabled() || link->Item()->ImageIndex() < 0 || !link->Control()) continue;
            SCOPED_TRACE(UTF8Encode(link->Caption()));
            const TRect image = link->Control()->ViewInfo()->ImageBounds();
            if (IsRectEmpty(&image)) continue;  // cut short: behind the toolbar's mark
            int darkest = 255, lightest = 0, chroma = 0;
            std::vector<int> shades;
            for (int y = image.top; y < image.bottom; ++y)
                for (int x = image.left; x < image.right; ++x) {
                    const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{x, y});
                    const TColor c = shot.Pixel(s.x - site.left, s.y - site.top);
                    shades.push_back(Luminance(c));
                    darkest = std::min(darkest, shades.back());
                    lightest = std::max(lightest, shades.back());
                    chroma = std::max(chroma, Chroma(c));
                }
            EXPECT_GE(darkest, 150) << "a dark pixel in a faded glyph";
            EXPECT_LE(chroma, 12) << "a coloured pixel in a faded glyph";
            const int shown = static_cast<int>(
                std::count_if(shades.begin(), shades.end(), [&](int l) { return l <= lightest - 12; }));
            EXPECT_GE(shown, 12) << "the picture does not show";
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
}

// The glyph of a toolbar button as the screen shows it: its pixels, and how
// many of them are clearly coloured (the toolbars' own background never is).
struct TShownGlyph {
    std::vector<TColor> Pixels;
    int Coloured = 0;
};

TShownGlyph ShownGlyph(TdxBarItemLink* link, const TWindowCapture& shot, const RECT& site) {
    TShownGlyph glyph;
    const TRect image = link->Control()->ViewInfo()->ImageBounds();
    for (int y = image.top; y < image.bottom; ++y)
        for (int x = image.left; x < image.right; ++x) {
            const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{x, y});
            glyph.Pixels.push_back(shot.Pixel(s.x - site.left, s.y - site.top));
            glyph.Coloured += Chroma(glyph.Pixels.back()) >= 64;
        }
    return glyph;
}

// The pixels of two pictures of one size that differ by more than a faint
// shade in some channel.
int DifferingPixels(const std::vector<TColor>& a, const std::vector<TColor>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const COLORREF p = static_cast<COLORREF>(ColorToRGB(a[i])), q = static_cast<COLORREF>(ColorToRGB(b[i]));
        differing += std::max({std::abs(GetRValue(p) - GetRValue(q)), std::abs(GetGValue(p) - GetGValue(q)),
                               std::abs(GetBValue(p) - GetBValue(q))}) > 48;
    }
    return differing;
}

// Every Transport button, disabled (no document) and enabled (a document
// with a selection, playing), as the screen shows it once the change is
// drawn: enabled, a good part of its glyph is in colour; disabled, none of
// it; and the two looks differ in a good part of the picture. (The glyphs
// were thin grey outlines, hardly changed by the fading: an enabled and a
// disabled Play looked alike.)
TEST_F(BarPassTest, EachTransportButtonIsInColourEnabledAndFadedDisabled) {
    MakeActive();
    const std::vector<std::wstring> captions{L"&Play", L"&Pause", L"&Stop", L"Play To End", L"L&oop Play"};
    std::vector<TdxBarItemLink*> links;
    for (const std::wstring& caption : captions) {
        links.push_back(Link(L"Transport", caption));
        ASSERT_NE(links.back(), nullptr);
    }
    const HWND top = bars().Manager()->Bars()->GetDockControl(dsTop)->Handle();
    const auto shown = [&](bool enabled) {
        std::vector<TShownGlyph> glyphs;
        EXPECT_TRUE(PumpUntil([&] {
            return std::all_of(links.begin(), links.end(), [&](TdxBarItemLink* link) {
                return link->Item()->Enabled() == enabled && link->Control() &&
                       !IsRectEmpty(&link->Control()->ViewInfo()->ImageBounds());
            });
        })) << "not every Transport button shown and " << (enabled ? "enabled" : "disabled");
        PointerAway();
        const TWindowCapture shot = CaptureScreenOf(top);
        RECT site{};
        GetWindowRect(top, &site);
        for (TdxBarItemLink* link : links) glyphs.push_back(ShownGlyph(link, shot, site));
        return glyphs;
    };
    const std::vector<TShownGlyph> disabled = shown(false);
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(441000, 44100, 220500);
    log.AnswerAlways(L"IAudioEditor2.PlayState", std::int64_t{1});  // playing
    form->ActionListUpdate();
    const std::vector<TShownGlyph> enabled = shown(true);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        SCOPED_TRACE(UTF8Encode(captions[i]));
        const int area = static_cast<int>(enabled[i].Pixels.size());
        ASSERT_GE(area, 16 * 16);
        ASSERT_EQ(disabled[i].Pixels.size(), enabled[i].Pixels.size());
        EXPECT_EQ(disabled[i].Coloured, 0) << "coloured pixels in the disabled glyph";
        EXPECT_GE(enabled[i].Coloured * 5, area) << "only " << enabled[i].Coloured << " of " << area
                                                 << " pixels of the enabled glyph are in colour";
        const int differing = DifferingPixels(disabled[i].Pixels, enabled[i].Pixels);
        EXPECT_GE(differing * 5, area) << "enabled and disabled differ in only " << differing << " of " << area
                                       << " pixels";
    }
}

// ---------------------------------------------------------------------------
// The menu bar's mark
// ---------------------------------------------------------------------------

// The menu bar allows quick customizing, as every bar does unless told
// otherwise, so it shows its mark; a real click on the mark opens the
// quick popup whose "Add or Remove Buttons" lists the eleven menus.
TEST_F(BarPassTest, TheMenuBarsMarkOpensAddOrRemoveButtonsWithTheElevenMenus) {
    MakeActive();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    EXPECT_TRUE(menuBar->AllowQuickCustomizing());
    // The menu bar takes customizing presses too: commands are dragged into
    // its menus while the Customize dialog is open.
    EXPECT_TRUE(menuBar->AllowCustomizing());
    TdxBarControl* window = dxBarToolbarWindow(menuBar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsMarkVisible());
    TRect mark{};
    window->GetMarkRect(mark);
    ASSERT_TRUE(ClickAt(ScreenOf(window, Centre(mark))));
    TdxBarDesignController* controller = dxBarDesignController();
    ASSERT_TRUE(PumpUntil([&] { return controller->QuickPopup != nullptr; })) << "the mark opens its popup";
    TdxBarItemLink* access = QuickAccessLinkOf(controller->QuickPopup);
    ASSERT_NE(access, nullptr) << "no Add or Remove Buttons";
    ASSERT_TRUE(PumpUntil([&] { return access->Control() != nullptr; }));
    ASSERT_TRUE(ClickAt(LinkCentre(access)));
    TdxBarItemLinks* entries = static_cast<TdxBarQuickAccessItem*>(access->Item())->ItemLinks();
    ASSERT_TRUE(PumpUntil([&] { return entries->BarControl() != nullptr; })) << "Add or Remove Buttons opens its menu";
    std::vector<std::wstring> menus;
    for (int i = 0; i < entries->Count(); ++i)
        if (auto* link = static_cast<TdxBarItemLink*>(entries->GetItem(i)->Data())) menus.push_back(link->Caption());
    EXPECT_EQ(menus, (std::vector<std::wstring>{L"&File", L"&Edit", L"&Effect", L"&Transport", L"&View",
                                                L"&Noise Reduction", L"&Analyze", L"&Bookmark", L"&Tools",
                                                L"&Options", L"&Help"}));
    controller->QuickPopup->HidePopup();
    EXPECT_TRUE(PumpUntil([&] { return controller->QuickPopup == nullptr; }));
}

// ---------------------------------------------------------------------------
// Pictures for review
// ---------------------------------------------------------------------------

// The window with no document (the toolbars' commands disabled) and with a
// document and a selection (enabled), saved beside the test program; each
// shows its toolbar glyphs: faint grey, or in their looks.
TEST_F(BarPassTest, PicturesOfTheWindowEmptyAndWithADocument) {
    MakeActive();
    CaptureForReview(L"appbars_pass_empty.png", true);
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(441000, 44100, 220500);
    form->ActionListUpdate();
    PointerAway();
    TdxBarItemLink* cut = Link(L"File", L"Cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->Item()->Enabled());
    CaptureForReview(L"appbars_pass_document.png", true);
}

}  // namespace barpass_test
