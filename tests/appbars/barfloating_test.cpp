// Floating toolbars of the main window as a user meets them, under real
// input: a floating toolbar stays above the main window when the Customize
// dialog closes; its buttons stand on the toolbar's own background (small
// and large icons, with and without a document) under a caption drawn
// whole; and a button whose command opened a modal window is drawn in its
// normal look once that window has closed.
#include "tests/appbars/barsinfront.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "imaging/pngimage_graphic.h"
#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/sysutils.h"
#include "tests/support/fadewait.h"
#include "tests/support/realinput.h"
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"

namespace barfloating_test {

using namespace barsinfront;

int Luminance(TColor c) {
    const COLORREF p = static_cast<COLORREF>(ColorToRGB(c));
    return (GetRValue(p) * 30 + GetGValue(p) * 59 + GetBValue(p) * 11) / 100;
}

class BarFloatingTest : public BarsInFrontTest {
protected:
    // The window as designed, shown and in front, with the named toolbar
    // floating over the editor; its window.
    TdxBarControl* FloatOverTheEditor(const std::wstring& name, bool narrow = false) {
        TdxBar* bar = bars().Bar(name);
        EXPECT_NE(bar, nullptr);
        if (!bar) return nullptr;
        const TPoint at = form->EditorControl()->ClientToScreen(TPoint{60, 60});
        bar->SetFloatLeft(at.x);
        bar->SetFloatTop(at.y);
        if (narrow) bar->SetFloatClientWidth(1);
        bar->SetDockingStyle(dsNone);
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        TdxBarControl* window = dxBarToolbarWindow(bar);
        EXPECT_TRUE(window && window->HandleAllocated() && !window->IsDocked() && IsWindowVisible(window->Handle()))
            << UTF8Encode(name) << " does not float";
        return window;
    }
    // The pointer over the editor, away from every bar, and every fade over.
    void PointerAway() {
        const TPoint away = form->EditorControl()->ClientToScreen(
            TPoint{form->EditorControl()->Width() - 40, form->EditorControl()->Height() - 40});
        EXPECT_TRUE(testsupport::MovePointerTo(POINT{away.x, away.y}));
        EXPECT_TRUE(testsupport::PumpUntilFadesEnd());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
    // The floating window's picture on the screen, saved beside the test
    // program for review.
    static TWindowCapture Shot(TdxBarControl* window, const std::wstring& name) {
        TWindowCapture shot = CaptureScreenOf(window->Handle());
        TPNGObject png;
        png.Assign(shot.Bitmap.get());
        png.SaveToFile(ExtractFilePath(Application->ExeName()) + name);
        return shot;
    }
};

// ---------------------------------------------------------------------------
// A floating toolbar above the main window
// ---------------------------------------------------------------------------

// Whether window comes before other in the system's window order (walked
// from window downwards).
bool Above(HWND window, HWND other) {
    for (HWND w = GetWindow(window, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == other) return true;
    return false;
}

// Transport floated over the editor; the Customize dialog opened through
// "&Customize..." of the toolbars menu (a right click on the File toolbar)
// and closed with Esc or its Close button: the floating toolbar stays above
// the main window in the system's window order, and the screen shows it
// there (it went behind the main window every time).
TEST_F(BarFloatingTest, AFloatingToolbarStaysAboveTheMainWindowWhenTheCustomizeDialogCloses) {
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Esc" : "Close");
        DeleteBarStore();
        MakeActive();
        TdxBarControl* window = FloatOverTheEditor(L"Transport");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Above(window->Handle(), form->Handle())) << "the floating toolbar starts behind the window";
        TdxBarControl* file = dxBarToolbarWindow(bars().Bar(L"File"));
        ASSERT_TRUE(ClickAt(ScreenOf(file, Centre(Link(L"File", L"Undo")->ItemRect())), VK_RBUTTON));
        TdxBarToolbarsPopup* list = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND wnd, LPARAM data) -> BOOL {
                    if (auto* menu = dynamic_cast<TdxBarToolbarsPopup*>(FindControl(wnd)); menu && IsWindowVisible(wnd))
                        *reinterpret_cast<TdxBarToolbarsPopup**>(data) = menu;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&list));
            return list != nullptr;
        })) << "no toolbars menu";
        TdxBarItemLink* customize = LinkOf(list->ItemLinks(), L"&Customize...");
        ASSERT_TRUE(customize && customize->Control());
        TRect entry{};
        list->GetControlRect(customize->Control(), entry);
        ASSERT_TRUE(ClickAt(ScreenOf(list, Centre(entry))));
        ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() != nullptr; })) << "the dialog opens";
        auto* dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog->Handle(); })) << "the dialog in front";
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        if (byEscape)
            testsupport::PressKeys({VK_ESCAPE});
        else
            ASSERT_TRUE(ClickAt(ScreenOf(dialog->BClose, TPoint{dialog->BClose->Width() / 2, dialog->BClose->Height() / 2})));
        ASSERT_TRUE(PumpUntil([] { return dxBarCustomizingForm() == nullptr; })) << "the dialog stays open";
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        EXPECT_TRUE(Above(window->Handle(), form->Handle())) << "the floating toolbar is behind the main window";
        TRect caption{};
        window->GetCaptionRect(caption);
        const TPoint onCaption = window->ClientToScreen(TPoint{caption.left + 8, (caption.top + caption.bottom) / 2});
        EXPECT_TRUE(testsupport::StaysOnTopAt(window->Handle(), POINT{onCaption.x, onCaption.y}))
            << "the screen does not show the floating toolbar in front";
        Free();
    }
}

// ---------------------------------------------------------------------------
// The buttons of a floating toolbar stand on its background
// ---------------------------------------------------------------------------

// Transport and Effect floated over the editor, with small and with large
// icons (Transport then one button wide), without and with a document: around every button's picture (the
// ring one pixel inside its rectangle) and between the rows the toolbar
// shows its light background, never black (each button stood on a black
// rectangle with a thin light line under it, and large icons showed black
// bands over the upper half of each row).
TEST_F(BarFloatingTest, AFloatingToolbarDrawsItsButtonsOnItsOwnBackground) {
    struct Case {
        const char* name;
        bool large;
        bool document;
    };
    const Case cases[] = {{"small icons", false, false},
                          {"small icons, a document", false, true},
                          {"large icons", true, false},
                          {"large icons, a document", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteBarStore();
        MakeActive();
        bars().Manager()->ImageOptions()->SetLargeIcons(c.large);
        if (c.document) OpenDocument(Touch(L"a.wav"));
        for (const wchar_t* name : {L"Transport", L"Effect"}) {
            SCOPED_TRACE(UTF8Encode(name));
            // Transport with large icons in rows of its own, one button
            // each.
            TdxBarControl* window = FloatOverTheEditor(name, c.large && name == std::wstring(L"Transport"));
            ASSERT_NE(window, nullptr);
            PointerAway();
            const TWindowCapture shot = Shot(window, std::wstring(L"appbars_floating_") + name +
                                                         (c.large ? L"_large" : L"_small") +
                                                         (c.document ? L"_document.png" : L".png"));
            RECT frame{};
            GetWindowRect(window->Handle(), &frame);
            const auto at = [&](int x, int y) {
                const TPoint s = window->ClientToScreen(TPoint{x, y});
                return shot.Pixel(s.x - frame.left, s.y - frame.top);
            };
            // The whole client area's darkest pixel outside the pictures.
            int checked = 0, darkest = 255;
            std::string where;
            TdxBarItemLinks* links = window->ItemLinks();
            for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
                TdxBarItemLink* link = links->GetVisibleItem(i);
                if (!link->Control()) continue;
                TRect r{};
                window->GetControlRect(link->Control(), r);
                if (IsRectEmpty(&r)) continue;
                const auto probe = [&](int x, int y) {
                    const int l = Luminance(at(x, y));
                    ++checked;
                    if (l < darkest) {
                        darkest = l;
                        where = UTF8Encode(link->Caption()) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                                ")";
                    }
                };
                for (int x = r.left + 1; x < r.right - 1; ++x) {
                    probe(x, r.top + 1);
                    probe(x, r.bottom - 2);
                }
                for (int y = r.top + 1; y < r.bottom - 1; ++y) {
                    probe(r.left + 1, y);
                    probe(r.right - 2, y);
                }
            }
            EXPECT_GT(checked, 100) << "no button measured";
            EXPECT_GT(darkest, 150) << "a dark pixel around a button: " << where;
            // The client area's first and last rows, where no picture is.
            int dark = 0;
            for (int x = 0; x < window->ClientWidth(); ++x)
                for (const int y : {0, window->ClientHeight() - 1}) dark += Luminance(at(x, y)) <= 150;
            EXPECT_EQ(dark, 0) << "dark pixels on the client's first and last rows";
        }
        Free();
    }
}

// ---------------------------------------------------------------------------
// A button's look after the modal window it opened
// ---------------------------------------------------------------------------

namespace {

// While set, Esc is pressed for real once a modal window of this thread is
// in front with the pointer over it (the pointer is moved there first).
HWND gMain = nullptr;
bool gPointerMoved = false;
void CALLBACK EscapeTheModalWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND front = GetForegroundWindow();
    if (!front || front == gMain || !IsWindowVisible(front) ||
        GetWindowThreadProcessId(front, nullptr) != GetCurrentThreadId() || IsWindowEnabled(gMain))
        return;
    RECT r{};
    GetWindowRect(front, &r);
    // Moving the pointer pumps messages, this timer's among them.
    KillTimer(nullptr, timer);
    gPointerMoved = true;
    testsupport::MovePointerTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    testsupport::PressKeys({VK_ESCAPE});
}

}  // namespace

// The Effect toolbar's buttons that open a dialog, clicked with the real
// pointer; the modal dialog takes the pointer and is closed with Esc: each
// button is drawn as it was before the click (it stayed in the hot look
// until the pointer passed over it again, all of them at once).
TEST_F(BarFloatingTest, AButtonIsDrawnInItsNormalLookOnceItsModalWindowHasClosed) {
    DeleteBarStore();
    MakeActive();
    ScriptDocument(441000, 0, 44100);
    OpenDocument(Touch(L"a.wav"), 441000);
    form->ActionListUpdate();
    effectAnswer = [](TForm& dialog) { return dialog.ShowModal() == mrOk; };
    gMain = form->Handle();
    TdxBar* effect = bars().Bar(L"Effect");
    ASSERT_NE(effect, nullptr);
    TdxBarControl* window = dxBarToolbarWindow(effect);
    ASSERT_NE(window, nullptr);
    PointerAway();
    const auto look = [&](TdxBarItemLink* link) {
        TRect r{};
        window->GetControlRect(link->Control(), r);
        const TWindowCapture shot = CaptureScreenOf(window->Handle());
        RECT frame{};
        GetWindowRect(window->Handle(), &frame);
        std::vector<TColor> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TPoint s = window->ClientToScreen(TPoint{x, y});
                pixels.push_back(shot.Pixel(s.x - frame.left, s.y - frame.top));
            }
        return pixels;
    };
    int tried = 0;
    for (const wchar_t* caption : {L"Ech&o", L"Fade", L"Co&mpressor", L"En&velope", L"&Reverb", L"Flanger"}) {
        TdxBarItemLink* link = LinkOf(effect->ItemLinks(), caption);
        if (!link || !link->Control() || IsRectEmpty(&link->ItemRect())) continue;
        SCOPED_TRACE(UTF8Encode(caption));
        ++tried;
        const std::vector<TColor> before = look(link);
        gPointerMoved = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, EscapeTheModalWindow);
        ASSERT_TRUE(ClickAt(LinkCentre(link)));
        KillTimer(nullptr, timer);
        ASSERT_TRUE(gPointerMoved) << "no modal window showed";
        ASSERT_TRUE(IsWindowEnabled(form->Handle()));
        EXPECT_TRUE(testsupport::PumpUntilFadesEnd());
        EXPECT_TRUE(testsupport::PumpUntilIdle());
        const std::vector<TColor> after = look(link);
        ASSERT_EQ(after.size(), before.size());
        int differ = 0;
        for (std::size_t i = 0; i < after.size(); ++i) differ += ChannelDistance(after[i], before[i]) > 24;
        EXPECT_EQ(differ, 0) << "pixels of the button not in its normal look";
        EXPECT_FALSE(link->Control()->IsSelected()) << "the button is still the selected one";
    }
    EXPECT_GE(tried, 3) << "too few dialog buttons on the Effect toolbar";
}

}  // namespace barfloating_test
