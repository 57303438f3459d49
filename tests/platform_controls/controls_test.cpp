// Controls: message numbers and dispatch, WindowProc chains, component
// messages on changes, parent font and colour, alignment and anchors,
// constraints and scaling, focus with CM_ENTER / CM_EXIT, mouse routing and
// enter/leave, painting, helper windows and lookups.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/filer.h"

#include <map>

namespace {

// Drives real forms, controls and windows and reads back what they did: bounds, fonts, focus,
// pixels, and the messages and events that arrived. The tests typically take a form from
// FormHolder, put controls into it by owner and parent, show it, change something and compare.
// Where the outcome depends on queued messages they pump before checking; where a check follows a
// change directly, the effect has to be immediate. Handlers and hooks often hold local variables
// by reference, so the order of declarations and the resetting of handlers matter. Application,
// Screen and Mouse are shared by all the tests.
class ControlsTest : public ::testing::Test {
protected:
    // Runs before each test body, so Initialize is called many times in one process and has to
    // stand being repeated.
    void SetUp() override { Application->Initialize(); }
};

// ---------------------------------------------------------------------------
// Message numbers and dispatch
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, ComponentMessagesHaveTheirNumbersAndAreDistinct) {
    EXPECT_EQ(CM_ACTIVATE, 0xB000u);
    EXPECT_EQ(CM_DEACTIVATE, 0xB001u);
    EXPECT_EQ(CM_MOUSELEAVE, 0xB014u);
    EXPECT_EQ(CM_ENTER, 0xB01Au);
    EXPECT_EQ(CM_EXIT, 0xB01Bu);
    // The list is kept by hand: a new message number is checked for clashes only once it is added
    // here.
    const UINT all[] = {CM_ACTIVATE, CM_DEACTIVATE, CM_CANCELMODE, CM_DIALOGKEY, CM_DIALOGCHAR, CM_FOCUSCHANGED,
                        CM_PARENTFONTCHANGED, CM_PARENTCOLORCHANGED, CM_HITTEST, CM_VISIBLECHANGED,
                        CM_ENABLEDCHANGED, CM_COLORCHANGED, CM_FONTCHANGED, CM_CURSORCHANGED, CM_CTL3DCHANGED,
                        CM_TEXTCHANGED, CM_MOUSEENTER, CM_MOUSELEAVE, CM_APPKEYDOWN, CM_ENTER, CM_EXIT,
                        CM_DESIGNHITTEST, CM_WANTSPECIALKEY, CM_RELEASE, CM_SYSCOLORCHANGE, CM_CHILDKEY, CM_DRAG,
                        CM_HINTSHOW, CM_RECREATEWND, CM_INVALIDATE, CN_KEYDOWN, CN_SYSKEYDOWN, CN_HSCROLL,
                        CN_VSCROLL, CN_DRAWITEM, CN_CTLCOLORSCROLLBAR, CN_COMMAND, CN_NOTIFY};
    std::map<UINT, int> seen;
    // A number not yet in the map starts at 0, so its first sight gives 1 and a repeated one gives
    // 2. The hex flag only shapes the failure text.
    for (UINT m : all) EXPECT_EQ(++seen[m], 1) << "message 0x" << std::hex << m << " is used twice";
    // CN_ numbers are the window message plus a fixed base: WM_KEYDOWN is 0x100, which makes this
    // one 0xBD00.
    EXPECT_EQ(CN_KEYDOWN, 0xBC00u + WM_KEYDOWN);
}

// A control class with handlers of its own in Dispatch.
class TProbeControl : public TCustomControl {
public:
    explicit TProbeControl(TComponent* owner) : TCustomControl(owner) {}
    // A number from the range Windows leaves to applications, so the system does not send it by
    // itself and the trace holds only what the test sends.
    static constexpr UINT kPing = WM_APP + 1;
    std::vector<std::wstring> trace;

    // Notes the message and passes it on. The inherited WndProc is what leads to Dispatch, which
    // gives the order the tests expect.
    void WndProc(TMessage& message) override {
        if (message.Msg == kPing) trace.push_back(L"WndProc");
        TCustomControl::WndProc(message);
    }
    void Dispatch(TMessage& message) override {
        if (message.Msg == kPing) {
            trace.push_back(L"Dispatch");
            // Returning without the inherited call keeps later handling from replacing the 42,
            // which travels back as the result of Perform and SendMessageW.
            message.Result = 42;
            return;
        }
        TCustomControl::Dispatch(message);
    }
};

TEST_F(ControlsTest, WindowProcChainSeesMessagesBeforeWndProcAndDispatch) {
    FormHolder<> f;
    auto* probe = new TProbeControl(f.form);
    probe->SetParent(f.form);
    // Taken before any hook is set, so this is the innermost link, the one that leads to WndProc.
    TWndMethod original = probe->WindowProc();
    probe->SetWindowProc([&](TMessage& message) {
        if (message.Msg == TProbeControl::kPing) probe->trace.push_back(L"first hook");
        original(message);
    });
    // Now yields the first hook. The second one calls it in turn, so the hook set last sees a
    // message first.
    TWndMethod firstHook = probe->WindowProc();
    probe->SetWindowProc([&](TMessage& message) {
        if (message.Msg == TProbeControl::kPing) probe->trace.push_back(L"second hook");
        // A hook that does not call the next link ends the chain: with 99 neither the first hook,
        // WndProc nor Dispatch hears of the message, and -1 is the answer.
        if (message.WParam == 99) {  // eaten here
            message.Result = -1;
            return;
        }
        firstHook(message);
    });
    EXPECT_EQ(probe->Perform(TProbeControl::kPing), 42);
    EXPECT_EQ(probe->trace, (std::vector<std::wstring>{L"second hook", L"first hook", L"WndProc", L"Dispatch"}));
    // The same path from the window itself.
    probe->trace.clear();
    EXPECT_EQ(SendMessageW(probe->Handle(), TProbeControl::kPing, 0, 0), 42);
    EXPECT_EQ(probe->trace.size(), 4u);
    probe->trace.clear();
    EXPECT_EQ(probe->Perform(TProbeControl::kPing, 99), -1);
    EXPECT_EQ(probe->trace, (std::vector<std::wstring>{L"second hook"}));
    // Takes both hooks out at once. This has to happen before the test ends, because the hooks
    // hold original and firstHook by reference and those locals are gone before the form is.
    probe->SetWindowProc(original);
    probe->trace.clear();
    probe->Perform(TProbeControl::kPing);
    EXPECT_EQ(probe->trace, (std::vector<std::wstring>{L"WndProc", L"Dispatch"}));
}

TEST_F(ControlsTest, UnhandledMessagesReachTheWindowsDefaultProcedure) {
    FormHolder<> f;
    auto* edit = new TEdit(f.form);
    edit->SetParent(f.form);
    edit->SetText(L"typed");
    // WM_GETTEXTLENGTH is not handled by any Dispatch: the system's edit answers.
    EXPECT_EQ(edit->Perform(WM_GETTEXTLENGTH), 5);
    // Without a window the control itself keeps the text.
    auto* label = new TLabel(f.form);
    // The label gets no parent, so there is no window to ask. The 7 below is the length of this
    // text.
    label->SetCaption(L"caption");
    EXPECT_EQ(label->Perform(WM_GETTEXTLENGTH), 7);
    EXPECT_EQ(label->Caption(), L"caption");
}

// ---------------------------------------------------------------------------
// Component messages on changes
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, ChangesSendTheirComponentMessages) {
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    auto* box = new TPaintBox(f.form);
    box->SetParent(panel);
    f->Show();
    // Attached after Show, so the messages of showing the form do not count. That matters for
    // boxLog, which is not cleared before its counts are checked at the end.
    MessageLog panelLog(panel), boxLog(box);

    // The rows share one panel and nothing is undone between them: the caption and cursor are
    // changed while the panel is already disabled and hidden. The two window checks at the end
    // rely on those states lasting.
    struct Case {
        const char* change;
        std::function<void()> apply;
        UINT message;
    } cases[] = {
        {"font", [&] { panel->Font()->SetSize(14); }, CM_FONTCHANGED},
        {"colour", [&] { panel->SetColor(clRed); }, CM_COLORCHANGED},
        {"enabled", [&] { panel->SetEnabled(false); }, CM_ENABLEDCHANGED},
        {"visible", [&] { panel->SetVisible(false); }, CM_VISIBLECHANGED},
        {"text", [&] { panel->SetCaption(L"new"); }, CM_TEXTCHANGED},
        {"cursor", [&] { panel->SetCursor(crHandPoint); }, CM_CURSORCHANGED},
    };
    for (auto& c : cases) {
        // Without this the count would include messages of earlier rows, and exactly one could not
        // be asked for.
        panelLog.Clear();
        c.apply();
        EXPECT_EQ(panelLog.Count(c.message), 1) << c.change;
        // A second identical change sends nothing.
        panelLog.Clear();
        c.apply();
        EXPECT_EQ(panelLog.Count(c.message), 0) << c.change << " again";
    }
    // The child heard of its parent's font and colour.
    EXPECT_GE(boxLog.Count(CM_PARENTFONTCHANGED), 1);
    // At least one, since the child's log runs through all the rows and the exact number is not
    // part of the rule.
    EXPECT_GE(boxLog.Count(CM_PARENTCOLORCHANGED), 1);
    EXPECT_FALSE(IsWindowVisible(panel->Handle()));
    EXPECT_FALSE(IsWindowEnabled(panel->Handle()));
}

TEST_F(ControlsTest, ChildrenFollowTheParentFontAndColourUntilTheyHaveTheirOwn) {
    FormHolder<> f;
    f->Font()->SetName(L"Tahoma");
    f->Font()->SetSize(10);
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    auto* label = new TLabel(f.form);
    label->SetParent(panel);
    EXPECT_EQ(label->Font()->Name(), L"Tahoma");
    EXPECT_EQ(label->Font()->Size(), 10);
    // The change has to travel two levels, from the form to the panel and on to the label, as
    // neither has a font of its own yet.
    f->Font()->SetSize(12);
    EXPECT_EQ(panel->Font()->Size(), 12);
    EXPECT_EQ(label->Font()->Size(), 12);
    EXPECT_TRUE(label->ParentFont());
    // Setting a size on the label's own font is enough to end the following; ParentFont need not
    // be turned off separately.
    label->Font()->SetSize(7);
    EXPECT_FALSE(label->ParentFont());
    f->Font()->SetSize(9);
    EXPECT_EQ(label->Font()->Size(), 7);
    // Following again takes the parent's font as it is now, 9, and not the 12 that was shared
    // before the label went its own way.
    label->SetParentFont(true);
    EXPECT_EQ(label->Font()->Size(), 9);

    panel->SetColor(clYellow);
    EXPECT_TRUE(label->ParentColor());
    EXPECT_EQ(label->Color(), clYellow);
    // Colours work as fonts do: a colour set on the label ends ParentColor, so the lime given to
    // the panel later does not reach it.
    label->SetColor(clAqua);
    EXPECT_FALSE(label->ParentColor());
    panel->SetColor(clLime);
    EXPECT_EQ(label->Color(), clAqua);
}

TEST_F(ControlsTest, ShowHintFollowsTheParentWhileParentShowHint) {
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    auto* box = new TPaintBox(f.form);
    box->SetParent(panel);
    panel->SetShowHint(true);
    EXPECT_TRUE(box->ShowHint());
    box->SetShowHint(false);
    EXPECT_FALSE(box->ParentShowHint());
    // The panel already shows hints, so it is switched off first to make the next line a real
    // change. The box, which has its own setting, must ignore both.
    panel->SetShowHint(false);
    panel->SetShowHint(true);
    EXPECT_FALSE(box->ShowHint());
    EXPECT_EQ(GetShortHint(L"Open|Opens a file"), L"Open");
    EXPECT_EQ(GetLongHint(L"Open|Opens a file"), L"Opens a file");
    // Without a bar there is no separate long part, and the whole text serves as the long hint.
    EXPECT_EQ(GetLongHint(L"Plain"), L"Plain");
}

// ---------------------------------------------------------------------------
// Alignment
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, AlignedPanelsFillTheClientAreaAndFollowAResize) {
    FormHolder<> f;
    f->SetBounds(50, 50, 500, 400);
    // Size and alignment are set before the parent, so the panel arrives in the form with both.
    // The 10s are only starting values that alignment replaces: a top panel of 10 by 30 keeps its
    // height of 30 and gets the full client width.
    auto make = [&](TAlign align, int w, int h) {
        auto* p = new TPanel(f.form);
        p->SetBounds(0, 0, w, h);
        p->SetAlign(align);
        p->SetParent(f.form);
        return p;
    };
    TPanel* top = make(alTop, 10, 30);
    TPanel* bottom = make(alBottom, 10, 22);
    TPanel* bottom2 = make(alBottom, 10, 22);
    TPanel* left = make(alLeft, 100, 10);
    TPanel* right = make(alRight, 80, 10);
    TPanel* client = make(alClient, 10, 10);
    f->Show();
    PumpMessages();

    // Reads the client size anew on each call, so the same checks hold for the first size and
    // after the resize.
    auto check = [&] {
        int w = f->ClientWidth(), h = f->ClientHeight();
        EXPECT_EQ(top->BoundsRect().left, 0);
        EXPECT_EQ(top->Width(), w);
        EXPECT_EQ(top->Height(), 30);
        // The later-made bottom panel sits above the first one.
        EXPECT_EQ(bottom->Top(), h - 22);
        // Two panels of 22 stack from the bottom edge: 22 + 22 = 44.
        EXPECT_EQ(bottom2->Top(), h - 44);
        EXPECT_EQ(left->Top(), 30);
        // Top and bottom panels take their room first and span the full width; left and right
        // share the height that remains between them.
        EXPECT_EQ(left->Height(), h - 30 - 44);
        EXPECT_EQ(right->Left(), w - 80);
        EXPECT_EQ(client->Left(), 100);
        EXPECT_EQ(client->Top(), 30);
        // The client panel gets what is left over: the width less 100 on the left and 80 on the
        // right.
        EXPECT_EQ(client->Width(), w - 180);
        EXPECT_EQ(client->Height(), h - 30 - 44);
    };
    check();
    f->SetBounds(50, 50, 640, 480);
    PumpMessages();
    check();
    // A hidden aligned panel gives its room to the others.
    left->Hide();
    // No pumping in between: the others have to be placed again by the time Hide returns.
    EXPECT_EQ(client->Left(), 0);
    // Disabled alignment waits for EnableAlign.
    f->DisableAlign();
    // The new height applies at once, but the client panel stays at 30 until EnableAlign makes up
    // for the alignment held back. Each DisableAlign needs its EnableAlign.
    top->SetHeight(60);
    EXPECT_EQ(client->Top(), 30);
    f->EnableAlign();
    EXPECT_EQ(client->Top(), 60);
}

// A control that takes no room along its side (an empty dock site) stays
// at the edge when another control at the same place asks to be aligned,
// and given room there later it pushes the other one along: on all four
// sides.
TEST_F(ControlsTest, AnAlignedControlWithoutRoomStaysAtTheEdgeWhenAnotherAtItsPlaceIsAligned) {
    for (const TAlign align : {alLeft, alTop, alRight, alBottom}) {
        SCOPED_TRACE(static_cast<int>(align));
        // A new form for each side, so no panel of an earlier round takes room here.
        FormHolder<> f;
        f->SetBounds(50, 50, 500, 400);
        f->Show();
        // True for the sides on which controls line up horizontally. Then the room a control takes
        // is its width, otherwise its height; the helpers below all turn on this.
        const bool across = align == alLeft || align == alRight;
        const auto extent = [&](TControl* c) { return across ? c->Width() : c->Height(); };
        const auto setExtent = [&](TControl* c, int v) { across ? c->SetWidth(v) : c->SetHeight(v); };
        // A change that leaves the control's place on its side as it was,
        // but makes it ask to be aligned.
        const auto resizeAcross = [&](TControl* c, int v) { across ? c->SetHeight(v) : c->SetWidth(v); };
        // The distance of the control's near side from the edge it is
        // aligned to.
        const auto fromEdge = [&](TControl* c) {
            // Measured from the edge in question, so one set of expectations fits all four sides.
            // With a client area 400 wide, a right-aligned control of width 100 at left 300 gives
            // 400 - 300 - 100 = 0.
            switch (align) {
                case alLeft: return c->Left();
                case alTop: return c->Top();
                case alRight: return f->ClientWidth() - c->Left() - c->Width();
                default: return f->ClientHeight() - c->Top() - c->Height();
            }
        };
        // Put into the form before the panel, so the edge is its own by order, although with no
        // extent it leaves the panel at distance 0 as well.
        auto* site = new TPanel(f.form);
        site->SetBounds(0, 0, 0, 0);
        site->SetAlign(align);
        site->SetParent(f.form);
        auto* panel = new TPanel(f.form);
        panel->SetBounds(0, 0, 100, 100);
        panel->SetAlign(align);
        panel->SetParent(f.form);
        PumpMessages();
        // Both controls now report distance 0, so position alone cannot tell which comes first.
        // The rest of the round means something only from this start, hence the ASSERTs.
        ASSERT_EQ(extent(site), 0);
        ASSERT_EQ(fromEdge(panel), 0);
        // Changes only the measure across the side, yet makes the panel ask for alignment. An
        // order decided by position, with the asking control winning ties, would put the panel
        // first here.
        resizeAcross(panel, 50);
        EXPECT_EQ(fromEdge(site), 0) << "the empty control left the edge";
        EXPECT_EQ(fromEdge(panel), 0);
        // The order becomes visible: the site covers 0 to 30 and the panel starts at 30. Had they
        // changed places, the panel would be at 0 and the site at 100.
        setExtent(site, 30);
        EXPECT_EQ(fromEdge(site), 0);
        EXPECT_EQ(fromEdge(panel), 30) << "the panel was not pushed along";
        resizeAcross(panel, 60);
        EXPECT_EQ(fromEdge(site), 0) << "the site lost the edge to the panel";
        EXPECT_EQ(fromEdge(panel), 30);
    }
}

TEST_F(ControlsTest, AFormBuiltInALoadingBracketAlignsWhenLoaded) {
    struct TBuiltForm : public TForm {
        TPanel* bottom;
        TPanel* client;
        explicit TBuiltForm(TComponent* owner) : TForm(owner) {
            // Opened before the first property is set, so sizes and alignments are only noted
            // while the children are still being made.
            TLoadingBracket loading(this);
            SetClientWidth(300);
            SetClientHeight(200);
            // Made before the bottom panel although it fills the rest, so the result must not
            // depend on the client panel coming last.
            client = new TPanel(this);
            client->SetAlign(alClient);
            client->SetParent(this);
            bottom = new TPanel(this);
            bottom->SetHeight(28);
            bottom->SetAlign(alBottom);
            bottom->SetParent(this);
            // Nothing is placed while the design is read.
            EXPECT_EQ(client->Width(), 185);
            // Ends loading while the constructor still runs. By the time Make returns the children
            // are placed: of 200 the bottom panel takes 28, so its top is 172 and the client panel
            // above is 172 high.
            loading.Finish();
        }
    };
    TBuiltForm* f = TCustomForm::Make<TBuiltForm>(nullptr);
    EXPECT_EQ(f->client->Width(), 300);
    EXPECT_EQ(f->client->Height(), 172);
    EXPECT_EQ(f->bottom->Top(), 172);
    f->Show();
    // Showing the form creates its window, and the client height set during loading must survive
    // that.
    EXPECT_EQ(f->ClientHeight(), 200);
    EXPECT_EQ(f->bottom->Top(), 172);
    // This form is not in a FormHolder, so the test ends it itself.
    f->Free();
}

TEST_F(ControlsTest, AnchorsKeepDistancesWhenTheParentChangesSize) {
    FormHolder<> f;
    f->SetBounds(0, 0, 400, 300);
    f->Show();
    PumpMessages();
    // Read after showing and pumping, when the client area has its real size; the borders depend
    // on the system.
    int cw = f->ClientWidth(), ch = f->ClientHeight();
    auto* corner = new TButton(f.form);
    corner->SetParent(f.form);
    // Leaves 10 to both edges: cw - 90 + 80 = cw - 10 and ch - 40 + 30 = ch - 10.
    corner->SetBounds(cw - 90, ch - 40, 80, 30);
    // Without the opposite left and top anchors the control moves with its corner and keeps its
    // size.
    corner->SetAnchors(akRight | akBottom);
    auto* stretch = new TEdit(f.form);
    stretch->SetParent(f.form);
    stretch->SetBounds(10, 10, cw - 20, 21);
    // Anchored on both sides, the edit keeps its left at 10 and its gap on the right, so the width
    // has to take up the change.
    stretch->SetAnchors(akLeft | akTop | akRight);
    auto* fixed = new TButton(f.form);
    fixed->SetParent(f.form);
    fixed->SetBounds(10, 50, 80, 30);

    f->SetBounds(0, 0, 500, 360);
    PumpMessages();
    // Taken from client sizes, so the borders cancel out: 500 - 400 gives dx = 100. The button
    // then stands at cw + 10 and is still 10 from the new right edge.
    int dx = f->ClientWidth() - cw, dy = f->ClientHeight() - ch;
    EXPECT_EQ(dx, 100);
    EXPECT_EQ(corner->Left(), cw - 90 + dx);
    EXPECT_EQ(corner->Top(), ch - 40 + dy);
    EXPECT_EQ(corner->Width(), 80);
    EXPECT_EQ(stretch->Width(), cw - 20 + dx);
    EXPECT_EQ(stretch->Left(), 10);
    EXPECT_EQ(fixed->Left(), 10);
    EXPECT_EQ(fixed->Top(), 50);
}

TEST_F(ControlsTest, ConstraintsLimitTheSize) {
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->Constraints()->SetMinWidth(50);
    panel->Constraints()->SetMaxHeight(40);
    // Each limit acts on its own: the width of 10 is raised to the minimum of 50 and the height of
    // 100 cut to the maximum of 40.
    panel->SetBounds(0, 0, 10, 100);
    EXPECT_EQ(panel->Width(), 50);
    EXPECT_EQ(panel->Height(), 40);
    f->Show();
    // The same with the form shown, using other numbers so that the call asks for a new size.
    panel->SetBounds(0, 0, 20, 200);
    EXPECT_EQ(panel->Width(), 50);
    EXPECT_EQ(panel->Height(), 40);
}

// A panel whose ConstrainedResize halves the largest width it is given and
// notes the smallest height.
class THalvingPanel : public TPanel {
public:
    explicit THalvingPanel(TComponent* owner) : TPanel(owner) {}
    // Starts at a value that is no height, so a ConstrainedResize that did not run would show in
    // the test.
    int minHeightSeen = -1;

protected:
    // The limits come in by reference and what is left in them is what applies. The inherited call
    // goes first, so the halving works on its result.
    void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) override {
        TPanel::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
        maxWidth /= 2;
        minHeightSeen = minHeight;
    }
};

TEST_F(ControlsTest, ConstrainedResizeChangesTheLimitsBeforeTheyApply) {
    FormHolder<> f;
    auto* panel = new THalvingPanel(f.form);
    panel->SetParent(f.form);
    panel->Constraints()->SetMaxWidth(200);
    panel->Constraints()->SetMinHeight(30);
    // 180 is within the constraint of 200 but over the halved 100, so only the override can
    // explain a width of 100. The height of 10 is raised to 30.
    panel->SetBounds(0, 0, 180, 10);
    EXPECT_EQ(panel->Width(), 100) << "the halved maximum, not the constraint's";
    EXPECT_EQ(panel->Height(), 30);
    EXPECT_EQ(panel->minHeightSeen, 30);
    // With a window, also when the window itself is sized.
    f->Show();
    panel->SetBounds(0, 0, 190, 40);
    EXPECT_EQ(panel->Width(), 100);
    EXPECT_EQ(panel->Height(), 40);
    // Goes past SetBounds straight to the window, so the limits must also be applied when Windows
    // asks about the new size: 160 becomes 100, while 50 is above the minimum and stays.
    SetWindowPos(panel->Handle(), nullptr, 0, 0, 160, 50, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_EQ(panel->Width(), 100);
    EXPECT_EQ(panel->Height(), 50);
}

TEST_F(ControlsTest, ScalingAPanelScalesItsChildrenTheirPlacesAndFonts) {
    FormHolder<> f;
    f->SetBounds(0, 0, 400, 300);
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetBounds(10, 20, 100, 60);
    // Gives the panel a font of its own, which ends its following of the form's font; the paint
    // box added later takes this one over.
    panel->Font()->SetHeight(-12);
    auto* own = new TButton(f.form);  // with a font of its own
    own->SetParent(panel);
    own->SetBounds(4, 6, 40, 20);
    own->Font()->SetHeight(-10);
    auto* follower = new TPaintBox(f.form);  // with the panel's font
    follower->SetParent(panel);
    follower->SetBounds(50, 6, 30, 20);
    f->Show();
    PumpMessages();
    // Needed for the anchored child and read only once the window exists, since the client area
    // may differ from the panel's outer size.
    const int cw = panel->ClientWidth(), ch = panel->ClientHeight();
    auto* corner = new TBevel(f.form);
    corner->SetParent(panel);
    corner->SetBounds(cw - 20, ch - 10, 16, 8);
    corner->SetAnchors(akRight | akBottom);

    // Multiplies by 3 and divides by 2. The panel's own place is scaled as well: 10, 20, 100, 60
    // become 15, 30, 150, 90.
    panel->ChangeScale(3, 2);
    PumpMessages();
    auto bounds = [](TControl* c) { return std::vector<int>{c->Left(), c->Top(), c->Width(), c->Height()}; };
    EXPECT_EQ(bounds(panel), (std::vector<int>{15, 30, 150, 90}));
    // The right and bottom edges are scaled: 44 * 3/2 = 66, less the left 6.
    EXPECT_EQ(bounds(own), (std::vector<int>{6, 9, 60, 30}));
    EXPECT_EQ(bounds(follower), (std::vector<int>{75, 9, 45, 30}));
    // An anchored child is scaled once, not moved again by its anchors.
    const int left = MulDiv(cw - 20, 3, 2), top = MulDiv(ch - 10, 3, 2);
    // The edges before scaling are cw - 20 + 16 = cw - 4 and ch - 10 + 8 = ch - 2. Scaling the
    // edges and subtracting gives the same rounding as the control's; scaling the width directly
    // could be one off.
    EXPECT_EQ(bounds(corner), (std::vector<int>{left, top, MulDiv(cw - 4, 3, 2) - left, MulDiv(ch - 2, 3, 2) - top}));
    EXPECT_EQ(panel->Font()->Height(), -18);
    EXPECT_EQ(own->Font()->Height(), -15);
    // Follows the panel's -18. If the child scaled the shared font once more, it would arrive at
    // -27, and with a font of its own ParentFont would be lost.
    EXPECT_EQ(follower->Font()->Height(), -18);
    EXPECT_TRUE(follower->ParentFont());
    EXPECT_EQ(panel->ScalingFlags(), 0u);
}

// A panel that scales by 3/2 as it reads its stored form, as a form stored
// at another DPI would; its font is stored too.
class TScaledWhileRead : public TPanel {
    AE_CLASS(TScaledWhileRead, TPanel)
public:
    explicit TScaledWhileRead(TComponent* owner) : TPanel(owner) {}
    TScalingFlags flagsSeen = 0;
    void DefinePublishedProperties(TFiler& f) override {
        TPanel::DefinePublishedProperties(f);
        // Makes the font part of what is read and written, so that a stored Font.Height finds its
        // property.
        f.DefineObjectProperty(L"Font", Font());
    }
    void ReadState(TReader& reader) override {
        TPanel::ReadState(reader);
        // The order matters: the inherited call reads the properties and so marks what was stored,
        // the marks are copied for the test, and ChangeScale then scales by them.
        flagsSeen = ScalingFlags();
        ChangeScale(3, 2);
    }
};

TEST_F(ControlsTest, ScalingWhileLoadingScalesWhatTheStoredFormSet) {
    // Writes a stored component piece by piece, so that a row can leave out properties. A name
    // that is not in the values table is passed over silently.
    auto handWritten = [](std::initializer_list<const wchar_t*> names) {
        TMemoryStream s;
        {
            // The inner block ends the writer before the stream's memory is read, so whatever it
            // still buffers has reached the stream.
            TWriter w(&s);
            w.WriteSignature();
            w.WriteStr(L"TScaledWhileRead");
            w.WriteStr(L"Scaled");
            const std::pair<const wchar_t*, int> values[] = {
                {L"Left", 8}, {L"Top", 4}, {L"Width", 100}, {L"Height", 40}, {L"Font.Height", -10}};
            for (const wchar_t* name : names)
                for (const auto& [n, v] : values)
                    if (std::wstring(n) == name) {
                        w.WritePropName(n);
                        w.WriteInteger(v);
                    }
            // Two ends: one closes the list of properties, the other the empty list of child
            // components.
            w.WriteListEnd();
            w.WriteListEnd();
        }
        // Built with an explicit length, because the stored form is binary and may contain zero
        // bytes.
        return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
    };
    // The same component stored by the library itself, to show that the handwritten form behaves
    // like a real one.
    auto written = [] {
        TScaledWhileRead c(nullptr);
        c.SetName(L"Scaled");
        c.SetBounds(8, 4, 100, 40);
        c.Font()->SetHeight(-10);
        TMemoryStream s;
        s.WriteComponent(&c);
        return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
    };
    // With only the width stored, 100 becomes 150 and the rest keeps its earlier values. With
    // everything stored, left 8 becomes 12 and top 4 becomes 6; the right edge 108 becomes 162,
    // less 12 is 150; the bottom edge 44 becomes 66, less 6 is 60. That 60 is the stored 40
    // scaled, not the 60 from before reading.
    const struct Case {
        const char* name;
        std::string form;
        TScalingFlags flags;
        std::vector<int> bounds;
        int fontHeight;
    } cases[] = {
        // Before reading: (10, 20, 50, 60), font -12.
        {"width only", handWritten({L"Width"}), sfWidth, {10, 20, 150, 60}, -12},
        {"nothing", handWritten({}), 0, {10, 20, 50, 60}, -12},
        {"everything", handWritten({L"Left", L"Top", L"Width", L"Height", L"Font.Height"}), ScalingFlagsAll,
         {12, 6, 150, 60}, -15},
        {"as written", written(), ScalingFlagsAll, {12, 6, 150, 60}, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScaledWhileRead panel(nullptr);
        // Known values from before the read, so a property that was not stored can be seen to stay
        // unscaled.
        panel.SetBounds(10, 20, 50, 60);
        panel.Font()->SetHeight(-12);
        TMemoryStream s;
        s.WriteBuffer(c.form.data(), static_cast<int>(c.form.size()));
        // Writing leaves the position at the end, where there would be nothing to read.
        s.SetPosition(0);
        s.ReadComponent(&panel);
        EXPECT_EQ(panel.flagsSeen, c.flags);
        EXPECT_EQ((std::vector<int>{panel.Left(), panel.Top(), panel.Width(), panel.Height()}), c.bounds);
        EXPECT_EQ(panel.Font()->Height(), c.fontHeight);
        // The marks count only for the one load. Left set, they would limit a later ChangeScale to
        // those properties.
        EXPECT_EQ(panel.ScalingFlags(), 0u);
    }
}

TEST_F(ControlsTest, ClientRectAndCoordinatesConvert) {
    FormHolder<> f;
    // Away from the screen's corner, so mixing up screen and client coordinates would show.
    f->SetBounds(120, 80, 300, 200);
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetBounds(20, 30, 100, 50);
    auto* box = new TPaintBox(f.form);
    box->SetParent(panel);
    box->SetBounds(5, 6, 10, 10);
    f->Show();
    TPoint origin = f->ClientOrigin();
    // Adds up the places along the parents: the point 1, 2 in the box, the box at 5, 6 in the
    // panel, the panel at 20, 30 in the form, and the form's client origin.
    TPoint p = box->ClientToScreen(TPoint{1, 2});
    EXPECT_EQ(p.x, origin.x + 20 + 5 + 1);
    EXPECT_EQ(p.y, origin.y + 30 + 6 + 2);
    EXPECT_EQ(box->ScreenToClient(p).x, 1);
    // Stops at the given ancestor and leaves out the screen origin: 1 + 5 + 20 = 26 and 2 + 6 + 30
    // = 38.
    TPoint inForm = box->ClientToParent(TPoint{1, 2}, f.form);
    EXPECT_EQ(inForm.x, 26);
    EXPECT_EQ(inForm.y, 38);
    auto* other = new TPanel(f.form);
    other->SetParent(f.form);
    // A panel beside the box's own parent is not on its way up, so there is no answer and the call
    // raises.
    EXPECT_THROW(box->ClientToParent(TPoint{0, 0}, other), EInvalidOperation);
    auto* orphan = new TPaintBox(f.form);
    try {
        orphan->SetName(L"Orphan");
        orphan->ClientToParent(TPoint{0, 0});
        // Reached only when nothing was raised; without it the test would pass in that case.
        FAIL() << "no exception";
    } catch (EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), L"Control 'Orphan' has no parent window");
    }
}

// ---------------------------------------------------------------------------
// Focus
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, FocusChangesSendExitThenEnterAlongTheParentChain) {
    std::vector<std::wstring> trace;  // outlives the form and its handlers
    FormHolder<> f;
    f->SetBounds(100, 100, 400, 300);
    auto* panelA = new TPanel(f.form);
    panelA->SetName(L"A");
    panelA->SetParent(f.form);
    panelA->SetBounds(0, 0, 200, 100);
    auto* editA = new TEdit(f.form);
    editA->SetName(L"EditA");
    editA->SetParent(panelA);
    auto* panelB = new TPanel(f.form);
    panelB->SetName(L"B");
    panelB->SetParent(f.form);
    panelB->SetBounds(0, 120, 200, 100);
    auto* editB = new TEdit(f.form);
    editB->SetName(L"EditB");
    editB->SetParent(panelB);
    // The casts give the list one element type, which the loop over a braced list needs.
    for (TWinControl* c : {static_cast<TWinControl*>(panelA), static_cast<TWinControl*>(editA),
                           static_cast<TWinControl*>(panelB), static_cast<TWinControl*>(editB)}) {
        c->OnEnter = [&trace](TObject* s) { trace.push_back(L"enter " + static_cast<TComponent*>(s)->Name()); };
        c->OnExit = [&trace](TObject* s) { trace.push_back(L"exit " + static_cast<TComponent*>(s)->Name()); };
    }
    // Chosen before the window is shown, so the form gives this control the focus as it appears.
    f->SetActiveControl(editA);
    f->Show();
    PumpMessages();
    EXPECT_TRUE(editA->Focused());
    // Drops the enter events of showing the form, leaving only those of the change that follows.
    trace.clear();
    editB->SetFocus();
    EXPECT_TRUE(editB->Focused());
    EXPECT_EQ(f->ActiveControl(), editB);
    EXPECT_EQ(Screen->ActiveControl(), editB);
    // Exits run from the inside out, then enters from the outside in. The chain ends below the
    // form, the common parent, which is neither left nor entered.
    EXPECT_EQ(trace, (std::vector<std::wstring>{L"exit EditA", L"exit A", L"enter B", L"enter EditB"}));

    // Tab moves on through the tab order; Shift+Tab back.
    auto* button = new TButton(f.form);
    button->SetParent(f.form);
    button->SetBounds(250, 10, 80, 25);
    // The button was added to the form last and follows panel B in the tab order, so Tab goes from
    // the edit in B to the button.
    PressKey(VK_TAB);
    EXPECT_TRUE(button->Focused());
    PressKey(VK_TAB, ssShift);
    EXPECT_TRUE(editB->Focused());

    // A hidden control cannot take the focus.
    panelA->Hide();
    // The edit itself was not hidden; a hidden parent is enough to make it unable to take the
    // focus.
    EXPECT_FALSE(editA->CanFocus());
    EXPECT_THROW(editA->SetFocus(), EInvalidOperation);
}

TEST_F(ControlsTest, FreeingTheFocusedControlLeavesTheFormConsistent) {
    FormHolder<> f;
    auto* edit = new TEdit(f.form);
    edit->SetParent(f.form);
    auto* other = new TEdit(f.form);
    other->SetParent(f.form);
    other->SetTop(40);
    f->SetActiveControl(edit);
    f->Show();
    PumpMessages();
    edit->Free();
    // The form must not keep a pointer to the freed edit. With ActiveControl empty, the next
    // SetFocus has no old control to send an exit to.
    EXPECT_EQ(f->ActiveControl(), nullptr);
    other->SetFocus();
    EXPECT_TRUE(other->Focused());
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, WindowlessChildrenGetTheirMouseMessagesFromTheParent) {
    FormHolder<> f;
    auto* box = new TPaintBox(f.form);
    box->SetParent(f.form);
    box->SetBounds(40, 30, 50, 50);
    int clicks = 0;
    TPoint down{-1, -1};
    box->OnClick = [&](TObject*) { ++clicks; };
    // The coordinates are the box's own: the click lands at 47, 39 in the form, and less the box's
    // place of 40, 30 arrives as 7, 9.
    box->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        EXPECT_EQ(button, mbLeft);
        down = TPoint{x, y};
    };
    f->Show();
    ClickControl(box, 7, 9);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(down.x, 7);
    EXPECT_EQ(down.y, 9);
    // A click on the form beside it is the form's.
    int formClicks = 0;
    f->OnClick = [&](TObject*) { ++formClicks; };
    ClickControl(f.form, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(formClicks, 1);
    // The same point gives two answers: the drag target may be a control without a window, while
    // FindVCLWindow returns the control that owns the window there, the form.
    EXPECT_EQ(FindDragTarget(box->ClientToScreen(TPoint{2, 2}), false), box);
    EXPECT_EQ(FindVCLWindow(box->ClientToScreen(TPoint{2, 2})), f.form);
    EXPECT_EQ(FindControl(f->Handle()), f.form);
    // A window that belongs to no control gives null and no error.
    EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
}

// A panel that can let its window go.
class TReleasingPanel : public TPanel {
    AE_CLASS(TReleasingPanel, TPanel)
public:
    explicit TReleasingPanel(TComponent* owner) : TPanel(owner) {}
    using TWinControl::ReleaseWindowHandle;
};

// A window's control is found exactly while the window is the control's:
// not once the control has let it go, nor once it is gone, also when the
// control's procedure keeps the window's last message from the control.
TEST_F(ControlsTest, AWindowsControlIsFoundOnlyWhileTheWindowIsTheControls) {
    FormHolder<> f;
    auto* released = new TReleasingPanel(f.form);
    released->SetParent(f.form);
    auto* swallowing = new TPanel(f.form);
    swallowing->SetParent(f.form);
    auto* child = new TPanel(f.form);
    child->SetParent(swallowing);
    f->Show();

    // Noted first, because after the release the control can no longer be asked for this window.
    const HWND releasedWnd = released->Handle();
    ASSERT_EQ(FindControl(releasedWnd), released);
    // Hands the window over still alive. From here on it is the test's, which is why it is
    // destroyed explicitly below.
    ASSERT_EQ(released->ReleaseWindowHandle(), releasedWnd);
    EXPECT_TRUE(IsWindow(releasedWnd));
    EXPECT_EQ(FindControl(releasedWnd), nullptr);
    EXPECT_FALSE(IsControlWindow(releasedWnd));
    DestroyWindow(releasedWnd);

    const TWndMethod passOn = swallowing->WindowProc();
    // Holds passOn by value, so the hook does not depend on the local. WM_NCDESTROY is the last
    // message a window gets; kept back here, the control itself does not learn of the end.
    swallowing->SetWindowProc([passOn](TMessage& message) {
        if (message.Msg != WM_NCDESTROY) passOn(message);
    });
    const HWND swallowingWnd = swallowing->Handle();
    const HWND childWnd = child->Handle();
    ASSERT_EQ(FindControl(swallowingWnd), swallowing);
    ASSERT_EQ(FindControl(childWnd), child);
    // Windows destroys child windows along with their parent, so the one call ends both, the
    // child's by way of its own unhooked procedure.
    DestroyWindow(swallowingWnd);
    ASSERT_FALSE(IsWindow(swallowingWnd));
    EXPECT_EQ(FindControl(swallowingWnd), nullptr);
    EXPECT_EQ(FindControl(childWnd), nullptr) << "the child's window went with its parent";
    EXPECT_FALSE(child->HandleAllocated());
    // Puts the usual procedure back, so the panel hears everything again when the form is taken
    // down.
    swallowing->SetWindowProc(passOn);
}

TEST_F(ControlsTest, MouseEnterAndLeaveAreSentAsTheMouseMoves) {
    FormHolder<> f;
    f->SetBounds(200, 200, 300, 200);
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    panel->SetBounds(10, 10, 120, 120);
    auto* box = new TPaintBox(f.form);
    box->SetParent(panel);
    box->SetBounds(10, 10, 40, 40);
    std::vector<std::wstring> events;
    box->OnMouseEnter = [&](TObject*) { events.push_back(L"box enter"); };
    box->OnMouseLeave = [&](TObject*) { events.push_back(L"box leave"); };
    panel->OnMouseEnter = [&](TObject*) { events.push_back(L"panel enter"); };
    panel->OnMouseLeave = [&](TObject*) { events.push_back(L"panel leave"); };
    // Above other test programs' windows, so the pointer is over ours.
    f->SetFormStyle(fsStayOnTop);
    f->Show();
    PumpMessages();
    MessageLog panelLog(panel);
    // Moves the real pointer, which takes screen coordinates. It waits up to two seconds for the
    // pointer to arrive and then pumps, so the enter and leave events are in before the next move.
    auto moveTo = [&](TControl* c, int x, int y) {
        TPoint p = c->ClientToScreen(TPoint{x, y});
        SetCursorPos(p.x, p.y);
        PumpUntil([&] { return Mouse->CursorPos().x == p.x && Mouse->CursorPos().y == p.y; }, 2000);
        PumpMessages();
    };
    moveTo(panel, 100, 100);
    moveTo(box, 5, 5);
    moveTo(panel, 100, 100);
    moveTo(f.form, 250, 150);
    // The box covers 10 to 50 of the panel, so 100, 100 is panel only, and 250, 150 lies outside
    // the panel's 10 to 130. Moving onto the box counts as leaving the panel although the box is
    // inside it.
    EXPECT_EQ(events, (std::vector<std::wstring>{L"panel enter", L"panel leave", L"box enter", L"box leave",
                                                 L"panel enter", L"panel leave"}));
    // The panel heard of its child's enter and leave, with the child named.
    bool sawChildEnter = false;
    for (const TMessage& m : panelLog.Messages())
        if (m.Msg == CM_MOUSEENTER && m.LParam == reinterpret_cast<LPARAM>(box)) sawChildEnter = true;
    EXPECT_TRUE(sawChildEnter);
    // The panel is left twice, once for the box and once for the form. Reports about the child may
    // add to that, so only a minimum is asked for.
    EXPECT_GE(panelLog.Count(CM_MOUSELEAVE), 2);
}

TEST_F(ControlsTest, MouseCaptureOfAWindowlessControlGoesThroughItsParent) {
    FormHolder<> f;
    auto* box = new TPaintBox(f.form);
    box->SetParent(f.form);
    f->Show();
    box->SetMouseCapture(true);
    EXPECT_TRUE(box->MouseCapture());
    // Windows can give the capture only to a window, so the form's window holds it and the library
    // remembers which control it is for.
    EXPECT_EQ(GetCapture(), f->Handle());
    EXPECT_EQ(GetCaptureControl(), box);
    // Has to clear both sides: the capture of the window and the control remembered for it.
    box->SetMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

class TSquare : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int paints = 0;

protected:
    // The red fill comes first, or it would cover the blue corner. The corner reaches 0 to 4 each
    // way, so the tests read 2, 2 for blue and 10, 10 for red.
    void Paint() override {
        ++paints;
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(TRect{0, 0, 5, 5});
    }
};

TEST_F(ControlsTest, CustomControlsPaintOnTheirCanvasAlsoIntoAnotherDC) {
    FormHolder<> f;
    auto* square = new TSquare(f.form);
    square->SetParent(f.form);
    square->SetBounds(0, 0, 20, 20);
    f->Show();
    square->Repaint();
    // Showing the form may have painted already, so the exact number is not fixed here.
    EXPECT_GE(square->paints, 1);
    TBitmap bitmap(20, 20, pf32bit);
    // Paints into a memory bitmap of the control's size, so these pixels do not depend on what
    // covers the window on the screen.
    square->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
    EXPECT_EQ(bitmap.Canvas()->Pixels(10, 10), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), clBlue);
    // WM_PRINTCLIENT paints the same.
    TBitmap printed(20, 20, pf32bit);
    SendMessageW(square->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(printed.Canvas()->Handle()), PRF_CLIENT);
    EXPECT_EQ(printed.Canvas()->Pixels(10, 10), clRed);
    // Double-buffered, the paint reaches the screen through a bitmap.
    square->SetDoubleBuffered(true);
    // Counted from here to show that double buffering still calls Paint just once for a repaint.
    int before = square->paints;
    square->Repaint();
    EXPECT_EQ(square->paints, before + 1);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
    TPoint at = square->ClientToScreen(TPoint{10, 10}), corner = square->ClientToScreen(TPoint{2, 2});
    // Reads back what the user would see, so the square must not be covered. A DC from GetDC has
    // to be given back with ReleaseDC.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, at.x, at.y), clRed);
    EXPECT_EQ(GetPixel(screen, corner.x, corner.y), clBlue);
    ReleaseDC(nullptr, screen);
    square->SetParentBackground(true);
    EXPECT_TRUE(square->ControlStyle() & csParentBackground);
}

TEST_F(ControlsTest, RecreatingTheWindowKeepsTextAndChildren) {
    FormHolder<> f;
    auto* panel = new TPanel(f.form);
    panel->SetParent(f.form);
    auto* edit = new TEdit(f.form);
    edit->SetParent(panel);
    f->Show();
    // Goes straight to the window, as typing does. The control keeps this text only if it reads it
    // back before the window is destroyed.
    SetWindowTextW(edit->Handle(), L"typed by the user");
    HWND old = panel->Handle();
    // Destroying the panel's window takes the edit's window with it, so both have to be made
    // again, the edit's inside the new panel window.
    panel->RecreateWnd();
    EXPECT_NE(panel->Handle(), old);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(GetParent(edit->Handle()), panel->Handle());
    EXPECT_EQ(edit->Text(), L"typed by the user");
    // A window ended from outside lets go of its control.
    HWND editWindow = edit->Handle();
    // Done without the control's help. It has to notice the end, drop its handle, and make a new
    // window when Handle is next asked for.
    DestroyWindow(editWindow);
    EXPECT_FALSE(edit->HandleAllocated());
    EXPECT_NE(edit->Handle(), editWindow);
}

// ---------------------------------------------------------------------------
// Helper windows
// ---------------------------------------------------------------------------

TEST_F(ControlsTest, HelperWindowsPassTheirMessagesToTheMethod) {
    std::vector<UINT> seen;
    HWND window = nullptr;
    window = AllocateHWnd([&](TMessage& message) {
        seen.push_back(message.Msg);
        // Returns before DefWindowProcW, whose result would replace the 77.
        if (message.Msg == WM_APP + 7) {
            message.Result = 77;
            return;
        }
        // Must not leave through the window procedure into Windows. It is caught on the way and
        // reported, so the SendMessageW that caused it returns normally.
        if (message.Msg == WM_APP + 8) throw Exception(L"helper failed");
        message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
    });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_APP + 7, 0, 0), 77);
    // The method's failure goes to the application's handler.
    std::wstring reported;
    Application->OnException = [&](TObject*, Exception& e) { reported = e.Message(); };
    SendMessageW(window, WM_APP + 8, 0, 0);
    // Application outlives this test, while the handler refers to the local reported, so it is
    // taken off as soon as it has served.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, L"helper failed");
    // Compared by difference, since the thread may have other windows whose number is not known
    // here.
    int before = ThreadWindowCount();
    DeallocateHWnd(window);
    EXPECT_EQ(ThreadWindowCount(), before - 1);
    EXPECT_FALSE(IsWindow(window));
}

// A helper window made top-level to hear the system's broadcasts stays
// hidden and leaves the activation where it was: taking it would deactivate
// the user's form (and close whatever closes on deactivation).
TEST_F(ControlsTest, AHelperWindowHearingBroadcastsLeavesTheActivationAlone) {
    FormHolder<> f;
    f->SetBounds(100, 100, 300, 200);
    f->Show();
    SetForegroundWindow(f->Handle());
    // The form must really be active first; otherwise an unchanged activation would prove nothing.
    // Hence the wait and the ASSERT.
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == f->Handle(); }));
    int deactivations = 0;
    HWND window = AllocateHWnd([&](TMessage& message) {
        message.Result = DefWindowProcW(window, message.Msg, message.WParam, message.LParam);
    });
    // Set only once the form is active, so nothing from the start-up is counted.
    f->OnDeactivate = [&](TObject*) { ++deactivations; };
    ReceiveBroadcasts(window);
    // Real time: the window must be seen neither to show nor to take activation.
    PumpUntil([] { return false; }, 200);
    // A top-level window has the desktop as its parent, which is what lets it receive broadcasts.
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "not top-level";
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), f->Handle());
    EXPECT_EQ(deactivations, 0);
    // The handler refers to the local counter, which goes before the form does, and closing the
    // form may deactivate it once more.
    f->OnDeactivate = nullptr;
    DeallocateHWnd(window);
}

}  // namespace
