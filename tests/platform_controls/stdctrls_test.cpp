// The standard and common controls, each on a form and driven through its
// window's messages: what it shows, what it answers and which events fire.
#include "tests/platform_controls/controls_test_util.h"

#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/imglist.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Fixture for the tests below. Each test gets a fresh form in SetUp, fills it through Add, usually
// sets properties and handlers next, and then calls ShowForm, after which mouse and keyboard input
// can reach the controls. TearDown frees the form and with it the controls it owns.
class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test, so it is called repeatedly within one process.
        Application->Initialize();
        form = TCustomForm::Make<TForm>(nullptr);
        form->SetBounds(60, 60, 500, 400);
    }
    void TearDown() override { form->Free(); }

    // The form serves twice: as owner, passed to the constructor, it frees the control in
    // TearDown; as parent it hosts and shows it. The position counts from the form's client area,
    // and the size stays at the control's default until a test sets it.
    template <class T>
    T* Add(int left, int top) {
        auto* control = new T(form);
        control->SetParent(form);
        control->SetLeft(left);
        control->SetTop(top);
        return control;
    }
    void ShowForm() {
        form->Show();
        // Typed keys go to the active window, so a test that pressed keys before activation would
        // lose them. Tests that care where the focus starts call SetActiveControl before this.
        PumpUntil([&] { return form->Active(); });
    }
    // Count of pixels of color in the control's picture from the screen.
    static int PixelsOf(TControl* control, TColor color) {
        // Reads what is really on the screen, so the form must be shown and the control painted.
        // The comparison is exact: blended edge pixels do not count, and a system colour has to go
        // through ColorToRGB first.
        TWindowCapture capture = CaptureControl(control);
        int n = 0;
        for (int y = 0; y < capture.Bitmap->Height(); ++y)
            for (int x = 0; x < capture.Bitmap->Width(); ++x) n += capture.Pixel(x, y) == color ? 1 : 0;
        return n;
    }

    TForm* form = nullptr;
};

// ---------------------------------------------------------------------------
// Labels, buttons, check boxes, radio buttons, groups
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, LabelSizesToItsTextAndFocusesItsControlByAccelerator) {
    auto* label = Add<TLabel>(10, 10);
    label->SetCaption(L"&Name:");
    // No width was set here, so the label itself derived it from the caption.
    int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 10);
    label->SetCaption(L"A much longer caption");
    EXPECT_GT(label->Width(), shortWidth);
    auto* edit = Add<TEdit>(10, 40);
    auto* other = Add<TEdit>(10, 80);
    // The longer caption has no accelerator; this one brings back Alt+N.
    label->SetCaption(L"&Name:");
    label->SetFocusControl(edit);
    // The focus starts on the second edit, so finding it on the first one later proves that the
    // accelerator moved it.
    form->SetActiveControl(other);
    ShowForm();
    PressKey('N', ssAlt);
    EXPECT_TRUE(edit->Focused());
    // Freeing the edit while the label still refers to it must clear the reference, or the label
    // would keep a dangling pointer and use it on the next Alt+N.
    edit->Free();
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(StdCtrlsTest, ButtonsClickByMouseAndAccelerator) {
    auto* button = Add<TButton>(10, 10);
    button->SetCaption(L"&Go");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* edit = Add<TEdit>(10, 50);
    // With the focus in the edit, Alt+G has to find the button through the form instead of through
    // the focused control.
    form->SetActiveControl(edit);
    ShowForm();
    ClickControl(button);
    EXPECT_EQ(clicks, 1);
    PressKey('G', ssAlt);
    EXPECT_EQ(clicks, 2);
    button->SetEnabled(false);
    // A disabled button ignores the mouse, so the count stays at 2.
    ClickControl(button);
    EXPECT_EQ(clicks, 2);
    // The default button shows as such while no other button has the focus.
    button->SetEnabled(true);
    // The window exists by now, so the property has to change the style of a live button and not
    // just the one used at creation.
    button->SetDefault(true);
    EXPECT_TRUE(GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
}

TEST_F(StdCtrlsTest, BitBtnKindsAndGlyph) {
    auto* ok = Add<TBitBtn>(10, 10);
    // One call to SetKind fills in several properties: the caption, the modal result, and Default
    // for bkOK or Cancel for bkCancel.
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->Caption(), L"OK");
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(ok->Default());
    auto* cancel = Add<TBitBtn>(100, 10);
    cancel->SetKind(bkCancel);
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(cancel->ModalResult(), mrCancel);
    auto* glyphButton = Add<TBitBtn>(10, 60);
    glyphButton->SetWidth(120);
    TBitmap glyph(16, 16, pf24bit);
    glyph.Canvas()->Brush()->SetColor(clLime);
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    glyph.Canvas()->Pixels(0, 15);
    // The bottom left pixel names the colour that is left out when the glyph is drawn. Of the 16 x
    // 16 = 256 pixels, 255 remain lime.
    glyph.Canvas()->SetPixels(0, 15, clFuchsia);  // the transparent colour
    glyphButton->SetGlyph(&glyph);
    glyphButton->SetCaption(L"Play");
    ShowForm();
    glyphButton->Repaint();
    // The limit of 200 lies below the 255 lime pixels of the glyph, so a few may be lost in
    // drawing. No fuchsia pixel may show, since that colour is transparent.
    EXPECT_GT(PixelsOf(glyphButton, clLime), 200);
    EXPECT_EQ(PixelsOf(glyphButton, clFuchsia), 0);
    int clicks = 0;
    glyphButton->OnClick = [&](TObject*) { ++clicks; };
    ClickControl(glyphButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlsTest, CheckBoxStatesAndClicks) {
    auto* check = Add<TCheckBox>(10, 10);
    check->SetCaption(L"&Loop");
    std::vector<TCheckBoxState> clicks;
    // Records the state as the handler sees it, which shows that State is already updated when
    // OnClick fires.
    check->OnClick = [&](TObject*) { clicks.push_back(check->State()); };
    ShowForm();
    ClickControl(check, 5, 8);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(SendMessageW(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Changing the state from code fires OnClick too; this is the cbUnchecked in second place of
    // the list checked below.
    check->SetChecked(false);
    EXPECT_EQ(SendMessageW(check->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // With AllowGrayed a click steps through three states. From unchecked, the three clicks give
    // grayed, checked and unchecked again.
    check->SetAllowGrayed(true);
    ClickControl(check, 5, 8);
    ClickControl(check, 5, 8);
    ClickControl(check, 5, 8);
    // The first click gives cbChecked, SetChecked(false) gives cbUnchecked, and the three clicks
    // with AllowGrayed give the last three entries.
    EXPECT_EQ(clicks, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));
    check->SetChecked(false);  // no change, no click
    EXPECT_EQ(clicks.size(), 5u);
    // The state survives a new window.
    check->SetChecked(true);
    // Recreating the window replaces its handle, so the state has to be kept in the control and
    // sent to the new window. Handle is asked for again below for the same reason.
    check->RecreateWnd();
    EXPECT_EQ(SendMessageW(check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(StdCtrlsTest, RadioButtonsOfOneParentExcludeEachOther) {
    auto* mono = Add<TRadioButton>(10, 10);
    auto* stereo = Add<TRadioButton>(10, 40);
    auto* group = Add<TGroupBox>(200, 10);
    auto* elsewhere = new TRadioButton(form);
    // This button's parent is the group box and not the form, which puts it in a separate set of
    // exclusive buttons although the form owns all three.
    elsewhere->SetParent(group);
    elsewhere->SetTop(30);
    int monoClicks = 0;
    mono->OnClick = [&](TObject*) { ++monoClicks; };
    stereo->SetChecked(true);
    elsewhere->SetChecked(true);
    ShowForm();
    // Checking mono must clear stereo, which shares its parent, and leave the button in the group
    // box alone.
    ClickControl(mono, 5, 8);
    EXPECT_TRUE(mono->Checked());
    EXPECT_FALSE(stereo->Checked());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(monoClicks, 1);
    EXPECT_EQ(SendMessageW(stereo->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickControl(mono, 5, 8);  // already checked: no second click
    EXPECT_EQ(monoClicks, 1);
}

TEST_F(StdCtrlsTest, RadioGroupMakesAButtonPerLine) {
    auto* group = Add<TRadioGroup>(10, 10);
    group->SetBounds(10, 10, 200, 120);
    group->Items()->Add(L"Waveform");
    group->Items()->Add(L"Spectral");
    group->Items()->Add(L"Both");
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    // The group makes its buttons itself, one child control per line of Items; ASSERT stops the
    // test here because the lines below index into them.
    ASSERT_EQ(group->ControlCount(), 3);
    EXPECT_EQ(group->Buttons(1)->Caption(), L"Spectral");
    EXPECT_EQ(group->ItemIndex(), -1);
    // Choosing by code checks the button but fires no OnClick, unlike SetChecked on a check box.
    group->SetItemIndex(0);
    EXPECT_TRUE(group->Buttons(0)->Checked());
    EXPECT_EQ(clicks, 0);
    // A user's click on a child button is reported through the group's own OnClick, after
    // ItemIndex has moved from 0 to 2.
    ClickControl(group->Buttons(2), 5, 5);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_FALSE(group->Buttons(0)->Checked());
    EXPECT_EQ(clicks, 1);
    // The deleted line is the chosen one. The choice becomes -1 and does not pass to a neighbour.
    group->Items()->Delete(2);
    EXPECT_EQ(group->ControlCount(), 2);
    EXPECT_EQ(group->ItemIndex(), -1);
    // The buttons lie inside the frame, below its caption.
    EXPECT_GT(group->Buttons(0)->Top(), 5);
}

// ---------------------------------------------------------------------------
// Edits and memos
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, EditsLimitFilterAndReportTheirText) {
    auto* digits = Add<TEdit>(10, 10);
    digits->SetNumbersOnly(true);
    digits->SetMaxLength(3);
    auto* other = Add<TEdit>(10, 50);
    std::vector<std::wstring> changes;
    int exits = 0;
    digits->OnChange = [&](TObject*) { changes.push_back(digits->Text()); };
    digits->OnExit = [&](TObject*) { ++exits; };
    // The key comes by reference, and setting it to 0 discards it before the edit sees it.
    digits->OnKeyPress = [&](TObject*, wchar_t& key) {
        if (key == L'7') key = 0;  // dropped by the handler
    };
    form->SetActiveControl(digits);
    ShowForm();
    // Of the seven keys, "a" falls to NumbersOnly, "7" to the handler, and "4" and "5" to the
    // maximum length of 3, which leaves "123".
    TypeText(L"1a27345");
    EXPECT_EQ(digits->Text(), L"123");
    // Wine's edit reports a change also for a key its limit refused.
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"1", L"12", L"123"}));
    // Setting the text reports a change as well.
    digits->SetText(L"500");
    EXPECT_EQ(changes.back(), L"500");
    // Leaving the edit runs OnExit.
    other->SetFocus();
    EXPECT_EQ(exits, 1);
    // Selection
    digits->SetText(L"12345");
    // Positions count from 0, so start 1 and length 3 cover "234" in "12345". SetSelText then
    // replaces just those, giving "1x5".
    digits->SetSelStart(1);
    digits->SetSelLength(3);
    EXPECT_EQ(digits->SelText(), L"234");
    digits->SetSelText(L"x");
    EXPECT_EQ(digits->Text(), L"1x5");
    digits->SelectAll();
    EXPECT_EQ(digits->SelLength(), 3);
    // Focusing selects all (AutoSelect).
    digits->SetSelStart(0);
    other->SetFocus();
    digits->SetFocus();
    EXPECT_EQ(digits->SelLength(), 3);
}

TEST_F(StdCtrlsTest, MemoLinesAndTheEnterKey) {
    auto* memo = Add<TMemo>(10, 10);
    auto* ok = Add<TButton>(300, 10);
    // The default button is there to compete for Enter: okClicks tells whether the memo or the
    // form took the key.
    ok->SetDefault(true);
    int okClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    memo->Lines()->Add(L"first");
    memo->Lines()->Add(L"third");
    // Inserting at 1 pushes "third" down to 2. The text ends each line with a line break, the last
    // one included, while Count does not take that final break for a fourth line.
    memo->Lines()->Insert(1, L"second");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Text(), L"first\r\nsecond\r\nthird\r\n");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Lines()->Strings(0), L"second");
    form->SetActiveControl(memo);
    ShowForm();
    // Two lines are left after the deletion, but the edit window also counts the empty line behind
    // the last line break, hence 3.
    EXPECT_EQ(SendMessageW(memo->Handle(), EM_GETLINECOUNT, 0, 0), 3);
    // Enter types a line break in the memo; without WantReturns it is the
    // dialog's.
    memo->SetText(L"");
    PressKey(VK_RETURN);
    EXPECT_EQ(memo->Text(), L"\r\n");
    EXPECT_EQ(okClicks, 0);
    // From here the memo no longer claims Enter, so the key goes on to the form and clicks the
    // default button.
    memo->SetWantReturns(false);
    PressKey(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
}

// ---------------------------------------------------------------------------
// Combo boxes and list boxes
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, ComboBoxPickFromTheList) {
    auto* combo = Add<TComboBox>(10, 10);
    combo->SetStyle(csDropDownList);
    for (const wchar_t* rate : {L"48,000", L"44,100", L"22,050"}) combo->Items()->Add(rate);
    // The choice is made before the form is shown, so it has to be carried into the window when
    // that is made.
    combo->SetItemIndex(1);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    form->SetActiveControl(combo);
    ShowForm();
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), L"44,100");
    // The user picks the next line with the keyboard.
    PressKey(VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), L"22,050");
    EXPECT_EQ(changes, 1);
    // With OnSelect the pick goes there instead.
    int selects = 0;
    // Once OnSelect is assigned, a pick calls it and no longer OnChange, so the changes counter
    // stays at 1.
    combo->OnSelect = [&](TObject*) { ++selects; };
    PressKey(VK_UP);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(changes, 1);
    // Setting ItemIndex is no user's pick.
    combo->SetItemIndex(0);
    EXPECT_EQ(changes, 1);
    // The lines survive a new window; Items changes reach the window.
    combo->RecreateWnd();
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->Items()->Delete(0);
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETCOUNT, 0, 0), 2);
    // Replaces the text of the first line and leaves the count at 2.
    combo->Items()->SetStrings(0, L"96,000");
    // CB_GETLBTEXT is given no buffer size, so the buffer must have room for the whole line and
    // its terminating null.
    wchar_t text[32] = {};
    SendMessageW(combo->Handle(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"96,000");
}

TEST_F(StdCtrlsTest, EditableComboBoxReportsTyping) {
    auto* combo = Add<TComboBox>(10, 10);
    combo->Items()->Add(L"Select Preset");
    std::vector<std::wstring> changes;
    combo->OnChange = [&](TObject*) { changes.push_back(combo->Text()); };
    form->SetActiveControl(combo);
    ShowForm();
    TypeText(L"ab");
    EXPECT_EQ(combo->Text(), L"ab");
    // One report per key, each with the text as it stands after that key.
    EXPECT_EQ(changes, (std::vector<std::wstring>{L"a", L"ab"}));
    auto* sorted = Add<TComboBox>(10, 60);
    // Sorting is turned on before the lines are added, so each Add has to find its place. The
    // order is checked both in Items and in the window, because the two must agree on the indexes.
    sorted->SetSorted(true);
    for (const wchar_t* s : {L"pear", L"apple", L"fig"}) sorted->Items()->Add(s);
    EXPECT_EQ(sorted->Items()->Strings(0), L"apple");
    wchar_t first[16] = {};
    SendMessageW(sorted->Handle(), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, L"apple");
}

TEST_F(StdCtrlsTest, ListBoxSelectionAndOwnerDrawnItems) {
    auto* list = Add<TListBox>(10, 10);
    for (const wchar_t* s : {L"one", L"two", L"three"}) list->Items()->Add(s);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    // ItemRect is relative to the list's client area, as are the click position and ItemAtPos, so
    // the same point serves for both.
    TRect second = list->ItemRect(1);
    ClickControl(list, second.left + 5, second.top + 2);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemAtPos(TPoint{second.left + 5, second.top + 2}), 1);
    list->SetMultiSelect(true);
    EXPECT_EQ(list->Items()->Count(), 3);
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    EXPECT_EQ(list->SelCount(), 3);  // the earlier selection came along
    list->SetSelected(1, false);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(2));

    auto* drawn = Add<TListBox>(200, 10);
    drawn->SetStyle(lbOwnerDrawFixed);
    drawn->SetItemHeight(24);
    for (const wchar_t* s : {L"match one", L"match two"}) drawn->Items()->Add(s);
    std::vector<std::pair<int, int>> painted;  // index, height
    // The handler paints the whole rectangle in a colour that depends on the index, so each line
    // can be recognised on the screen afterwards.
    drawn->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState) {
        painted.emplace_back(index, rect.bottom - rect.top);
        // The event hands over the general control type. The cast holds because this handler is
        // assigned to a list box only.
        TCanvas* canvas = static_cast<TListBox*>(control)->Canvas();
        canvas->Brush()->SetColor(index == 0 ? clRed : clBlue);
        canvas->FillRect(rect);
    };
    drawn->Repaint();
    // At least two and not exactly two, because the lines may be painted more than once.
    ASSERT_GE(painted.size(), 2u);
    for (auto& [index, height] : painted) EXPECT_EQ(height, 24) << index;
    EXPECT_EQ(drawn->ItemRect(1).top, 24);
    EXPECT_GT(PixelsOf(drawn, clRed), 100);
    EXPECT_GT(PixelsOf(drawn, clBlue), 100);
}

// ---------------------------------------------------------------------------
// List view
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, ReportListViewWithColumnsSortingAndSelection) {
    auto* view = Add<TListView>(10, 10);
    view->SetBounds(10, 10, 400, 200);
    view->SetViewStyle(vsReport);
    view->SetRowSelect(true);
    view->SetReadOnly(true);
    TListColumn* name = view->Columns()->Add();
    name->SetCaption(L"Name");
    name->SetWidth(180);
    TListColumn* key = view->Columns()->Add();
    key->SetCaption(L"Shortcut");
    key->SetWidth(100);
    // The caption fills column 0 and the first sub-item fills column 1, so sub-item index 0 is
    // column 1 in the window's messages.
    for (auto [caption, shortcut] : std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>{
             {L"Undo", L"Ctrl+Z"}, {L"Cut", L"Ctrl+X"}, {L"Amplify", L""}}) {
        TListItem* item = view->Items()->Add();
        item->SetCaption(caption);
        item->SubItems()->Add(shortcut);
    }
    std::vector<std::pair<std::wstring, bool>> selections;
    view->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
        selections.emplace_back(item->Caption(), selected);
    };
    // Filled by the column click near the end of the test; it stays null if the event does not
    // arrive.
    TListColumn* clicked = nullptr;
    view->OnColumnClick = [&](TObject*, TListColumn* column) { clicked = column; };
    ShowForm();
    HWND window = view->Handle();
    EXPECT_EQ(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0), 3);
    wchar_t text[64] = {};
    ListView_GetItemText(window, 1, 1, text, 64);
    EXPECT_STREQ(text, L"Ctrl+X");
    LVCOLUMNW column{};
    wchar_t header[32] = {};
    // The mask names the fields to be returned. For the text, the buffer and its size must be
    // filled in as well.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header;
    column.cchTextMax = 32;
    SendMessageW(window, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(header, L"Shortcut");
    EXPECT_EQ(column.cx, 100);

    // A sub-item change reaches the window.
    view->Items()->Item(2)->SubItems()->SetStrings(0, L"Ctrl+M");
    ListView_GetItemText(window, 2, 1, text, 64);
    EXPECT_STREQ(text, L"Ctrl+M");

    // Sorting by caption moves the items and their sub-items together.
    view->AlphaSort();
    EXPECT_EQ(view->Items()->Item(0)->Caption(), L"Amplify");
    EXPECT_EQ(view->Items()->Item(2)->Caption(), L"Undo");
    ListView_GetItemText(window, 0, 1, text, 64);
    EXPECT_STREQ(text, L"Ctrl+M");
    // From now on the view keeps itself sorted. The new item is added without a caption and finds
    // its place when it gets one: "Copy" goes between "Amplify" and "Cut", at index 1.
    view->SetSortType(stText);
    TListItem* added = view->Items()->Add();
    added->SetCaption(L"Copy");
    EXPECT_EQ(added->Index(), 1);

    // Selecting by the program and by a click.
    view->SetSelected(view->Items()->Item(2));
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_EQ(view->SelCount(), 1);
    EXPECT_EQ(selections.back(), (std::pair<std::wstring, bool>{L"Cut", true}));
    RECT r{};
    ListView_GetItemRect(window, 0, &r, LVIR_BOUNDS);
    // A click on row 0 moves the selection away from "Cut". Without multi-select the count stays
    // at 1.
    ClickControl(view, r.left + 20, (r.top + r.bottom) / 2);
    EXPECT_EQ(view->Selected(), view->Items()->Item(0));
    EXPECT_EQ(view->SelCount(), 1);

    // Multi-select keeps several (in a new window).
    view->SetMultiSelect(true);
    // The handle read earlier belongs to the former window, so it has to be fetched again before
    // more messages are sent.
    window = view->Handle();
    EXPECT_EQ(view->Items()->Count(), 4);
    EXPECT_EQ(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0), 4);
    view->SelectAll();
    EXPECT_EQ(view->SelCount(), 4);
    view->ClearSelection();
    EXPECT_EQ(view->SelCount(), 0);

    // A click on a column header.
    HWND headerWindow = ListView_GetHeader(window);
    RECT headerRect{};
    Header_GetItemRect(headerWindow, 1, &headerRect);
    LPARAM at = MAKELPARAM(headerRect.left + 10, (headerRect.top + headerRect.bottom) / 2);
    // Both messages are posted, so the button's release is already queued when the press is
    // handled. PumpMessages then delivers the pair.
    PostMessageW(headerWindow, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(headerWindow, WM_LBUTTONUP, 0, at);
    PumpMessages();
    EXPECT_EQ(clicked, key);

    // Deleting
    view->Items()->Item(0)->Delete();
    EXPECT_EQ(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0), 3);
    view->Items()->Clear();
    EXPECT_EQ(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0), 0);
}

// The items' images come from the small image list, in the window made
// first and in one made again; a freed list leaves the view without one.
TEST_F(StdCtrlsTest, ReportListViewShowsItsSmallImages) {
    auto* images = new TImageList(form, 16, 16);
    // Gives the list two plain images: index 0 is red and index 1 is blue.
    for (TColor colour : {clRed, clBlue}) {
        TBitmap bitmap;
        bitmap.SetWidth(16);
        bitmap.SetHeight(16);
        bitmap.Canvas()->Brush()->SetColor(colour);
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images->Add(&bitmap, nullptr);
    }
    auto* view = Add<TListView>(10, 10);
    view->SetBounds(10, 10, 300, 150);
    view->SetViewStyle(vsReport);
    view->Columns()->Add()->SetWidth(120);
    // Assigned before the window is shown, so the list must be passed on when the window is made.
    view->SetSmallImages(images);
    EXPECT_EQ(view->SmallImages(), images);
    TListItem* first = view->Items()->Add();
    first->SetCaption(L"first");
    // The first row uses image 1, which differs from the zero that an untouched LVITEMW would
    // return.
    first->SetImageIndex(1);
    view->Items()->Add()->SetCaption(L"second");
    ShowForm();
    // Asks the window for the image index of a row. Both helpers read Handle on each call, so they
    // also work after RecreateWnd.
    auto windowImage = [view](int index) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = index;
        SendMessageW(view->Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    };
    auto windowList = [view] {
        return reinterpret_cast<HIMAGELIST>(SendMessageW(view->Handle(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    };
    // The window must use the image list's own handle and not a copy, which is why the handles
    // themselves are compared.
    EXPECT_EQ(windowList(), images->Handle());
    EXPECT_EQ(ImageList_GetImageCount(windowList()), 2);
    EXPECT_EQ(windowImage(0), 1);
    view->Items()->Item(1)->SetImageIndex(0);
    EXPECT_EQ(windowImage(1), 0);

    // The new window starts without a list or images; both have to be set again from what the view
    // has kept.
    view->RecreateWnd();
    EXPECT_EQ(windowList(), images->Handle());
    EXPECT_EQ(windowImage(0), 1);

    // Freed before its owner, the form. The view must drop its reference and also detach the list
    // from the window, which would otherwise draw with a destroyed handle.
    images->Free();
    EXPECT_EQ(view->SmallImages(), nullptr);
    EXPECT_EQ(windowList(), nullptr);
}

// ---------------------------------------------------------------------------
// Page control
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, PageControlTurnsPagesByItsTabs) {
    auto* pages = Add<TPageControl>(10, 10);
    pages->SetBounds(10, 10, 300, 200);
    // The form owns the sheets, and SetPageControl makes them pages. The order of those calls
    // gives the order of the tabs.
    auto* general = new TTabSheet(form);
    general->SetCaption(L"General");
    general->SetPageControl(pages);
    auto* function = new TTabSheet(form);
    function->SetCaption(L"Function");
    function->SetPageControl(pages);
    auto* onFunction = new TEdit(form);
    onFunction->SetParent(function);
    int changes = 0;
    bool allow = true;
    pages->OnChange = [&](TObject*) { ++changes; };
    // Answers with the current value of allow, captured by reference, so the test can switch
    // between refusing and permitting.
    pages->OnChanging = [&](TObject*, bool& allowChange) { allowChange = allow; };
    ShowForm();
    // No page was chosen by code; the first sheet becomes the active one.
    EXPECT_EQ(pages->ActivePage(), general);
    EXPECT_TRUE(general->Showing());
    EXPECT_FALSE(function->Showing());
    HWND tabs = pages->Handle();
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    // The sheets fill the area below the tabs.
    EXPECT_GT(general->Top(), 10);
    EXPECT_LT(general->Width(), pages->Width());

    // The tab's rectangle is read once, while both tabs are visible. The click helper below is
    // good only as long as the tabs keep their places.
    RECT second{};
    SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    auto clickSecond = [&] { ClickControl(pages, (second.left + second.right) / 2, (second.top + second.bottom) / 2); };
    // A refused change must leave the page as it is and must not reach OnChange, so the counter
    // stays at 0.
    allow = false;
    clickSecond();
    EXPECT_EQ(pages->ActivePage(), general);
    EXPECT_EQ(changes, 0);
    allow = true;
    clickSecond();
    EXPECT_EQ(pages->ActivePage(), function);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    // The edit never changes its own visibility; Showing follows the sheet it lies on.
    EXPECT_TRUE(onFunction->Showing());
    EXPECT_FALSE(general->Showing());
    EXPECT_EQ(changes, 1);
    // A hidden tab is not among the tabs.
    general->SetTabVisible(false);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(function->TabIndex(), 0);
    function->SetCaption(L"Effect");
    wchar_t text[32] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, L"Effect");
}

// ---------------------------------------------------------------------------
// Track bar, up-down, scroll bar, progress bar
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, TrackBarFollowsKeysAndThePrograms) {
    auto* track = Add<TTrackBar>(10, 10);
    track->SetMax(20);
    // Set before OnChange is assigned, so it does not appear in the recorded changes.
    track->SetPosition(5);
    std::vector<int> changes;
    track->OnChange = [&](TObject*) { changes.push_back(track->Position()); };
    form->SetActiveControl(track);
    ShowForm();
    EXPECT_EQ(SendMessageW(track->Handle(), TBM_GETPOS, 0, 0), 5);
    PressKey(VK_RIGHT);
    EXPECT_EQ(track->Position(), 6);
    // The position is limited to the maximum of 20. The change made by code is reported like the
    // user's, and the handler sees the limited value, which gives 6 and then 20.
    track->SetPosition(50);
    EXPECT_EQ(track->Position(), 20);
    EXPECT_EQ(changes, (std::vector<int>{6, 20}));
}

TEST_F(StdCtrlsTest, UpDownStepsItsAssociatedEdit) {
    auto* edit = Add<TEdit>(10, 10);
    auto* updown = Add<TUpDown>(0, 0);
    updown->SetMin(0);
    updown->SetMax(10);
    updown->SetPosition(3);
    // Associating does two things that are checked below: it writes the position into the edit as
    // text and moves the control from (0, 0) to the edit's right side.
    updown->SetAssociate(edit);
    std::vector<TUDBtnType> clicks;
    updown->OnClick = [&](TObject*, TUDBtnType button) { clicks.push_back(button); };
    ShowForm();
    EXPECT_EQ(edit->Text(), L"3");
    EXPECT_EQ(updown->Left(), edit->Left() + edit->Width());
    // The upper arrow.
    ClickControl(updown, updown->Width() / 2, 3);
    EXPECT_EQ(updown->Position(), 4);
    EXPECT_EQ(edit->Text(), L"4");
    ClickControl(updown, updown->Width() / 2, updown->Height() - 3);
    EXPECT_EQ(updown->Position(), 3);
    EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
    // OnChanging may refuse.
    updown->OnChanging = [](TObject*, bool& allow) { allow = false; };
    ClickControl(updown, updown->Width() / 2, 3);
    EXPECT_EQ(updown->Position(), 3);
}

TEST_F(StdCtrlsTest, ScrollBarKeepsItsPositionInRange) {
    auto* bar = Add<TScrollBar>(10, 10);
    // The arguments are the position, the minimum and the maximum, in that order.
    bar->SetParams(0, 0, 65535);
    bar->SetLargeChange(100);
    int changes = 0;
    std::vector<TScrollCode> scrolls;
    bar->OnChange = [&](TObject*) { ++changes; };
    // The position comes by reference. What the handler leaves in it is where the bar goes.
    bar->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
        scrolls.push_back(code);
        if (code == scPageDown) pos += 1;  // the handler may move it further
    };
    ShowForm();
    // The value is beyond the maximum and is cut to 65535, in the control and in its window, with
    // a single OnChange.
    bar->SetPosition(70000);
    EXPECT_EQ(bar->Position(), 65535);
    EXPECT_EQ(GetScrollPos(bar->Handle(), SB_CTL), 65535);
    EXPECT_EQ(changes, 1);
    bar->SetPosition(0);
    // The user's page step, as the bar tells its parent.
    SendMessageW(form->Handle(), WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(bar->Position(), 101);
    SendMessageW(form->Handle(), WM_HSCROLL, SB_LINEUP, reinterpret_cast<LPARAM>(bar->Handle()));
    EXPECT_EQ(bar->Position(), 100);
    // Only the two messages count as scrolling; the SetPosition calls above reached OnChange but
    // not OnScroll.
    EXPECT_EQ(scrolls, (std::vector<TScrollCode>{scPageDown, scLineUp}));
    // A maximum of 5 below the minimum of 10 is refused with an exception.
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
}

TEST_F(StdCtrlsTest, ProgressBarShowsItsPosition) {
    auto* bar = Add<TProgressBar>(10, 10);
    bar->SetMax(200);
    bar->SetPosition(50);
    bar->SetStep(25);
    ShowForm();
    EXPECT_EQ(SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0), 50);
    // One step adds the step size: 50 + 25 = 75. The later 500 is cut to the maximum of 200.
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 75);
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 200);
}

// ---------------------------------------------------------------------------
// Date-time picker, hot key, status bar
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, DateTimePickerTakesDatesAndTimes) {
    auto* date = Add<TDateTimePicker>(10, 10);
    auto* time = Add<TDateTimePicker>(10, 40);
    time->SetKind(dtkTime);
    time->SetFormat(L"HH:mm:ss");
    date->SetDateTime(EncodeDateTime(2012, 2, 1, 8, 30, 0, 0));
    // 30 December 1899 is day zero of TDateTime, so this value is a bare time of day: ten seconds,
    // or 10/86400 of a day.
    time->SetDateTime(EncodeDateTime(1899, 12, 30, 0, 0, 10, 0));
    ShowForm();
    SYSTEMTIME st{};
    SendMessageW(date->Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    EXPECT_EQ(st.wYear, 2012);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 1);
    // Times are fractions of a day, so they are compared with a tolerance; 1e-7 of a day is under
    // 9 milliseconds.
    EXPECT_NEAR(time->Time(), EncodeTime(0, 0, 10, 0), 1e-7);
    // Date and Time each change only their part.
    date->SetTime(EncodeTime(23, 0, 0, 0));
    EXPECT_DOUBLE_EQ(date->Date(), EncodeDate(2012, 2, 1));
    date->SetDate(EncodeDate(2013, 3, 4));
    EXPECT_NEAR(date->DateTime(), EncodeDateTime(2013, 3, 4, 23, 0, 0, 0), 1e-7);
    // A new window keeps the value.
    date->RecreateWnd();
    EXPECT_NEAR(date->DateTime(), EncodeDateTime(2013, 3, 4, 23, 0, 0, 0), 1e-7);
}

TEST_F(StdCtrlsTest, HotKeyGivesShortcutValuesAndReportsTheUser) {
    // A window's hot key holds the key in the low byte and the HOTKEYF flags in the high byte. A
    // TShortCut has the key in the low byte too, but adds 0x2000 for Shift, 0x4000 for Ctrl and
    // 0x8000 for Alt. Ctrl+Shift+B is thus 0x6000 + 0x42 = 0x6042. The extended-key flag has no
    // counterpart and is dropped, as the Delete case shows.
    struct Case {
        WORD hotKey;
        TShortCut shortCut;
    } cases[] = {
        {MAKEWORD('A', HOTKEYF_CONTROL), 0x4041},
        {MAKEWORD(VK_F9, HOTKEYF_SHIFT), 0x2078},
        {MAKEWORD('B', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0x6042},
        {MAKEWORD(VK_DELETE, HOTKEYF_ALT | HOTKEYF_EXT), 0x802E},
        {MAKEWORD(VK_HOME, 0), VK_HOME},
        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(HotKeyToShortCut(c.hotKey), c.shortCut) << std::hex << c.hotKey;
    EXPECT_EQ(ShortCutToHotKey(0x6042), MAKEWORD('B', HOTKEYF_CONTROL | HOTKEYF_SHIFT));

    auto* hotKey = Add<THotKey>(10, 10);
    int changes = 0;
    hotKey->OnChange = [&](TObject*) { ++changes; };
    // Set before there is a shown window, so the value must be translated and passed on later, and
    // without an OnChange.
    hotKey->SetHotKey(TextToShortCut(L"Ctrl+H"));
    form->SetActiveControl(hotKey);
    ShowForm();
    EXPECT_EQ(SendMessageW(hotKey->Handle(), HKM_GETHOTKEY, 0, 0), MAKEWORD('H', HOTKEYF_CONTROL));
    EXPECT_EQ(changes, 0);
    // The user's key combination, from the keyboard (the control reads the
    // keys' physical state); keys a form would take as shortcuts reach it.
    for (BYTE key : {BYTE(VK_CONTROL), BYTE(VK_SHIFT), BYTE('K')}) keybd_event(key, 0, 0, 0);
    for (BYTE key : {BYTE('K'), BYTE(VK_SHIFT), BYTE(VK_CONTROL)}) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    // Waits for the key to arrive and for Ctrl to be up again, so that the held key does not leak
    // into later input.
    PumpUntil([&] { return (hotKey->HotKey() & 0xFF) == 'K' && GetAsyncKeyState(VK_CONTROL) >= 0; });
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Shift+Ctrl+K");
    // A lower limit only, since the control may also report while the combination is still being
    // built up.
    EXPECT_GE(changes, 1);
}

// Presses the keys in order and lets them go in reverse, from the keyboard.
void TypeCombination(const std::vector<BYTE>& keys) {
    for (BYTE key : keys) keybd_event(key, 0, 0, 0);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) keybd_event(*it, 0, KEYEVENTF_KEYUP, 0);
    // GetAsyncKeyState is negative while a key is down. Waiting until all three modifiers are up
    // keeps them from being combined with the next keys typed; the last pump handles messages
    // still queued.
    PumpUntil([] {
        return GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_SHIFT) >= 0 && GetAsyncKeyState(VK_MENU) >= 0;
    });
    PumpMessages();
}

TEST_F(StdCtrlsTest, AHotKeyWithoutRulesTakesEveryKeyAsTyped) {
    auto* hotKey = Add<THotKey>(10, 10);
    // With no refused combinations and no modifiers to put in, the value should be just what was
    // typed.
    hotKey->SetInvalidKeys(0);
    hotKey->SetModifiers(0);
    EXPECT_EQ(hotKey->InvalidKeys(), 0u);
    int changes = 0;
    hotKey->OnChange = [&](TObject*) { ++changes; };
    form->SetActiveControl(hotKey);
    ShowForm();
    // Keyboard input goes to whichever window has the focus, so the rest of the test would mean
    // nothing without this.
    ASSERT_EQ(GetFocus(), hotKey->Handle());
    struct Case {
        std::vector<BYTE> keys;
        TShortCut value;
        const wchar_t* text;
    };
    // The expected values add the modifier bits to the key: 0xC000 is Ctrl with Alt, and 0xA000 is
    // Shift with Alt.
    const std::vector<Case> cases = {
        {{'H'}, 'H', L"H"},
        {{VK_SHIFT, 'H'}, 0x2000 | 'H', L"Shift+H"},
        {{VK_CONTROL, VK_MENU, VK_F5}, 0xC000 | VK_F5, L"Ctrl+Alt+F5"},
        {{VK_HOME}, VK_HOME, L"Home"},
        {{VK_INSERT}, VK_INSERT, L"Ins"},
        {{VK_F10}, VK_F10, L"F10"},
        {{VK_CONTROL, '1'}, 0x4000 | '1', L"Ctrl+1"},
        // The keys the system's control drops, which the control takes.
        {{VK_SPACE}, VK_SPACE, L"Space"},
        {{VK_CONTROL, VK_SPACE}, 0x4000 | VK_SPACE, L"Ctrl+Space"},
        {{VK_DELETE}, VK_DELETE, L"Del"},
        {{VK_CONTROL, VK_DELETE}, 0x4000 | VK_DELETE, L"Ctrl+Del"},
        {{VK_ESCAPE}, VK_ESCAPE, L"Esc"},
        {{VK_CONTROL, VK_ESCAPE}, 0x4000 | VK_ESCAPE, L"Ctrl+Esc"},
        {{VK_BACK}, VK_BACK, L"BkSp"},
        {{VK_CONTROL, VK_BACK}, 0x4000 | VK_BACK, L"Ctrl+BkSp"},
        {{VK_SHIFT, VK_MENU, VK_SPACE}, 0xA000 | VK_SPACE, L"Shift+Alt+Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.text));
        // Starts each case from F2, which is in none of them, so a value left by the case before
        // cannot pass for a result.
        hotKey->SetHotKey(TextToShortCut(L"F2"));
        const int before = changes;
        TypeCombination(c.keys);
        EXPECT_EQ(hotKey->HotKey(), c.value);
        EXPECT_EQ(ShortCutToText(hotKey->HotKey()), c.text);
        // What the window shows is the value too.
        EXPECT_EQ(HotKeyToShortCut(static_cast<WORD>(SendMessageW(hotKey->Handle(), HKM_GETHOTKEY, 0, 0))), c.value);
        // How many reports a combination causes is left open; there must be at least one.
        EXPECT_GT(changes, before);
    }
    // Setting the value from code reports nothing.
    const int before = changes;
    hotKey->SetHotKey(TextToShortCut(L"Space"));
    hotKey->SetHotKey(0);
    EXPECT_EQ(changes, before);
    // Some of these keys open a menu in Windows, such as F10 or Ctrl+Esc. The focus must still be
    // on the control after all of them.
    EXPECT_EQ(GetFocus(), hotKey->Handle());
}

TEST_F(StdCtrlsTest, AHotKeysRulesGivePlainKeysTheModifiers) {
    auto* hotKey = Add<THotKey>(10, 10);
    // A plain key and Shift alone are refused and become Alt+key.
    hotKey->SetInvalidKeys(hcNone | hcShift);
    hotKey->SetModifiers(hkAlt);
    form->SetActiveControl(hotKey);
    ShowForm();
    TypeCombination({'H'});
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Alt+H");
    // The keys the control takes itself follow the same rules.
    TypeCombination({VK_SHIFT, VK_SPACE});
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Alt+Space");
    // Ctrl is not refused, so this combination stays as typed and gets no Alt.
    TypeCombination({VK_CONTROL, VK_DELETE});
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Ctrl+Del");
}

TEST_F(StdCtrlsTest, TabAndEnterLeaveTheHotKeyButEscIsAKey) {
    auto* hotKey = Add<THotKey>(10, 10);
    // Without rules the control would accept plain keys, so Enter and Tab leave the value alone
    // for a reason other than being refused as plain keys.
    hotKey->SetInvalidKeys(0);
    hotKey->SetModifiers(0);
    hotKey->SetHotKey(TextToShortCut(L"Ctrl+K"));
    auto* edit = Add<TEdit>(10, 40);
    int okClicks = 0, cancelClicks = 0;
    auto* ok = Add<TButton>(10, 80);
    ok->SetDefault(true);
    ok->OnClick = [&](TObject*) { ++okClicks; };
    auto* cancel = Add<TButton>(100, 80);
    cancel->SetCancel(true);
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    form->SetActiveControl(hotKey);
    ShowForm();
    ASSERT_EQ(GetFocus(), hotKey->Handle());
    // Enter goes to the default button, and the value set above stays.
    TypeCombination({VK_RETURN});
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Ctrl+K");
    // Although the form has a Cancel button, Esc is taken as the new value and the button is not
    // clicked.
    TypeCombination({VK_ESCAPE});
    EXPECT_EQ(cancelClicks, 0);
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Esc");
    // Tab moves on to the edit, the next control made, and is not recorded as a hot key.
    TypeCombination({VK_TAB});
    EXPECT_EQ(GetFocus(), edit->Handle());
    EXPECT_EQ(ShortCutToText(hotKey->HotKey()), L"Esc");
}

TEST_F(StdCtrlsTest, StatusBarPanels) {
    auto* bar = Add<TStatusBar>(0, 0);
    for (const wchar_t* text : {L"Channel", L"Length", L""}) {
        TStatusPanel* panel = bar->Panels()->Add();
        panel->SetText(text);
        panel->SetWidth(100);
    }
    ShowForm();
    // The bar was added at (0, 0) with no size, yet it has to lie along the bottom edge at the
    // form's full client width.
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    HWND window = bar->Handle();
    // SB_GETPARTS returns the number of parts and fills in their right edges. These add up: two
    // panels of 100 end at 100 and 200. The array has one entry more than the three panels need.
    int edges[4] = {};
    EXPECT_EQ(SendMessageW(window, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
    EXPECT_EQ(edges[0], 100);
    EXPECT_EQ(edges[1], 200);
    wchar_t text[32] = {};
    // Changes a panel after the window was made. SB_GETTEXTW is given no buffer size, so the
    // buffer must hold the whole text.
    bar->Panels()->Items(1)->SetText(L"0:00:01.000");
    SendMessageW(window, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"0:00:01.000");
    bar->SetSimplePanel(true);
    bar->SetSimpleText(L"Ready");
    EXPECT_TRUE(SendMessageW(window, SB_ISSIMPLE, 0, 0));
}

// ---------------------------------------------------------------------------
// Speed buttons, images, bevels
// ---------------------------------------------------------------------------

TEST_F(StdCtrlsTest, SpeedButtonsOfAGroupStayDownOneAtATime) {
    auto* left = Add<TSpeedButton>(10, 10);
    auto* right = Add<TSpeedButton>(40, 10);
    auto* plain = Add<TSpeedButton>(70, 10);
    // The two buttons share a group index other than 0, which makes them stay down and exclude
    // each other. The third keeps its default and only clicks.
    left->SetGroupIndex(1);
    right->SetGroupIndex(1);
    int clicks = 0;
    plain->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    ClickControl(left);
    EXPECT_TRUE(left->Down());
    ClickControl(right);
    EXPECT_TRUE(right->Down());
    EXPECT_FALSE(left->Down());
    ClickControl(right);  // stays down without AllowAllUp
    EXPECT_TRUE(right->Down());
    // Now a click on the button that is down may release it and leave the group with none down.
    right->SetAllowAllUp(true);
    ClickControl(right);
    EXPECT_FALSE(right->Down());
    ClickControl(plain);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(plain->Down());

    // Bound to an action, Down follows its Checked.
    auto* list = new TActionList(form);
    auto* action = new TAction(form);
    action->SetActionList(list);
    action->SetGroupIndex(1);
    left->SetAction(action);
    // Only the action is changed here; the button has to follow through the link made by
    // SetAction.
    action->SetChecked(true);
    EXPECT_TRUE(left->Down());
}

TEST_F(StdCtrlsTest, ImagesAndBevelsPaintOnTheirParent) {
    auto* image = Add<TImage>(10, 10);
    image->SetAutoSize(true);
    TBitmap picture(30, 20, pf24bit);
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect(TRect{0, 0, 30, 20});
    // AutoSize takes the control's size from the picture, 30 x 20.
    image->Picture()->SetGraphic(&picture);
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Height(), 20);
    auto* stretched = Add<TImage>(100, 10);
    stretched->SetBounds(100, 10, 60, 40);
    stretched->SetStretch(true);
    stretched->Picture()->SetGraphic(&picture);
    auto* bevel = Add<TBevel>(10, 100);
    bevel->SetShape(bsTopLine);
    bevel->SetBounds(10, 100, 200, 10);
    ShowForm();
    form->Repaint();
    // The picture is one solid colour, so each pixel of the area must be blue: 600 at its own
    // size, and 2400 when stretched to 60 x 40.
    EXPECT_EQ(PixelsOf(image, clBlue), 30 * 20);
    EXPECT_EQ(PixelsOf(stretched, clBlue), 60 * 40);
    EXPECT_EQ(stretched->DestRect().right, 60);
    TWindowCapture line = CaptureControl(bevel);
    // The line is two pixels high, a dark row above a light one. Both are system colours, so
    // ColorToRGB turns them into the values found on the screen.
    EXPECT_EQ(line.Pixel(50, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(line.Pixel(50, 1), ColorToRGB(clBtnHighlight));
}

}  // namespace
