// The drop-shadow window: the mask stretched with its border kept, the
// opaque and layered modes by the system's drop-shadow setting (set through
// the system facts), its place below its owner, its top-most flag, clicks
// passing through, no window while hidden, the layered refresh (recorded
// around the real UpdateLayeredWindow), and the handles it leaves (none).
// Also the screen-tip declarations.
#include "tests/foundation_hints/hintstest.h"

#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/popups/dxShadowWindow.h"
#include "ui/foundation/skins/dxSkinsCore.h"

#include "platform/rtl/binder.h"
#include "tests/support/dibprobe.h"
#include "tests/support/handlescheck.h"
#include "tests/support/startupchecks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hints_shadow_test {

using hintstest::FormFixture;
using hintstest::WithFacts;

// Drop shadows on and a true-colour screen, or drop shadows off.
void DropShadows(TSystemFactsScope& facts, bool on) {
    // Only this setting differs between on and off. The colour depth is 32 bits in both cases, so
    // it can never be the reason for an opaque shadow.
    facts.SetSystemParameter(SPI_GETDROPSHADOW, hintstest::BoolBytes(on));
    facts.SetScreenBitsPerPixel(32);
}

// The flags of each UpdateLayeredWindow call made while it is wrapped.
std::vector<DWORD> g_layeredUpdates;
// Filled in by the binder script when it wraps the function. It is global because the replacement
// is a plain function and can capture nothing.
FARPROC g_realUpdateLayeredWindow = nullptr;

// Stands in for the system function, so it needs the same parameters and calling convention. It
// notes the flags and passes the call on with the real result, so the shadow is still drawn.
BOOL WINAPI RecordingUpdateLayeredWindow(HWND window, HDC dest, POINT* position, SIZE* size, HDC source,
                                         POINT* sourcePoint, COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    g_layeredUpdates.push_back(flags);
    return reinterpret_cast<TUpdateLayeredWindowProc>(reinterpret_cast<void*>(g_realUpdateLayeredWindow))(
        window, dest, position, size, source, sourcePoint, key, blend, flags);
}

// The alpha bytes of a 32-bit bitmap, top row first.
struct TAlphas {
    int width = 0, height = 0;
    std::vector<int> values;
    // Row by row from the top, without a range check: in a bitmap 16 wide, (2, 8) is value 8 * 16
    // + 2 = 130.
    int At(int x, int y) const { return values[static_cast<std::size_t>(y * width + x)]; }
};

// Reads the bitmap into top-down order, so that the tests can use window coordinates. In a bitmap
// 16 high, row 0 comes from row 15 of the pixels; the shift by 24 leaves only the alpha byte.
TAlphas AlphasOf(TcxBitmap32& bitmap) {
    TAlphas result;
    result.width = bitmap.Width();
    result.height = bitmap.Height();
    TdxPixels pixels;
    // EXPECT and not ASSERT, because the function returns a value and ASSERT needs a void one.
    EXPECT_TRUE(bitmap.GetPixels(pixels));
    result.values.resize(pixels.size());
    // GetPixels gives the bottom row first.
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.values[static_cast<std::size_t>(y * result.width + x)] =
                static_cast<int>(pixels[static_cast<std::size_t>((result.height - 1 - y) * result.width + x)] >> 24);
    return result;
}

LONG ExStyle(HWND window) { return GetWindowLongW(window, GWL_EXSTYLE); }

// Every test program holds the mask (tests/common/test.rc), which its
// start-up checks; a module without it is named with what is missing.
TEST(ShadowMask, TheProgramHoldsItAndTheStartUpCheckNamesItWhereItIsMissing) {
    EXPECT_EQ(testsupport::MissingShadowMask(GetModuleHandleW(nullptr)), "");
    // kernel32.dll is loaded in every Windows process and holds no such mask, so it serves as the
    // module where it is missing.
    const std::string missing = testsupport::MissingShadowMask(GetModuleHandleW(L"kernel32.dll"));
    EXPECT_NE(missing.find("DXSHADOWMASK"), std::string::npos) << missing;
    EXPECT_NE(missing.find("tests/common/test.rc"), std::string::npos) << missing;
}

// Draws the mask at its own 16 x 16 size as the reference, then the same shadow at 100 x 60, and
// compares single alpha values. Neither drawing needs the shadow to be shown.
TEST(ShadowWindow, DrawShadowKeepsTheMasksFivePixelBorderUnstretched) {
    auto* shadow = new TdxCustomShadowWindow(nullptr);
    // The mask itself: drawn at its own size.
    shadow->SetBounds(0, 0, 16, 16);
    TcxBitmap32 maskBitmap(16, 16, true);
    shadow->DrawShadow(maskBitmap.GetcxCanvas());
    const TAlphas mask = AlphasOf(maskBitmap);
    // The mask has to vary towards its edge, or a border stretched by mistake would give the same
    // values.
    ASSERT_LT(mask.At(0, 8), mask.At(2, 8)) << "the mask's alpha falls off towards its edge";
    ASSERT_LT(mask.At(2, 8), mask.At(8, 8));

    shadow->SetBounds(0, 0, 100, 60);
    TcxBitmap32 bitmap(100, 60, true);
    shadow->DrawShadow(bitmap.GetcxCanvas());
    const TAlphas drawn = AlphasOf(bitmap);
    struct Case {
        // Near the right and bottom edges the distance to the edge counts: column 97 is 100 - 3
        // and matches 16 - 3 = 13, row 57 likewise matches 13. Points in the stretched middle are
        // compared with the mask's 8.
        int x, y, maskX, maskY;
    } cases[] = {
        {2, 30, 2, 8}, {97, 30, 13, 8}, {0, 30, 0, 8}, {4, 30, 4, 8}, {50, 2, 8, 2},
        {50, 57, 8, 13}, {1, 1, 1, 1}, {98, 58, 14, 14}, {50, 30, 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn.At(c.x, c.y), mask.At(c.maskX, c.maskY))
            << "(" << c.x << ", " << c.y << ") against the mask's (" << c.maskX << ", " << c.maskY << ")";
    TObject::Free(shadow);
}

using ShadowOnForm = FormFixture;

TEST_F(ShadowOnForm, WithoutDropShadowsANewShadowIsOpaqueDarkShadow) {
    // The first function sets the facts, the second runs while they hold. The shadow is created
    // inside, since it takes its mode from them at its creation.
    WithFacts([](TSystemFactsScope& facts) { DropShadows(facts, false); },
              [&] {
                  EXPECT_FALSE(TdxCustomShadowWindow::IsSystemDropShadowOn());
                  auto* shadow = new TdxCustomShadowWindow(form);
                  EXPECT_FALSE(shadow->Transparent());
                  shadow->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
                  shadow->ShowShadow();
                  // Lets the window paint before its pixels are captured.
                  PumpMessages();
                  EXPECT_EQ(ExStyle(shadow->Handle()) & WS_EX_LAYERED, 0);
                  const TWindowCapture capture = CaptureWindow(shadow->Handle());
                  // Opposite corners and the centre of the 40 x 30 window: the opaque shadow is
                  // one flat colour without a soft border.
                  for (TPoint p : {TPoint{0, 0}, TPoint{20, 15}, TPoint{39, 29}})
                      EXPECT_EQ(static_cast<COLORREF>(capture.Pixel(p.x, p.y)), SystemColor(COLOR_3DDKSHADOW))
                          << "(" << p.x << ", " << p.y << ")";
                  TObject::Free(shadow);
              });
}

TEST_F(ShadowOnForm, ALayeredShadowStaysLayeredUntilSetTransparent) {
    // Declared outside both fact scopes, because the shadow made with drop shadows on has to live
    // on after they are switched off.
    TdxCustomShadowWindow* layered = nullptr;
    WithFacts([](TSystemFactsScope& facts) { DropShadows(facts, true); },
              [&] {
                  ASSERT_TRUE(TdxCustomShadowWindow::CanUseLayeredShadow());
                  layered = new TdxCustomShadowWindow(form);
                  EXPECT_TRUE(layered->Transparent());
                  layered->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
                  layered->ShowShadow();
                  EXPECT_NE(ExStyle(layered->Handle()) & WS_EX_LAYERED, 0);
              });
    // An ASSERT inside the lambda leaves only the lambda, so the pointer is checked again before
    // it is used.
    ASSERT_NE(layered, nullptr);
    WithFacts([](TSystemFactsScope& facts) { DropShadows(facts, false); },
              [&] {
                  auto* opaque = new TdxCustomShadowWindow(form);
                  EXPECT_FALSE(opaque->Transparent());
                  EXPECT_TRUE(layered->Transparent());
                  EXPECT_NE(ExStyle(layered->Handle()) & WS_EX_LAYERED, 0);
                  // Asking for transparency looks at the system again: with drop shadows now off,
                  // true ends as false. Until this call the old mode stays.
                  layered->SetTransparent(true);
                  EXPECT_FALSE(layered->Transparent());
                  // The window style follows when the shadow is shown again, so the handle is
                  // fetched anew and not kept from before.
                  layered->ShowShadow();
                  EXPECT_EQ(ExStyle(layered->Handle()) & WS_EX_LAYERED, 0);
                  TObject::Free(opaque);
              });
    TObject::Free(layered);
}

TEST_F(ShadowOnForm, WithoutUpdateLayeredWindowTheShadowIsOpaque) {
    WithFacts([](TSystemFactsScope& facts) { DropShadows(facts, true); },
              [&] {
                  // The facts alone would allow a layered shadow; the function the script hides
                  // from the binder is the only obstacle.
                  TBinderScript script;
                  script.MakeMissing(L"user32.dll", "UpdateLayeredWindow");
                  EXPECT_FALSE(TdxCustomShadowWindow::CanUseLayeredShadow());
                  auto* shadow = new TdxCustomShadowWindow(form);
                  EXPECT_FALSE(shadow->Transparent());
                  TObject::Free(shadow);
              });
}

TEST_F(ShadowOnForm, ShowShadowPutsItNextToItsOwnerWithoutActivatingIt) {
    auto* shadow = new TdxCustomShadowWindow(form);
    shadow->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
    shadow->ShowShadow();
    PumpMessages();
    // Kept for the check after hiding, when the shadow no longer has a handle to ask for.
    const HWND window = shadow->Handle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), form->Handle());
    // Asked to go right below its owner, the owned popup ends next to it:
    // the system keeps an owned window above its owner.
    EXPECT_TRUE(GetWindow(form->Handle(), GW_HWNDNEXT) == window || GetWindow(window, GW_HWNDNEXT) == form->Handle())
        << "next below the owner: " << GetWindow(form->Handle(), GW_HWNDNEXT) << ", next below the shadow: "
        << GetWindow(window, GW_HWNDNEXT);
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    // WM_NCHITTEST takes screen coordinates. The point lies 5 pixels inside the shadow, and
    // HTTRANSPARENT hands the click to the window beneath.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(form->Left() + 10, form->Top() + 10)), HTTRANSPARENT);
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_DISABLED, 0);

    shadow->HideShadow();
    // Hiding destroys the window instead of only making it invisible, so the old handle is no
    // longer a window either.
    EXPECT_FALSE(shadow->HandleAllocated());
    EXPECT_FALSE(IsWindow(window));
    TObject::Free(shadow);
}

// The form is switched to top-most and back, so the second row also shows that a new shadow does
// not keep the flag of an earlier one.
TEST_F(ShadowOnForm, TheShadowOfATopMostOwnerIsTopMost) {
    struct Case {
        TFormStyle style;
        bool topMost;
    } cases[] = {{fsStayOnTop, true}, {fsNormal, false}};
    for (const Case& c : cases) {
        form->SetFormStyle(c.style);
        PumpMessages();
        // Makes sure the form itself has the expected flag before the shadow is compared with it.
        ASSERT_EQ((ExStyle(form->Handle()) & WS_EX_TOPMOST) != 0, c.topMost);
        auto* shadow = new TdxCustomShadowWindow(form);
        shadow->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
        shadow->ShowShadow();
        EXPECT_EQ((ExStyle(shadow->Handle()) & WS_EX_TOPMOST) != 0, c.topMost) << "owner top-most " << c.topMost;
        TObject::Free(shadow);
    }
}

TEST_F(ShadowOnForm, RefreshUpdatesALayeredShadowOnlyWhileItIsShown) {
    WithFacts([](TSystemFactsScope& facts) { DropShadows(facts, true); },
              [&] {
                  TBinderScript script;
                  // Wrapped before the shadow is created, so that no update can reach the system
                  // function unrecorded.
                  script.Wrap(L"user32.dll", "UpdateLayeredWindow",
                              reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RecordingUpdateLayeredWindow)), &g_realUpdateLayeredWindow);
                  g_layeredUpdates.clear();
                  auto* shadow = new TdxCustomShadowWindow(form);
                  ASSERT_TRUE(shadow->Transparent());
                  shadow->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
                  // Tried first without a handle and then with a handle that is still hidden;
                  // neither may draw.
                  shadow->Refresh();
                  shadow->HandleNeeded();
                  shadow->Refresh();
                  EXPECT_TRUE(g_layeredUpdates.empty()) << "a hidden shadow is not drawn";
                  shadow->ShowShadow();
                  // Showing makes exactly one update, with per-pixel alpha; a second one would
                  // make the list longer and fail.
                  EXPECT_EQ(g_layeredUpdates, std::vector<DWORD>{ULW_ALPHA});
                  g_layeredUpdates.clear();
                  // The list was emptied above, so the entry found here comes from Refresh alone.
                  shadow->Refresh();
                  EXPECT_EQ(g_layeredUpdates, std::vector<DWORD>{ULW_ALPHA});
                  shadow->HideShadow();
                  g_layeredUpdates.clear();
                  shadow->Refresh();
                  EXPECT_TRUE(g_layeredUpdates.empty());
                  TObject::Free(shadow);
              });
}

// Runs both modes, since the opaque and the layered shadow draw in different ways. The shadow
// object is made outside the counted function; its window comes and goes in every round.
TEST_F(ShadowOnForm, LeavesNoHandlesAfterAHundredShowAndHideCycles) {
    for (bool layered : {false, true}) {
        WithFacts([layered](TSystemFactsScope& facts) { DropShadows(facts, layered); },
                  [&] {
                      auto* shadow = new TdxCustomShadowWindow(form);
                      EXPECT_EQ(shadow->Transparent(), layered);
                      shadow->SetBounds(form->Left() + 5, form->Top() + 5, 40, 30);
                      EXPECT_EQ(testsupport::HandlesLeftBy([&] {
                                    shadow->ShowShadow();
                                    PumpMessages();
                                    shadow->HideShadow();
                                }),
                                0)
                          << "layered " << layered;
                      TObject::Free(shadow);
                  });
    }
}

// ---------------------------------------------------------------------------
// Screen-tip declarations
// ---------------------------------------------------------------------------

class THintSource : public TObject, public IdxBarHintSource {
public:
    // Both routes to an interface lead to the same lookup, so they cannot give different answers.
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    // -1 marks an object without reference counting. The source can therefore be a local variable
    // that no release will delete.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxBarHintSource::IID) {
            // The cast picks the interface part of the object, whose address differs from that of
            // the TObject part. A caller turns the untyped pointer straight back into
            // IdxBarHintSource, so it has to be this address.
            obj = static_cast<IdxBarHintSource*>(this);
            return true;
        }
        return TObject::GetInterface(iid, obj);
    }
    TBasicAction* GetAction() override { return nullptr; }
    TdxScreenTip* GetScreenTip() override { return nullptr; }
    void GetShortCut(std::wstring& text) override { text = L"Ctrl+S"; }
};

TEST(ScreenTipDeclarations, AHintSourceIsFoundByItsIdentifier) {
    // Pins the identifier to its literal value, so that changing it by accident fails here.
    EXPECT_TRUE(IdxBarHintSource::IID == TGUID("{1479340F-AA1B-4A8E-B136-87E3B5CA3D36}"));
    THintSource source;
    // Passed as a plain TObject, so the interface has to be found at run time through GetInterface
    // and not by the static type.
    IdxBarHintSource* found = Supports<IdxBarHintSource>(static_cast<TObject*>(&source));
    ASSERT_EQ(found, static_cast<IdxBarHintSource*>(&source));
    std::wstring text;
    found->GetShortCut(text);
    EXPECT_EQ(text, L"Ctrl+S");
    // An object without the interface gives null, which shows that the lookup above was not a
    // blind cast.
    TObject plain;
    EXPECT_EQ(Supports<IdxBarHintSource>(&plain), nullptr);
}

}  // namespace hints_shadow_test
