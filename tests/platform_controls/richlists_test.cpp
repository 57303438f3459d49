// Variable-height and descendant list boxes, the rich edit as a formatting
// engine, window procedures made from methods, and help requests from F1
// to the application.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/richtext.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/gdiholders.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives list boxes, rich edits, subclassed windows and help requests, and compares what the
// control classes report with what the windows answer to messages. RichListsTest makes one form
// per test and Add attaches controls to it; entries and handlers may come earlier, but focus and
// real input need ShowForm first. RichEditTest works without a form inside a hidden window, and
// SubclassTest replaces the procedure of a bare edit window, which must get its old procedure back
// before the replacement is freed. The tests share Application's handlers, the pool of object
// instances and the live counts, so handlers are cleared in TearDown and counts are compared with
// a baseline. Much input arrives through the message queue, so tests pump until the effect shows.
class RichListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(80, 80, 520, 420);
    }
    void TearDown() override {
        // The handlers capture locals of the test body, which are gone by now, so they are cleared
        // before freeing the form can send further messages.
        Application->OnHelp = nullptr;
        Application->OnException = nullptr;
        form->Free();
    }

    template <class T>
    T* Add(int left, int top, int width, int height) {
        // The form is both owner and parent, so a test needs to free such a control itself only if
        // it wants it gone early.
        auto* control = new T(form);
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        return control;
    }
    void ShowForm() {
        form->Show();
        // The outcome is not checked here. Tests that depend on the focus assert it themselves.
        PumpUntil([&] { return form->Active(); });
    }
    // A press and release of the left button at a client point of list,
    // with Ctrl held when ctrl is set, as the mouse sends them.
    static void ClickEntry(TListBox* list, int index, bool ctrl) {
        TRect r = list->ItemRect(index);
        // Aims 4 pixels in from the left at half the entry's height; an entry from 0 to 10 is hit
        // at y 5. The entry must be scrolled into view for the point to lie on it.
        LPARAM point = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        // Ctrl exists just in the message's key flags; the keyboard state itself is not touched.
        WPARAM keys = ctrl ? MK_CONTROL : 0;
        // The press reports the left button as down and the release does not, since the flags
        // describe the state after the event. Both are posted before pumping, so the release is
        // already waiting while the press is handled.
        PostMessageW(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, point);
        PostMessageW(list->Handle(), WM_LBUTTONUP, keys, point);
        PumpMessages();
    }

    // F1 from the keyboard: the system turns the real key (not a posted
    // key message) into the help request of the focused window.
    static void PressF1(const std::function<bool()>& heard) {
        // Real input goes to whatever window has the keyboard focus, so the form must be active
        // and a control focused before this is called.
        keybd_event(VK_F1, 0, 0, 0);
        keybd_event(VK_F1, 0, KEYEVENTF_KEYUP, 0);
        // A timeout is not reported here; the callers find out through their own counts.
        PumpUntil(heard, 3000);
        // Handles what is still queued, so a request sent twice would show up in the callers'
        // checks for exactly one.
        PumpMessages();
    }

    TForm* form = nullptr;
};

// ---------------------------------------------------------------------------
// List boxes
// ---------------------------------------------------------------------------

TEST_F(RichListsTest, VariableHeightEntriesTakeTheHeightsTheMeasuringEventGives) {
    auto* list = Add<TListBox>(10, 10, 160, 150);
    list->SetStyle(lbOwnerDrawVariable);
    const std::vector<int> heights{10, 20, 30};
    // Keeps order and repeats, so the comparisons below also show that no entry is measured twice.
    std::vector<int> measured;
    list->OnMeasureItem = [&](TWinControl* control, int index, int& height) {
        EXPECT_EQ(control, list);
        EXPECT_EQ(height, list->ItemHeight()) << "the height starts as ItemHeight";
        measured.push_back(index);
        // Using at() makes an index beyond the three heights throw instead of reading past the
        // end.
        height = heights.at(static_cast<std::size_t>(index));
    };
    // Two entries join before the window exists, one after.
    list->Items()->Add(L"ten");
    list->Items()->Add(L"twenty");
    ShowForm();
    list->Items()->Add(L"thirty");
    // Entries 0 and 1 could be measured only once the window was made, entry 2 when it joined;
    // together that is one call each, in order.
    EXPECT_EQ(measured, (std::vector<int>{0, 1, 2}));

    // A later draw of an entry replaces the earlier one, so after the Repaint the map holds the
    // current rectangles and states.
    std::map<int, std::pair<TRect, TOwnerDrawState>> drawn;
    list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
        drawn[index] = {rect, state};
    };
    list->SetItemIndex(1);
    list->Repaint();

    struct Case {
        int index, top, bottom;
        bool selected;
    };
    // Each top is the sum of the heights above: 0, then 10, then 10 + 20 = 30, and the last entry
    // ends at 30 + 30 = 60.
    for (const Case& c : {Case{0, 0, 10, false}, Case{1, 10, 30, true}, Case{2, 30, 60, false}}) {
        SCOPED_TRACE(c.index);
        TRect item = list->ItemRect(c.index);
        EXPECT_EQ(item.top, c.top);
        EXPECT_EQ(item.bottom, c.bottom);
        // Asserted because indexing a map with a missing key would insert an empty rectangle and
        // compare that.
        ASSERT_TRUE(drawn.count(c.index));
        EXPECT_EQ(drawn[c.index].first.top, c.top);
        EXPECT_EQ(drawn[c.index].first.bottom, c.bottom);
        EXPECT_EQ((drawn[c.index].second & odSelected) != 0, c.selected);
    }
    // A new window measures every entry again.
    measured.clear();
    list->SetMultiSelect(true);
    // Makes sure the new window exists now, so the measuring has happened before the list of calls
    // is compared.
    list->HandleNeeded();
    EXPECT_EQ(measured, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->ItemRect(2).bottom, 60);
}

TEST_F(RichListsTest, HeightsOutsideWhatTheSystemKeepsAreBroughtIntoRange) {
    auto* list = Add<TListBox>(10, 10, 160, 150);
    list->SetStyle(lbOwnerDrawVariable);
    // Heights from 1 to 255 are kept. Asking for 0 or -5 gives 1, 400 gives 255, and 255 itself
    // passes unchanged.
    const std::vector<std::pair<int, int>> cases{{0, 1}, {-5, 1}, {255, 255}, {400, 255}};  // asked, kept
    list->OnMeasureItem = [&](TWinControl*, int index, int& height) {
        height = cases.at(static_cast<std::size_t>(index)).first;
    };
    // The texts are alike, because the entry's index alone picks the height.
    for (std::size_t i = 0; i < cases.size(); ++i) list->Items()->Add(L"entry");
    ShowForm();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TRect r = list->ItemRect(0);
        // Asks the list box itself instead of the class's ItemRect, so the height checked is the
        // one the system keeps. The message overwrites the rectangle, whose start value does not
        // matter.
        SendMessageW(list->Handle(), LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.bottom - r.top, cases[i].second) << "asked " << cases[i].first;
    }
}

TEST_F(RichListsTest, CtrlClicksSelectSeveralEntries) {
    auto* list = Add<TListBox>(10, 10, 160, 150);
    list->SetMultiSelect(true);
    for (const wchar_t* s : {L"alpha", L"beta", L"gamma", L"delta"}) list->Items()->Add(s);
    ShowForm();
    // A plain click starts the choice with entry 0; the two Ctrl clicks add 2 and 3 without
    // dropping it.
    ClickEntry(list, 0, false);
    ClickEntry(list, 2, true);
    ClickEntry(list, 3, true);
    EXPECT_EQ(list->SelCount(), 3);
    // Entry 1 was never clicked and must stay unchosen between its neighbours.
    const std::vector<bool> expected{true, false, true, true};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->Selected(i), expected[static_cast<std::size_t>(i)]) << i;
    // Ctrl-clicking a chosen entry lets it go; a plain click keeps only its own.
    ClickEntry(list, 2, true);
    EXPECT_FALSE(list->Selected(2));
    EXPECT_EQ(list->SelCount(), 2);
    ClickEntry(list, 1, false);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(1));
}

TEST_F(RichListsTest, AHorizontalExtentWiderThanTheListShowsAHorizontalScrollBar) {
    // The width of 121 lies between the two extents tried below: 600 needs a bar and 50 does not.
    auto* list = Add<TListBox>(10, 10, 121, 97);
    list->Items()->Add(L"a line");
    ShowForm();
    // Reads the handle on each call, so it goes on working after the window is made again.
    auto horizontalBar = [&] { return (GetWindowLongPtrW(list->Handle(), GWL_STYLE) & WS_HSCROLL) != 0; };
    EXPECT_FALSE(horizontalBar());
    const int clientHeight = list->ClientHeight();
    list->SetScrollWidth(600);
    EXPECT_EQ(list->ScrollWidth(), 600);
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 600);
    EXPECT_TRUE(horizontalBar());
    // The bar takes its strip from the client area, so the height shrinks although the bounds stay
    // the same.
    EXPECT_LT(list->ClientHeight(), clientHeight);
    // The extent survives a new window.
    list->SetMultiSelect(true);
    // The extent is stored in the window and is lost with it, so the control has to send it again
    // to the new one.
    EXPECT_EQ(SendMessageW(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 600);
    EXPECT_TRUE(horizontalBar());
    // An extent within the list's width needs no bar.
    list->SetScrollWidth(50);
    EXPECT_FALSE(horizontalBar());
    // A negative width is kept as 0.
    list->SetScrollWidth(-3);
    EXPECT_EQ(list->ScrollWidth(), 0);
}

// A drop-down list as a combo of the bars makes it: no border, a frame of
// its own in the non-client area, hidden until it drops down, and the mouse
// captured so that it hears the mouse outside its window.
class TDropDownList : public TCustomListBox {
public:
    // Pixels taken from each of the four sides, so a list 150 wide has a client width of 150 - 2 *
    // 3 = 144.
    static constexpr int Frame = 3;
    explicit TDropDownList(TComponent* owner) : TCustomListBox(owner) {
        // Hidden from the start, so showing the form does not show the list with it.
        SetVisible(false);
        SetStyle(lbOwnerDrawVariable);
    }
    // Client coordinates as they came with the message. While the capture is held they may lie
    // beyond the client area.
    std::vector<TPoint> moves;
    int frames = 0;

    void Dispatch(TMessage& message) override {
        switch (message.Msg) {
            case WM_NCCALCSIZE: {
                // The parameter points to a RECT or to an NCCALCSIZE_PARAMS, depending on WParam.
                // The latter begins with the window's rectangle, so this cast fits both.
                auto* r = reinterpret_cast<RECT*>(message.LParam);
                InflateRect(r, -Frame, -Frame);
                message.Result = 0;
                // Returns without the base, so the system takes no border or scroll bar space of
                // its own and the client area is exactly the window less the frame.
                return;
            }
            case WM_NCPAINT: {
                ++frames;
                // This context covers the whole window with its origin at the window's corner,
                // which is why the rectangle starts at 0, 0 and uses the full width and height.
                HDC dc = GetWindowDC(Handle());
                RECT r{0, 0, Width(), Height()};
                FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                // A context from GetWindowDC has to be given back. The stock brush does not need
                // deleting.
                ReleaseDC(Handle(), dc);
                return;
            }
            // Noted and then passed on to the base, unlike the two cases above.
            case WM_MOUSEMOVE: moves.push_back(MousePos(message.LParam)); break;
            default: break;
        }
        TCustomListBox::Dispatch(message);
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomListBox::CreateParams(params);
        // The base sets its styles first; the two kinds of border are taken out afterwards, or the
        // base could bring them back.
        params.Style &= ~static_cast<DWORD>(WS_BORDER);
        params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    }
    // Every entry is 18 pixels high, from the class itself.
    void MeasureItem(int, int& height) override { height = 18; }
};

TEST_F(RichListsTest, ADescendantWithoutBorderHoldingTheCaptureHearsTheMouseOutsideIt) {
    auto* list = Add<TDropDownList>(20, 20, 150, 100);
    for (const wchar_t* s : {L"one", L"two"}) list->Items()->Add(s);
    ShowForm();
    // A hidden control need not have a window yet, and the checks below read one.
    list->HandleNeeded();
    HWND window = list->Handle();
    EXPECT_FALSE(IsWindowVisible(window)) << "hidden until dropped down";
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    EXPECT_EQ(style & WS_BORDER, 0u);
    EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, 0u);
    // 150 less two frames of 3 is 144, which holds only if no border or edge is added to the
    // frame.
    EXPECT_EQ(list->ClientWidth(), 150 - 2 * TDropDownList::Frame);
    // No measuring event is set here, so the 18 shows that the overridden MeasureItem was used.
    EXPECT_EQ(list->ItemRect(1).top, 18);

    list->Show();
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_GT(list->frames, 0);
    list->SetMouseCapture(true);
    // Without the capture the pointer outside the list would be reported to another window, so the
    // test stops here.
    ASSERT_EQ(GetCapture(), window);
    // The real pointer moves well right of and below the list.
    TPoint outside = list->ClientToScreen(TPoint{300, 200});
    // The target (300, 200) is beyond the list but still over the form, which is 520 by 420. That
    // matters because, with no button held, a capture does not reach over windows of other
    // threads.
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute moves count from 0 to 65535 across the primary screen. On a screen 1920 wide, pixel
    // 0 gives 0 and the last pixel, 1919, gives 65535.
    input.mi.dx = MulDiv(outside.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(outside.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
    // Looks through all recorded moves, since moves from elsewhere may have been recorded before
    // this one.
    EXPECT_TRUE(PumpUntil([&] {
        for (TPoint p : list->moves)
            if (p.x > list->ClientWidth() && p.y > list->ClientHeight()) return true;
        return false;
    }));
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(list->moves.empty());
    TPoint last = list->moves.back();
    // Scaling to 65535 steps and back rounds, so the point may be off by a pixel or so.
    EXPECT_NEAR(last.x, 300, 2);
    EXPECT_NEAR(last.y, 200, 2);
    list->SetMouseCapture(false);
    EXPECT_NE(GetCapture(), window);
}

// A list whose window leaves its parent's once made (a top-level drop-down)
// while it stays the parent's child control.
class TTopLevelList : public TCustomListBox {
public:
    // The style is chosen before the window exists, so the window is made with variable heights at
    // once.
    explicit TTopLevelList(TComponent* owner) : TCustomListBox(owner) { SetStyle(lbOwnerDrawVariable); }

protected:
    void CreateWnd() override {
        // The window has to exist, made inside its parent, before it can be moved out to the
        // desktop.
        TCustomListBox::CreateWnd();
        ::SetParent(Handle(), nullptr);
    }
    // Gives 11, 14 and 17 for the first three entries. The differing heights show that the right
    // index arrives.
    void MeasureItem(int index, int& height) override { height = 11 + 3 * index; }
};

TEST_F(RichListsTest, AListMadeTopLevelIsStillMeasuredThroughTheWindowItWasMadeIn) {
    auto* list = Add<TTopLevelList>(20, 20, 150, 100);
    ShowForm();
    HWND window = list->Handle();
    // Shows that the window has really left the form; otherwise the measuring below would be the
    // ordinary case.
    ASSERT_NE(GetParent(window), form->Handle());
    // Entries that join now are measured through the form's window.
    for (const wchar_t* s : {L"one", L"two", L"three"}) list->Items()->Add(s);
    for (int i = 0; i < 3; ++i) {
        TRect r = list->ItemRect(i);
        EXPECT_EQ(r.bottom - r.top, 11 + 3 * i) << i;
    }
}

// ---------------------------------------------------------------------------
// Rich edit
// ---------------------------------------------------------------------------

// A rich edit as a formatting engine: no owner, a hidden window as parent.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        hidden = AllocateHWnd([this](TMessage& m) { m.Result = DefWindowProcW(hidden, m.Msg, m.WParam, m.LParam); });
        // No owner is given, so TearDown has to free it.
        edit = new TRichEdit(nullptr);
        edit->SetParentWindow(hidden);
        // The tests send messages straight to the handle, so the window is made now and not on
        // first use.
        edit->HandleNeeded();
    }
    void TearDown() override {
        // The edit goes first, because destroying the hidden window would destroy its child
        // windows along with it.
        edit->Free();
        DeallocateHWnd(hidden);
    }

    void Load(const std::string& bytes) {
        TMemoryStream stream;
        // An empty text writes nothing, which leaves an empty stream to load from.
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        // Writing leaves the position at the end, where a load would find nothing to read.
        stream.SetPosition(0);
        edit->Lines()->LoadFromStream(&stream);
    }
    std::wstring Text() const {
        // Code page 1200 is UTF-16, so the length comes back in wide characters. The same code
        // page is given again when the text is fetched.
        GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
        auto n = SendMessageW(edit->Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
        // One more character than the length, for the closing null.
        std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
        GETTEXTEX get{};
        // The size is in bytes with the null included: 5 characters need 6 places, which is 12
        // bytes.
        get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        // The default does not turn paragraph ends into CR LF, so each is a single CR in the
        // result.
        get.flags = GT_DEFAULT;
        get.codepage = 1200;
        SendMessageW(edit->Handle(), EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                     reinterpret_cast<LPARAM>(text.data()));
        // Cuts at the first null, which drops the extra place and whatever the control left
        // unfilled.
        text.resize(wcslen(text.c_str()));
        return text;
    }
    // The character format of the characters [from, to).
    CHARFORMAT2W FormatOf(int from, int to) const {
        // Reading the format moves the control's selection to the range and leaves it there.
        CHARRANGE range{from, to};
        SendMessageW(edit->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2W format{};
        // The size tells the control which of its format structures it is given, so it must be set
        // before the message.
        format.cbSize = sizeof(format);
        SendMessageW(edit->Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    // For a selection, the mask has a bit just where the attribute is the same throughout. True
    // therefore means bold from end to end, and false means plain or mixed.
    static bool Bold(const CHARFORMAT2W& f) { return (f.dwMask & CFM_BOLD) && (f.dwEffects & CFE_BOLD); }

    HWND hidden = nullptr;
    TRichEdit* edit = nullptr;
};

TEST_F(RichEditTest, MadeWithoutOwnerInAHiddenWindowOnRequest) {
    HWND window = edit->Handle();
    EXPECT_EQ(GetParent(window), hidden);
    EXPECT_EQ(edit->Owner(), nullptr);
    // IsWindowVisible also looks at the parents, so a child of the hidden window is not visible
    // whatever its own style says.
    EXPECT_FALSE(IsWindowVisible(window));
    // Notifications can be switched off by message.
    SendMessageW(window, EM_SETEVENTMASK, 0, 0);
    // Reads the mask back, so the switch-off is seen in the control and not assumed.
    EXPECT_EQ(SendMessageW(window, EM_GETEVENTMASK, 0, 0), 0);
}

TEST_F(RichEditTest, RtfAndPlainTextBothLoad) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring text;
        // A half-open range. In "plain strong tail" the bold word starts at 6 and has 6 letters,
        // which gives 6 to 12.
        int boldFrom, boldTo;  // -1: nothing bold
    };
    const std::vector<Case> cases{
        {"rtf with a bold run", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b strong\\b0  tail}", L"plain strong tail",
         6, 12},
        {"plain text with braces and backslashes", "{not rtf} C:\\path \\b x", L"{not rtf} C:\\path \\b x", -1, -1},
        {"plain UTF-8 text", "gr\xC3\xBC\xC3\x9F" "e", L"gr\u00FC\u00DF" L"e", -1, -1},
        {"empty stream", "", L"", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load("{\\rtf1 \\b stale\\b0}");  // what the load must replace
        Load(c.bytes);
        // The control may close its text with a paragraph end of its own, so line ends at the end
        // are dropped before the comparison.
        std::wstring text = Text();
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
        EXPECT_EQ(UTF8Encode(text), UTF8Encode(c.text));
        if (c.boldFrom >= 0) {
            EXPECT_TRUE(Bold(FormatOf(c.boldFrom, c.boldTo)));
            // Ends one character early, at 5, so the blank next to the bold word plays no part.
            // The line below starts one late, at 13, for the same reason.
            EXPECT_FALSE(Bold(FormatOf(0, c.boldFrom - 1)));
            EXPECT_FALSE(Bold(FormatOf(c.boldTo + 1, static_cast<int>(c.text.size()))));
        } else if (!c.text.empty()) {
            EXPECT_FALSE(Bold(FormatOf(0, static_cast<int>(c.text.size()))));
        }
    }
}

TEST_F(RichEditTest, BrokenRtfShowsAsPlainTextAndRaisesNothing) {
    // The inputs are an open group, a bare header, and nested groups with a \bin that announces
    // 999999 bytes but is followed by two.
    for (const std::string& bytes : {std::string("{\\rtf1 \\b open group never closed"), std::string("{\\rtf"),
                                      std::string("{\\rtf1 {{{{{{{{ \\bin999999 \x01\x02")}) {
        SCOPED_TRACE(bytes);
        EXPECT_NO_THROW(Load(bytes));
        // The whole source must appear as it was, markup and control characters included, and not
        // just the part before the error.
        EXPECT_EQ(UTF8Encode(Text()), bytes);
        // The window goes on working.
        Load("after");
        EXPECT_EQ(UTF8Encode(Text()), "after");
    }
}

TEST_F(RichEditTest, DefaultAttributesComeFromAFontAndItsColour) {
    TFont font;
    font.SetName(L"Courier New");
    font.SetSize(14);
    font.SetStyle(fsBold | fsItalic);
    font.SetColor(clRed);
    edit->DefAttributes()->Assign(&font);
    EXPECT_EQ(UTF8Encode(edit->DefAttributes()->Name()), "Courier New");
    EXPECT_EQ(edit->DefAttributes()->Size(), 14);
    EXPECT_EQ(edit->DefAttributes()->Style(), fsBold | fsItalic);
    EXPECT_EQ(edit->DefAttributes()->Color(), clRed);
    // Plain text takes them.
    Load("some text");
    CHARFORMAT2W format = FormatOf(0, 4);
    // A plain colour has the same layout as a COLORREF, so the cast is enough; a system colour
    // would have to be resolved first.
    EXPECT_EQ(format.crTextColor, static_cast<COLORREF>(clRed));
    // The control measures heights in twips, 20 to the point, so 14 points are 280.
    EXPECT_EQ(format.yHeight, 14 * 20);
    EXPECT_TRUE(Bold(format));
    // The system's text colour is the automatic one.
    edit->DefAttributes()->SetColor(clWindowText);
    // Must come back as the named system colour, not as the RGB value it has at the moment.
    EXPECT_EQ(edit->DefAttributes()->Color(), clWindowText);
}

TEST_F(RichEditTest, FormatRangeIntoAMemoryDcAdvancesOnlyOverText) {
    // A memory context compatible with the screen gives the control something to measure against
    // without a printer or a visible window.
    TMemoryDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    // One inch wide and one inch high, in twips.
    auto formatOnce = [&](LONG from) {
        FORMATRANGE range{};
        range.hdc = range.hdcTarget = dc.Get();
        // A twip is 1/1440 of an inch, so this is one inch each way.
        range.rc = RECT{0, 0, 1440, 1440};
        range.rcPage = range.rc;
        // An end of -1 means up to the end of the text.
        range.chrg = CHARRANGE{from, -1};
        // A first parameter of 0 measures without drawing. The answer is the index of the first
        // character that no longer fits, which is where the next call starts.
        auto next = static_cast<LONG>(SendMessageW(edit->Handle(), EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&range)));
        // A null range makes the control drop what it cached for this device, so the next call
        // starts afresh.
        SendMessageW(edit->Handle(), EM_FORMATRANGE, 0, 0);
        return next;
    };
    Load("");
    EXPECT_EQ(formatOnce(0), 0) << "an empty text does not advance";
    std::string longText;
    // Forty lines, each wider than an inch and so wrapped, are far more than one inch of height
    // can hold.
    for (int i = 0; i < 40; ++i) longText += "A line of text that is longer than an inch, number " + std::to_string(i) + "\r\n";
    Load(longText);
    const LONG first = formatOnce(0);
    if (first == 0)
        GTEST_SKIP() << "this system's rich-edit control formats no range (Wine 8 answers EM_FORMATRANGE with 0 "
                        "for every text): the measuring loop ends at once";
    EXPECT_LT(first, static_cast<LONG>(longText.size())) << "one inch holds only part of it";
    // Starting where the first inch ended must move on, or a loop over the pages would never
    // finish.
    EXPECT_GT(formatOnce(first), first) << "the next inch goes on from there";
}

TEST_F(RichEditTest, LinesReadAndChangeTheText) {
    Load("first\r\nsecond\r\nthird");
    ASSERT_EQ(edit->Lines()->Count(), 3);
    EXPECT_EQ(UTF8Encode(edit->Lines()->Strings(1)), "second");
    edit->Lines()->SetStrings(1, L"middle");
    edit->Lines()->Delete(0);
    EXPECT_EQ(edit->Lines()->Count(), 2);
    EXPECT_EQ(UTF8Encode(edit->Lines()->Strings(0)), "middle");
    // A long text is not cut at the control's default limit.
    std::string big;
    // Each paragraph has 48 letters and CR LF, 50 bytes, so the whole is 100,000 bytes.
    for (int i = 0; i < 2000; ++i) big += std::string(48, static_cast<char>('a' + i % 26)) + "\r\n";
    Load(big);
    // CR LF becomes a single CR, so one character is lost per paragraph: 100,000 - 2,000 = 98,000.
    EXPECT_EQ(UTF8Encode(Text()).size(), big.size() - 2000) << "the text has its paragraphs, each ended by one CR";
}

TEST_F(RichListsTest, ARichEditOnAFormReportsTypedChanges) {
    auto* edit = Add<TRichEdit>(10, 10, 200, 80);
    int changes = 0;
    edit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, edit);
        ++changes;
    };
    ShowForm();
    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }));
    TypeText(L"abc");
    // Exactly three also shows that making the window and taking the focus reported no change.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(UTF8Encode(edit->Lines()->Strings(0)), "abc");
}

// ---------------------------------------------------------------------------
// Window procedures from methods
// ---------------------------------------------------------------------------

constexpr UINT kAnswerMessage = WM_APP + 11;
// Numbers from WM_APP up are left to applications, so the system's edit gives both messages no
// meaning and answers 0.
constexpr UINT kRaiseMessage = WM_APP + 12;

// A window of the system's edit class that this program does not own, and a
// method-backed procedure subclassing it the way a hook of the bars does.
class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application->Initialize();
        // Taken before the test makes an instance. Others may be alive already, so the tests
        // compare with this number and not with zero.
        instancesBefore = ObjectInstanceCount();
        window = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        // Kept apart from the field filled while subclassing, so the tests can compare the two.
        systemProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    }
    void TearDown() override {
        // Must come before the window is destroyed, since its last messages would otherwise go to
        // the test's method. It does nothing if the test has released already.
        Release();
        DestroyWindow(window);
        Application->OnException = nullptr;
        EXPECT_EQ(ObjectInstanceCount(), instancesBefore);
    }
    void Subclass() {
        instance = MakeObjectInstance([this](TMessage& m) {
            // Comes first, so messages that are answered or that raise are recorded too.
            heard.push_back(m.Msg);
            if (m.Msg == kAnswerMessage) {
                m.Result = 42;
                return;
            }
            // Leaves no result; what becomes of the exception is checked by a test below.
            if (m.Msg == kRaiseMessage) throw Exception(L"the method failed");
            // CallWindowProcW is needed because the value read from a window may be a handle to a
            // procedure and not its address. The field is read at the time of the call, after the
            // line below has filled it.
            m.Result = CallWindowProcW(previous, window, m.Msg, m.WParam, m.LParam);
        });
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance)));
    }
    // The previous procedure back first, then the instance released.
    void Release() {
        // Makes a second call harmless, so a test may release early and TearDown can call this
        // again.
        if (!instance) return;
        // In the reverse order the window would for a moment point at a freed procedure.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        FreeObjectInstance(instance);
        instance = nullptr;
    }
    int Count(UINT msg) const { return static_cast<int>(std::count(heard.begin(), heard.end(), msg)); }

    int instancesBefore = 0;
    HWND window = nullptr;
    WNDPROC systemProc = nullptr;
    WNDPROC instance = nullptr;
    WNDPROC previous = nullptr;
    std::vector<UINT> heard;
};

TEST_F(SubclassTest, TheMethodHearsTheWindowAndPassesTheRestOn) {
    Subclass();
    EXPECT_EQ(previous, systemProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), instance);
    EXPECT_EQ(ObjectInstanceCount(), instancesBefore + 1);
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 42);
    // What the method passes on, the edit itself handles.
    SetWindowTextW(window, L"passed on");
    // Once, although the edit handled it as well: the method sees the message and then passes it
    // on.
    EXPECT_EQ(Count(WM_SETTEXT), 1);
    wchar_t text[32]{};
    GetWindowTextW(window, text, 32);
    EXPECT_STREQ(text, L"passed on");
    Release();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), systemProc);
    // The edit does not know this message and gives the default answer, 0, instead of 42.
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 0) << "the method is gone";
    EXPECT_EQ(Count(kAnswerMessage), 1);
}

TEST_F(SubclassTest, AReleasedInstanceStillCalledReachesNoMethod) {
    Subclass();
    // Copied, because Release clears the field.
    WNDPROC released = instance;
    Release();
    const int heardBefore = static_cast<int>(heard.size());
    // A window left with the procedure gets the default answers.
    EXPECT_EQ(CallWindowProcW(released, window, kAnswerMessage, 0, 0), 0);
    EXPECT_EQ(static_cast<int>(heard.size()), heardBefore);
    FreeObjectInstance(released);  // a second release does nothing
    // Releasing twice must not lower the count twice.
    EXPECT_EQ(ObjectInstanceCount(), instancesBefore);
}

TEST_F(SubclassTest, AnExceptionReachesTheApplicationAndTheWindowGoesOn) {
    std::vector<std::wstring> reported;
    // Holds a reference to the local list, and TearDown takes the handler away again.
    Application->OnException = [&](TObject*, Exception& e) { reported.push_back(e.Message()); };
    Subclass();
    SendMessageW(window, kRaiseMessage, 0, 0);
    // The send returned normally, so the exception was stopped before it could pass through the
    // system's code that called the procedure.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(UTF8Encode(reported[0]), "the method failed");
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 42);
    SetWindowTextW(window, L"still working");
    // The new text has 13 characters. It reaches the edit through the same method that has just
    // failed.
    EXPECT_EQ(GetWindowTextLengthW(window), 13);
}

TEST_F(SubclassTest, AThousandMakeAndReleaseCyclesLeaveNoInstance) {
    std::set<WNDPROC> seen;
    for (int i = 0; i < 1000; ++i) {
        Subclass();
        // Counts distinct procedures. If 3 of the pool's slots were free, the cycles would have to
        // pass through all 3; with more than 1000 free, each cycle would get its own.
        seen.insert(instance);
        ASSERT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 42) << "cycle " << i;
        Release();
    }
    EXPECT_EQ(ObjectInstanceCount(), instancesBefore);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), systemProc);
    // Released procedures are reused last, so the cycles went round the pool.
    EXPECT_GE(static_cast<int>(seen.size()), std::min(1000, ObjectInstanceCapacity - instancesBefore));
}

TEST_F(SubclassTest, AFullPoolRaisesInsteadOfReusingASlot) {
    std::vector<WNDPROC> made;
    // Sized in advance, because every method holds a reference to it and counts at its own index.
    std::vector<int> calls(static_cast<std::size_t>(ObjectInstanceCapacity), 0);
    // The pool is shared by the whole program, so a thrown exception must not leave it full; the
    // handler frees what was made and throws again.
    try {
        while (ObjectInstanceCount() < ObjectInstanceCapacity) {
            const std::size_t n = made.size();
            made.push_back(MakeObjectInstance([&calls, n](TMessage& m) {
                ++calls[n];
                // The number plus one, so that the first instance does not answer 0, which is also
                // the default answer.
                m.Result = static_cast<LRESULT>(n) + 1;
            }));
        }
        // The pool is full at this point, so the request must fail rather than hand out a
        // procedure in use.
        EXPECT_THROW(MakeObjectInstance([](TMessage&) {}), EOutOfResources);
        // Every instance still calls its own method.
        EXPECT_EQ(std::set<WNDPROC>(made.begin(), made.end()).size(), made.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            ASSERT_EQ(CallWindowProcW(made[i], window, WM_NULL, 0, 0), static_cast<LRESULT>(i) + 1);
        // A released slot serves again.
        FreeObjectInstance(made.back());
        // With the pool otherwise full, the new instance can go just into the slot freed above.
        // Storing it back keeps the cleanup below complete.
        made.back() = MakeObjectInstance([](TMessage& m) { m.Result = -7; });
        EXPECT_EQ(CallWindowProcW(made.back(), window, WM_NULL, 0, 0), -7);
    } catch (...) {
        for (WNDPROC p : made) FreeObjectInstance(p);
        throw;
    }
    for (WNDPROC p : made) FreeObjectInstance(p);
}

TEST_F(SubclassTest, ReleasingFromInsideTheMethodIsSafe) {
    // Captured by value, so the closure holds a copy of its own. Reading it after the release
    // shows that the closure still exists.
    const std::wstring kept = L"still here";
    std::wstring seen;
    // The method puts the previous procedure back and releases itself; its
    // closure lives to the end of the call.
    instance = MakeObjectInstance([this, kept, &seen](TMessage& m) {
        if (m.Msg == kAnswerMessage) {
            // The same order as in Release: the window gets its old procedure back first, then the
            // instance is freed.
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            FreeObjectInstance(instance);
            // Tells the Release in TearDown that nothing is left to undo.
            instance = nullptr;
            seen = kept;
            m.Result = 5;
            return;
        }
        m.Result = CallWindowProcW(previous, window, m.Msg, m.WParam, m.LParam);
    });
    // Fills the field that both the method and TearDown use, since this test does not go through
    // Subclass.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance)));
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 5);
    EXPECT_EQ(UTF8Encode(seen), UTF8Encode(kept));
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(ObjectInstanceCount(), instancesBefore);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), systemProc);
}

TEST(ObjectInstanceTest, TheProgramIsNotALibrary) { EXPECT_FALSE(IsLibrary()); }

// ---------------------------------------------------------------------------
// Help requests
// ---------------------------------------------------------------------------

struct HelpCall {
    WORD command;
    // Depends on the command: a context number, or a position packed into one value.
    ULONG_PTR data;
};

TEST_F(RichListsTest, ApplicationHelpRequestsGoToTheHandler) {
    // Without a handler nothing happens.
    EXPECT_FALSE(Application->HelpContext(12));
    EXPECT_FALSE(Application->HelpCommand(HELP_CONTEXTPOPUP, 12));
    std::vector<HelpCall> calls;
    bool answer = true;
    Application->OnHelp = [&](WORD command, ULONG_PTR data, bool& callHelp) {
        // The flag comes in as true and the handler clears it; the handler's return value is what
        // the request gives back.
        EXPECT_TRUE(callHelp);
        callHelp = false;
        calls.push_back({command, data});
        return answer;
    };
    struct Case {
        std::function<bool()> request;
        WORD command;
        ULONG_PTR data;
    };
    // MAKELONG packs x into the low word and y into the high one, so (120, 340) becomes 340 *
    // 65536 + 120 = 22282360 and must arrive unchanged.
    const std::vector<Case> cases{
        {[] { return Application->HelpContext(4711); }, HELP_CONTEXT, 4711},
        {[] { return Application->HelpCommand(HELP_SETPOPUP_POS, MAKELONG(120, 340)); }, HELP_SETPOPUP_POS,
         static_cast<ULONG_PTR>(MAKELONG(120, 340))},
        {[] { return Application->HelpCommand(HELP_CONTEXTPOPUP, 9); }, HELP_CONTEXTPOPUP, 9},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        calls.clear();
        // The three requests get true, false and true, so both answers are seen to be passed back.
        answer = i % 2 == 0;
        EXPECT_EQ(cases[i].request(), answer);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].command, cases[i].command);
        EXPECT_EQ(calls[0].data, cases[i].data);
    }
}

TEST_F(RichListsTest, F1InAFocusedControlBringsItsHelpContext) {
    auto* panel = Add<TPanel>(10, 10, 300, 200);
    // Stands in for a control inside the panel that has no context. The first edit has 321 of its
    // own, the second has none.
    panel->SetHelpContext(55);
    auto* edit = new TEdit(form);
    edit->SetParent(panel);
    edit->SetBounds(10, 10, 120, 22);
    edit->SetHelpContext(321);
    auto* plain = new TEdit(form);
    plain->SetParent(panel);
    plain->SetBounds(10, 50, 120, 22);
    std::vector<HELPINFO> requests;
    // Saved so that the wrapper can pass messages on and can be taken off again.
    TWndMethod previous = edit->WindowProc();
    edit->SetWindowProc([&](TMessage& m) {
        // Copied, because the structure belongs to the sender and is valid only while the message
        // is handled.
        if (m.Msg == WM_HELP) requests.push_back(*reinterpret_cast<HELPINFO*>(m.LParam));
        previous(m);
    });
    std::vector<HelpCall> calls;
    Application->OnHelp = [&](WORD command, ULONG_PTR data, bool&) {
        calls.push_back({command, data});
        return true;
    };
    ShowForm();
    edit->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return edit->Focused(); }));
    PressF1([&] { return !calls.empty(); });
    // The wrapper refers to locals of this test, so it is removed before they go out of scope.
    edit->SetWindowProc(previous);
    // Seen once, so the request was sent to the focused edit and did not come round to it again.
    ASSERT_EQ(requests.size(), 1u);
    const HELPINFO& info = requests[0];
    EXPECT_EQ(info.cbSize, sizeof(HELPINFO));
    EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(info.hItemHandle, edit->Handle());
    EXPECT_EQ(info.iCtrlId, GetDlgCtrlID(edit->Handle()));
    EXPECT_EQ(info.dwContextId, 321u);
    // The form passes the request on to the application.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, HELP_CONTEXT);
    EXPECT_EQ(calls[0].data, 321u);

    // A control without a context of its own asks with its parent's.
    calls.clear();
    // The search goes up from the focused control: this edit has 0, so the panel's 55 is used.
    plain->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return plain->Focused(); }));
    PressF1([&] { return !calls.empty(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, 55u);
    // Without one up to the form, the form's own.
    panel->SetHelpContext(0);
    // The focus stays where it was. The edit and the panel now both have 0, so the search goes on
    // to the form's 9.
    form->SetHelpContext(9);
    calls.clear();
    PressF1([&] { return !calls.empty(); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, 9u);
    // With no context anywhere nothing is asked.
    form->SetHelpContext(0);
    calls.clear();
    // No application call can end the wait this time, so the help message arriving at the form
    // does.
    int helps = 0;
    TWndMethod formPrevious = form->WindowProc();
    form->SetWindowProc([&](TMessage& m) {
        if (m.Msg == WM_HELP) ++helps;
        formPrevious(m);
    });
    PressF1([&] { return helps > 0; });
    // Put back because the wrapper refers to a local counter and to the saved procedure.
    form->SetWindowProc(formPrevious);
    EXPECT_EQ(helps, 1) << "the request still reaches the form";
    // Checked after PressF1 has emptied the queue, so a late request would be in the list.
    EXPECT_TRUE(calls.empty());
}

TEST_F(RichListsTest, TheHelpContextFollowsTheWindowAndTheAction) {
    auto* edit = Add<TEdit>(10, 10, 100, 22);
    edit->SetHelpContext(17);  // before the window
    ShowForm();
    // The system keeps this number with the window, so a context set before the window existed has
    // to be handed over when it is made.
    EXPECT_EQ(GetWindowContextHelpId(edit->Handle()), 17u);
    edit->SetHelpContext(18);
    EXPECT_EQ(GetWindowContextHelpId(edit->Handle()), 18u);
    // The new window starts without a number and must be given 18 again; the handle is read anew
    // for the check.
    edit->RecreateWnd();
    EXPECT_EQ(GetWindowContextHelpId(edit->Handle()), 18u);

    auto* actions = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(actions);
    action->SetHelpContext(77);
    auto* button = Add<TButton>(10, 50, 80, 24);
    // The button takes the action's values when linked and follows later changes, as the steps
    // from 77 to 78 show.
    button->SetAction(action);
    EXPECT_EQ(button->HelpContext(), 77);
    action->SetHelpContext(78);
    EXPECT_EQ(button->HelpContext(), 78);
    EXPECT_EQ(GetWindowContextHelpId(button->Handle()), 78u);
    // A context of the control's own lasts until the action changes again.
    button->SetHelpContext(5);
    // Setting the button's own context does not break the link, which is why the action's next
    // change to 79 replaces the 5.
    EXPECT_EQ(button->HelpContext(), 5);
    action->SetHelpContext(79);
    EXPECT_EQ(button->HelpContext(), 79);
    EXPECT_EQ(GetWindowContextHelpId(button->Handle()), 79u);
}

// ---------------------------------------------------------------------------
// Live counts
// ---------------------------------------------------------------------------

struct LiveCounts {
    // The initializers do the counting, so declaring an object of this type takes the snapshot at
    // that point.
    int windows = ThreadWindowCount();
    int instances = ObjectInstanceCount();
    std::vector<int> handles = [] {
        std::vector<int> h;
        for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k) h.push_back(LiveHandleCount(THandleKind(k)));
        return h;
    }();
    bool operator==(const LiveCounts&) const = default;
};

TEST_F(RichListsTest, MakingAndFreeingEachControl100TimesLeavesTheLiveCountsAsTheyWere) {
    ShowForm();
    struct Case {
        const char* name;
        // Makes one control, uses it so that its resources come into being, and leaves nothing for
        // the caller to free.
        std::function<void()> makeAndFree;
    };
    const std::vector<Case> cases{
        {"variable-height list",
         [&] {
             auto* list = Add<TListBox>(10, 10, 120, 100);
             list->SetStyle(lbOwnerDrawVariable);
             list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 12 + index; };
             for (int i = 0; i < 5; ++i) list->Items()->Add(L"entry");
             // Wider than the list's 120 pixels, so the rounds include a list with a horizontal
             // bar.
             list->SetScrollWidth(400);
             list->Repaint();
             list->Free();
         }},
        {"drop-down list",
         [&] {
             auto* list = Add<TDropDownList>(10, 10, 120, 100);
             list->Items()->Add(L"entry");
             // The class hides itself when made, so without this its frame would not be painted.
             list->Show();
             list->Repaint();
             list->Free();
         }},
        {"rich edit",
         [&] {
             HWND hidden = AllocateHWnd([](TMessage&) {});
             auto* edit = new TRichEdit(nullptr);
             edit->SetParentWindow(hidden);
             TFont font;
             font.SetStyle(fsBold);
             edit->DefAttributes()->Assign(&font);
             TMemoryStream stream;
             const std::string rtf = "{\\rtf1 a \\b b}";
             stream.WriteBuffer(rtf.data(), static_cast<int>(rtf.size()));
             stream.SetPosition(0);
             edit->Lines()->LoadFromStream(&stream);
             // Freed before the hidden window, which would otherwise take the edit's window down
             // with it.
             edit->Free();
             DeallocateHWnd(hidden);
         }},
        {"subclassed window",
         [&] {
             auto* edit = Add<TEdit>(10, 10, 100, 22);
             HWND window = edit->Handle();
             // The method captures this by reference, because the previous procedure is not known
             // until the instance has been installed.
             WNDPROC prior = nullptr;
             WNDPROC proc = MakeObjectInstance(
                 [&](TMessage& m) { m.Result = CallWindowProcW(prior, window, m.Msg, m.WParam, m.LParam); });
             prior = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
             // Sends a message through the subclassed procedure, so it is used and not just
             // installed.
             edit->SetText(L"x");
             // The old procedure goes back before the instance is freed, and both happen before
             // the edit's window is destroyed.
             SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prior));
             FreeObjectInstance(proc);
             edit->Free();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.makeAndFree();  // the first brings shared helpers (classes, libraries)
        PumpMessages();
        // Taken after the warm-up and the pumping, so shared helpers and pending messages belong
        // to the baseline.
        const LiveCounts before;
        for (int i = 0; i < 100; ++i) c.makeAndFree();
        PumpMessages();
        const LiveCounts after;
        EXPECT_EQ(after.windows, before.windows);
        EXPECT_EQ(after.instances, before.instances);
        // Compared kind by kind, so a failure names the handle that was left behind.
        for (int k = 0; k < static_cast<int>(THandleKind::Count); ++k)
            EXPECT_EQ(after.handles[static_cast<std::size_t>(k)], before.handles[static_cast<std::size_t>(k)])
                << UTF8Encode(HandleKindName(THandleKind(k)));
    }
}

}  // namespace
