// Forms of the popup kind: translucent (layered) forms, forms as child
// windows of a control or window, forms owned by a popup parent, the monitor
// of a form placed by the system, the checkerboard pattern bitmaps of
// hatched brushes, focus overrides reached through the base classes, and
// window and handle counts over many such forms.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/binder.h"

namespace {

// Each test puts real windows on the desktop, changes a form through its setters and then asks the
// system about the window handle: styles, layered attributes, parent, owner, place. Small free
// functions read that system side, so a property that merely remembers its value does not pass for
// a working one. Some setters make the window again, so handles are read anew after such a change
// and are kept only to prove that a window stayed the same. Application is shared state and is
// initialized in SetUp before a form is made. The later tests check pattern bitmaps pixel by
// pixel, calls to overridden focus methods, and window and handle counts around a hundred rounds.
class PopupFormsTest : public ::testing::Test {
protected:
    void SetUp() override { Application->Initialize(); }
};

// Window styles fill 32 bits, so the cast from LONG_PTR loses none of them.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)); }
// Null for a window without an owner. A child window has a parent instead, which the tests read
// with GetAncestor and GA_PARENT.
HWND OwnerOf(HWND window) { return GetWindow(window, GW_OWNER); }

// The window's top-left corner in its parent's client coordinates.
POINT PlaceInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT p{r.left, r.top};
    // GetAncestor with GA_PARENT is used because GetParent would give the owner of a popup. The
    // conversion subtracts the parent's client origin: with that origin at screen (128, 160), a
    // window at (140, 177) comes out as (12, 17).
    ScreenToClient(GetAncestor(window, GA_PARENT), &p);
    return p;
}

// ---------------------------------------------------------------------------
// Translucent forms
// ---------------------------------------------------------------------------

struct LayeredState {
    // Taken from the extended style. While it is false, alpha and flags keep their zeros, so an
    // alpha of 0 then says nothing about transparency.
    bool layered = false;
    BYTE alpha = 0;
    DWORD flags = 0;
};

// Gives a snapshot, so it has to be called again after each change to the form.
LayeredState ReadLayered(HWND window) {
    LayeredState state;
    state.layered = (ExStyleOf(window) & WS_EX_LAYERED) != 0;
    COLORREF key = 0;
    // The call fails for a window that has the style but was never given attributes by
    // SetLayeredWindowAttributes. The flags are then 0 and a check for LWA_ALPHA fails. The colour
    // key is required by the call but not used.
    if (state.layered && !GetLayeredWindowAttributes(window, &key, &state.alpha, &state.flags)) state.flags = 0;
    return state;
}

TEST_F(PopupFormsTest, AnAlphaBlendedFormIsALayeredWindowWithThatAlpha) {
    // AlphaBlend set before the window exists, and on a form already shown.
    for (bool beforeShow : {true, false}) {
        SCOPED_TRACE(beforeShow ? "set before the window exists" : "set on the shown form");
        FormHolder<> f;
        f->SetBorderStyle(bsNone);
        // Staying on top is an extended style as well, so the check for WS_EX_TOPMOST below shows
        // that layering did not overwrite it.
        f->SetFormStyle(fsStayOnTop);
        f->SetBounds(60, 60, 120, 80);
        // Both orders share these two calls. On the shown form the value 180 arrives after
        // blending was switched on, so it must reach a window that already exists.
        auto apply = [&] {
            f->SetAlphaBlend(true);
            f->SetAlphaBlendValue(180);
        };
        if (beforeShow) apply();
        f->Show();
        // Kept to show further down that switching blending off leaves this window in place.
        HWND window = f->Handle();
        if (!beforeShow) {
            EXPECT_FALSE(ReadLayered(window).layered) << "an opaque form is no layered window";
            apply();
        }
        LayeredState state = ReadLayered(window);
        EXPECT_TRUE(state.layered);
        EXPECT_NE(ExStyleOf(window) & WS_EX_TOPMOST, 0u);
        EXPECT_EQ(state.alpha, 180);
        EXPECT_NE(state.flags & LWA_ALPHA, 0u);
        EXPECT_TRUE(IsWindowVisible(window));

        // A new value takes effect at once.
        f->SetAlphaBlendValue(90);
        EXPECT_EQ(ReadLayered(window).alpha, 90);

        // Off again: the same window, no longer layered.
        f->SetAlphaBlend(false);
        EXPECT_EQ(f->Handle(), window) << "switched off without making the window again";
        EXPECT_FALSE(ReadLayered(window).layered);
        EXPECT_EQ(f->AlphaBlendValue(), 90) << "the value is kept for the next time";

        // A window made again (a new border) is layered again when on.
        f->SetAlphaBlend(true);
        // From here on the old handle is stale, which is why the next read goes through Handle().
        // The 90 expected afterwards is the remembered value, since it is not set a second time.
        f->SetBorderStyle(bsToolWindow);
        state = ReadLayered(f->Handle());
        EXPECT_TRUE(state.layered);
        EXPECT_EQ(state.alpha, 90);
    }
}

TEST_F(PopupFormsTest, AnOpaqueAlphaValueStillDrawsTheFormOnTheScreen) {
    // A blue form under a red one; the red one layered at 255 covers it.
    FormHolder<> below, above;
    // Both forms cover 200 to 300 in x and y, so the point (250, 250) read below is the middle of
    // both.
    for (auto [form, color] : {std::pair{below.form, clBlue}, std::pair{above.form, clRed}}) {
        form->SetBorderStyle(bsNone);
        form->SetColor(color);
        form->SetBounds(200, 200, 100, 100);
    }
    // Shown first, and not topmost, so the red form lies above it at the point that is read.
    below->Show();
    above->SetFormStyle(fsStayOnTop);
    above->SetAlphaBlend(true);
    above->Show();
    ASSERT_EQ(above->AlphaBlendValue(), 255) << "the default value";
    LayeredState state = ReadLayered(above->Handle());
    EXPECT_TRUE(state.layered);
    EXPECT_EQ(state.alpha, 255);
    // A null window stands for the whole screen, so the pixel read below takes screen coordinates
    // and sees what was really drawn there.
    TWindowDC screen(nullptr);
    // GetPixel also answers CLR_INVALID on failure, so neither the start value nor a failed read
    // can be mistaken for red.
    COLORREF seen = CLR_INVALID;
    // Painting reaches the screen some time after Show, so the pixel is polled while messages are
    // pumped. The last colour seen stays in the variable for the failure text, where red reads as
    // 0xff because a COLORREF keeps red in its low byte.
    EXPECT_TRUE(PumpUntil([&] {
        seen = GetPixel(screen.Get(), 250, 250);
        return seen == RGB(255, 0, 0);
    })) << "the screen shows 0x" << std::hex << seen;
}

TEST_F(PopupFormsTest, WithoutLayeredWindowsAnAlphaBlendedFormStaysOpaqueAndVisible) {
    TBinderScript binder;
    // Has to come before the form makes its window. The script is declared ahead of the form and
    // is therefore destroyed after it.
    binder.MakeMissing(L"user32.dll", "SetLayeredWindowAttributes");
    FormHolder<> f;
    f->SetBorderStyle(bsNone);
    f->SetBounds(60, 60, 120, 80);
    f->SetAlphaBlend(true);
    f->SetAlphaBlendValue(120);
    f->Show();
    EXPECT_FALSE(ReadLayered(f->Handle()).layered);
    EXPECT_TRUE(IsWindowVisible(f->Handle()));
    // The property keeps what was asked for, even though the window could not be layered.
    EXPECT_TRUE(f->AlphaBlend());
}

// ---------------------------------------------------------------------------
// Child forms and top-level forms
// ---------------------------------------------------------------------------

// A form that picks its window kind itself, as forms shown in another
// control's corner do: a child window in its Parent, else a popup owned by
// a window it is given.
class TSelfPlacedForm : public TForm {
public:
    explicit TSelfPlacedForm(TComponent* owner) : TForm(owner) {}
    // Read while the window is being made, so it must be set before the first Show or Handle. Null
    // leaves the popup without an owner.
    HWND ownerWindow = nullptr;

protected:
    // Runs each time a window is made, so the choice follows the Parent at that moment. The base
    // goes first because its styles are added to here.
    void CreateParams(TCreateParams& params) override {
        TForm::CreateParams(params);
        // Looks at the Parent control. A form that has just a ParentWindow would take the popup
        // branch.
        if (Parent()) {
            params.Style |= WS_CHILD;
        } else {
            params.Style |= WS_POPUP;
            // For a popup style the system treats the parent handle given at creation as the
            // owner, not as a containing window.
            params.WndParent = ownerWindow;
        }
    }
};

TEST_F(PopupFormsTest, AFormInAParentIsAChildWindowAtItsClientPlace) {
    FormHolder<> host;
    host->SetBounds(100, 100, 400, 300);
    auto* panel = new TPanel(host.form);
    panel->SetBounds(20, 30, 300, 200);
    panel->SetParent(host.form);
    host->Show();

    // The forms are made one at a time in the loop, but the handles in the rows are read while the
    // table is built. The host must therefore be shown before it and keep its window until the
    // loop ends.
    struct Case {
        const char* name;
        std::function<TCustomForm*()> make;
        HWND parent;  // the desktop for a top-level window
        HWND owner;
    } cases[] = {
        {"a form with a Parent panel",
         [&] {
             // Made without an owner, so nobody else frees it; the loop does so at the end of the
             // pass.
             auto* form = TCustomForm::Make<TForm>(nullptr);
             form->SetParent(panel);
             return form;
         },
         panel->Handle(), nullptr},
        {"a form with a ParentWindow",
         [&] {
             auto* form = TCustomForm::Make<TForm>(nullptr);
             form->SetParentWindow(panel->Handle());
             return form;
         },
         panel->Handle(), nullptr},
        {"a descendant adding WS_CHILD in a Parent",
         [&] {
             auto* form = TCustomForm::Make<TSelfPlacedForm>(nullptr);
             form->SetParent(panel);
             return form;
         },
         panel->Handle(), nullptr},
        {"a descendant adding WS_POPUP without a parent",
         [&] {
             auto* form = TCustomForm::Make<TSelfPlacedForm>(nullptr);
             // Set before the loop shows the form, in time for CreateParams.
             form->ownerWindow = host->Handle();
             return form;
         },
         GetDesktopWindow(), host->Handle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCustomForm* form = c.make();
        form->SetBorderStyle(bsNone);
        // For a child these are client coordinates of the parent, for a top-level form screen
        // coordinates.
        form->SetBounds(12, 17, 90, 60);
        form->Show();
        HWND window = form->Handle();
        // GA_PARENT answers the desktop window for a top-level window, so the expected parent also
        // tells which kind of window is due.
        const bool child = c.parent != GetDesktopWindow();
        EXPECT_EQ((StyleOf(window) & WS_CHILD) != 0, child);
        EXPECT_EQ((StyleOf(window) & WS_POPUP) != 0, !child) << "a borderless child is no popup";
        EXPECT_EQ(GetAncestor(window, GA_PARENT), c.parent);
        EXPECT_EQ(form->IsChildForm(), child);
        if (child) {
            POINT place = PlaceInParent(window);
            EXPECT_EQ(place.x, 12);
            EXPECT_EQ(place.y, 17);
            EXPECT_EQ(GetActiveWindow(), host->Handle()) << "showing a child form leaves the activation";
        } else {
            EXPECT_EQ(OwnerOf(window), c.owner);
        }
        EXPECT_TRUE(IsWindowVisible(window));
        // Freed while the panel still exists and before the next form takes the same place.
        form->Free();
    }
}

TEST_F(PopupFormsTest, AShownFormMovesBetweenTopLevelAndChildAndStaysShown) {
    FormHolder<> host;
    host->SetBounds(100, 100, 400, 300);
    auto* panel = new TPanel(host.form);
    panel->SetBounds(10, 10, 300, 200);
    panel->SetParent(host.form);
    host->Show();
    // Declared after the host, so its holder is destroyed first, ahead of the panel and host that
    // may be its parent.
    FormHolder<> f;
    f->SetBorderStyle(bsNone);
    f->SetBounds(5, 6, 80, 50);
    f->Show();
    ASSERT_EQ(StyleOf(f->Handle()) & WS_CHILD, 0u);

    // The rows depend on their order, since each starts from the state the one before left. The
    // third undoes the Parent and the fifth undoes the ParentWindow.
    struct Step {
        const char* name;
        std::function<void()> change;
        HWND parent;  // nullptr: top-level
    } steps[] = {
        {"into the panel", [&] { f->SetParent(panel); }, panel->Handle()},
        {"into the host form", [&] { f->SetParent(host.form); }, host->Handle()},
        {"out of any parent", [&] { f->SetParent(nullptr); }, nullptr},
        {"into a parent window", [&] { f->SetParentWindow(panel->Handle()); }, panel->Handle()},
        {"out of the parent window", [&] { f->SetParentWindow(nullptr); }, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Read after the change, because a move between child and top-level may make the window
        // again.
        HWND window = f->Handle();
        EXPECT_EQ((StyleOf(window) & WS_CHILD) != 0, step.parent != nullptr);
        // With the check above this asks for exactly one of the two styles: a leftover WS_POPUP on
        // a child fails, and so does a missing one on a top-level form.
        EXPECT_EQ((StyleOf(window) & WS_POPUP) != 0, step.parent == nullptr);
        EXPECT_EQ(GetAncestor(window, GA_PARENT), step.parent ? step.parent : GetDesktopWindow());
        EXPECT_TRUE(IsWindowVisible(window));
    }
}

// ---------------------------------------------------------------------------
// Popup parents
// ---------------------------------------------------------------------------

TEST_F(PopupFormsTest, APopupParentOwnsTheFormsWindowUntilItGoes) {
    FormHolder<> main;
    main->SetBounds(50, 50, 300, 200);
    // Names the form that ownership falls back to, both now and after the popup parent is freed.
    Application->SetMainForm(main.form);
    main->Show();
    // Held by a plain pointer because the test itself frees it halfway through.
    auto* popupParent = TCustomForm::Make<TForm>(nullptr);
    popupParent->SetBounds(80, 80, 200, 150);
    popupParent->Show();
    FormHolder<> popup;
    popup->SetBounds(120, 120, 100, 80);
    popup->Show();
    EXPECT_EQ(OwnerOf(popup->Handle()), main->Handle()) << "without a popup parent the main form owns it";

    // Set on the shown form: the window is made again, owned by the popup
    // parent, and still shown.
    popup->SetPopupParent(popupParent);
    HWND window = popup->Handle();
    EXPECT_EQ(OwnerOf(window), popupParent->Handle());
    EXPECT_TRUE(IsWindowVisible(window));

    // The popup parent's window made again (a new border): the popup keeps
    // its window, owned by the new one.
    HWND oldParentWindow = popupParent->Handle();
    popupParent->SetBorderStyle(bsToolWindow);
    // Without a new parent window the checks that follow would prove nothing, so the test stops
    // here if the handle stayed the same.
    ASSERT_NE(popupParent->Handle(), oldParentWindow);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(popup->Handle(), window);
    EXPECT_EQ(OwnerOf(window), popupParent->Handle());

    // Freed: the main form owns the same window again.
    popupParent->Free();
    EXPECT_EQ(popup->PopupParent(), nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(popup->Handle(), window);
    EXPECT_EQ(OwnerOf(window), main->Handle());
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(PopupFormsTest, AMainFormWhosePopupParentGoesIsOwnedByNone) {
    FormHolder<> main;
    Application->SetMainForm(main.form);
    auto* popupParent = TCustomForm::Make<TForm>(nullptr);
    // Set before the first Show, so the window is made with this owner from the start.
    main->SetPopupParent(popupParent);
    main->Show();
    HWND window = main->Handle();
    EXPECT_EQ(OwnerOf(window), popupParent->Handle());
    popupParent->Free();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(main->Handle(), window);
    // The usual fallback is the main form, but here that is the window itself, and a window cannot
    // own itself.
    EXPECT_EQ(OwnerOf(window), nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(PopupFormsTest, AFormCannotOwnItselfThroughItsPopupParents) {
    FormHolder<> a, b, c;
    // Builds the chain from c to b to a.
    b->SetPopupParent(a.form);
    c->SetPopupParent(b.form);
    // The shortest loop is a form naming itself. The next line would close the longer one, from a
    // to c to b and back to a.
    EXPECT_THROW(a->SetPopupParent(a.form), EInvalidOperation);
    EXPECT_THROW(a->SetPopupParent(c.form), EInvalidOperation);
    // A refused parent leaves the property as it was.
    EXPECT_EQ(a->PopupParent(), nullptr);
    // The chain itself makes its windows, each owned by the one before.
    c->Show();
    EXPECT_EQ(OwnerOf(c->Handle()), b->Handle());
    EXPECT_EQ(OwnerOf(b->Handle()), a->Handle());
}

// ---------------------------------------------------------------------------
// Default monitor
// ---------------------------------------------------------------------------

TEST_F(PopupFormsTest, AFormPlacedByTheSystemAppearsOnItsDefaultMonitor) {
    ASSERT_GE(Screen->MonitorCount(), 1);
    FormHolder<> main, active;
    main->SetBounds(40, 40, 200, 150);
    Application->SetMainForm(main.form);
    main->Show();
    active->SetBounds(300, 60, 200, 150);
    active->Show();
    // The active-form case depends on Screen knowing this form as active, which happens through
    // messages after Show.
    ASSERT_TRUE(PumpUntil([&] { return Screen->ActiveForm() == active.form; }));
    auto monitorOf = [](HWND window) { return Screen->MonitorFromWindow(window)->Handle(); };

    FormHolder<> defaults;
    EXPECT_EQ(defaults->DefaultMonitor(), dmActiveForm) << "the default";
    struct Case {
        // The expected monitor is a function, so it is worked out when the comparison is made and
        // not when the table is built.
        TDefaultMonitor value;
        std::function<HMONITOR()> expected;
    } cases[] = {
        {dmDesktop, [] { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONEAREST); }},
        {dmPrimary, [] { return Screen->PrimaryMonitor()->Handle(); }},
        {dmMainForm, [&] { return monitorOf(main->Handle()); }},
        {dmActiveForm, [&] { return monitorOf(active->Handle()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        FormHolder<> f;
        // The system chooses the place, so the (0, 0) given to SetBounds is not where the form is
        // expected.
        f->SetPosition(poDefaultPosOnly);
        f->SetDefaultMonitor(c.value);
        f->SetBounds(0, 0, 160, 120);
        f->Show();
        EXPECT_EQ(monitorOf(f->Handle()), c.expected());
        RECT r{};
        GetWindowRect(f->Handle(), &r);
        RECT monitor = Screen->MonitorFromWindow(f->Handle())->BoundsRect();
        RECT overlap{};
        // A window lying off the screens can still be assigned its nearest monitor, so the real
        // rectangles must overlap too.
        EXPECT_TRUE(IntersectRect(&overlap, &r, &monitor)) << "the form lies on that monitor";
    }
}

// ---------------------------------------------------------------------------
// Pattern bitmaps
// ---------------------------------------------------------------------------

TEST_F(PopupFormsTest, PatternBitmapsAreCheckerboardsKeptPerPairOfColours) {
    // The first two rows hold the same colours swapped. They must give different bitmaps, because
    // the first colour decides the corner pixel.
    struct Case {
        TColor color1, color2;
    } cases[] = {{clBlack, clWhite}, {clWhite, clBlack}, {clBtnFace, clBtnShadow}, {clRed, clLime}};
    // Kept for comparing pointers. The bitmaps are not freed here, since asking again for the same
    // pair returns the same one.
    std::vector<TBitmap*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.color1));
        TBitmap* bitmap = AllocPatternBitmap(c.color1, c.color2);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), 8);
        EXPECT_EQ(bitmap->Height(), 8);
        // Colours such as clBtnFace name a system colour and are not pixel values, so they are
        // resolved before comparing.
        const TColor rgb1 = ColorToRGB(c.color1), rgb2 = ColorToRGB(c.color2);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                TColor pixel = bitmap->Canvas()->Pixels(x, y);
                // Three facts fix the whole board: two colours, neighbours that differ, and the
                // first colour at (0, 0). So (2, 4), with an even sum, has the first colour and
                // (3, 4) has the second.
                EXPECT_TRUE(pixel == rgb1 || pixel == rgb2) << x << "," << y;
                if (x > 0) {
                    EXPECT_NE(pixel, bitmap->Canvas()->Pixels(x - 1, y)) << x << "," << y;
                }
                if (y > 0) {
                    EXPECT_NE(pixel, bitmap->Canvas()->Pixels(x, y - 1)) << x << "," << y;
                }
            }
        EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), rgb1);
        EXPECT_EQ(AllocPatternBitmap(c.color1, c.color2), bitmap) << "the same pair gives the same bitmap";
        for (TBitmap* other : made) EXPECT_NE(other, bitmap) << "another pair gives another bitmap";
        made.push_back(bitmap);
    }
}

TEST_F(PopupFormsTest, ABrushOfThePatternFillsA50PercentHatch) {
    // The width is three tiles of 8 and the height two and a half, so the last row of tiles is cut
    // after 4 lines.
    TBitmap target(24, 20, pf24bit);
    target.Canvas()->Brush()->SetBitmap(AllocPatternBitmap(clBlack, clWhite));
    target.Canvas()->FillRect(TRect{0, 0, 24, 20});
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            TColor pixel = target.Canvas()->Pixels(x, y);
            ASSERT_TRUE(pixel == clBlack || pixel == clWhite) << x << "," << y;
            if (pixel == clBlack) ++black;
            if (x > 0) {
                EXPECT_NE(pixel, target.Canvas()->Pixels(x - 1, y)) << x << "," << y;
            }
            if (y > 0) {
                EXPECT_NE(pixel, target.Canvas()->Pixels(x, y - 1)) << x << "," << y;
            }
        }
    // Each row of 24 alternates and holds 12 black pixels, which makes 240 over 20 rows, with the
    // cut tiles included.
    EXPECT_EQ(black, 24 * 20 / 2);
    // The brush lets go of the shared bitmap before the target and its canvas are destroyed.
    target.Canvas()->Brush()->SetBitmap(nullptr);
}

// ---------------------------------------------------------------------------
// Focus overrides
// ---------------------------------------------------------------------------

// Records the calls of the two focus operations that popup forms replace.
class TFocusSpyForm : public TForm {
public:
    explicit TFocusSpyForm(TComponent* owner) : TForm(owner) {}
    std::vector<TWinControl*> focusedControls;
    // Mutable because Focused is const and still has to count.
    mutable int focusedQueries = 0;
    bool answerFocused = false;

    // Records first and then hands on to the base, whose work on the active control the test also
    // checks.
    bool SetFocusedControl(TWinControl* control) override {
        focusedControls.push_back(control);
        return TForm::SetFocusedControl(control);
    }
    // Does not ask the base: the answer is whatever the test has set, so a caller that skips the
    // override is noticed.
    bool Focused() const override {
        ++focusedQueries;
        return answerFocused;
    }
};

TEST_F(PopupFormsTest, FocusOverridesAreReachedThroughTheBaseClasses) {
    FormHolder<TFocusSpyForm> f;
    f->SetBounds(100, 100, 300, 200);
    // Gives the form another control that can hold the focus, so that the move to the second edit
    // is a real change.
    auto* first = new TEdit(f.form);
    first->SetParent(f.form);
    auto* second = new TEdit(f.form);
    second->SetParent(f.form);
    second->SetTop(40);
    f->Show();
    ASSERT_TRUE(PumpUntil([&] { return f->Active(); }));

    // A control taking the focus tells its form through the base class.
    f->focusedControls.clear();
    second->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return second->Focused(); }));
    ASSERT_FALSE(f->focusedControls.empty());
    EXPECT_EQ(f->focusedControls.back(), second);
    EXPECT_EQ(f->ActiveControl(), second) << "the base still runs";

    // Focused through a pointer to the window class.
    TWinControl* asControl = f.form;
    for (bool answer : {false, true}) {
        f->answerFocused = answer;
        // Showing the form and pumping may have asked already, so the difference is compared and
        // not the total.
        int before = f->focusedQueries;
        EXPECT_EQ(asControl->Focused(), answer);
        EXPECT_EQ(f->focusedQueries, before + 1);
    }
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

TEST_F(PopupFormsTest, MakingAndFreeingPopupForms100TimesLeavesNoWindowOrHandle) {
    FormHolder<> host;
    host->SetBounds(100, 100, 400, 300);
    auto* panel = new TPanel(host.form);
    panel->SetBounds(10, 10, 300, 200);
    panel->SetParent(host.form);
    host->Show();
    // Fetched once outside the rounds and shared by them, so it does not count as something a
    // round makes.
    TBitmap* hatch = AllocPatternBitmap(clBlack, clWhite);

    auto round = [&] {
        // A translucent, borderless, stay-on-top form painting a hatch.
        auto* translucent = TCustomForm::Make<TForm>(nullptr);
        translucent->SetBorderStyle(bsNone);
        translucent->SetFormStyle(fsStayOnTop);
        translucent->SetAlphaBlend(true);
        translucent->SetAlphaBlendValue(180);
        translucent->SetBounds(150, 150, 60, 40);
        // The handler holds the form's own pointer and is stored in that form, so it does not
        // outlive it.
        translucent->OnPaint = [translucent, hatch](TObject*) {
            translucent->Canvas()->Brush()->SetBitmap(hatch);
            translucent->Canvas()->FillRect(translucent->ClientRect());
            translucent->Canvas()->Brush()->SetBitmap(nullptr);
        };
        translucent->Show();
        // Makes the paint handler run within the round, so the brush and bitmap handling is part
        // of what is counted.
        translucent->Repaint();
        // A child form on the panel.
        auto* child = TCustomForm::Make<TForm>(nullptr);
        child->SetBorderStyle(bsNone);
        child->SetParent(panel);
        child->Show();
        // A form owned by a popup parent that goes first.
        auto* popupParent = TCustomForm::Make<TForm>(nullptr);
        popupParent->Show();
        auto* popup = TCustomForm::Make<TForm>(nullptr);
        popup->SetPopupParent(popupParent);
        popup->Show();
        // Lets the posted messages arrive while all four forms still exist.
        PumpMessages();
        // The order matters: the system destroys owned windows together with their owner, so the
        // popup's window has to change owners here to outlive its popup parent.
        popupParent->Free();
        popup->Free();
        child->Free();
        translucent->Free();
    };
    round();  // the shared helpers (classes, the pattern) come with the first
    PumpMessages();
    // The base count is taken after the warm-up round and after pumping, so nothing still pending
    // is part of it.
    const int windows = ThreadWindowCount();
    std::vector<int> handles;
    // One count per kind of handle, so a failure names the kind that grew.
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) handles.push_back(LiveHandleCount(THandleKind(k)));
    // One window or handle left behind per round would show as a difference of 100.
    for (int i = 0; i < 100; ++i) round();
    PumpMessages();
    EXPECT_EQ(ThreadWindowCount(), windows);
    for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
        EXPECT_EQ(LiveHandleCount(THandleKind(k)), handles[static_cast<std::size_t>(k)])
            << UTF8Encode(HandleKindName(THandleKind(k)));
}

}  // namespace
