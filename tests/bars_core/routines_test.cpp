// The bars' unit routines: the clock, the layout list of a bar window, keys
// and captions, messages, the direction search of key tips, the selectable
// objects, small conversions, fonts and the visual-style helpers.
#include "ui/bars/core/dxBarKeyTips.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarSelection.h"
#include "ui/bars/core/dxBarTiming.h"
#include "ui/bars/manager/windows/dxBarViewInfo.h"

#include "platform/controls/forms.h"
#include "platform/controls/testseams.h"
#include "platform/graphics/systemfacts.h"
#include "ui/foundation/messages/cxMessageWindows.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bars_routines_test {

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

TEST(BarTiming, MulDivTruncatesTowardZero) {
    // 7 x 3 / 2 is 10.5 and gives 10, where the Windows function MulDiv would round to 11. The
    // negative case gives -10, so the fraction is cut off and not rounded down to -11.
    const struct {
        std::int64_t value, multiplier, divisor, expected;
    } cases[] = {
        {250, 3000, 1000, 750},
        {7, 3, 2, 10},     // 10.5
        {-7, 3, 2, -10},   // -10.5
        {0, 12345, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " x " << c.multiplier << " / " << c.divisor);
        EXPECT_EQ(MulDivInt64(c.value, c.multiplier, c.divisor), c.expected);
    }
}

TEST(BarTiming, MillisecondsToTicksFollowsTheCountersFrequency) {
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(MillisecondsToTicks(0), 0);
    // The frequency is in ticks per second, so 1000 milliseconds must equal it exactly on any
    // machine, whatever its counter runs at.
    EXPECT_EQ(MillisecondsToTicks(1000), frequency.QuadPart);
    // Negative times are converted with their sign and not clamped to zero.
    EXPECT_LT(MillisecondsToTicks(-5), 0);
    const std::int64_t first = GetPreciseTickCount();
    // Two readings may fall within the same tick, so equality is allowed; the clock must just not
    // run backwards.
    EXPECT_GE(GetPreciseTickCount(), first);
}

// ---------------------------------------------------------------------------
// Layout list of a bar window
// ---------------------------------------------------------------------------

// Item controls are only compared by address here.
alignas(8) char controlSlots[3];
// Gives distinct addresses for i from 0 to 2. No control lives there, so these pointers may be
// stored and compared but never used to call a method.
TdxBarItemControl* Control(int i) { return reinterpret_cast<TdxBarItemControl*>(&controlSlots[i]); }

class TStandInViewInfo : public IdxBarItemControlViewInfo {
public:
    explicit TStandInViewInfo(TdxBarItemControl* control) : control_(control) {}
    bool QueryInterface(const TGUID&, void*&) override { return false; }
    // The customary answer of an interface that is not reference counted: the object lives on the
    // test's stack, and releasing the interface must not free it.
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    TdxBarItemControl* GetControl() override { return control_; }
    TRect GetBounds() override { return bounds_; }
    void SetBounds(const TRect& bounds) override { bounds_ = bounds; }

private:
    TdxBarItemControl* control_;
    TRect bounds_{};
};

TEST(BarViewInfo, FindsControlsAndSeparatorsByTheirControl) {
    TStandInViewInfo first(Control(0)), second(Control(1));
    // Made without a bar control, since the entries are appended by hand and looked up by pointer.
    TCustomdxBarControlViewInfo viewInfo(nullptr);
    viewInfo.AppendControlViewInfo(&first);
    viewInfo.AppendControlViewInfo(&second);
    EXPECT_EQ(viewInfo.IndexOfControl(Control(1)), 1);
    EXPECT_EQ(viewInfo.IndexOfControl(Control(2)), -1) << "a control whose view info is not listed";
    EXPECT_FALSE(viewInfo.ContainsControl(Control(2)));

    // An arbitrary value that no valid index here could equal, so that a write by the failing
    // search would show.
    int separatorIndex = 42;
    EXPECT_FALSE(viewInfo.FindSeparatorOf(Control(0), separatorIndex));
    EXPECT_EQ(separatorIndex, 42) << "untouched without separators";

    // Separator 0 belongs to control 1, and separators 1 and 2 to control 0. The search for
    // control 0 must therefore pass the first entry and stop at index 1.
    viewInfo.AppendSeparator(Rect(0, 10, 50, 12), skHorizontal, Control(1));
    viewInfo.AppendSeparator(Rect(20, 0, 22, 30), skVertical, Control(0));
    viewInfo.AppendSeparator(Rect(40, 0, 42, 30), skVertical, Control(0));
    EXPECT_TRUE(viewInfo.FindSeparatorOf(Control(0), separatorIndex));
    EXPECT_EQ(separatorIndex, 1) << "the first separator of the control";
    TRect r{};
    // Starts as the opposite of the expected kind, so skVertical can come only from the call.
    TdxBarSeparatorKind kind = skHorizontal;
    viewInfo.GetSeparator(1, r, kind);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(kind, skVertical);

    // Removing the first entry closes the gap, so an index taken earlier is no longer valid: the
    // second control moves from 1 to 0.
    viewInfo.DeleteControlViewInfo(&first);
    EXPECT_EQ(viewInfo.IndexOfControl(Control(1)), 0);
    // Empties the view infos and the separators together, so entries appended by hand do not
    // outlast a recalculation.
    viewInfo.Recalc();
    EXPECT_EQ(viewInfo.ControlViewInfoCount(), 0);
    EXPECT_EQ(viewInfo.CountSeparators(), 0);
}

// ---------------------------------------------------------------------------
// Keys and captions
// ---------------------------------------------------------------------------

// Sets the thread's Shift and Ctrl keys as GetKeyState reads them, and puts
// them back.
class TKeyState {
public:
    TKeyState(bool shift, bool ctrl) {
        GetKeyboardState(saved_);
        // All 256 keys are copied and two are changed, so the rest of the thread's keyboard state
        // stays as it was.
        BYTE state[256];
        std::copy(std::begin(saved_), std::end(saved_), state);
        // The high bit of a key's byte, 0x80, means the key is down.
        state[VK_SHIFT] = shift ? 0x80 : 0;
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(state);
    }
    // Runs at the end of the scope even when a check fails, so a pressed Shift or Ctrl cannot leak
    // into later tests on this thread.
    ~TKeyState() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

TEST(BarKeys, ShortCutFromKeyAddsTheModifiers) {
    // Bit 29 of a key message's lParam is the context code, set while Alt is held. Alt is
    // therefore read from the message, while Shift and Ctrl come from the key state.
    constexpr LPARAM altContext = LPARAM{1} << 29;
    const struct {
        BYTE key;
        bool shift, ctrl;
        LPARAM keyData;
        TShortCut expected;
    } cases[] = {
        {'O', false, false, 0, 'O'},
        {'O', true, false, 0, 'O' | 0x2000},
        {'O', false, true, 0, 'O' | 0x4000},
        {'O', false, false, altContext, 'O' | 0x8000},
        {VK_F2, true, true, altContext, VK_F2 | 0xE000},
        {0, true, true, altContext, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " shift " << c.shift << " ctrl " << c.ctrl
                                        << " alt bit " << (c.keyData != 0));
        // Must stay alive during the call below. Being local to the loop body, it restores the
        // keys before the next case sets its own.
        const TKeyState state(c.shift, c.ctrl);
        EXPECT_EQ(dxBarShortCutFromKey(c.key, c.keyData), c.expected);
    }
}

TEST(BarKeys, HintTextOfAShortCut) {
    // The leading space and the brackets belong to the result, so it can be appended to a hint as
    // it is; with no short cut nothing is appended.
    EXPECT_EQ(dxBarShortCutToHintText(scCtrl | 'O'), L" (Ctrl+O)");
    EXPECT_EQ(dxBarShortCutToHintText(0), L"");
}

TEST(BarKeys, PrintableKeys) {
    // Space counts as not printable here although it types a character, so code that needs it has
    // to handle it separately.
    const struct {
        WORD key;
        bool printable;
    } cases[] = {{'A', true}, {'7', true}, {VK_SPACE, false}, {VK_RETURN, false}, {VK_F1, false}, {VK_LEFT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(dxBarIsPrintableKey(c.key), c.printable);
    }
}

TEST(BarKeys, FindAccelCharPos) {
    // Positions count from 1 and name the character after the mark; 0 means there is none. In
    // "Hello&World" the mark is 6, so the answer is 7. With deletion the position refers to the
    // shortened caption: "A&&B&C" becomes "A&BC", where C is 4, while in the full text it was 6.
    const struct {
        const wchar_t* caption;
        bool deleteMarks;
        int expected;
        const wchar_t* after;
    } cases[] = {
        {L"Hello&World", false, 7, L"Hello&World"},  // the single mark is the sixth character
        {L"&File", false, 2, L"&File"},
        {L"Save &As", false, 7, L"Save &As"},
        {L"&a&b", false, 4, L"&a&b"},                 // the last single mark counts
        {L"Tom && Jerry", false, 0, L"Tom && Jerry"}, // a doubled mark is a literal "&"
        {L"&&", false, 0, L"&&"},
        {L"abc&", false, 0, L"abc&"},                 // the last character is not examined
        {L"", false, 0, L""},
        {L"&File", true, 1, L"File"},
        {L"A&&B&C", true, 4, L"A&BC"},
        {L"Hello&World", true, 6, L"HelloWorld"},
        {L"abc&", true, 0, L"abc&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.caption)) + (c.deleteMarks ? " deleting" : ""));
        // A copy, because the function edits the caption in place when it deletes marks. Without
        // deletion the text must come back unchanged.
        std::wstring caption = c.caption;
        EXPECT_EQ(dxBarFindAccelCharPos(caption, c.deleteMarks), c.expected);
        EXPECT_EQ(caption, c.after);
    }
    // Removing marks differs from finding with deletion at the end of the text: a lone trailing
    // mark goes here, whereas "abc&" above keeps it. The doubled mark still becomes one "&".
    EXPECT_EQ(dxBarRemoveAccelChars(L"&Save && Close&"), L"Save & Close");
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

TEST(BarMessages, ButtonDownMessages) {
    // A press counts in the client area and in the frame, and the second press of a double click
    // counts too, as Windows sends it as a message of its own.
    const UINT downs[] = {WM_LBUTTONDOWN,    WM_LBUTTONDBLCLK,   WM_RBUTTONDOWN,   WM_RBUTTONDBLCLK,
                          WM_MBUTTONDOWN,    WM_MBUTTONDBLCLK,   WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK,
                          WM_NCRBUTTONDOWN,  WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONDBLCLK};
    for (UINT msg : downs) EXPECT_TRUE(dxBarIsButtonDownMessage(msg)) << std::hex << msg;
    // The extra mouse buttons are presses as well, yet they are not counted here; releases, moves
    // and keys are not either.
    const UINT others[] = {WM_XBUTTONDOWN, WM_XBUTTONDBLCLK, WM_NCXBUTTONDOWN, WM_NCXBUTTONDBLCLK,
                           WM_LBUTTONUP,   WM_MOUSEMOVE,     WM_NCLBUTTONUP,   WM_KEYDOWN};
    for (UINT msg : others) EXPECT_FALSE(dxBarIsButtonDownMessage(msg)) << std::hex << msg;
}

// A hidden window that counts the mouse messages it gets.
class TMouseCounter {
public:
    // The window procedure captures this object, so a TMouseCounter must stay where it was made
    // and must outlive its window.
    TMouseCounter() : window_(AllocateHWnd([this](TMessage& message) {
          // The range ends at the vertical wheel. Messages with higher numbers, such as the extra
          // buttons and the horizontal wheel, are not counted.
          if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSEWHEEL) ++count;
          message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
      })) {}
    ~TMouseCounter() { DeallocateHWnd(window_); }
    HWND Handle() const { return window_; }
    // Declared before window_, so it is already zero when the window is created and its handler
    // can start to count.
    int count = 0;

private:
    HWND window_;
};

TEST(BarMessages, ProcessMouseMessagesLeavesAQuitForTheApplication) {
    TMouseCounter counter;
    PostMessageW(counter.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    PostMessageW(counter.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    // Windows can return WM_QUIT even to a caller who asks for mouse messages alone, so a loop
    // that empties the mouse queue could swallow it. The exit code 17 lets the test recognise the
    // same quit afterwards.
    PostQuitMessage(17);

    dxBarProcessMouseMessages();
    EXPECT_EQ(counter.count, 2);
    MSG msg{};
    // Removing the quit does more than prove it is there: left in the queue, it would end the next
    // message loop on this thread.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is still queued";
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 17u);
}

TEST(BarMessages, ShowMessageCaptionsWithTheApplicationsTitle) {
    TDialogScript script;
    // The answer has to be scripted before the call, which then returns it without waiting for a
    // user. The script also records what the box would have shown.
    script.AnswerMessageBox(IDNO);
    EXPECT_EQ(dxBarShowMessage(L"Reset?", MB_YESNO), IDNO);
    ASSERT_EQ(script.MessageBoxes().size(), 1u);
    EXPECT_EQ(script.MessageBoxes()[0].Caption, Application->Title());
    EXPECT_EQ(script.MessageBoxes()[0].Text, L"Reset?");
}

TEST(BarMessages, ForeignWindows) {
    TMouseCounter own;
    // No window at all counts as foreign, so a caller cannot read a true result as proof that a
    // window exists.
    EXPECT_TRUE(dxBarIsForeignWindow(nullptr));
    EXPECT_FALSE(dxBarIsForeignWindow(own.Handle()));
    EXPECT_TRUE(dxBarIsForeignWindow(GetDesktopWindow())) << "the desktop belongs to another process";
}

// ---------------------------------------------------------------------------
// Key tips
// ---------------------------------------------------------------------------

class TStandInTarget : public IdxBarKeyTipTarget {
public:
    // The search gets its geometry from the bounds in screen coordinates, so a rectangle is all a
    // target needs here.
    explicit TStandInTarget(TRect bounds) : bounds_(bounds) {}
    TRect GetScreenBounds() override { return bounds_; }

private:
    TRect bounds_;
};

TEST(BarKeyTips, NearestTargetInADirection) {
    // A row of three, and one below the middle whose right edge is as far
    // from the right one as the middle one's.
    TStandInTarget left(Bounds(0, 0, 40, 20)), middle(Bounds(50, 0, 40, 20)), right(Bounds(100, 0, 40, 20)),
        below(Bounds(60, 40, 30, 20));
    const std::vector<IdxBarKeyTipTarget*> all{&left, &middle, &right, &below};
    // The distance ties at 10 when going left from the right target, and the one in the same row
    // wins. Going up from the lower target, whose centre is at x 75, the centres above are at 20,
    // 70 and 120, so the middle is the least askew. Cycling wraps within a row, but gives nothing
    // upwards from the row although a target lies below. Previous and next are no directions in
    // space and find nothing.
    const struct {
        const char* what;
        IdxBarKeyTipTarget* source;
        TcxAccessibilityNavigationDirection direction;
        bool cycle;
        IdxBarKeyTipTarget* expected;
    } cases[] = {
        {"right from the left one", &left, andRight, false, &middle},
        {"left from the right one: as near as the one below, less askew", &right, andLeft, false, &middle},
        {"right from the rightmost, no cycle", &right, andRight, false, nullptr},
        {"right from the rightmost, cycling", &right, andRight, true, &left},
        {"left from the leftmost, cycling", &left, andLeft, true, &right},
        {"down from the middle", &middle, andDown, false, &below},
        {"up from below: the nearest in angle", &below, andUp, false, &middle},
        {"up from the row", &middle, andUp, true, nullptr},
        {"previous", &middle, andPrev, true, nullptr},
        {"next", &middle, andNext, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dxBarGetNearestKeyTipTarget(c.source, all, c.direction, c.cycle), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Selectable objects
// ---------------------------------------------------------------------------

class TStandInSelectable : public TPersistent, public IdxBarSelectableItem {
    AE_CLASS(TStandInSelectable, TPersistent)
public:
    bool GetInterface(const TGUID& iid, void*& obj) override {
        if (iid == IdxBarSelectableItem::IID) {
            // The cast matters: the interface part of the object may lie at another address than
            // the object, and an untyped pointer cannot be adjusted later.
            obj = static_cast<IdxBarSelectableItem*>(this);
            return true;
        }
        // Anything but the selection interface is left to the base class, so the object otherwise
        // answers like an ordinary TPersistent.
        return TPersistent::GetInterface(iid, obj);
    }
    bool QueryInterface(const TGUID& iid, void*& obj) override { return GetInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    // From here on the methods give fixed answers and keep no state, so the object never counts as
    // selected and has no manager or owner.
    bool CanDeleteSelection(bool) override { return false; }
    void FreeSelected(IdxBarSelectableItem*&, bool) override {}
    void ExecuteSelectionAction(int) override {}
    TdxBarManager* OwnerManager() override { return nullptr; }
    // The way back from the interface to the object, which the round trip through
    // dxBarSelectionInterface and dxBarSelectionInstance needs.
    TPersistent* AsObject() override { return this; }
    void GetSelectionOwners(TdxObjectList*) override {}
    void NextSelectable(IdxBarSelectableItem*& item) override { item = nullptr; }
    TPersistent* SelectableOwner() override { return nullptr; }
    int SelectedState() override { return 0; }
    TdxBarCustomizingActions AllowedActions() override { return 2; }
    void InvalidateSelection() override {}
    bool IsComplexSelection() override { return false; }
    bool IsSelected() override { return false; }
    void ApplySelection(int) override {}
    bool EscapeSelection() override { return false; }
    void SelectionChanged() override {}
};

TEST(BarSelection, KeepsOnlyTheSelectableObjects) {
    TStandInSelectable first, second;
    TPersistent plain;
    // Not even a TPersistent, so the filter has to cope with list entries that lack the base class
    // of the selectable ones.
    TObject other;
    EXPECT_TRUE(dxBarSupportsSelection(&first));
    EXPECT_FALSE(dxBarSupportsSelection(&plain));
    EXPECT_FALSE(dxBarSupportsSelection(nullptr));
    EXPECT_EQ(dxBarSelectionInstance(dxBarSelectionInterface(&second)), &second);
    EXPECT_EQ(dxBarSelectionInstance(nullptr), nullptr);

    // The list is plain, first, other, second, plain. Unselectable entries stand at both ends and
    // between the others, and one of them is listed twice, so a filter that skipped an entry after
    // a removal or dropped a single occurrence would be noticed. The remaining order must stay.
    TdxObjectList list;
    list.Add(&plain);
    list.Add(&first);
    list.Add(&other);
    list.Add(&second);
    list.Add(&plain);
    dxBarKeepSelectableOnly(&list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), &first);
    EXPECT_EQ(list.Items(1), &second);
}

// ---------------------------------------------------------------------------
// Small conversions
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Windows, timers and screen areas
// ---------------------------------------------------------------------------

TEST(BarWindows, ReleasingAHandleDestroysTheWindowOnlyWhenAsked) {
    for (const bool destroy : {false, true}) {
        HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(wnd, nullptr);
        // The function clears the variable it is given, so wnd keeps the handle for asking
        // afterwards whether the window still exists.
        HWND held = wnd;
        dxBarReleaseWindowHandle(held, destroy);
        EXPECT_EQ(held, nullptr);
        EXPECT_EQ(IsWindow(wnd) != 0, !destroy);
        // When not asked to destroy, the function merely forgets the handle, and the window
        // remains the caller's to destroy.
        if (!destroy) DestroyWindow(wnd);
    }
    // A null handle with destruction asked for is allowed and changes nothing.
    HWND none = nullptr;
    dxBarReleaseWindowHandle(none, true);
    EXPECT_EQ(none, nullptr);
}

TEST(BarWindows, KillingATimerClearsItsIdOnlyWhenItWasKilled) {
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    // With a window given, SetTimer keeps the id it is passed. The period of ten seconds is long
    // enough that the timer does not fire during the test.
    UINT_PTR timer = SetTimer(wnd, 7, 10000, nullptr);
    ASSERT_EQ(timer, 7u);
    EXPECT_TRUE(dxBarKillTimer(wnd, timer));
    EXPECT_EQ(timer, 0u);
    // The successful call set the id to 0, so killing twice through the same variable is harmless
    // and reports false.
    EXPECT_FALSE(dxBarKillTimer(wnd, timer)) << "no timer";
    UINT_PTR unknown = 9;
    EXPECT_FALSE(dxBarKillTimer(wnd, unknown)) << "a timer the window does not have";
    // A failed kill leaves the id at 9, so 0 means that the timer was really stopped.
    EXPECT_EQ(unknown, 9u);
    DestroyWindow(wnd);
}

TEST(BarWindows, MinimumWidthsAndTheScreensAreas) {
    const struct {
        int width, minWidth, expected;
    } widths[] = {{10, 30, 30}, {40, 30, 40}, {30, 30, 30}};
    for (const auto& c : widths) {
        int width = c.width;
        // Changes the width in place and can only raise it: 10 becomes 30, while 40 stays 40.
        dxBarEnsureMinWidth(width, c.minWidth);
        EXPECT_EQ(width, c.expected) << c.width << " at least " << c.minWidth;
    }
    // One monitor: its bounds are the screen, its work area lies inside.
    const TRect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The second point lies far outside the screen, and a monitor is still chosen for it, so
    // callers get a usable rectangle for any point.
    for (const TPoint p : {TPoint{5, 5}, TPoint{-500, 100000}}) {
        const TRect bounds = dxBarMonitorBoundsAt(p);
        EXPECT_TRUE(EqualRect(&bounds, &screen)) << bounds.left << "," << bounds.top << "," << bounds.right << ","
                                                 << bounds.bottom;
        const TRect work = dxBarWorkAreaAt(p);
        EXPECT_GE(work.left, 0);
        EXPECT_GE(work.top, 0);
        EXPECT_LE(work.right, screen.right);
        EXPECT_LE(work.bottom, screen.bottom);
        EXPECT_GT(work.right - work.left, 0);
    }
    // Pure red can be shown exactly on a display without a palette, so the nearest colour is the
    // colour itself.
    EXPECT_EQ(dxBarGetNearestColor(static_cast<TColor>(RGB(255, 0, 0))), static_cast<TColor>(RGB(255, 0, 0)));
}

TEST(BarWindows, AGlyphBitmapStartsEmptyInTheDevicesFormatAndReportsItsChanges) {
    // Captured by reference and declared before the bitmap, so the counter is still there for any
    // change reported while the bitmap is destroyed.
    int changes = 0;
    TObjectPtr<TBitmap> bitmap(dxBarCreateGlyphBitmap([&](TObject*) { ++changes; }));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 0);
    EXPECT_EQ(bitmap->Height(), 0);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(bitmap->PixelFormat(), pfDevice);
    EXPECT_EQ(changes, 0) << "making it is no change";
    bitmap->SetSize(16, 16);
    EXPECT_EQ(bitmap->Width(), 16);
    // The exact number is left open, because one resize may report more than one change.
    EXPECT_GT(changes, 0);
}

TEST(BarConversions, StorageSeparatorsVisibilityAndViewLevels) {
    EXPECT_EQ(dxBarSeparatorForStorage(true), L"\\");
    EXPECT_EQ(dxBarSeparatorForStorage(false), L".");
    EXPECT_EQ(dxBarBooleanToItemVisible(true), ivAlways);
    EXPECT_EQ(dxBarBooleanToItemVisible(false), ivNever);

    // The levels are a set with one bit for each level, and the result is the number of the
    // highest bit present. 0x1F has bits 0 to 4 set and gives 4; the empty set gives -1.
    const struct {
        TdxBarItemViewLevels levels;
        int expected;
    } cases[] = {
        {0, -1},
        {static_cast<TdxBarItemViewLevels>(ViewLevelBit(ivlLargeControlOnly) | ViewLevelBit(ivlSmallIcon)), 3},
        {ViewLevelBit(ivlLargeIconWithText), 0},
        {0x1F, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.levels));
        EXPECT_EQ(dxBarGetHighestViewLevel(c.levels), c.expected);
        // Compares the values as they look in a single byte, where the -1 of the empty set becomes
        // 255.
        EXPECT_EQ(static_cast<std::uint8_t>(dxBarGetHighestViewLevel(c.levels)), static_cast<std::uint8_t>(c.expected));
    }
}

TEST(BarConversions, TheNamesOfAnEnumerationsValuesAndOfASetsElementsInOrder) {
    const std::vector<std::wstring> visible{L"ivNever", L"ivInCustomizing", L"ivAlways"};
    EXPECT_EQ(dxBarGetEnumNames(dxBarItemVisibleNames), visible);
    static const wchar_t* const alignments[] = {L"alNone", L"alTop", L"alBottom"};
    EXPECT_EQ(dxBarGetSetElementNames(TdxBarSetTypeInfo{alignments}),
              (std::vector<std::wstring>{L"alNone", L"alTop", L"alBottom"}));
    // A set's elements are the values of its base enumeration, so the same table of names must
    // give the same list by either route.
    EXPECT_EQ(dxBarGetSetElementNames(TdxBarSetTypeInfo{dxBarItemVisibleNames}), visible);
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

LOGFONTW LogFontOf(HFONT font) {
    // Zeroed first, so that if GetObjectW fails the caller sees an empty face name and height 0,
    // and not random memory. The check does not stop the test.
    LOGFONTW logFont{};
    EXPECT_EQ(GetObjectW(font, sizeof(logFont), &logFont), static_cast<int>(sizeof(logFont)));
    return logFont;
}

TEST(BarFonts, CaptionFontFromTheSmallCaptionFont) {
    TFont font;
    // A face unlike the usual caption font, so the two results can be told apart by name.
    font.SetName(L"Courier New");
    const LOGFONTW smallCaption = dxSystemInfo()->NonClientMetrics().lfSmCaptionFont;

    const TFontHandle system = dxBarCreateCaptionFont(&font, true);
    const LOGFONTW systemLog = LogFontOf(system.Get());
    EXPECT_EQ(std::wstring(systemLog.lfFaceName), std::wstring(smallCaption.lfFaceName));
    EXPECT_EQ(systemLog.lfHeight, smallCaption.lfHeight);

    const TFontHandle own = dxBarCreateCaptionFont(&font, false);
    const LOGFONTW ownLog = LogFontOf(own.Get());
    EXPECT_EQ(std::wstring(ownLog.lfFaceName), L"Courier New");
    // Negative heights measure the characters in pixels, so the smaller number is the larger text.
    // A system height of -9 gives -11 and one of -15 stays -15: the font is never below 11 pixels.
    // The weight still comes from the system's caption font, as only the face is taken from the
    // given one.
    EXPECT_EQ(ownLog.lfHeight, std::min<LONG>(-11, smallCaption.lfHeight));
    EXPECT_EQ(ownLog.lfWeight, smallCaption.lfWeight);
}

TEST(BarFonts, AssignFontCopiesOrTakesTheIconTitleHeight) {
    TFont source;
    source.SetName(L"Times New Roman");
    source.SetHeight(-27);
    // Height and slant are set away from their defaults, so finding them in the target shows that
    // they were really copied.
    source.SetStyle(fsItalic);
    const LOGFONTW sourceLog = LogFontOf(source.Handle());
    LOGFONTW iconTitle{};
    // Read straight from Windows, so the expected height does not depend on the code under test.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(iconTitle), &iconTitle, 0));

    TFont copy;
    dxBarAssignFont(&source, &copy, false);
    const LOGFONTW copyLog = LogFontOf(copy.Handle());
    EXPECT_EQ(std::wstring(copyLog.lfFaceName), std::wstring(sourceLog.lfFaceName));
    EXPECT_EQ(copyLog.lfHeight, -27);
    EXPECT_EQ(copyLog.lfItalic, sourceLog.lfItalic);
    EXPECT_EQ(copyLog.lfWeight, sourceLog.lfWeight);

    TFont titled;
    dxBarAssignFont(&source, &titled, true);
    const LOGFONTW titledLog = LogFontOf(titled.Handle());
    EXPECT_EQ(std::wstring(titledLog.lfFaceName), std::wstring(sourceLog.lfFaceName));
    // The source's -27 is ignored in favour of the icon title height, with the same lower limit of
    // 11 pixels as for captions. Face and slant still follow the source.
    EXPECT_EQ(titledLog.lfHeight, std::min<LONG>(-11, iconTitle.lfHeight));
    EXPECT_EQ(titledLog.lfItalic, sourceLog.lfItalic);
}

// ---------------------------------------------------------------------------
// Visual styles
// ---------------------------------------------------------------------------

TEST(BarThemes, ToolbarFillIsTheThemesOrTheButtonFace) {
    // What the toolbar theme itself says, asked without the library.
    COLORREF themed = 0;
    bool hasFill = false;
    // No theme handle is returned when themes are off. hasFill then stays false and the button
    // face is expected.
    if (HTHEME theme = OpenThemeData(nullptr, L"Toolbar")) {
        // Part 0 and state 0 ask for a property of the toolbar class as a whole. A theme need not
        // define the fill, so the call's success decides which colour is expected.
        hasFill = SUCCEEDED(GetThemeColor(theme, 0, 0, TMT_FILLCOLOR, &themed));
        CloseThemeData(theme);
    }
    EXPECT_EQ(dxBarThemedToolbarFill(), hasFill ? static_cast<TColor>(themed) : clBtnFace);

    // Comes after the first check, which has to see the system as it really is. From here on
    // themes count as off, so the fallbacks can be checked on any machine.
    TSystemFactsScope facts;
    facts.SetThemesEnabled(false);
    EXPECT_EQ(dxBarThemedToolbarFill(), clBtnFace);
    // Without themes the grip keeps a fixed size of 2 by 2, so a layout always has room for it,
    // while the close button takes no width.
    const TSize grip = dxBarThemedGripExtent();
    EXPECT_EQ(grip.cx, 2);
    EXPECT_EQ(grip.cy, 2);
    EXPECT_EQ(dxBarThemedCloseButtonExtent().cx, 0);
}

TEST(BarThemes, EditColoursFallBackToTheSystemColours) {
    TSystemFactsScope facts;
    facts.SetThemesEnabled(false);
    // Without themes a disabled edit keeps the same background as a normal one; the state shows in
    // the text colour alone, grey against the usual window text.
    EXPECT_EQ(dxBarThemedEditFill(nullptr, dxBarThemedEditDisabled), clWindow);
    EXPECT_EQ(dxBarThemedEditFill(nullptr, dxBarThemedEditNormal), clWindow);
    EXPECT_EQ(dxBarThemedEditText(nullptr, dxBarThemedEditDisabled), clGrayText);
    EXPECT_EQ(dxBarThemedEditText(nullptr, dxBarThemedEditNormal), clWindowText);
}

}  // namespace bars_routines_test
