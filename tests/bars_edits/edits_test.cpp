// The edit and combo items on a form built in code: a list combo's entries,
// index, text and prefix search; the keys that reach a drop-down window;
// MaxLength and the change event; where a drop-down window opens against
// the work area; the drop-down geometry routines.
#include "ui/bars/manager/model/dxBarEdits.h"

#include "../support/barsenvironment.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/stringlist.h"
#include "ui/bars/core/dxBarDropDownGeometry.h"
#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarEditControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The units started around the whole program (both of its files).
static const bool barsStarted = testsupport::AddBarsEnvironment();

namespace bars_edits_test {

struct FormWithManager {
    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());

    template <class T>
    T* New() {
        auto* item = new T(form.get());
        item->SetCategory(0);
        return item;
    }
    TdxBarCombo* NewCombo(const std::vector<std::wstring>& entries) {
        auto* combo = New<TdxBarCombo>();
        for (const std::wstring& entry : entries) combo->Items()->Add(entry);
        return combo;
    }
};

TEST(ComboList, FindItemByPrefixGivesTheFirstEntryWithTheLongestSharedPrefixIgnoringCase) {
    FormWithManager f;
    TdxBarCombo* combo = f.NewCombo({L"Abc", L"ABD", L"x"});
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {
        {L"ab", 0}, {L"abd", 1}, {L"q", -1}, {L"a", 0}, {L"abz", 0}, {L"X", 2}, {L"xyz", 2}, {L"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(combo->FindItemByPrefix(c.text), c.expected) << "prefix " << c.text;
}

TEST(ComboList, ItemIndexAndTextFollowEachOther) {
    FormWithManager f;
    TdxBarCombo* combo = f.NewCombo({L"Abc", L"ABD", L"x"});
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };

    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), L"ABD");
    EXPECT_EQ(changes, 1);

    // An index beyond the entries is no entry, with an empty text.
    combo->SetItemIndex(99);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), L"");
    EXPECT_EQ(changes, 2);

    // An entry's text selects the entry; a text that is none, none.
    combo->SetText(L"x");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetText(L"nothing");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(changes, 4);

    // The same index again changes nothing.
    combo->SetItemIndex(-1);
    EXPECT_EQ(changes, 4);
}

TEST(ComboList, SettingAnIndexWhoseEntryEqualsTheTextStillReportsTheChangeOnce) {
    FormWithManager f;
    TdxBarCombo* combo = f.NewCombo({L"x", L"two", L"two"});
    combo->SetText(L"two");
    ASSERT_EQ(combo->ItemIndex(), 1);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), L"two");
    EXPECT_EQ(changes, 1);
}

TEST(ComboList, SortedSortsTheEntriesAndTheIndexFollowsTheTextWithoutAChange) {
    FormWithManager f;
    TdxBarCombo* combo = f.NewCombo({L"pear", L"apple", L"fig"});
    combo->SetItemIndex(0);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetSorted(true);
    ASSERT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->Items()->Strings(0), L"apple");
    EXPECT_EQ(combo->Items()->Strings(2), L"pear");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), L"pear");
    EXPECT_EQ(changes, 0);
}

TEST(ComboList, AChangeOfItemsKeepsTheIndexWhileItsEntryEqualsTheTextElseFindsTheTextExactly) {
    FormWithManager f;
    TdxBarCombo* combo = f.NewCombo({L"a", L"b", L"c"});
    combo->SetItemIndex(1);

    combo->Items()->Add(L"d");
    EXPECT_EQ(combo->ItemIndex(), 1);

    // The entry moves: the index follows the text to its new place.
    combo->Items()->Insert(0, L"z");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), L"b");

    // Only an exact (case-sensitive) entry counts; without one, no entry
    // and an empty text.
    combo->Items()->BeginUpdate();
    combo->Items()->Delete(2);
    combo->Items()->Add(L"B");
    combo->Items()->EndUpdate();
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), L"");
}

// (combo class, key, shift, event) -> whether the key goes to the drop-down.
TEST(ComboKeys, IsDropDownKeyByClassKeyShiftAndEvent) {
    FormWithManager f;
    auto* custom = f.New<TCustomdxBarCombo>();
    TdxBarCombo* list = f.NewCombo({L"a"});
    enum Event { none, refuse, accept };
    const struct {
        TCustomdxBarCombo* combo;
        WORD key;
        TShiftState shift;
        Event event;
        bool expected;
    } cases[] = {
        {custom, VK_TAB, 0, none, false},       {custom, VK_RETURN, 0, none, false},
        {custom, VK_ESCAPE, 0, none, false},    {custom, 'A', 0, none, true},
        {custom, VK_DOWN, ssShift, none, true}, {custom, 'A', 0, refuse, false},
        {custom, VK_TAB, 0, accept, true},      {list, VK_UP, 0, none, true},
        {list, VK_DOWN, 0, none, true},         {list, VK_PRIOR, 0, none, true},
        {list, VK_NEXT, 0, none, true},         {list, VK_DOWN, ssShift, none, false},
        {list, VK_NEXT, ssCtrl, none, false},   {list, 'A', 0, none, false},
        {list, VK_TAB, 0, none, false},         {list, 'A', 0, accept, false},
        {list, VK_DOWN, 0, refuse, true},
    };
    for (const auto& c : cases) {
        int asked = 0;
        c.combo->OnCheckKeyForDropDownWindow = nullptr;
        if (c.event != none)
            c.combo->OnCheckKeyForDropDownWindow = [&, value = c.event == accept](TObject*, WORD, TShiftState,
                                                                                    bool& acceptKey) {
                ++asked;
                acceptKey = value;
            };
        EXPECT_EQ(c.combo->IsDropDownKey(c.key, c.shift), c.expected)
            << (c.combo == list ? "list" : "custom") << " key " << c.key << " shift " << c.shift;
        if (c.combo == list) {
            EXPECT_EQ(asked, 0) << "a list combo never asks its event";
        }
    }
}

TEST(EditItem, MaxLengthKeepsNoNegativeValueAndTheTextReportsOnlyRealChanges) {
    FormWithManager f;
    auto* edit = f.New<TdxBarEdit>();
    EXPECT_EQ(edit->Width(), 100);
    edit->SetMaxLength(-1);
    EXPECT_EQ(edit->MaxLength(), 0);
    edit->SetMaxLength(5);
    EXPECT_EQ(edit->MaxLength(), 5);

    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText(L"new");
    EXPECT_EQ(changes, 1);
    edit->SetText(L"new");
    EXPECT_EQ(changes, 1);
    // Without an active link the current text is the text, and setting it
    // sets the text.
    edit->SetCurrentText(L"other");
    EXPECT_EQ(edit->GetCurrentText(), L"other");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->GetFocusedItemLink(), nullptr);
}

TEST(EditItem, EditsHaveTwoStyleSlotsAndAreRegisteredWithTheirControls) {
    FormWithManager f;
    auto* edit = f.New<TdxBarEdit>();
    TcxStyle style(nullptr);
    edit->SetStyleEdit(&style);
    EXPECT_EQ(edit->StyleEdit(), &style);
    EXPECT_EQ(edit->Style(), nullptr);
    edit->SetStyleEdit(nullptr);

    const std::pair<TClass, TClass> registered[] = {
        {TdxBarEdit::StaticClass(), TdxBarEditControl::StaticClass()},
        {TCustomdxBarCombo::StaticClass(), TCustomdxBarComboControl::StaticClass()},
        {TdxBarCombo::StaticClass(), TdxBarComboControl::StaticClass()},
    };
    for (const auto& [itemClass, controlClass] : registered) {
        ASSERT_GE(dxBarItemList()->IndexOf(itemClass), 0) << itemClass->ClassName();
        EXPECT_EQ(dxBarItemList()->FindControlClass(itemClass), controlClass) << itemClass->ClassName();
    }
    EXPECT_FALSE(edit->CanClick());
    // On a rotated toolbar an edit is shown as a plain button, also while
    // the registry holds no button (the record comes back at the end).
    EXPECT_EQ(edit->GetItemControlClass(true), TdxBarButtonControl::StaticClass());
    dxBarUnregisterItem(TdxBarButton::StaticClass());
    {
        const TScopeGuard reRegister(
            [] { dxBarRegisterItem(TdxBarButton::StaticClass(), TdxBarButtonControl::StaticClass(), true); });
        ASSERT_EQ(dxBarItemList()->FindControlClass(TdxBarButton::StaticClass()), nullptr);
        EXPECT_EQ(edit->GetItemControlClass(true), TdxBarButtonControl::StaticClass());
    }
    EXPECT_EQ(dxBarItemList()->FindControlClass(TdxBarButton::StaticClass()), TdxBarButtonControl::StaticClass());
}

TEST(ComboDropDown, TheApplicationsWindowIsPlacedShownWithoutActivationAndHiddenAgain) {
    FormWithManager f;
    auto* combo = f.New<TCustomdxBarCombo>();
    std::vector<std::wstring> events;
    combo->OnDropDown = [&](TObject*) { events.push_back(L"drop"); };
    combo->OnCloseUp = [&](TObject*) { events.push_back(L"close"); };

    // Without a window only OnDropDown fires.
    EXPECT_EQ(combo->GetDropDownWindow(), nullptr);
    combo->DropDown(10, 10);
    EXPECT_EQ(events, std::vector<std::wstring>{L"drop"});

    const HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 50, 40, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    const TScopeGuard destroy([popup] { DestroyWindow(popup); });
    combo->OnGetDropDownWindow = [popup](TObject*) { return popup; };
    const HWND active = GetActiveWindow();
    combo->DropDown(30, 20);
    RECT r{};
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 50) << "the window keeps its size";
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_EQ(GetActiveWindow(), active);
    combo->CloseUp();
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(events, (std::vector<std::wstring>{L"drop", L"drop", L"close"}));

    // A list combo without a bar window to drop into has no list window yet.
    TdxBarCombo* list = f.NewCombo({L"a"});
    EXPECT_EQ(list->GetDropDownWindow(), nullptr);
}

// (beside, position) -> where a 100 x 80 drop-down of a 60 x 20 link opens
// inside the work area (0, 0, 800, 600).
TEST(ComboDropDown, ThePositionFlipsToTheRoomierSideAndStaysInTheWorkArea) {
    const TRect workArea{0, 0, 800, 600};
    const struct {
        bool beside;
        TPoint from;
        TPoint expected;
    } cases[] = {
        {false, {100, 100}, {100, 100}},  // fits below
        {false, {750, 100}, {700, 100}},  // pushed left to fit
        {false, {100, 560}, {100, 460}},  // more room above: above the link
        {false, {100, 90}, {100, 90}},    // does not fit below, less room above: stays
        {true, {100, 100}, {100, 100}},   // fits at the side
        {true, {750, 100}, {590, 100}},   // more room left: left of the link
        {true, {100, 590}, {100, 520}},   // pulled up to fit
        {false, {-20, -5}, {0, 0}},       // never beyond the left and top edges
    };
    for (const auto& c : cases) {
        int x = c.from.x;
        int y = c.from.y;
        dxBarCorrectDropDownPosition(c.beside, workArea, TSize{60, 20}, TSize{100, 80}, x, y);
        EXPECT_EQ(x, c.expected.x) << "from " << c.from.x << "," << c.from.y;
        EXPECT_EQ(y, c.expected.y) << "from " << c.from.x << "," << c.from.y;
    }
}

TEST(ComboDropDown, TheGripCornerLiesAwayFromTheEditAndHasItsHitTestCode) {
    const TRect edit{100, 100, 200, 120};
    const struct {
        TRect dropDown;
        int corner;
        int code;
    } cases[] = {
        {{100, 120, 250, 300}, 3, HTBOTTOMRIGHT},  // below, to the right
        {{100, 0, 250, 100}, 1, HTTOPRIGHT},       // above
        {{0, 120, 90, 300}, 2, HTBOTTOMLEFT},      // below, wholly to the left
        {{0, 0, 90, 100}, 0, HTTOPLEFT},           // above, wholly to the left
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DropDownGripCorner(edit, c.dropDown), c.corner);
        EXPECT_EQ(CornerHitTestCode(c.corner), c.code);
    }
    EXPECT_EQ(DropDownSizeGripHeight(),
              std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, GetSystemMetrics(SM_CYSIZE)) + 1);
}

}  // namespace bars_edits_test
