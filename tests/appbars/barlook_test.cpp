// What the main window's bars show on the screen: the menu bar's entries
// carry no drop-down arrow and their captions, drawn, stay inside them; the
// File toolbar's large buttons show their glyphs, in colour for the file
// commands and in grey for the others until the pointer is over them; and
// a picture of the whole window with a document open (saved beside the test
// program for review) shows the Office11 look at places the bar windows
// give, the open File menu in its frame, and no menu shadow.
#include "tests/appbars/barsinfront.h"
#include "tests/appshell/appshell_test_util.h"
#include "tests/support/menurowtext.h"
#include "tests/support/testsupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/bars/manager/windows/dxBarShadowWindows.h"
#include "ui/bars/manager/windows/dxBarSubItemControl.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/dxThemeManager.h"

namespace {

class BarLookTest : public MainWindowTest {
protected:
    // The window made and shown with its bars laid out.
    void MakeShown() {
        Make(L"Velmora");
        form->Show();
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
};

// A menu bar's entries are drawn without the drop-down arrow that
// sub-items on toolbars and in menus show (it showed as "File" with an
// arrow after it).
TEST_F(BarLookTest, MenuBarEntriesShowNoDropDownArrow) {
    MakeShown();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLinks* links = menuBar->ItemLinks();
    ASSERT_EQ(links->Count(), 11);
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        TdxBarItemControl* control = link->Control();
        ASSERT_NE(control, nullptr) << i;
        control->CalcDrawParams(true);
        auto* params = dynamic_cast<TdxBarButtonLikeControlDrawParams*>(control->DrawParams());
        ASSERT_NE(params, nullptr);
        EXPECT_TRUE(params->NoArrow) << UTF8Encode(link->Caption());
    }
}

// Whether the captured bar window shows ink at the client point (x, y) of
// link's bar: a colour far from the background, read on the same row at the
// link's left edge, which the item's margin keeps free.
bool InkAt(const TWindowCapture& shot, const RECT& window, TdxBarItemLink* link, int x, int y) {
    const auto pixel = [&](int px) {
        const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{px, y});
        return ColorToRGB(shot.Pixel(s.x - window.left, s.y - window.top));
    };
    const TColor a = pixel(x), b = pixel(link->ItemRect().left);
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
               std::abs(GetBValue(a) - GetBValue(b)) > 150;
}

// A menu-bar entry's caption, as the capture shows it, has ink inside the
// entry and none in its last two columns: the caption is drawn in the font
// it was measured with (it used to come out in the DC's own, larger font,
// run past the entry and be overdrawn by the next one: "Noise Reductic").
TEST_F(BarLookTest, MenuBarCaptionsStayInsideTheirEntries) {
    MakeShown();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLinks* links = menuBar->ItemLinks();
    ASSERT_EQ(links->Count(), 11);
    const HWND barWindow = links->GetItem(0)->GetBarControl()->Handle();
    const TWindowCapture shot = CaptureWindow(barWindow);
    RECT window{};
    GetWindowRect(barWindow, &window);
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->GetItem(i);
        const TRect r = link->ItemRect();
        const auto ink = [&](int x, int y) { return InkAt(shot, window, link, x, y); };
        int inked = 0, atEdge = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) inked += ink(x, y);
            atEdge += ink(r.right - 1, y) + ink(r.right - 2, y);
        }
        const std::string caption = UTF8Encode(link->Caption());
        EXPECT_GT(inked, 10) << caption << ": no caption drawn";
        EXPECT_EQ(atEdge, 0) << caption << ": the caption runs to the entry's edge";
    }
}

// In the Edit menu every entry with a shortcut leaves a gap between its
// caption and its shortcut text ("Select Specified Time" with Ctrl+G used to
// run into it, its caption drawn in a wider font than it was measured in):
// scanned in the capture from the row's right end, the shortcut's ink and
// then the caption's are at least 8 pixels apart, well over the 3 of a word
// space in the menu's Tahoma 8, so the shortcuts read as a column of their
// own (the widest entry's gap comes out at 9).
TEST_F(BarLookTest, MenuCaptionsLeaveAGapBeforeTheirShortcuts) {
    MakeShown();
    TdxBar* menuBar = bars().Bar(L"MainMenu");
    ASSERT_NE(menuBar, nullptr);
    TdxBarItemLink* editEntry = LinkOf(menuBar->ItemLinks(), L"&Edit");
    ASSERT_NE(editEntry, nullptr);
    auto* entry = dynamic_cast<TdxBarSubItemControl*>(editEntry->Control());
    ASSERT_NE(entry, nullptr);
    entry->DropDown(false);
    TdxBarSubMenuControl* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = dynamic_cast<TdxBarSubMenuControl*>(dxBarToolbarWindow(menuBar)->ChildBarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    })) << "the Edit menu did not open";
    ASSERT_TRUE(PumpUntil([&] { return !menu->IsAnimating() && testsupport::QueueIdle(); }))
        << "the menu's opening animation did not end";
    const TWindowCapture shot = CaptureWindow(menu->Handle());
    const int wanted = 8;
    int rows = 0;
    for (int i = 0; i < menu->ItemLinks()->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = menu->ItemLinks()->GetVisibleItem(i);
        if (!link->Item() || !link->Item()->ShortCut() || !link->Control()) continue;
        TRect r{};
        menu->GetControlRect(link->Control(), r);
        const int y0 = r.top + 2, y1 = r.bottom - 2;
        const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
        RECT window{};
        GetWindowRect(menu->Handle(), &window);
        const auto pixel = [&](int x, int y) {
            return ColorToRGB(shot.Pixel(origin.x + x - window.left, origin.y + y - window.top));
        };
        const auto inkedColumn = [&](int x) {
            for (int y = y0; y < y1; ++y) {
                const TColor a = pixel(x, y), b = pixel(r.right - 2, y);
                if (std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                        std::abs(GetBValue(a) - GetBValue(b)) > 150)
                    return true;
            }
            return false;
        };
        // The shortcut: from its right end left, through gaps of up to 6
        // columns between its letters.
        int x = r.right - 1;
        while (x > r.left && !inkedColumn(x)) --x;
        int shortcutLeft = x, blank = 0;
        for (; x > r.left && blank <= 6; --x) {
            if (inkedColumn(x)) {
                shortcutLeft = x;
                blank = 0;
            } else {
                ++blank;
            }
        }
        int captionRight = shortcutLeft - 1;
        while (captionRight > r.left && !inkedColumn(captionRight)) --captionRight;
        ++rows;
        EXPECT_GE(shortcutLeft - captionRight - 1, wanted) << UTF8Encode(link->Caption());
    }
    EXPECT_GE(rows, 5) << "the Edit menu's entries with shortcuts";
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}

class MenuGapTest : public barsinfront::BarsInFrontTest {
protected:
    // The menu of the main menu's entry opened by a click on the entry.
    TdxBarSubMenuControl* OpenByClick(const std::wstring& caption) {
        TdxBarItemLink* entry = LinkOf(bars().Bar(L"MainMenu")->ItemLinks(), caption);
        if (!entry || !barsinfront::ClickAt(ScreenOf(entry->GetBarControl(), Centre(entry->ItemRect())))) return nullptr;
        TdxBarControl* window = dxBarToolbarWindow(bars().Bar(L"MainMenu"));
        TdxBarSubMenuControl* menu = nullptr;
        PumpUntil([&] {
            menu = dynamic_cast<TdxBarSubMenuControl*>(window->ChildBarControl());
            return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
        });
        if (!menu || !menu->HandleAllocated() || !IsWindowVisible(menu->Handle())) return nullptr;
        if (!PumpUntil([&] { return !menu->IsAnimating() && testsupport::QueueIdle(); })) return nullptr;
        return menu;
    }
    // The menu of menu's row of that caption, opened by a click on the
    // row's arrow part (its right end).
    static TdxBarSubMenuControl* OpenDropDownOf(TdxBarSubMenuControl* menu, const std::wstring& caption) {
        TdxBarItemLink* link = LinkOf(menu->ItemLinks(), caption);
        if (!link || !link->Control()) return nullptr;
        TRect r{};
        menu->GetControlRect(link->Control(), r);
        if (!barsinfront::ClickAt(ScreenOf(menu, TPoint{r.right - 4, (r.top + r.bottom) / 2}))) return nullptr;
        TdxBarSubMenuControl* child = nullptr;
        PumpUntil([&] {
            child = dynamic_cast<TdxBarSubMenuControl*>(menu->ChildBarControl());
            return child && child->HandleAllocated() && IsWindowVisible(child->Handle());
        });
        if (!child || !child->HandleAllocated() || !IsWindowVisible(child->Handle())) return nullptr;
        if (!PumpUntil([&] { return !child->IsAnimating() && testsupport::QueueIdle(); })) return nullptr;
        return child;
    }
};

// The long captions of the main window's menus, in the rows that decide
// their menu's width, end 2 pixels or more before their shortcut starts, and
// no ink stands between the two texts (the rows were a pixel too narrow for
// the Office11 painter, which draws its captions further in than the base
// row's width allows for: "Select Specified TimeCtrl+G"). Where each text
// stands is read from the painted menu: its ink, matched against the same
// text drawn alone in the menu's font.
TEST_F(MenuGapTest, LongCaptionsEndBeforeTheirShortcutsStart) {
    MakeActive();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);  // a selection: the rows are enabled
    form->ActionListUpdate();
    BringToFront();
    const struct {
        const wchar_t* menu;
        const wchar_t* dropDown;  // a row of the menu whose own menu holds the caption
        const wchar_t* caption;
    } cases[] = {
        {L"&Edit", nullptr, L"Select Specified Time"},
        {L"&Transport", nullptr, L"L&oop Play"},
        {L"&Bookmark", nullptr, L"&Open Bookmark List"},
        {L"&Options", L"Quick Bar", L"Show Command Bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.caption));
        TdxBarSubMenuControl* menu = OpenByClick(c.menu);
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        const TScopeGuard close([] {
            testsupport::PressKeys({VK_ESCAPE});
            testsupport::PressKeys({VK_ESCAPE});
            testsupport::PressKeys({VK_ESCAPE});
            testsupport::PumpUntilIdle();
        });
        if (c.dropDown) {
            menu = OpenDropDownOf(menu, c.dropDown);
            ASSERT_NE(menu, nullptr) << "the row's menu did not open";
        }
        TdxBarItemLink* link = LinkOf(menu->ItemLinks(), c.caption);
        ASSERT_NE(link, nullptr);
        ASSERT_NE(link->Control(), nullptr);
        ASSERT_TRUE(link->Item()->Enabled());
        TRect r{};
        menu->GetControlRect(link->Control(), r);
        const TWindowCapture shot = CaptureScreenOf(menu->Handle());
        RECT window{};
        GetWindowRect(menu->Handle(), &window);
        const TPoint origin = menu->ClientToScreen(TPoint{0, 0});
        const auto pixel = [&](int x, int y) {
            return ColorToRGB(shot.Pixel(origin.x + x - window.left, origin.y + y - window.top));
        };
        // Ink: a colour far from the row's own at its right end.
        const auto inked = [&](int x) {
            for (int y = r.top + 2; y < r.bottom - 2; ++y) {
                const TColor a = pixel(x, y), b = pixel(r.right - 2, y);
                if (std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                        std::abs(GetBValue(a) - GetBValue(b)) > 150)
                    return true;
            }
            return false;
        };
        const testsupport::TMenuRowText row = testsupport::ReadMenuRowText(
            inked, r.left + menu->IconColumnWidth() + 1, r.right, menu->Font()->Handle(), link->Caption(),
            ShortCutToText(link->Item()->ShortCut()));
        ASSERT_TRUE(row.found) << "no text in the row";
        EXPECT_TRUE(row.endsInked) << "the row's texts are not drawn in the menu's font";
        EXPECT_GE(row.Gap(), 2) << "the caption ends at " << row.captionEnd << ", the shortcut starts at "
                                << row.shortCutStart;
        EXPECT_EQ(row.inkedBetween, 0);
        EXPECT_GT(row.shortCutInkStart - row.captionInkEnd - 1, 0) << "no blank column between the texts";
    }
}

// Every large button of the File toolbar shows its glyph: ink over a tenth
// of the glyph's place at least (the glyph frame used to lay the background
// over the glyph just drawn, which left only the captions). The glyphs are
// pictures on clear ground, some of them light (a white page): their ink
// covers less than the whole square.
TEST_F(BarLookTest, TheFileToolbarsLargeButtonsShowTheirGlyphs) {
    MakeShown();
    TdxBar* fileBar = bars().Bar(L"File");
    ASSERT_NE(fileBar, nullptr);
    TdxBarItemLinks* links = fileBar->ItemLinks();
    ASSERT_GT(links->Count(), 0);
    // Every command enabled and kept so, so that each glyph is drawn in
    // full colour (with no document most are disabled, and a disabled
    // glyph fades to grey).
    form->ActionList()->SetState(asSuspendedEnabled);
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) links->GetVisibleItem(i)->Item()->SetEnabled(true);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const HWND barWindow = links->GetItem(0)->GetBarControl()->Handle();
    const TWindowCapture shot = CaptureWindow(barWindow);
    RECT window{};
    GetWindowRect(barWindow, &window);
    int checked = 0;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        const TRect image = link->Control()->ViewInfo()->ImageBounds();
        if (IsRectEmpty(&image)) continue;
        int inked = 0;
        for (int y = image.top; y < image.bottom; ++y)
            for (int x = image.left; x < image.right; ++x) inked += InkAt(shot, window, link, x, y);
        const int area = (image.right - image.left) * (image.bottom - image.top);
        EXPECT_GT(inked * 10, area) << UTF8Encode(link->Caption()) << ": " << inked << " of " << area;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}


// How far a colour is from grey: its largest channel less its smallest.
int Chroma(TColor c) {
    const COLORREF rgb = static_cast<COLORREF>(ColorToRGB(c));
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    return std::max({r, g, b}) - std::min({r, g, b});
}

// The pixels of link's glyph, in a capture of its bar window, that show
// colour rather than grey.
int ColouredGlyphPixels(const TWindowCapture& shot, const RECT& window, TdxBarItemLink* link) {
    const TRect image = link->Control()->ViewInfo()->ImageBounds();
    int coloured = 0;
    for (int y = image.top; y < image.bottom; ++y)
        for (int x = image.left; x < image.right; ++x) {
            const TPoint s = link->GetBarControl()->ClientToScreen(TPoint{x, y});
            coloured += Chroma(shot.Pixel(s.x - window.left, s.y - window.top)) > 40;
        }
    return coloured;
}

// The large buttons of the file commands (the File toolbar's first group)
// show their glyphs in colour (a tenth of the square at least: a white page
// with a coloured corner, a grey disk with a blue label); the others show
// theirs in grey, not one pixel in colour, until the pointer rests on them.
TEST_F(BarLookTest, TheFileCommandsShowTheirGlyphsInColourTheOthersInGreyUntilThePointerIsOverThem) {
    MakeShown();
    OpenDocument(Touch(L"a.wav"));
    ScriptDocument(44100, 1000, 3000);  // a selection: the editing commands are enabled
    form->ActionListUpdate();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
    // The pointer away from the toolbar, over the editor.
    const TPoint away = form->EditorControl()->ClientToScreen(
        TPoint{form->EditorControl()->Width() / 2, form->EditorControl()->Height() / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    TdxBarItemLinks* links = bars().Bar(L"File")->ItemLinks();
    const HWND barWindow = links->GetItem(0)->GetBarControl()->Handle();
    RECT window{};
    GetWindowRect(barWindow, &window);
    const TWindowCapture shot = CaptureWindow(barWindow);
    const std::vector<std::wstring> inColour = {L"New", L"&Record", L"Open", L"Save", L"Save As"};
    int checked = 0;
    for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = links->GetVisibleItem(i);
        // A disabled glyph has a look of its own.
        if (!link->Item()->Enabled()) continue;
        const TRect image = link->Control()->ViewInfo()->ImageBounds();
        ASSERT_FALSE(IsRectEmpty(&image)) << UTF8Encode(link->Caption());
        const int area = (image.right - image.left) * (image.bottom - image.top);
        const int coloured = ColouredGlyphPixels(shot, window, link);
        if (std::find(inColour.begin(), inColour.end(), link->Caption()) != inColour.end()) {
            EXPECT_GT(coloured * 10, area) << UTF8Encode(link->Caption()) << ": grey";
        } else {
            EXPECT_EQ(coloured, 0) << UTF8Encode(link->Caption()) << ": in colour";
        }
        ++checked;
    }
    EXPECT_GE(checked, 15);

    // Resting on "Cut" shows its glyph in colour.
    TdxBarItemLink* cut = LinkOf(links, L"Cut");
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->Item()->Enabled());
    const TRect r = cut->ItemRect();
    const TPoint centre = cut->GetBarControl()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{centre.x, centre.y}));
    ASSERT_TRUE(PumpUntil([&] { return cut->Control() && cut->Control()->IsDrawnSelected(); }))
        << "the pointer over the button does not select it";
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    const TRect image = cut->Control()->ViewInfo()->ImageBounds();
    const int area = (image.right - image.left) * (image.bottom - image.top);
    EXPECT_GT(ColouredGlyphPixels(CaptureWindow(barWindow), window, cut) * 4, area);
    ASSERT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
}

// The window with a document open, captured and saved for review, and
// probed at places its bar windows give: the top dock site's gradient, each
// toolbar's own, captions drawn in every menu-bar entry and under every
// File-toolbar glyph, the Transport toolbar right of the Effect toolbar in
// their row; then the File menu opened in its frame. The default user
// preferences have flat menus and no drop shadows: no menu casts one.
TEST_F(BarLookTest, APictureOfTheWindowWithADocumentShowsTheBarsInTheirLook) {
    MakeShown();
    // Wide enough for the whole File toolbar.
    form->SetBounds(0, 0, 1500, 600);
    OpenDocument(Touch(L"a.wav"));
    form->ActionListUpdate();
    EXPECT_TRUE(testsupport::PumpUntilIdle());

    DWORD mask[2]{};
    DWORD size = sizeof mask;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"UserPreferencesMask", RRF_RT_REG_BINARY,
                           nullptr, mask, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(mask[0], 0x80020030u);
    BOOL flatMenus = FALSE, dropShadows = TRUE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flatMenus, 0);
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &dropShadows, 0);
    EXPECT_TRUE(flatMenus);
    EXPECT_FALSE(dropShadows);
    // Without visual styles the look takes the system's colours.
    std::cout << "visual styles usable: " << AreThemesUsable() << "; colour scheme "
              << static_cast<int>(Office11Scheme()) << std::hex << "; dock " << ColorToRGB(Office11DockColor1())
              << " to " << ColorToRGB(Office11DockColor2()) << ", toolbar " << ColorToRGB(Office11BackgroundLight())
              << " to " << ColorToRGB(Office11BackgroundDark()) << ", menu border "
              << ColorToRGB(Office11MenuBorderColor()) << std::dec << "\n";
    if (!AreThemesUsable()) {
        EXPECT_EQ(Office11Scheme(), 0);
    }

    const TWindowCapture shot = CaptureForReview(L"appbars_window.png", true);
    RECT window{};
    GetWindowRect(form->Handle(), &window);
    const auto pixel = [&](int x, int y) { return shot.Pixel(x - window.left, y - window.top); };
    const auto expectColour = [&](int x, int y, TColor expected, const char* what) {
        EXPECT_LE(ChannelDistance(pixel(x, y), expected), 6)
            << what << " at (" << x << ", " << y << "): " << std::hex << ColorToRGB(pixel(x, y)) << " for "
            << ColorToRGB(expected);
    };

    TdxBar* menuBar = bars().Bar(L"MainMenu");
    TdxBar* file = bars().Bar(L"File");
    TdxBar* effect = bars().Bar(L"Effect");
    TdxBar* transport = bars().Bar(L"Transport");
    ASSERT_TRUE(menuBar && file && effect && transport);

    // The dock site's gradient runs from DockColor1 at its left end to
    // DockColor2 at its right: the File toolbar's rounded top-left corner
    // and the dock right of the Transport toolbar show it.
    RECT dock{};
    GetWindowRect(file->GetRealDockControl()->Handle(), &dock);
    const TRect fileBounds = ToolbarScreenRect(file);
    const TRect effectBounds = ToolbarScreenRect(effect), transportBounds = ToolbarScreenRect(transport);
    ASSERT_EQ(fileBounds.left, dock.left);
    ASSERT_LT(transportBounds.right, dock.right - 1) << "the Transport toolbar fills its row";
    expectColour(dock.left, fileBounds.top, Office11DockColor1(), "the dock's left end");
    expectColour(dock.right - 1, (transportBounds.top + transportBounds.bottom) / 2, Office11DockColor2(),
                 "the dock's right end");

    // Each toolbar's gradient starts one pixel below its top edge.
    for (TdxBar* bar : {file, effect, transport}) {
        const TRect b = ToolbarScreenRect(bar);
        expectColour((b.left + b.right) / 2, b.top + 1, Office11BackgroundLight(), UTF8Encode(bar->Caption()).c_str());
    }

    // The Transport toolbar stands in the Effect toolbar's row, below the
    // File toolbar, right of the Effect toolbar.
    EXPECT_EQ(transport->Row(), effect->Row());
    EXPECT_EQ(transportBounds.top, effectBounds.top);
    EXPECT_GE(effectBounds.top, fileBounds.bottom);
    EXPECT_GE(transportBounds.left, effectBounds.right);

    // Captions: ink in every menu-bar entry and below every File-toolbar
    // glyph.
    const auto inkIn = [&](TdxBarItemLink* link, const TRect& r) {
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) inked += InkAt(shot, window, link, x, y);
        return inked;
    };
    TdxBarItemLinks* menus = menuBar->ItemLinks();
    ASSERT_EQ(menus->Count(), 11);
    for (int i = 0; i < menus->Count(); ++i)
        EXPECT_GT(inkIn(menus->GetItem(i), menus->GetItem(i)->ItemRect()), 10) << UTF8Encode(menus->GetItem(i)->Caption());
    TdxBarItemLinks* buttons = file->ItemLinks();
    ASSERT_EQ(buttons->GetVisibleItemCount(), 20);
    for (int i = 0; i < buttons->GetVisibleItemCount(); ++i) {
        TdxBarItemLink* link = buttons->GetVisibleItem(i);
        TRect caption = link->ItemRect();
        caption.top = link->Control()->ViewInfo()->ImageBounds().bottom;
        EXPECT_GT(inkIn(link, caption), 10) << UTF8Encode(link->Caption());
    }

    // The File menu open: framed in the menu border colour on every side
    // but the one it opened from, and nothing darkens the window beside or
    // below it.
    auto* entry = dynamic_cast<TdxBarSubItemControl*>(menus->GetItem(0)->Control());
    ASSERT_NE(entry, nullptr);
    entry->DropDown(false);
    TdxBarSubMenuControl* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = dynamic_cast<TdxBarSubMenuControl*>(dxBarToolbarWindow(menuBar)->ChildBarControl());
        return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
    })) << "the File menu did not open";
    ASSERT_TRUE(PumpUntil([&] { return !menu->IsAnimating() && testsupport::QueueIdle(); }))
        << "the menu's opening animation did not end";
    const TWindowCapture open = CaptureForReview(L"appbars_window_filemenu.png", true);
    RECT shown{};
    GetWindowRect(menu->Handle(), &shown);
    const auto openPixel = [&](int x, int y) { return open.Pixel(x - window.left, y - window.top); };
    const int middleX = (shown.left + shown.right) / 2, middleY = (shown.top + shown.bottom) / 2;
    for (const POINT p : {POINT{shown.left, middleY}, POINT{shown.right - 1, middleY}, POINT{middleX, shown.bottom - 1}})
        EXPECT_LE(ChannelDistance(openPixel(p.x, p.y), Office11MenuBorderColor()), 6)
            << "the frame at (" << p.x << ", " << p.y << ")";
    EXPECT_FALSE(menu->ShadowWindow() && menu->ShadowWindow()->Visible());
    for (const POINT p : {POINT{shown.right + 1, middleY}, POINT{middleX, shown.bottom + 1}}) {
        ASSERT_TRUE(p.x < window.right && p.y < window.bottom);
        EXPECT_LE(ChannelDistance(openPixel(p.x, p.y), pixel(p.x, p.y)), 6) << "a shadow at (" << p.x << ", " << p.y << ")";
    }
    menu->CloseUp(dxBarCloseUpWithoutChoice);
    EXPECT_TRUE(testsupport::PumpUntilIdle());
}

}  // namespace
