// What the small controls and the skins ask of the control classes: BiDi
// modes, the hot-key control's rules, colour and frame, Ctl3D, the erase
// under opaque windowless children, the focus-changed notice, top-level
// windowed controls, and the live counts of all of them.
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/themes.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/shortcuts.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform_controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <vsstyle.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Each test gets a fresh form with no owner of its own. The controls that Add makes belong to that
// form, so Free in TearDown ends them as well, and only a control made without an owner has to be
// freed by its test.
class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(80, 80, 480, 360);
    }
    void TearDown() override { form->Free(); }

    // The form is the owner even when another control is the parent, so nested controls need no
    // separate clean-up. Only the position is set; the size stays whatever the class gives itself
    // until a test changes it.
    template <class T>
    T* Add(int left, int top, TWinControl* parent = nullptr) {
        auto* control = new T(form);
        control->SetParent(parent ? parent : form);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }
    // Activation arrives through the message queue, so Show alone is not enough: tests that read
    // the focus or send keys need the form to be active before they go on.
    void ShowForm() {
        form->Show();
        PumpUntil([&] { return form->Active(); });
    }

    TForm* form = nullptr;
};

// Presses the keys in order and lets them go in reverse, from the keyboard.
void PressCombination(const std::vector<BYTE>& keys) {
    // The keys enter the system's input stream and go to the window that has the keyboard focus,
    // so the caller must have put the focus on the control under test first.
    for (BYTE key : keys) keybd_event(key, 0, 0, 0);
    // With {VK_SHIFT, 'H'} the order is Shift down, H down, H up, Shift up, so the modifier is
    // held for the whole time that H is down.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) keybd_event(*it, 0, KEYEVENTF_KEYUP, 0);
    // GetAsyncKeyState returns a negative value while a key is down, so >= 0 means released.
    // Without the wait, a modifier still held could mix with the next combination.
    PumpUntil([] {
        return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0 && GetAsyncKeyState(VK_MENU) >= 0;
    });
    // The modifiers being up does not mean that the control has handled its key messages, so the
    // rest of the queue is worked off before the caller reads the result.
    PumpMessages();
}

// ---------------------------------------------------------------------------
// BiDi
// ---------------------------------------------------------------------------

TEST_F(SmallControlsTest, TextDirectionFlagsFollowTheBiDiMode) {
    auto* label = Add<TLabel>(10, 10);
    struct Case {
        TBiDiMode mode;
        UINT alignment;
        UINT flags;
    };
    // DT_LEFT is 0, so an alignment of 0 means left. bdRightToLeft swaps the sides: left gives
    // DT_RIGHT, DT_RIGHT falls back to 0, and centre stays; DT_RTLREADING is added in each case.
    // The last two modes add the reading order but leave the alignment as it was passed.
    const Case cases[] = {
        {bdLeftToRight, 0, 0},
        {bdLeftToRight, DT_RIGHT, DT_RIGHT},
        {bdLeftToRight, DT_CENTER, DT_CENTER},
        {bdRightToLeft, 0, DT_RIGHT | DT_RTLREADING},
        {bdRightToLeft, DT_RIGHT, DT_RTLREADING},
        {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
        {bdRightToLeftNoAlign, 0, DT_RTLREADING},
        {bdRightToLeftReadingOnly, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alignment " << c.alignment);
        label->SetBiDiMode(c.mode);
        EXPECT_EQ(label->DrawTextBiDiModeFlags(c.alignment), c.flags);
        // Of the four modes only bdRightToLeft mirrors the alignment; the other two right-to-left
        // modes must answer false here although their text reads from the right.
        EXPECT_EQ(label->UseRightToLeftAlignment(), c.mode == bdRightToLeft);
        EXPECT_EQ(label->DrawTextBiDiModeFlagsReadingOnly(), c.mode == bdLeftToRight ? 0u : UINT(DT_RTLREADING));
    }
}

TEST_F(SmallControlsTest, ABiDiChangeReachesTheChildrenThatFollowTheirParent) {
    auto* panel = Add<TPanel>(10, 10);
    auto* follower = Add<TEdit>(5, 5, panel);
    auto* own = Add<TEdit>(5, 35, panel);
    // Setting a mode directly ends the following of the parent, which is what keeps this edit out
    // of the panel's change further down.
    own->SetBiDiMode(bdLeftToRight);
    EXPECT_FALSE(own->ParentBiDiMode());
    auto* label = Add<TLabel>(5, 65, panel);
    auto* inner = Add<TPanel>(100, 5, panel);
    auto* deep = Add<TLabel>(2, 2, inner);
    struct Receiver {
        TControl* control;
        int changes;
        TBiDiMode mode;
    };
    // The logs are attached after the controls are built and after the edit got its own mode, so
    // the counts below cover only the change made on the panel.
    MessageLog panelLog(panel), followerLog(follower), ownLog(own), labelLog(label), innerLog(inner),
        deepLog(deep);
    panel->SetBiDiMode(bdRightToLeft);
    // The count is exact: a control that is told twice fails just like one that is missed. The
    // label inside the inner panel shows that the change travels down more than one level, and the
    // edit with its own mode must get no message at all.
    const std::vector<std::pair<MessageLog*, Receiver>> table = {
        {&panelLog, {panel, 1, bdRightToLeft}},      {&followerLog, {follower, 1, bdRightToLeft}},
        {&ownLog, {own, 0, bdLeftToRight}},          {&labelLog, {label, 1, bdRightToLeft}},
        {&innerLog, {inner, 1, bdRightToLeft}},      {&deepLog, {deep, 1, bdRightToLeft}},
    };
    for (const auto& [log, r] : table) {
        SCOPED_TRACE(UTF8Encode(r.control->ClassName()));
        EXPECT_EQ(log->Count(CM_BIDIMODECHANGED), r.changes);
        EXPECT_EQ(r.control->BiDiMode(), r.mode);
    }
    // A child placed into a right-to-left parent takes its mode.
    auto* late = Add<TLabel>(5, 95, panel);
    EXPECT_EQ(late->BiDiMode(), bdRightToLeft);
    // Following the parent again takes its mode at once.
    own->SetParentBiDiMode(true);
    EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
}

// ---------------------------------------------------------------------------
// The hot-key control
// ---------------------------------------------------------------------------

TEST_F(SmallControlsTest, AHotKeysDefaultRulesTakePlainKeysAndItsRulesApply) {
    auto* hotKey = Add<THotKey>(10, 10);
    // With both rule sets empty nothing is refused and nothing is added, so a plain key is stored
    // just as it was pressed.
    EXPECT_EQ(hotKey->InvalidKeys(), 0u);
    EXPECT_EQ(hotKey->Modifiers(), 0u);
    form->SetActiveControl(hotKey);
    ShowForm();
    // The key presses follow the focus, so without this the checks below would say nothing about
    // the hot-key control.
    ASSERT_EQ(GetFocus(), hotKey->Handle());
    PressCombination({VK_DELETE});
    // 0x2E is VK_DELETE with no modifier bits; in the same way 0x48 further down is the bare 'H'.
    EXPECT_EQ(hotKey->HotKey(), 0x2E);
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Del");
    PressCombination({'H'});
    EXPECT_EQ(hotKey->HotKey(), 0x48) << "not Alt+H";

    // hcNone makes a key without modifiers invalid, and the modifiers set on the next line are
    // what the control puts in its place. H alone therefore comes out as Ctrl+H.
    hotKey->SetInvalidKeys(hcNone);
    hotKey->SetModifiers(hkCtrl);
    ASSERT_EQ(GetFocus(), hotKey->Handle()) << "the new window keeps the focus";
    PressCombination({'H'});
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Ctrl+H");
    // Shift+H already carries a modifier, so it does not fall under hcNone and no Ctrl is put in.
    PressCombination({VK_SHIFT, 'H'});
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Shift+H") << "only a plain key is refused";
}

// The colour at a client point of a control, from the screen.
TColor ClientPixel(TWinControl* control, int x, int y) {
    // The capture starts at the window's outer corner, frame included, while x and y count from
    // the client area. With the window at 100 and the client origin at 102 on the screen, client x
    // 5 is read at 102 - 100 + 5 = 7 in the capture.
    RECT window;
    GetWindowRect(control->Handle(), &window);
    POINT origin{0, 0};
    ClientToScreen(control->Handle(), &origin);
    TWindowCapture capture = CaptureWindow(control->Handle());
    return capture.Pixel(origin.x - window.left + x, origin.y - window.top + y);
}

TEST_F(SmallControlsTest, AHotKeyShowsItsColourOutsideTheTextEnabledOrNot) {
    auto* hotKey = Add<THotKey>(10, 10);
    hotKey->SetWidth(160);
    hotKey->SetColor(clRed);
    hotKey->SetHotKey(TextToShortCut(L"Ctrl+K"));
    ShowForm();
    // The point lies 4 pixels in from the right edge of a control 160 wide, clear of the short
    // text at the left, so the pixel shows the background and not a glyph.
    const int x = hotKey->ClientWidth() - 4, y = hotKey->ClientHeight() / 2;
    struct Case {
        bool enabled;
        TColor color;
    };
    // From one case to the next only one thing changes: first the enabled state, then the colour
    // while disabled, then the enabled state again. A failure thus points at the single step that
    // lost the colour.
    for (const Case& c : {Case{true, clRed}, Case{false, clRed}, Case{false, clLime}, Case{true, clLime}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " colour " << c.color);
        hotKey->SetEnabled(c.enabled);
        hotKey->SetColor(c.color);
        // RDW_UPDATENOW has the painting done before the call returns, and RDW_ERASE includes the
        // background, which is the part being looked at.
        RedrawWindow(hotKey->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        PumpMessages();
        EXPECT_EQ(ClientPixel(hotKey, x, y), c.color);
        // One pixel below the top of the client area is above the line of text, so this checks the
        // strip that the text does not cover.
        EXPECT_EQ(ClientPixel(hotKey, x, 1), c.color);
    }
}

// A hot-key control that draws a frame of its own over the system's border.
class TFramedHotKey : public THotKey {
public:
    using THotKey::THotKey;
    // The inherited handling runs first, so the system's border is already drawn when the blue
    // frame goes over it; in the other order the border would cover the frame.
    void Dispatch(TMessage& message) override {
        THotKey::Dispatch(message);
        if (message.Msg != WM_NCPAINT) return;
        // A window DC covers the non-client area and has its origin at the window's outer corner,
        // so a rectangle from 0, 0 to Width, Height follows the outer edge.
        HDC dc = GetWindowDC(Handle());
        const TScopeGuard release([&] { ReleaseDC(Handle(), dc); });
        TControlCanvas canvas;
        canvas.SetControl(this);
        canvas.SetHandle(dc);
        canvas.Brush()->SetColor(clBlue);
        canvas.FrameRect(TRect{0, 0, Width(), Height()});
        // The canvas lets go of the DC here, because the guard releases it when the block ends and
        // the canvas must not be left holding it.
        canvas.SetHandle(nullptr);
    }
};

TEST_F(SmallControlsTest, NonClientPaintingOfADescendantShowsOnTheBorder) {
    auto* hotKey = Add<TFramedHotKey>(10, 10);
    ShowForm();
    // RDW_FRAME together with RDW_INVALIDATE is what brings WM_NCPAINT; without it only the client
    // area would be repainted and the frame code might not run.
    RedrawWindow(hotKey->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    PumpMessages();
    TWindowCapture capture = CaptureWindow(hotKey->Handle());
    // The frame is one pixel thick and the rectangle's right and bottom are exclusive, so the
    // probes lie in column 0 and, below, in row Height - 1.
    EXPECT_EQ(capture.Pixel(0, hotKey->Height() / 2), clBlue);
    EXPECT_EQ(capture.Pixel(hotKey->Width() / 2, hotKey->Height() - 1), clBlue);
}

TEST_F(SmallControlsTest, Ctl3DSwapsTheClientEdgeForAPlainBorder) {
    auto* panel = Add<TPanel>(10, 60);
    panel->SetBounds(10, 60, 300, 100);
    auto* hotKey = Add<THotKey>(10, 10);
    hotKey->SetHotKey(TextToShortCut(L"Ctrl+K"));
    auto* edit = Add<TEdit>(10, 10, panel);
    ShowForm();
    // Both helpers ask for the handle on each call, because a change of Ctl3D can replace the
    // window and a stored handle would then be stale.
    auto exStyle = [](TWinControl* c) { return GetWindowLongPtrW(c->Handle(), GWL_EXSTYLE); };
    auto style = [](TWinControl* c) { return GetWindowLongPtrW(c->Handle(), GWL_STYLE); };
    EXPECT_TRUE(hotKey->Ctl3D());
    EXPECT_TRUE(exStyle(hotKey) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(style(hotKey) & WS_BORDER);

    const HWND before = hotKey->Handle();
    hotKey->SetCtl3D(false);
    EXPECT_NE(hotKey->Handle(), before) << "the window is made again";
    EXPECT_FALSE(exStyle(hotKey) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(style(hotKey) & WS_BORDER);
    // The hot key has to be carried over to the new window, since the old window that held it is
    // gone.
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Ctrl+K");
    hotKey->SetCtl3D(true);
    EXPECT_TRUE(exStyle(hotKey) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(style(hotKey) & WS_BORDER);

    // A child that follows its parent's Ctl3D; a control without a border
    // keeps its window.
    const HWND panelWindow = panel->Handle();
    panel->SetCtl3D(false);
    EXPECT_EQ(panel->Handle(), panelWindow);
    EXPECT_FALSE(edit->Ctl3D());
    // A value that comes down from the parent must not end the following; otherwise setting the
    // panel back to true below would no longer reach the edit.
    EXPECT_TRUE(edit->ParentCtl3D());
    // (The edit class draws its plain border itself and takes WS_BORDER
    // off its style, so only the edge is seen here.)
    EXPECT_FALSE(exStyle(edit) & WS_EX_CLIENTEDGE);
    panel->SetCtl3D(true);
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_TRUE(exStyle(edit) & WS_EX_CLIENTEDGE);
}

// ---------------------------------------------------------------------------
// Opaque windowless children
// ---------------------------------------------------------------------------

// A windowless child that paints its whole area (or claims to).
class TOpaqueBox : public TGraphicControl {
public:
    explicit TOpaqueBox(TComponent* owner) : TGraphicControl(owner) {
        // This bit is what sets the box apart for its parent's erase. Paint keeps the promise by
        // filling the whole client rectangle; a box that set the bit and left a part unpainted
        // would show old pixels there.
        SetControlStyle(ControlStyle() | csOpaque);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
};

// A windowless child that paints nothing.
class TClearBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// A windowed parent that repeats each background erase onto a white
// picture of its client area, which shows where the erase painted.
class TEraseRecorder : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::array<TColor, 2>> erases;  // at the two probe points
    TPoint probes[2]{};

    // Each erase is played twice: first into a white bitmap, where the two probe points are read,
    // and then for real with the original message. A probe that is still white was left out of the
    // erase.
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) {
            // The order of these three declarations matters: they end in reverse, so the selection
            // goes first, then the bitmap, then the DC. GDI does not delete a bitmap that is still
            // selected into a DC.
            TMemoryDC dc(CreateCompatibleDC(nullptr));
            // The bitmap is made to match the screen and not the new memory DC, which starts with
            // a monochrome bitmap; matching that one would lose the colours that are compared.
            TBitmapHandle bitmap(CreateCompatibleBitmap(TWindowDC(nullptr).Get(), Width(), Height()));
            TSelectObject select(dc.Get(), bitmap.Get());
            const TRect all{0, 0, Width(), Height()};
            FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            TMessage copy{WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0, 0};
            // The copy goes straight to the base class, so it is not recorded again and cannot
            // recurse.
            TCustomControl::Dispatch(copy);
            erases.push_back({static_cast<TColor>(GetPixel(dc.Get(), probes[0].x, probes[0].y)),
                              static_cast<TColor>(GetPixel(dc.Get(), probes[1].x, probes[1].y))});
        }
        TCustomControl::Dispatch(message);
    }
};

TEST_F(SmallControlsTest, TheEraseLeavesOutOpaqueWindowlessChildren) {
    auto* parent = Add<TEraseRecorder>(10, 10);
    parent->SetBounds(10, 10, 300, 200);
    parent->SetColor(clRed);
    auto* opaque = Add<TOpaqueBox>(20, 20, parent);
    opaque->SetBounds(20, 20, 80, 60);
    auto* clear = Add<TClearBox>(150, 20, parent);
    clear->SetBounds(150, 20, 80, 60);
    // The probes are the centres of the two boxes: 20 + 80 / 2 = 60 and 150 + 80 / 2 = 190 across,
    // and 20 + 60 / 2 = 50 down for both.
    parent->probes[0] = TPoint{60, 50};
    parent->probes[1] = TPoint{190, 50};
    ShowForm();
    PumpMessages();
    // Painting left over from showing the form is finished here, so that the erases recorded later
    // come from the steps of the test.
    UpdateWindow(parent->Handle());
    // The opaque child repaints without an erase while its neighbour asks
    // for one: the erase that follows must not cover the opaque child.
    parent->erases.clear();
    opaque->Invalidate();
    clear->Invalidate();
    UpdateWindow(parent->Handle());
    // This must stop the test and not just note a failure, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(parent->erases.empty()) << "the neighbour asked for an erase";
    EXPECT_EQ(parent->erases.back()[0], clWhite) << "erased under the opaque child";
    EXPECT_EQ(parent->erases.back()[1], clRed) << "the ordinary child's area is erased";
    // Hidden, the opaque child leaves its area to the erase.
    opaque->Hide();
    // Cleared after the hide, so that the entry read below belongs to an erase made with the
    // opaque box already hidden.
    parent->erases.clear();
    clear->Invalidate();
    UpdateWindow(parent->Handle());
    ASSERT_FALSE(parent->erases.empty());
    EXPECT_EQ(parent->erases.back()[0], clRed);
}

// ---------------------------------------------------------------------------
// Focus changed
// ---------------------------------------------------------------------------

TEST_F(SmallControlsTest, FocusChangedReachesEveryControlOfTheForm) {
    auto* first = Add<TEdit>(10, 10);
    auto* second = Add<TEdit>(10, 40);
    auto* label = Add<TLabel>(10, 70);
    auto* panel = Add<TPanel>(200, 10);
    auto* inner = Add<TEdit>(5, 5, panel);
    auto* innerLabel = Add<TLabel>(5, 40, panel);
    form->SetActiveControl(first);
    ShowForm();
    ASSERT_EQ(GetFocus(), first->Handle());
    // The list mixes windowed and windowless controls, both directly on the form and inside the
    // panel, because the notice has to reach controls that can never hold the focus themselves.
    std::vector<TControl*> receivers = {first, second, label, panel, inner, innerLabel};
    // The logs are held by pointer, so each one keeps its address while the vector grows.
    std::vector<std::unique_ptr<MessageLog>> logs;
    for (TControl* c : receivers) logs.push_back(std::make_unique<MessageLog>(c));

    struct Case {
        const char* what;
        std::function<void()> act;
        TControl* focused;
    };
    // The cases build on each other: the focus starts on the first edit, moves to the second and
    // then into the panel. The last one moves no focus at all; it hands the form a message that
    // names the label, which the form must pass on unchanged.
    const Case cases[] = {
        {"focus moves to the second edit", [&] { second->SetFocus(); }, second},
        {"focus moves into the panel", [&] { inner->SetFocus(); }, inner},
        {"a control tells the form itself",
         [&] { form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(label)); }, label},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before each case, so that a notice from an earlier focus move cannot satisfy the
        // check.
        for (auto& log : logs) log->Clear();
        c.act();
        PumpMessages();
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            SCOPED_TRACE(i);
            int withFocused = 0;
            for (const TMessage& m : logs[i]->Messages())
                if (m.Msg == CM_FOCUSCHANGED && m.LParam == reinterpret_cast<LPARAM>(c.focused)) ++withFocused;
            // At least one is asked for, not exactly one: what counts is that a notice naming the
            // newly focused control arrived, however many others came with it.
            EXPECT_GE(withFocused, 1);
        }
    }
    logs.clear();
}

// ---------------------------------------------------------------------------
// Top-level windowed controls
// ---------------------------------------------------------------------------

// A parentless control with a popup window of its own, owned by a window.
class TFloatingBox : public TCustomControl {
public:
    TFloatingBox(TComponent* owner, HWND ownerWindow, bool topMost)
        : TCustomControl(owner), ownerWindow_(ownerWindow), topMost_(topMost) {}
    int mouseActivations = 0;

    void Dispatch(TMessage& message) override {
        // MA_NOACTIVATE refuses the activation but still lets the mouse message through. The early
        // return keeps the base class from replacing that answer.
        if (message.Msg == WM_MOUSEACTIVATE) {
            ++mouseActivations;
            message.Result = MA_NOACTIVATE;
            return;
        }
        TCustomControl::Dispatch(message);
    }

protected:
    // The inherited call fills in the defaults first. Style and ExStyle are then replaced and not
    // added to, which removes WS_CHILD, while the class style only gains a bit.
    void CreateParams(TCreateParams& params) override {
        TCustomControl::CreateParams(params);
        // A control whose Visible is set gets a window that is visible from its creation, so the
        // test sees it on the screen without calling Show.
        params.Style = WS_POPUP | (Visible() ? WS_VISIBLE : 0);
        params.ExStyle = WS_EX_TOOLWINDOW | (topMost_ ? WS_EX_TOPMOST : 0);
        // For a popup this handle names the owner, not a parent: the popup stays above that window
        // and is destroyed with it, but it is placed in screen coordinates.
        params.WndParent = ownerWindow_;
        params.WindowClass.style |= CS_SAVEBITS;
        // CS_SAVEBITS belongs to the registered window class and not to a single window, so the
        // class gets a name of its own.
        params.WinClassName = L"TFloatingBoxTest";
    }

private:
    HWND ownerWindow_;
    bool topMost_;
};

TEST_F(SmallControlsTest, AParentlessPopupShowsWithoutTakingTheActivation) {
    ShowForm();
    const HWND active = GetActiveWindow();
    ASSERT_EQ(active, form->Handle());
    for (bool topMost : {false, true}) {
        SCOPED_TRACE(topMost);
        // Made without an owner component, so the form does not free it and the loop has to do so
        // at its end.
        auto* box = new TFloatingBox(nullptr, form->Handle(), topMost);
        box->SetBounds(form->Left() + 40, form->Top() + 60, 120, 80);
        // Asking for the handle makes the window, so the bounds are set before this and the window
        // is created in place.
        const HWND window = box->Handle();
        EXPECT_EQ(GetParent(window), form->Handle()) << "GetParent gives the owner of a popup";
        EXPECT_EQ(GetWindow(window, GW_OWNER), form->Handle());
        EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP);
        EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, topMost);
        EXPECT_TRUE(GetClassLongPtrW(window, GCL_STYLE) & CS_SAVEBITS);
        EXPECT_TRUE(IsWindowVisible(window));
        // An activation could still be waiting in the queue, so the messages are handled before
        // the active window is compared.
        PumpMessages();
        EXPECT_EQ(GetActiveWindow(), active);

        // Hidden and shown again, and placed in the topmost band or out of it.
        box->Hide();
        EXPECT_FALSE(IsWindowVisible(window));
        box->Show();
        // SWP_NOACTIVATE is needed because SetWindowPos would otherwise activate the popup, and
        // the check below would then fail through the test's own call.
        SetWindowPos(window, topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        PumpMessages();
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetActiveWindow(), active);
        box->SetBounds(form->Left() + 60, form->Top() + 70, 100, 60);
        RECT placed;
        GetWindowRect(window, &placed);
        // The left edge is compared in screen coordinates without any conversion: with the form at
        // 80, the popup must stand at 140.
        EXPECT_EQ(placed.left, form->Left() + 60);
        EXPECT_EQ(placed.bottom - placed.top, 60);
        EXPECT_EQ(GetActiveWindow(), active);

        // A click on it asks WM_MOUSEACTIVATE, whose answer keeps the form active.
        RECT r;
        GetWindowRect(window, &r);
        // The button events carry no position and act where the cursor is, so the cursor is first
        // put in the middle of the popup.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
        PumpUntil([&] { return box->mouseActivations > 0; });
        PumpMessages();
        EXPECT_GT(box->mouseActivations, 0);
        EXPECT_EQ(GetActiveWindow(), active);

        // The handle was kept from the start of the round, so it can still be asked about after
        // the box is gone.
        box->Free();
        EXPECT_FALSE(IsWindow(window));
    }
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

TEST_F(SmallControlsTest, MakingPaintingAndFreeingLeavesNoHandleBehind) {
    ShowForm();
    PumpMessages();
    // The round number alternates the variants: even rounds use the 3D edge and a topmost box, odd
    // rounds the plain border and an ordinary one. Everything made in a round is freed in the same
    // round.
    const auto makePaintAndFree = [&](int i) {
        auto* hotKey = Add<TFramedHotKey>(10, 10);
        hotKey->SetColor(clRed);
        hotKey->SetCtl3D(i % 2 == 0);
        auto* opaque = Add<TOpaqueBox>(10, 50);
        auto* box = new TFloatingBox(nullptr, form->Handle(), i % 2 == 0);
        box->SetBounds(form->Left() + 200, form->Top() + 60, 60, 40);
        box->HandleNeeded();
        {
            // The inner block ends the theme handle and the window DC before the hot key is freed,
            // while the window they were opened for still exists.
            TThemeHandle theme = ThemeServices()->OpenTheme(hotKey->Handle(), L"progress");
            TWindowDC dc(hotKey->Handle());
            ThemeServices()->DrawElement(theme.Get(), dc.Get(), PP_BAR, 0, TRect{0, 0, 40, 10});
        }
        RedrawWindow(form->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The box is owned by the form's window and is not a child of it, so RDW_ALLCHILDREN above
        // does not reach it and it needs a redraw of its own.
        RedrawWindow(box->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        box->Free();
        opaque->Free();
        hotKey->Free();
    };
    // One round first: brushes and pens the class library makes on first use
    // and keeps for the run are not leaks, and whichever test runs first pays
    // for them.
    makePaintAndFree(0);
    // Messages left from the first round are handled before counting, so that both counts are
    // taken with the queue worked off.
    PumpMessages();
    std::vector<int> before;
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        before.push_back(LiveHandleCount(static_cast<THandleKind>(k)));
    const int windowsBefore = ThreadWindowCount();
    // With many rounds even a small loss adds up: one handle lost per round would show as 100 too
    // many of that kind, and one lost only in odd rounds as 50.
    for (int i = 0; i < 100; ++i)
        makePaintAndFree(i);
    PumpMessages();
    // Each kind is compared by itself, so a gain in one cannot hide a loss in another, and the
    // message names the kind that changed.
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) {
        const auto kind = static_cast<THandleKind>(k);
        EXPECT_EQ(LiveHandleCount(kind), before[static_cast<std::size_t>(k)]) << UTF8Encode(HandleKindName(kind));
    }
    EXPECT_EQ(ThreadWindowCount(), windowsBefore);
}

}  // namespace
