// The menu window: its placement against the monitor and its opener, the
// choice of the random animation, the window's styles and owner, the size of
// an empty menu, the fade-in seen from inside the window, its rows and
// separators, and a menu that frees itself with nothing left behind when it
// closes.
#include "../support/itemfixture.h"

#include "../support/dibprobe.h"
#include "../support/handlescheck.h"

#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace itemcontrol_test {

namespace {

// The placement cases work on these fixed bounds rather than on a real screen, so their results do
// not depend on the machine. The right and bottom edges are exclusive: a menu of width 150 that
// ends at 1024 starts at 874.
const TRect Monitor{0, 0, 1024, 768};

// A case gives the position as left, top, width and height, but its result as four edges, so the
// test adds the size back before it compares. The moved flags stand for a flip to the other side
// of the anchor or opener; a menu that is merely pushed inside or shortened keeps both false.
struct PlacementCase {
    const char* name;
    TdxBarSubMenuPlacement in;
    TRect expected;  // left, top, right, bottom
    bool movedX;
    bool movedY;
};

// With the defaults this describes a menu opened at a bare point, growing right and down. A
// non-zero ownerWidth makes the menu flip sideways past an opener of that width, and a non-zero
// ownerHeight makes it flip vertically past an opener of that height. left and top are the wished
// corner of the menu itself, also when it opens leftward or upward.
TdxBarSubMenuPlacement At(int left, int top, int width, int height, int ownerWidth = 0, int ownerHeight = 0,
                          bool toRight = true, bool downwards = true) {
    TdxBarSubMenuPlacement p;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    p.ownerWidth = ownerWidth;
    p.ownerHeight = ownerHeight;
    p.toRight = toRight;
    p.downwards = downwards;
    return p;
}

// Takes its argument by value, so it can wrap a call of At inside the table and return the changed
// copy.
TdxBarSubMenuPlacement Clipped(TdxBarSubMenuPlacement p) {
    p.canClipWidth = true;
    return p;
}

// A flip goes past the opener. A sub-menu at 1000 with width 150 and a row 200 wide lands at 1000
// - 200 - 150 = 650, its right edge on the row's left edge at 800. A drop-down at 700 with height
// 300 and an opener 20 high lands at 700 - 20 - 300 = 380. The leftward menu at -100 ends at 50,
// where its row starts, so it flips to 50 + 120 = 170.
TEST(SubMenuPlacement, FlipsAroundItsAnchorOrOpenerAndStaysOnTheMonitor) {
    // Where the menu fits on neither side, the larger room decides. The drop-down at 100 with
    // height 800 has 668 pixels below and 80 above its opener, so it stays and is cut to 668. The
    // drop-up at -100 with height 800 has its bottom at 700 and just 48 pixels below the opener,
    // so it keeps that bottom and loses the part above the monitor.
    const std::vector<PlacementCase> cases = {
        {"fits where it is", At(100, 100, 150, 200), {100, 100, 250, 300}, false, false},
        {"point near the right edge flips left", At(1000, 100, 150, 200), {850, 100, 1000, 300}, true, false},
        {"point near the right edge, no room left: pushed inside", At(1000, 100, 1010, 200),
         {14, 100, 1024, 300}, false, false},
        {"sub-menu of a row at the right edge opens left of the parent", At(1000, 100, 150, 200, 200),
         {650, 100, 800, 300}, true, false},
        {"sub-menu with more room right stays and is pushed inside", At(100, 100, 1000, 200, 90),
         {24, 100, 1024, 300}, false, false},
        {"drop-down near the bottom opens above its opener", At(10, 700, 150, 300, 0, 20),
         {10, 380, 160, 680}, false, true},
        {"drop-down with more room below becomes shorter", At(10, 100, 150, 800, 0, 20),
         {10, 100, 160, 768}, false, false},
        {"menu-bar entry at the bottom: jumps up by the entry's height", At(10, 740, 150, 100, 0, 20),
         {10, 620, 160, 720}, false, true},
        {"point near the bottom moves above the point", At(10, 700, 150, 300), {10, 400, 160, 700}, false, true},
        {"sub-menu row near the bottom: bottom at the monitor's", At(10, 700, 150, 300, 120),
         {10, 468, 160, 768}, false, false},
        {"taller than the monitor at a point: cut", At(10, 10, 150, 900), {10, 0, 160, 768}, false, false},
        {"point in the bottom-right corner flips left and up", At(1000, 700, 150, 300), {850, 400, 1000, 700},
         true, true},
        {"point left of the monitor: at its left edge", At(-50, 100, 150, 200), {0, 100, 150, 300}, false, false},
        {"point above the monitor: at its top edge", At(10, -50, 150, 200), {10, 0, 160, 200}, false, false},
        {"horizontal bar's button at the right edge: pushed inside", At(1000, 100, 150, 200, 0, 20),
         {874, 100, 1024, 300}, false, false},
        {"vertical bar's button at the right edge opens left of it", At(1000, 100, 150, 200, 30),
         {820, 100, 970, 300}, true, false},
        {"leftward sub-menu at the left edge flips right of its row", At(-100, 100, 150, 200, 120, 0, false),
         {170, 100, 320, 300}, true, false},
        {"leftward sub-menu with more room left: pushed inside", At(-10, 100, 600, 200, 400, 0, false),
         {0, 100, 600, 300}, false, false},
        {"rightward sub-menu left of the monitor: pushed inside, no flip", At(-100, 100, 150, 200, 120),
         {0, 100, 150, 300}, false, false},
        {"drop-up at the top edge with more room below flips below its opener",
         At(10, -100, 150, 200, 0, 20, true, false), {10, 120, 160, 320}, false, true},
        {"drop-up with more room above: shorter, its bottom at its opener",
         At(10, -100, 150, 800, 0, 20, true, false), {10, 0, 160, 700}, false, false},
        {"upward at a point, taller than the monitor: cut at the top edge", At(10, 10, 150, 900, 0, 0, true, false),
         {10, 0, 160, 768}, false, false},
        {"wider than the monitor, width that may be cut: cut at the right edge", Clipped(At(100, 100, 1100, 200)),
         {0, 100, 1024, 300}, false, false},
        {"wider than the monitor, width kept: passes the right edge", At(100, 100, 1100, 200),
         {0, 100, 1100, 300}, false, false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // dxBarPlaceSubMenu changes the structure it is given, so it works on a copy and the table
        // entry stays as written.
        TdxBarSubMenuPlacement p = c.in;
        dxBarPlaceSubMenu(Monitor, p);
        EXPECT_EQ(c.expected.left, p.left);
        EXPECT_EQ(c.expected.top, p.top);
        EXPECT_EQ(c.expected.right, p.left + p.width);
        EXPECT_EQ(c.expected.bottom, p.top + p.height);
        EXPECT_EQ(c.movedX, p.movedX);
        EXPECT_EQ(c.movedY, p.movedY);
    }
}

// The draws sit on both sides of the two borders: 32 still unfolds and 33 slides, 65 still slides
// and 66 fades. 0 and 99 are the ends of the tested range.
TEST(SubMenuPlacement, RandomAnimationThresholds) {
    const std::vector<std::pair<int, TdxBarMenuAnimations>> cases = {
        {0, maUnfold}, {32, maUnfold}, {33, maSlide}, {65, maSlide}, {66, maFade}, {99, maFade}};
    for (const auto& [r, expected] : cases) {
        SCOPED_TRACE(r);
        EXPECT_EQ(expected, dxBarResolveMenuAnimation(maRandom, r));
    }
    // A setting other than maRandom comes back unchanged whatever the draw: 99 would pick maFade
    // under maRandom, yet maUnfold stays maUnfold.
    EXPECT_EQ(maUnfold, dxBarResolveMenuAnimation(maUnfold, 99));
    EXPECT_EQ(maNone, dxBarResolveMenuAnimation(maNone, 0));
}

// A manager with an owner form, and menus made on it.
struct MenuFixture : Fixture {
    // The form needs its window before the menus get theirs, because a menu window is owned by the
    // form's window, which the style test reads back through GW_OWNER.
    MenuFixture() { form->HandleNeeded(); }
    // Makes a menu of type T with a list of links of its own. The links go into the fixture's
    // ownedLinks, so they outlive the menu; the menu itself must be ended by the test. No window
    // handle is asked for here, which leaves a test free to set MinWidth, the alignment or a
    // painter before the window is created and measured.
    template <class T = TdxBarSubMenuControl>
    T* NewMenu(int left, int top) {
        auto* menu = TCustomdxBarControl::Make<T>(manager);
        auto* links = new TdxBarInternalItemLinks(manager, menu);
        ownedLinks.emplace_back(links);
        menu->SetItemLinks(links);
        // Moves the menu and leaves its size as it is. The position is the wished one; the
        // placement may still shift it when the window is created.
        menu->SetBounds(left, top, menu->Width(), menu->Height());
        return menu;
    }
};

TEST(SubMenuWindow, StylesOwnerAndTheSizeOfAnEmptyMenu) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    menu->HandleNeeded();
    HWND wnd = menu->Handle();
    // The style is compared as a whole, so one bit more or fewer fails the test. The topmost bit
    // below is tested alone, which leaves the other extended bits free.
    EXPECT_EQ(0x86000000u, static_cast<DWORD>(GetWindowLongW(wnd, GWL_STYLE)));
    EXPECT_NE(0, GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(0x82Bu, static_cast<DWORD>(GetClassLongW(wnd, GCL_STYLE)));
    EXPECT_EQ(f.form->Handle(), GetWindow(wnd, GW_OWNER));
    TRect margins{};
    menu->GetItemsMargins(margins);
    TRect border{};
    menu->GetBorderSizes(true, border);
    // An empty menu still has a body: 100 pixels of width and the height of one text line, to
    // which margins and borders are added on both sides. With borders of 3 and no margins, for
    // example, the window would be 106 wide.
    EXPECT_EQ(100 + margins.left + margins.right + border.left + border.right, menu->Width());
    EXPECT_EQ(menu->CalcTextSize() + margins.top + margins.bottom + border.top + border.bottom, menu->Height());
    // This menu has its window but was not shown, so the test ends it with Free. Menus that were
    // shown are ended with CloseUp, which frees them as well, so a pointer to a menu must not be
    // used after either call.
    menu->Free();

    TdxBarSubMenuControl* wide = f.NewMenu(200, 150);
    // MinWidth counts for the whole window, borders included, since the window's full width is
    // compared with it. It has to be set before HandleNeeded, which measures the menu.
    wide->MinWidth = 333;
    wide->HandleNeeded();
    EXPECT_EQ(333, wide->Width());
    wide->Free();
}

TEST(SubMenuWindow, TheBorderIsOutsideTheClientAreaAndPaintedThere) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    menu->ShowWindowNoActivate();
    HWND wnd = menu->Handle();
    const int b = menu->GetPainter()->SubMenuGetContentMargin();
    // With a margin of zero the window and client rectangles would be the same, and the
    // comparisons below would hold without proving anything.
    ASSERT_GT(b, 0);
    TRect border{};
    menu->GetBorderSizes(true, border);
    EXPECT_TRUE(testsupport::SameRect(TRect{b, b, b, b}, border));
    RECT window{};
    GetWindowRect(wnd, &window);
    RECT client{};
    GetClientRect(wnd, &client);
    POINT origin{0, 0};
    // The client origin in screen coordinates shows where the client area begins inside the
    // window. GetClientRect alone cannot tell, because its left and top are zero by definition.
    ClientToScreen(wnd, &origin);
    EXPECT_EQ(window.left + b, origin.x);
    EXPECT_EQ(window.top + b, origin.y);
    const int w = window.right - window.left;
    const int h = window.bottom - window.top;
    EXPECT_EQ(w - 2 * b, client.right);
    EXPECT_EQ(h - 2 * b, client.bottom);
    EXPECT_TRUE(testsupport::SameRect(TRect{window.left + b, window.top + b, window.right - b, window.bottom - b},
                                      menu->GetTrackingRect()));

    // The whole window printed on red: the border's top row and left column
    // in the button face, its bottom and right edges raised, and inside it
    // the raised inner edge of the client frame.
    testsupport::TDib dib(w, h);
    // Red is none of the colours the probes expect with the usual system colours, so a pixel that
    // the window leaves unpainted fails its probe.
    TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
    const RECT all{0, 0, w, h};
    FillRect(dib.DC(), &all, red.Get());
    // Both flags are needed: the border is painted by the non-client part and the inner frame by
    // the client part. The bitmap then holds the whole window, with its origin at the window's
    // corner and not at the client's.
    SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
    struct Probe {
        int x, y, color;
    };
    // The face colour is probed at h - 2 and w - 2 because the last row and column already belong
    // to the raised outer edge. The inner frame starts b pixels in, so its far sides are at w - b
    // - 1 and h - b - 1.
    const std::vector<Probe> probes = {
        {0, 0, COLOR_BTNFACE},         {0, h - 2, COLOR_BTNFACE},         {w - 2, 0, COLOR_BTNFACE},
        {w - 1, h / 2, COLOR_3DDKSHADOW}, {w / 2, h - 1, COLOR_3DDKSHADOW}, {w - 1, h - 1, COLOR_3DDKSHADOW},
        {b, b, COLOR_BTNHIGHLIGHT},    {b, h / 2, COLOR_BTNHIGHLIGHT},    {w / 2, b, COLOR_BTNHIGHLIGHT},
        {w - b - 1, h / 2, COLOR_BTNSHADOW}, {w / 2, h - b - 1, COLOR_BTNSHADOW},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(testsupport::Is(dib.At(p.x, p.y), GetSysColor(p.color))) << "at " << p.x << ", " << p.y;
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A painter that draws whole bars itself.
class TWholeBarPainter : public TdxBarPainter {
    AE_CLASS(TWholeBarPainter, TdxBarPainter)
public:
    // This answer alone is enough for the menu to report a custom background, even though no
    // picture is set; the test asks once without the painter and once with it.
    bool BarPaintsNonClientArea() override { return true; }
};

TEST(SubMenuWindow, TheManagersMenuBackgroundIsTiledFromTheClientOrigin) {
    MenuFixture f;
    TdxBarSubMenuControl* plain = f.NewMenu(200, 150);
    EXPECT_FALSE(plain->HasCustomBackground());
    TObjectPtr<TWholeBarPainter> whole(new TWholeBarPainter());
    plain->SetOwnPainter(whole.get());
    EXPECT_TRUE(plain->HasCustomBackground()) << "a painter that draws whole bars";
    // The painter belongs to the holder in the test, not to the menu, so it is taken off the menu
    // before the menu goes. The other tests with a painter of their own do the same.
    plain->SetOwnPainter(nullptr);
    plain->Free();

    // Four different colours in a two by two tile make a shift by one pixel visible in either
    // direction: a client pixel shows tile[y % 2][x % 2], so (3, 2) must be green and (2, 3) blue.
    const COLORREF tile[2][2] = {{RGB(200, 0, 0), RGB(0, 160, 0)}, {RGB(0, 0, 220), RGB(230, 230, 0)}};
    TBitmap picture(2, 2, pf32bit);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) picture.Canvas()->SetPixels(x, y, static_cast<TColor>(tile[y][x]));
    f.manager->Backgrounds()->SetSubMenu(&picture);
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    EXPECT_TRUE(menu->HasCustomBackground());
    menu->ShowWindowNoActivate();
    HWND wnd = menu->Handle();
    const int b = menu->GetPainter()->SubMenuGetContentMargin();
    testsupport::TDib dib(menu->Width(), menu->Height());
    SendMessageW(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
    // Inside the client frame (two rings), every pixel shows the tile of its
    // client position.
    const TRect client = menu->ClientRect();
    // The two frame rings take client pixels 0 and 1 on the near sides and right - 1 and right - 2
    // on the far ones, so the probes run from 2 to right - 3. The bitmap holds the window with its
    // border, hence the added b, while the tile index uses the client position without it.
    for (const POINT p : {POINT{2, 2}, POINT{3, 2}, POINT{2, 3}, POINT{5, 4}, POINT{client.right / 2, client.bottom / 2},
                          POINT{client.right - 3, client.bottom - 3}})
        EXPECT_TRUE(testsupport::Is(dib.At(p.x + b, p.y + b), tile[p.y % 2][p.x % 2])) << "at " << p.x << ", " << p.y;
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    TBitmap none;
    f.manager->Backgrounds()->SetSubMenu(&none);
}

// A painter that draws its own menu background: magenta, recording whether
// it drew off screen.
class TOwnBackgroundPainter : public TdxBarPainter {
    AE_CLASS(TOwnBackgroundPainter, TdxBarPainter)
public:
    bool DrawsOwnBackground() override { return true; }
    // Ignores the menu's brush and colour and fills with magenta, a colour that can be told apart
    // from what the menu would draw by itself.
    void SubMenuFillBackground(TdxBarSubMenuControl*, TcxCanvas* canvas, const TRect& r, HBRUSH, TColor) override {
        // The comparison adds 1 when the target is a memory device context and 0 when the fill
        // goes straight to the window, so the counter proves that the drawing was buffered.
        memoryFills += GetObjectType(canvas->GetHandle()) == OBJ_MEMDC;
        TBrushHandle magenta(CreateSolidBrush(RGB(255, 0, 255)));
        FillRect(canvas->GetHandle(), &r, magenta.Get());
    }
    int memoryFills = 0;
};

TEST(SubMenuWindow, ARowOfAPainterWithItsOwnBackgroundIsRepaintedOffScreen) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    TObjectPtr<TOwnBackgroundPainter> painter(new TOwnBackgroundPainter());
    menu->SetOwnPainter(painter.get());
    menu->ItemLinks()->AddItem(f.NewItem(L"One"));
    TdxBarItemLink* second = menu->ItemLinks()->AddItem(f.NewItem(L"Two"));
    // Starting a group puts a separator band above the second row. That band is part of what the
    // repaint of the row has to restore.
    second->SetBeginGroup(true);
    menu->ShowWindowNoActivate();
    HWND wnd = menu->Handle();
    const TRect row = second->ItemRect();
    const int separator = menu->GetSeparatorSize();
    // The probe further down reads one pixel below the top of the band; a separator this high
    // guarantees that the pixel lies above the row and not in it.
    ASSERT_GT(separator, 2);
    // The band on screen is spoilt first; the repaint puts the painter's
    // background back above the row and the row over it, in one copy.
    TRect band = row;
    band.top -= separator;
    {
        // The inner block gives the device context back before the menu repaints itself.
        TWindowDC dc(wnd);
        FillRect(dc.Get(), &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // Showing the menu has already filled the background, so the counter starts again and what it
    // holds afterwards comes from the repaint alone.
    painter->memoryFills = 0;
    menu->RepaintItemControl(second->Control());
    EXPECT_GT(painter->memoryFills, 0);
    // The bitmap reaches from the client origin to the far corner of the band, so pixels can be
    // read at their client coordinates without an offset.
    testsupport::TDib dib(band.right, band.bottom);
    {
        TWindowDC dc(wnd);
        BitBlt(dib.DC(), 0, 0, band.right, band.bottom, dc.Get(), 0, 0, SRCCOPY);
    }
    const int midX = (row.left + row.right) / 2;
    // Magenta in the separator shows that the repaint covers the band above the row too. The next
    // check looks near the row's right end, where leftover black would mean that the row itself
    // was not restored.
    EXPECT_TRUE(testsupport::Is(dib.At(midX, band.top + 1), RGB(255, 0, 255)));
    EXPECT_FALSE(testsupport::Is(dib.At(row.right - 3, (row.top + row.bottom) / 2), RGB(0, 0, 0)));
    menu->SetOwnPainter(nullptr);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuWindow, PopupAlignmentMovesTheAnchorByTheMeasuredWidth) {
    MenuFixture f;
    for (const auto& [alignment, name] : std::vector<std::pair<TPopupAlignment, const char*>>{
             {paLeft, "left"}, {paRight, "right"}, {paCenter, "centre"}}) {
        SCOPED_TRACE(name);
        TdxBarSubMenuControl* menu = f.NewMenu(500, 300);
        menu->PopupAlignment = alignment;
        menu->HandleNeeded();
        const int w = menu->Width();
        ASSERT_GT(w, 100);
        // The position 500 is the anchor, and the measured width decides where the menu starts.
        // For a width of 120 that gives 500, 380 and 440 for left, right and centre. The top does
        // not depend on the alignment.
        const int expected = alignment == paLeft ? 500 : alignment == paRight ? 500 - w : 500 - w / 2;
        EXPECT_EQ(expected, menu->Left());
        EXPECT_EQ(300, menu->Top());
        menu->Free();
    }
}

// A menu that asks for another size once it is placed.
class TCorrectingMenu : public TdxBarSubMenuControl {
    AE_CLASS(TCorrectingMenu, TdxBarSubMenuControl)
public:
    using TdxBarSubMenuControl::TdxBarSubMenuControl;
    // Returning true tells the placement to take the size from corrected, and the counter shows
    // how often it asked.
    bool GetCorrectedSize(TSize& size) override {
        ++asked;
        size = corrected;
        return true;
    }
    TSize corrected{};
    int asked = 0;
};

// Say the monitor ends at 1920 and the menu is 110 wide. The anchor is 1870, and the first pass
// flips the menu to 1760. A width of 40 fits there, so the menu stays and movedX is true. A width
// of 300 would end at 2060, so it flips again to 1460, and two flips give movedX false.
TEST(SubMenuWindow, TheSecondPlacementPassTakesTheCorrectedSizeAndCombinesTheMoves) {
    MenuFixture f;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    const int right = info.rcMonitor.right;
    const int anchor = right - 50;
    struct Case {
        const char* name;
        int correctedWidth;
        bool movedX;
    };
    // The first pass flips the menu to the left of the anchor. A narrower
    // size fits where it landed; a wider one flips again, which undoes the
    // first move.
    for (const Case& c : std::vector<Case>{{"narrower: stays", 40, true}, {"wider: flips again", 300, false}}) {
        SCOPED_TRACE(c.name);
        auto* menu = f.NewMenu<TCorrectingMenu>(0, 0);
        menu->HandleNeeded();
        const int w = menu->CalcSize().cx;
        // The anchor is 50 pixels from the right edge; a menu no wider than that would fit and the
        // first pass would not flip it.
        ASSERT_GT(w, 50);
        menu->corrected = TSize{c.correctedWidth, 60};
        // Creating the window may have asked for a size already, so the count starts again just
        // before the call under test.
        menu->asked = 0;
        menu->SetBounds(anchor, 100, menu->Width(), menu->Height());
        bool movedX = false;
        // Starts with the opposite of the expected result, so the check fails if SetPosition does
        // not write the flag.
        bool movedY = true;
        menu->SetPosition(TSize{0, 0}, movedX, movedY);
        EXPECT_EQ(1, menu->asked) << "the second pass does not ask again";
        EXPECT_EQ(c.movedX, movedX);
        EXPECT_FALSE(movedY);
        EXPECT_EQ(c.correctedWidth, menu->Width());
        EXPECT_EQ(60, menu->Height());
        const int firstLeft = anchor - w;
        EXPECT_EQ(c.correctedWidth <= right - firstLeft ? firstLeft : firstLeft - c.correctedWidth, menu->Left());
        menu->Free();
    }
}

// A kind of menu whose width the placement may cut.
class TClippingMenu : public TdxBarSubMenuControl {
    AE_CLASS(TClippingMenu, TdxBarSubMenuControl)
public:
    using TdxBarSubMenuControl::TdxBarSubMenuControl;
    // Answers from a field, so the same class serves for both kinds of menu. The field must be set
    // before HandleNeeded, since the menu is placed while its window is created.
    bool CanClipWidth() override { return clips; }
    bool clips = true;
};

// A menu wider than the monitor is pushed to its left edge; only a kind of
// menu that allows it is cut at the right edge, any other keeps its width.
TEST(SubMenuWindow, OnlyAMenuThatAllowsItIsCutAtTheMonitorsRightEdge) {
    MenuFixture f;
    // Asks for the monitor at the very point where the menus are opened, so the expected edges are
    // those of the monitor the placement uses, also on a machine with several.
    const TRect monitor = dxBarMonitorBoundsAt(TPoint{200, 150});
    // On a monitor 1920 wide this is 2040. Both menus then start at the monitor's left edge; the
    // one that may be cut ends up 1920 wide, the other stays 2040 and passes the right edge.
    const int wide = monitor.right - monitor.left + 120;
    for (const bool clips : {true, false}) {
        SCOPED_TRACE(clips ? "may be cut" : "keeps its width");
        auto* menu = f.NewMenu<TClippingMenu>(200, 150);
        menu->clips = clips;
        menu->MinWidth = wide;
        menu->HandleNeeded();
        EXPECT_EQ(monitor.left, menu->Left());
        EXPECT_EQ(clips ? monitor.right - monitor.left : wide, menu->Width());
        menu->Free();
    }
}

// Records the extended style the window has while it paints.
std::vector<LONG> paintStyles;
// The procedure that RecordingProc passes messages on to. A window procedure gets no context of
// the test's own, so this and the recorded styles are kept at file level.
WNDPROC previousProc = nullptr;
LRESULT CALLBACK RecordingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The style is read before the message is passed on, so the value is the one in force when
    // painting begins.
    if (msg == WM_PAINT) paintStyles.push_back(GetWindowLongW(wnd, GWL_EXSTYLE));
    return CallWindowProcW(previousProc, wnd, msg, wParam, lParam);
}

TEST(SubMenuWindow, FadesInAsALayeredWindowAndShowsPlainlyForTheThreadAnimations) {
    MenuFixture f;
    f.manager->SetMenuAnimations(maFade);
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    menu->HandleNeeded();
    HWND wnd = menu->Handle();
    const LONG before = GetWindowLongW(wnd, GWL_EXSTYLE);
    paintStyles.clear();
    // The procedure is replaced after the window exists and before it is shown, because the paint
    // of interest happens during ShowWindowNoActivate. The earlier style is saved first for the
    // comparison afterwards.
    previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    menu->ShowWindowNoActivate();
    EXPECT_EQ(maFade, menu->MenuAnimations());
    // No messages are pumped by the test, so a recorded paint must have happened inside the call
    // that shows the menu. The layered bit has to be there at the first paint and gone again when
    // the call returns.
    ASSERT_FALSE(paintStyles.empty());
    EXPECT_NE(0, paintStyles.front() & WS_EX_LAYERED);
    EXPECT_EQ(before, GetWindowLongW(wnd, GWL_EXSTYLE));
    EXPECT_TRUE(IsWindowVisible(wnd));
    // Puts the menu's own procedure back before the window is closed, so its closing messages no
    // longer pass through the recorder.
    SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    menu->CloseUp(dxBarCloseUpWithoutChoice);

    f.manager->SetMenuAnimations(maUnfold);
    TdxBarSubMenuControl* plain = f.NewMenu(200, 150);
    // The second half covers an animation that does not use a layered window: the menu reports
    // maUnfold, is visible when the call returns and has no layered bit left.
    plain->ShowAnimation = true;
    plain->ShowWindowNoActivate();
    EXPECT_EQ(maUnfold, plain->MenuAnimations());
    EXPECT_TRUE(IsWindowVisible(plain->Handle()));
    EXPECT_EQ(0, GetWindowLongW(plain->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    plain->CloseUp(dxBarCloseUpWithoutChoice);
}

// Kept at file level so that the lambda given to dxBarSetMenuRandomSource needs no capture; the
// test changes the value between menus.
int injectedRandom = 0;

TEST(SubMenuWindow, TheRandomAnimationDrawsFromTheInjectedSource) {
    MenuFixture f;
    f.manager->SetMenuAnimations(maRandom);
    dxBarSetMenuRandomSource([] { return injectedRandom; });
    // The random source is shared beyond this test, so the guard takes it back on leaving the
    // scope by whatever path. Declared after the fixture, it runs before the fixture is destroyed.
    const TScopeGuard reset([] { dxBarSetMenuRandomSource(nullptr); });
    // The draws lie well inside the three ranges; the exact borders are the concern of
    // RandomAnimationThresholds. Here the point is that a menu being shown really asks the
    // injected source.
    for (const auto& [r, expected] : std::vector<std::pair<int, TdxBarMenuAnimations>>{{10, maUnfold}, {50, maSlide}, {80, maFade}}) {
        SCOPED_TRACE(r);
        injectedRandom = r;
        TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
        menu->ShowWindowNoActivate();
        EXPECT_EQ(expected, menu->MenuAnimations());
        EXPECT_TRUE(IsWindowVisible(menu->Handle()));
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

TEST(SubMenuWindow, RowsAndSeparatorsFollowTheLinks) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    std::vector<TdxBarItemLink*> links;
    for (const wchar_t* caption : {L"One", L"Two", L"Three", L"Four"})
        links.push_back(menu->ItemLinks()->AddItem(f.NewItem(caption)));
    // Groups begin at the third and fourth rows, so separator 0 lies between Two and Three and
    // separator 1 between Three and Four. That is why separator i is compared with links[2 + i]
    // below it and links[1 + i] above it.
    links[2]->SetBeginGroup(true);
    links[3]->SetBeginGroup(true);
    menu->ShowWindowNoActivate();
    // Brings the row rectangles and separators up to date before they are read.
    menu->UpdateLayout();
    TCustomdxBarControlViewInfo* info = menu->BarViewInfo();
    ASSERT_EQ(2, info->CountSeparators());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TRect band{};
        TdxBarSeparatorKind kind{};
        info->GetSeparator(i, band, kind);
        const TRect& row = links[2 + i]->ItemRect();
        EXPECT_EQ(skHorizontal, kind);
        // A band ends exactly where its row begins and has the full separator height, and it must
        // not reach up into the row before it. Together the three checks rule out overlaps.
        EXPECT_EQ(row.top, band.bottom);
        EXPECT_EQ(menu->GetSeparatorSize(), band.bottom - band.top);
        EXPECT_GE(band.top, links[1 + i]->ItemRect().bottom);
    }
    // The rows fill the menu between its borders.
    TRect margins{};
    menu->GetItemsMargins(margins);
    EXPECT_EQ(menu->ClientRect().bottom - margins.bottom, links[3]->ItemRect().bottom);
    // The glyph column is the icon area the menu measured: a text line for
    // small entries.
    EXPECT_EQ(menu->GetPainter()->GetSubMenuItemHeight(menu), menu->GetIconAreaWidth());
    EXPECT_GT(menu->GetIconAreaWidth(), 0);
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// A menu that shows its expand mark's size (the mark itself comes with the
// recent-use input).
class TMetricsMenu : public TdxBarSubMenuControl {
    AE_CLASS(TMetricsMenu, TdxBarSubMenuControl)
public:
    using TdxBarSubMenuControl::TdxBarSubMenuControl;
    // Gives the test a view of a measurement that the base class keeps in a member.
    int MarkExtent() const { return markExtent_; }
};

// The text height and digit height of font, measured apart from the window.
struct FontMeasure {
    int textHeight = 0;
    int digitHeight = 0;
};
// Measures on the screen's device context, so the expected numbers do not come from the menu's
// canvas. The font must be selected before the two measuring calls, and the old one goes back
// before the context is released.
FontMeasure Measure(TFont* font) {
    FontMeasure m;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE digit{};
    GetTextExtentPoint32W(dc, L"0", 1, &digit);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    m.textHeight = metrics.tmHeight;
    m.digitHeight = digit.cy;
    return m;
}

// A painter whose menu text is a fixed height.
class TFixedTextPainter : public TdxBarPainter {
    AE_CLASS(TFixedTextPainter, TdxBarPainter)
public:
    // Ignores the canvas, so a menu that shows 31 must have taken its text height from the painter
    // and not from the font.
    int SubMenuGetTextHeight(TcxCanvas*) override { return 31; }
};

TEST(SubMenuWindow, MetricsFollowTheFontAndThePainter) {
    MenuFixture f;
    auto* menu = f.NewMenu<TMetricsMenu>(100, 100);
    menu->HandleNeeded();
    TdxBarPainter* painter = menu->GetPainter();
    // Two sizes one after the other on the same menu show that the measurements are taken anew and
    // not kept from the first font.
    for (const int size : {8, 20}) {
        SCOPED_TRACE(size);
        // A new font reaches the window's canvas and its measurements.
        menu->Font()->SetSize(size);
        const FontMeasure m = Measure(menu->Font());
        EXPECT_EQ(m.textHeight + 6, menu->TextHeight());
        // Integer division comes first, so the result moves in steps of three: a text height of 19
        // gives 19 / 4 = 4, times 3 plus 1 is 13, and 16 gives 13 too.
        EXPECT_EQ(menu->TextHeight() / 4 * 3 + 1, menu->MarkExtent());
        int arrowHeight = m.digitHeight + 1;
        // When the arrow for this height would have an odd size, the height is worked out again
        // from that size: an arrow of 5 makes the height 2 * 5 + 4 = 14. The checks below require
        // the size for the final height to be even.
        if (painter->CalcMenuArrowSize(arrowHeight) % 2 != 0) arrowHeight = 2 * painter->CalcMenuArrowSize(arrowHeight) + 4;
        EXPECT_EQ(arrowHeight, menu->MenuArrowHeight());
        EXPECT_EQ(0, menu->GetScrollArrowSize() % 2) << "even arrows";
        EXPECT_EQ(painter->CalcMenuArrowSize(arrowHeight), menu->GetScrollArrowSize());
    }
    // The text height is the painter's menu text height.
    TObjectPtr<TFixedTextPainter> fixed(new TFixedTextPainter());
    menu->SetOwnPainter(fixed.get());
    // The font itself has not changed, but the message makes the menu measure again, now with the
    // new painter.
    menu->Perform(CM_FONTCHANGED);
    EXPECT_EQ(31, menu->TextHeight());
    // The painter's height is taken as it is, without the 6 pixels added above for the font: 31 /
    // 4 = 7, times 3 plus 1 is 22.
    EXPECT_EQ(31 / 4 * 3 + 1, menu->MarkExtent());
    menu->SetOwnPainter(nullptr);
    menu->Free();
}

TEST(SubMenuWindow, LargeRowsAreTwiceOrTwoAndAHalfTextLinesHigh) {
    MenuFixture f;
    struct Case {
        const char* name;
        TdxBarMenuItemSize size;
        bool descriptions;
        double factor;
    };
    // Descriptions make a row higher just for large entries. With a text height of 20 the four
    // rows are 20, 20, 40 and 50 pixels high.
    for (const Case& c : std::vector<Case>{{"normal", misNormal, false, 1.0},
                                           {"normal with descriptions", misNormal, true, 1.0},
                                           {"large", misLarge, false, 2.0},
                                           {"large with descriptions", misLarge, true, 2.5}}) {
        SCOPED_TRACE(c.name);
        TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
        menu->ItemLinks()->ItemOptions()->SetSize(c.size);
        menu->ItemLinks()->ItemOptions()->SetShowDescriptions(c.descriptions);
        TdxBarItemLink* link = menu->ItemLinks()->AddItem(f.NewItem(L"Entry"));
        menu->ShowWindowNoActivate();
        menu->UpdateLayout();
        const int text = menu->TextHeight();
        ASSERT_GT(text, 0);
        // With the factor 2.5 an odd text height gives a half, 19 giving 47.5 for example, so the
        // expected value goes through Round rather than being cut by the cast. The next check ties
        // this height to the row as it is laid out.
        EXPECT_EQ(static_cast<int>(Round(text * c.factor)), menu->GetControlTextSize(link->Control()));
        EXPECT_EQ(menu->GetControlTextSize(link->Control()), link->ItemRect().bottom - link->ItemRect().top);
        menu->CloseUp(dxBarCloseUpWithoutChoice);
    }
}

// The window's client area printed into a bitmap (below).
void PrintMenu(TdxBarSubMenuControl* menu, const testsupport::TDib& dib);

// A bar window with an edit font of its own.
class TEditFontBar : public TTestBar {
    AE_CLASS(TEditFontBar, TTestBar)
public:
    using TTestBar::TTestBar;
    // Returns the address of this bar's own font, so the test can tell by pointer that the menu
    // took its edit font from the parent and not an equal one from elsewhere.
    TFont* GetEditFont() override { return &editFont; }
    TFont editFont;
};

TEST(SubMenuWindow, FontsAndBackgroundComeFromTheParentBarElseAPopupMenuWithItsOwnElseTheManager) {
    MenuFixture f;
    const int managers = f.manager->Font()->Size();
    // The popup menu gets size 15 to differ from the manager. If the manager already had that
    // size, the case could not tell the two apart.
    ASSERT_NE(managers, 15);
    TBitmap picture;
    picture.SetSize(8, 8);
    struct Case {
        const char* name;
        bool parentBar;
        bool popupOwnFont;   // a popup menu shows the links, with a font of its own
        bool popupNoFont;    // a popup menu shows the links, with the manager's font
        bool popupPicture;   // the popup menu has a background picture
        int fontSize;  // 0: the manager's
        const char* editFont;  // "manager", "parent", "popup"
        bool popupBackground;
    } const cases[] = {
        {"alone", false, false, false, false, 0, "manager", false},
        {"opened from a bar", true, false, false, false, 11, "parent", false},
        {"a popup menu with its own font", false, true, false, false, 15, "popup", false},
        {"a popup menu with the manager's font", false, false, true, false, 0, "manager", false},
        {"a popup menu with a background picture", false, false, true, true, 0, "manager", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdxBarPopupMenu* popup = nullptr;
        TEditFontBar* parent = nullptr;
        TdxBarSubMenuControl* menu = nullptr;
        if (c.popupOwnFont || c.popupNoFont) {
            // The popup menu is made with the form as its owner and is not freed in the loop.
            popup = new TdxBarPopupMenu(f.form.get());
            popup->SetBarManager(f.manager);
            if (c.popupOwnFont) popup->Font()->SetSize(15);
            if (c.popupPicture) popup->SetBackgroundBitmap(&picture);
            // Checks the starting point of the case: setting a size gives the popup menu a font of
            // its own, while a background picture alone does not.
            ASSERT_EQ(popup->UseOwnFont(), c.popupOwnFont);
            // Here the links of the popup menu create the window, so the menu can find its font
            // and picture through them. The other cases build the menu with NewMenu and have no
            // popup menu behind it.
            popup->ItemLinks()->CreateBarControl();
            menu = dynamic_cast<TdxBarSubMenuControl*>(popup->ItemLinks()->BarControl());
            ASSERT_NE(menu, nullptr);
        } else {
            menu = f.NewMenu(100, 100);
            if (c.parentBar) {
                parent = TCustomdxBarControl::Make<TEditFontBar>(f.manager);
                parent->Font()->SetSize(11);
                // Links the menu to the bar that opened it. This happens before HandleNeeded, and
                // the parent's font size of 11 is set earlier still.
                parent->SetChildBar(menu);
            }
        }
        menu->HandleNeeded();
        EXPECT_EQ(menu->Font()->Size(), c.fontSize ? c.fontSize : managers);
        // The condition picks one arm and leaves the others unevaluated, so parent and popup are
        // followed just in the cases that created them.
        TFont* editFont = std::string(c.editFont) == "parent"  ? &parent->editFont
                          : std::string(c.editFont) == "popup" ? popup->EditFont()
                                                               : f.manager->EditFont();
        EXPECT_EQ(menu->GetEditFont(), editFont);
        EXPECT_EQ(menu->GetBackgroundBitmap(),
                  c.popupBackground ? popup->BackgroundBitmap() : f.manager->Backgrounds()->SubMenu());
        // A window made by the links is also ended through them, while one from NewMenu is freed
        // directly. The parent bar goes last, after the menu it opened.
        if (popup)
            popup->ItemLinks()->FreeBarControl();
        else
            menu->Free();
        if (parent) parent->Free();
    }
}

TEST(SubMenuPainting, OnlyTheLastShownRowIsTheLastOfItsRow) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    for (const wchar_t* caption : {L"One", L"Two", L"Three"}) menu->ItemLinks()->AddItem(f.NewItem(caption));
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    testsupport::TDib dib(menu->Width(), menu->Height());
    // The menu is printed first and the rows' LastInRow flags are read afterwards, so the check
    // sees them as they stand after a paint.
    PrintMenu(menu, dib);
    std::vector<bool> last;
    for (int i = 0; i < 3; ++i) last.push_back(menu->ItemLinks()->GetItem(i)->Control()->LastInRow);
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// The window's client area printed into a bitmap of the window's size.
void PrintMenu(TdxBarSubMenuControl* menu, const testsupport::TDib& dib) {
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib.DC()), PRF_NONCLIENT | PRF_CLIENT);
}

TEST(SubMenuPainting, AGroupsSeparatorIsAnEtchedLineInTheMiddleOfItsBand) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    menu->ItemLinks()->AddItem(f.NewItem(L"One"));
    TdxBarItemLink* second = menu->ItemLinks()->AddItem(f.NewItem(L"Two"));
    second->SetBeginGroup(true);
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    ASSERT_EQ(1, menu->BarViewInfo()->CountSeparators());
    TRect band{};
    TdxBarSeparatorKind kind{};
    menu->BarViewInfo()->GetSeparator(0, band, kind);
    // The rows probed below count on this height: an etched line of two pixels in a band of 10
    // leaves (10 - 2) / 2 = 4 pixels above and below it.
    ASSERT_EQ(10, band.bottom - band.top);
    testsupport::TDib dib(menu->Width(), menu->Height());
    PrintMenu(menu, dib);
    // The separator's band is in client coordinates, but the printed bitmap starts at the window's
    // corner, so the border has to be added.
    const TPoint offset = menu->GetClientOffsetInWindow();
    const int x = (band.left + band.right) / 2 + offset.x;
    const int y = band.top + offset.y;
    struct Probe {
        int dy, color;
    };
    // Four rows of the row background, the two rows of the etched line,
    // four rows of background again.
    for (const Probe& p : std::vector<Probe>{{0, COLOR_BTNFACE},
                                             {3, COLOR_BTNFACE},
                                             {4, COLOR_BTNSHADOW},
                                             {5, COLOR_BTNHIGHLIGHT},
                                             {6, COLOR_BTNFACE},
                                             {9, COLOR_BTNFACE}})
        EXPECT_TRUE(testsupport::Is(dib.At(x, y + p.dy), GetSysColor(p.color))) << "row " << p.dy;
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

// Paints into a bitmap through a canvas as a window's paint would.
struct CanvasOn {
    // The canvas is bound to the bitmap for the lifetime of this object. The bitmap must live
    // longer, so it is declared first where both share a scope.
    explicit CanvasOn(const testsupport::TDib& dib) { canvas.BeginPaintDC(dib.DC()); }
    ~CanvasOn() { canvas.EndPaint(); }
    TcxPaintCanvas canvas;
};

TEST(SubMenuPainting, ScrollButtonsKeepTheirArrowsOutOfTheClipAndFillTheRest) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    for (const wchar_t* caption : {L"One", L"Two", L"Three"}) menu->ItemLinks()->AddItem(f.NewItem(caption));
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    TdxBarPainter* painter = menu->GetPainter();
    const TRect content = menu->ContentRect();
    EXPECT_EQ(menu->TextHeight(), painter->SubMenuGetScrollButtonHeight(menu));
    for (const bool bottom : {false, true}) {
        SCOPED_TRACE(bottom);
        TRect button{};
        painter->SubMenuGetScrollButtonRect(menu, bottom, button);
        EXPECT_EQ(content.left, button.left);
        EXPECT_EQ(content.right, button.right);
        EXPECT_EQ(menu->TextHeight(), button.bottom - button.top);
        // The lower button is pinned to the bottom of the content and the upper one to its top.
        // Together with the height check this fixes the whole rectangle.
        EXPECT_EQ(bottom ? content.bottom : content.top, bottom ? button.bottom : button.top);

        // The painter draws in client coordinates here, so a bitmap of the client's size is enough
        // and no border offset is needed.
        testsupport::TDib dib(menu->ClientWidth(), menu->ClientHeight());
        CanvasOn on(dib);
        painter->SubMenuDrawScrollButton(menu, &on.canvas, bottom);
        // The button's background is the menu brush; the arrow in the text
        // colour sits in its middle, its tip on the middle column.
        const int midX = (button.left + button.right - 1) / 2;
        int arrowPixels = 0;
        // The starting values lie outside the button on the side from which the search comes: -1
        // for the lower arrow, which looks for the largest y, and button.bottom for the upper one,
        // which looks for the smallest.
        int tipY = bottom ? -1 : button.bottom;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) {
                const bool text = testsupport::Is(dib.At(x, y), GetSysColor(COLOR_BTNTEXT));
                if (!text) {
                    EXPECT_TRUE(testsupport::Is(dib.At(x, y), GetSysColor(COLOR_BTNFACE))) << x << ", " << y;
                    continue;
                }
                ++arrowPixels;
                if (x == midX) tipY = bottom ? std::max(tipY, y) : std::min(tipY, y);
            }
        const int size = painter->GetScrollArrowSize(menu->TextHeight());
        ASSERT_GT(size, 1);
        // A filled triangle covers at least about half of its square, 18 pixels for a size of 6,
        // so a mere outline or a stray dot does not pass.
        EXPECT_GE(arrowPixels, size * size / 2);
        for (int y = button.top; y < button.bottom; ++y)
            if (bottom ? y > tipY : y < tipY) {
                for (int x = button.left; x < button.right; ++x)
                    EXPECT_FALSE(testsupport::Is(dib.At(x, y), GetSysColor(COLOR_BTNTEXT))) << "beyond the tip";
            }
        // What is drawn afterwards leaves the arrow alone.
        TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        // This fill covers the whole button while the canvas is still open, so the clip the
        // painter left is still in force. The count afterwards must equal the one before: a lower
        // number means that part of the arrow was not taken out of the clip.
        FillRect(dib.DC(), &button, red.Get());
        int kept = 0;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) kept += testsupport::Is(dib.At(x, y), GetSysColor(COLOR_BTNTEXT));
        EXPECT_EQ(arrowPixels, kept);
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuPainting, TheMoreButtonShowsTwoPairsOfChevronsAndARaisedFaceWhenSelected) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    for (const wchar_t* caption : {L"One", L"Two", L"Three"}) menu->ItemLinks()->AddItem(f.NewItem(caption));
    menu->ShowWindowNoActivate();
    menu->UpdateLayout();
    HWND wnd = menu->Handle();
    TdxBarPainter* painter = menu->GetPainter();
    const TRect content = menu->ContentRect();
    // A strip one text line high at the bottom of the content, standing in for the button's place.
    // The painter draws it into the menu's window, which is why the pixels are copied back from
    // the window afterwards.
    const TRect r{content.left, content.bottom - menu->TextHeight(), content.right, content.bottom};
    const int n = menu->GetScrollArrowSize();
    ASSERT_GE(n, 2);
    const int x = (r.left + r.right - n) / 2;  // the rounded-up half of left + right - n - 1
    // The two strokes together are 2 * n high and are centred in the strip. With a text height of
    // 20 and n = 6 they begin 4 pixels below its top.
    const int y = r.top + (menu->TextHeight() - 2 * n) / 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The selected face is 20 steps lighter in red, green and blue, limited to 255: 192 becomes
    // 212, while 240 stops at 255.
    const COLORREF light = RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                               std::min(GetBValue(face) + 20, 255));
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // Each paint starts with the whole window in the clip.
        SelectClipRgn(menu->GetCanvas()->GetHandle(), nullptr);
        painter->SubMenuDrawMoreButton(menu, r, selected);
        testsupport::TDib dib(menu->ClientWidth(), menu->ClientHeight());
        {
            HDC dc = GetDC(wnd);
            BitBlt(dib.DC(), 0, 0, menu->ClientWidth(), menu->ClientHeight(), dc, 0, 0, SRCCOPY);
            ReleaseDC(wnd, dc);
        }
        const COLORREF text = GetSysColor(COLOR_BTNTEXT);
        // Each stroke is a V: its two ends and its bottom are drawn, the
        // middle above the bottom is not.
        for (const int top : {y, y + n}) {
            EXPECT_TRUE(testsupport::Is(dib.At(x, top), text));
            EXPECT_TRUE(testsupport::Is(dib.At(x + n / 2, top + n / 2), text));
            EXPECT_TRUE(testsupport::Is(dib.At(x + n, top), text));
            EXPECT_FALSE(testsupport::Is(dib.At(x + n / 2, top), text));
        }
        const COLORREF background = selected ? light : face;
        // This pixel is inside the strip's edge and away from the strokes in its middle, so it
        // shows the plain face. When selected, the strip also has a light left edge and a dark
        // right one.
        EXPECT_TRUE(testsupport::Is(dib.At(r.left + 3, r.top + 2), background));
        if (selected) {
            EXPECT_TRUE(testsupport::Is(dib.At(r.left, r.top + 3), GetSysColor(COLOR_BTNHIGHLIGHT)));
            EXPECT_TRUE(testsupport::Is(dib.At(r.right - 1, r.top + 3), GetSysColor(COLOR_BTNSHADOW)));
        }
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
}

TEST(SubMenuPainting, TheRestOfTheBackgroundLeavesTheRowOut) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    menu->HandleNeeded();
    testsupport::TDib dib(40, 40);
    const RECT all{0, 0, 40, 40};
    // Black marks what has not been painted, so the excluded row can be recognized by its colour
    // afterwards.
    FillRect(dib.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    {
        // The inner block ends the painting on the canvas before the pixels are read.
        CanvasOn on(dib);
        menu->GetPainter()->SubMenuFillRestOfBackground(menu, &on.canvas, TRect{0, 0, 40, 40}, TRect{10, 10, 20, 20});
    }
    EXPECT_TRUE(testsupport::Is(dib.At(5, 5), GetSysColor(COLOR_BTNFACE)));
    // This point is level with the row but to the right of it, so it shows that just the row's
    // rectangle is left out and not the full width at that height.
    EXPECT_TRUE(testsupport::Is(dib.At(25, 15), GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(testsupport::Is(dib.At(15, 15), RGB(0, 0, 0)));
    menu->Free();
}

TEST(SubMenuPainting, TheEdgeAgainstTheOpenerIsFilledWithTheToolbarFace) {
    MenuFixture f;
    TdxBarSubMenuControl* menu = f.NewMenu(200, 150);
    menu->HandleNeeded();
    // The opener rectangles below are fixed numbers that touch a menu at exactly this position, so
    // a menu that was moved would make the cases meaningless.
    ASSERT_EQ(200, menu->Left());
    ASSERT_EQ(150, menu->Top());
    // Reads the colour out of the manager's brush, so the expected value follows whatever face
    // colour is in use.
    LOGBRUSH faceBrush{};
    GetObjectW(f.manager->FlatToolbarsBrush(), sizeof(faceBrush), &faceBrush);
    struct Case {
        const char* name;
        TRect opener;
        bool touches;
    };
    for (const Case& c : std::vector<Case>{{"above, touching", {220, 130, 260, 150}, true},
                                           {"above, a pixel apart", {220, 130, 260, 149}, false}}) {
        SCOPED_TRACE(c.name);
        // The opener spans 220 to 260 and the menu starts at 200, so in the menu's own coordinates
        // it covers columns 20 to 59. Without the two end pixels, 21 to 58 are filled. With its
        // bottom at 149 instead of 150 the opener does not touch the menu, and the edge stays red.
        menu->SetOpener(f.form.get(), c.opener);
        testsupport::TDib dib(menu->Width(), 4);
        TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
        const RECT all{0, 0, menu->Width(), 4};
        FillRect(dib.DC(), &all, red.Get());
        menu->GetPainter()->DrawOwnerJoinEdge(menu, dib.DC());
        // The top row under the opener, without the opener's end pixels.
        for (int x = 19; x <= 60; ++x) {
            const bool inside = c.touches && x >= 21 && x < 59;
            EXPECT_TRUE(testsupport::Is(dib.At(x, 0), inside ? faceBrush.lbColor : RGB(255, 0, 0))) << "x " << x;
        }
        // The join is a single pixel row deep; the row below it must be untouched.
        EXPECT_TRUE(testsupport::Is(dib.At(40, 1), RGB(255, 0, 0)));
    }
    menu->Free();
}

// A menu that counts its rebuilds.
class TCountingMenu : public TdxBarSubMenuControl {
    AE_CLASS(TCountingMenu, TdxBarSubMenuControl)
public:
    using TdxBarSubMenuControl::TdxBarSubMenuControl;
    // Counts and then does the real rebuild, so the menu behaves as usual while it is observed.
    void DoRebuild(bool full) override {
        ++rebuilds;
        TdxBarSubMenuControl::DoRebuild(full);
    }
    int rebuilds = 0;
};

TEST(SubMenuWindow, TheOutermostLockedMenuIsRebuiltWhenTheManagersUpdateEnds) {
    MenuFixture f;
    auto make = [&f] {
        auto* menu = f.NewMenu<TCountingMenu>(100, 100);
        menu->HandleNeeded();
        return menu;
    };
    TCountingMenu* outer = make();
    TCountingMenu* inner = make();
    // Makes outer the menu that opened inner; other stays unrelated to both. This relation decides
    // which menu the manager holds during the update.
    outer->SetChildBar(inner);
    TCountingMenu* other = make();
    EXPECT_FALSE(inner->IsLocked());
    EXPECT_EQ(nullptr, f.manager->ChangedSubMenu());

    f.manager->BeginUpdate();
    // IsLocked does more than answer: during an update it also notes the menu with the manager as
    // the one to rebuild. The order of these calls is therefore part of the test. inner is noted
    // first, outer replaces it as its opener, and later calls from inner and other change nothing.
    EXPECT_TRUE(inner->IsLocked());
    EXPECT_EQ(inner, f.manager->ChangedSubMenu());
    EXPECT_TRUE(outer->IsLocked());
    EXPECT_EQ(outer, f.manager->ChangedSubMenu()) << "the menu that opened the held one takes over";
    EXPECT_TRUE(inner->IsLocked());
    EXPECT_TRUE(other->IsLocked());
    EXPECT_EQ(outer, f.manager->ChangedSubMenu()) << "neither a nested nor an unrelated menu takes it back";
    // Cleared just before EndUpdate, so the counts below show the rebuilds that the end of the
    // update causes.
    outer->rebuilds = inner->rebuilds = other->rebuilds = 0;
    f.manager->EndUpdate();
    EXPECT_EQ(nullptr, f.manager->ChangedSubMenu());
    // One rebuild of the held menu is expected and none of the others, even though they were asked
    // while locked as well.
    EXPECT_EQ(1, outer->rebuilds);
    EXPECT_EQ(0, inner->rebuilds);
    EXPECT_EQ(0, other->rebuilds);

    // A held menu that goes is forgotten.
    f.manager->BeginUpdate();
    EXPECT_TRUE(other->IsLocked());
    EXPECT_EQ(other, f.manager->ChangedSubMenu());
    // Freeing the held menu must clear the manager's pointer at once, because EndUpdate below
    // would otherwise rebuild a menu that is gone.
    other->Free();
    EXPECT_EQ(nullptr, f.manager->ChangedSubMenu());
    f.manager->EndUpdate();
    outer->Free();
}

// Counts the top-level windows of the current thread, which include owned popup windows such as
// the menus. The address of the counter travels through the LPARAM, and returning TRUE keeps the
// enumeration going to its end.
int ThreadWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND, LPARAM p) -> BOOL {
        ++*reinterpret_cast<int*>(p);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(SubMenuWindow, ClosingFreesTheWindowAndLeavesNothingBehind) {
    MenuFixture f;
    // A value that is no close reason to begin with, so the check also fails if OnCloseUp is not
    // called.
    int closeReason = -1;
    TdxBarSubMenuControl* menu = f.NewMenu(100, 100);
    menu->ItemLinks()->AddItem(f.NewItem(L"Entry"));
    // Closing frees the menu, so what is checked afterwards is fetched beforehand: the links here,
    // which the fixture keeps, and the window handle below.
    TdxBarItemLinks* links = menu->ItemLinks();
    menu->OnCloseUp = [&](TObject*, std::uint8_t reason) { closeReason = reason; };
    menu->ShowWindowNoActivate();
    HWND wnd = menu->Handle();
    ASSERT_TRUE(IsWindow(wnd));
    EXPECT_EQ(menu, links->BarControl());
    menu->CloseUp(dxBarCloseUpEscape);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_EQ(dxBarCloseUpEscape, closeReason);
    // The links outlive the menu, so they must drop their pointer to it, or they would refer to a
    // freed window.
    EXPECT_EQ(nullptr, links->BarControl());

    // The item is made outside the measured block, because it stays with the manager and would
    // otherwise count as something left behind. The block then covers one full life of a menu,
    // from its creation to its closing.
    TdxBarItem* item = f.NewItem(L"Entry");
    const int windowsBefore = ThreadWindows();
    EXPECT_EQ(0, testsupport::HandlesLeftBy([&] {
        TdxBarSubMenuControl* m = f.NewMenu(100, 100);
        m->ItemLinks()->AddItem(item);
        m->ShowWindowNoActivate();
        m->CloseUp(dxBarCloseUpWithoutChoice);
    }));
    EXPECT_EQ(windowsBefore, ThreadWindows());
}

}  // namespace

}  // namespace itemcontrol_test
