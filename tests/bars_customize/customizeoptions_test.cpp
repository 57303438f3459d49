// The Customize dialog's Options page on the designed toolbar form: the
// panel that the manager's style chooses, the controls loaded from the
// manager and writing straight back into it (clicked and chosen as the user
// does), the dependent check boxes, the large icons growing the toolbars,
// the reset of the usage data with its question, and the open page
// following options that change elsewhere.
#include "ui/bars/customize/dxBarCustForm.h"

#include "../support/designedform.h"

#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/testseams.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarToolbarControl.h"
#include "ui/foundation/painters/cxLookAndFeels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace customizeoptions_test {

using namespace toolbar_fixture;

// Each test builds its own form, so no option value carries over from one case to the next. Values
// set on the manager before Open check what the page loads; values set after it check what the
// open page follows.
struct OptionsForm : DesignedForm {
    TdxBarCustomizationForm* dialog = nullptr;

    // Opens the dialog on its Options page with the manager in style.
    TdxBarCustomizationForm* Open(TdxBarManagerStyle style = bmsOffice11) {
        // The style goes in before customizing starts, so the page first appears with the panel
        // that this style chooses. Nothing here creates the dialog directly: starting customizing
        // brings it up, and the lookup below finds it once the messages are pumped.
        manager->SetStyle(style);
        manager->SetCustomizing(true);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        // The cast gives null when no dialog is open or when the open one is of another class.
        // Open then returns null instead of failing hard, so callers must assert on the result
        // before they use it.
        dialog = dynamic_cast<TdxBarCustomizationForm*>(dxBarCustomizingForm());
        if (dialog) {
            // The Options page has to be the active one, because Showing relies on
            // IsWindowVisible, which is true only when every parent window is visible too.
            dialog->PageControl->SetActivePage(dialog->tsOptions);
            EXPECT_TRUE(PumpApplicationUntilIdle());
        }
        return dialog;
    }
};

// Chooses entry index of a combo as the user does: the list's selection
// change reaches the window.
void Choose(TComboBox* combo, int index) {
    // Setting the selection by program raises no CBN_SELCHANGE in Windows, so the notification is
    // sent by hand to the combo's parent, as the list itself would do. SendMessageW returns after
    // the message is handled, so callers can read the manager straight away.
    combo->SetItemIndex(index);
    SendMessageW(combo->Parent()->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo->Handle()));
}

// Whether the control shows on the screen (its window and every parent's).
bool Showing(TWinControl* control) { return control->HandleAllocated() && IsWindowVisible(control->Handle()); }

// This asks the window itself instead of the Enabled property, so it shows whether the state has
// reached the screen. A control without a window counts as disabled.
bool WindowEnabled(TWinControl* control) { return control->HandleAllocated() && IsWindowEnabled(control->Handle()); }

// The texts are copied in list order, so comparing the result with a vector checks the order of
// the entries as well as their wording.
std::vector<std::wstring> Entries(TComboBox* combo) {
    std::vector<std::wstring> result;
    for (int i = 0; i < combo->Items()->Count(); ++i) result.push_back(combo->Items()->Strings(i));
    return result;
}

// What a real message box of this thread showed, seen from a thread timer
// (a timer comes through the box's modal loop), and the button it pressed.
struct RealMessageBoxAnswerer {
    // The id of the button to press, such as IDYES or IDNO.
    int answer = 0;
    // Stays false when the deadline passes without a box, which is how a test tells a missing box
    // from one with unexpected contents.
    bool seen = false;
    std::wstring text;
    // The button drawn as the default, which Enter presses.
    UINT defaultId = 0;
    // Button ids in the order in which the child windows are enumerated, which need not be their
    // order on the screen; the test sorts a copy before comparing.
    std::vector<int> buttons;
    // The GetTickCount value at which the wait is given up.
    DWORD deadline = 0;
    // The id that SetTimer returned, or 0 when no timer is pending.
    UINT_PTR timer = 0;
};
// Global because the timer callback and the captureless enumeration callback both reach it without
// being passed a pointer.
RealMessageBoxAnswerer g_boxAnswerer;

// Returns the first visible dialog window of the calling thread, or null. Dialogs of other threads
// and processes are never considered, so an unrelated box on the desktop can't be answered by
// mistake.
HWND ThreadMessageBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            // #32770 is the window class of system dialogs, message boxes included. Returning TRUE
            // goes on to the next window. A longer class name is cut to 15 characters by the
            // buffer and still can't equal this one.
            if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            // FALSE ends the enumeration, so the first match is kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs on each timer tick until a box appears or the deadline passes. When a box is there, it
// records the question, the buttons and the default button, and only then presses the answer,
// since the box goes away after that.
void CALLBACK AnswerRealMessageBoxStep(HWND, UINT, UINT_PTR, DWORD) {
    RealMessageBoxAnswerer& a = g_boxAnswerer;
    HWND box = ThreadMessageBox();
    // The signed difference stays right when the tick count wraps past zero. With a deadline of
    // 0x00000100 and a current tick of 0xFFFFFF00, the difference is 0xFFFFFE00, which is -512 as
    // an int: not late yet. A plain comparison of the two values would call it late.
    const bool late = static_cast<int>(GetTickCount() - a.deadline) >= 0;
    if (!box && !late) return;
    // The timer ends before the box is read and answered, so no later tick can handle the same box
    // twice. Clearing the id keeps AnswerRealMessageBox from killing a timer that is already gone.
    KillTimer(nullptr, a.timer);
    a.timer = 0;
    if (!box) return;
    a.seen = true;
    // The longest static text is the question (the other one, if any, is
    // the icon).
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            const int length = GetWindowTextLengthW(child);
            // GetWindowTextW writes a terminating null, hence the extra character; the resize
            // below takes it off again so that size() is the length of the text alone.
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            GetWindowTextW(child, text.data(), length + 1);
            text.resize(static_cast<size_t>(length));
            const std::wstring className(name);
            // Strictly longer wins, so an icon's empty text never replaces the question, whichever
            // of the two is enumerated first.
            if (className == L"Static" && text.size() > g_boxAnswerer.text.size()) g_boxAnswerer.text = text;
            if (className != L"Button") return TRUE;
            g_boxAnswerer.buttons.push_back(GetDlgCtrlID(child));
            // The button type is a number in the low style bits, not a set of flags, so it is
            // masked and compared whole. An automatic check box has type 3, and testing for bit 1
            // alone would take it for a default push button.
            if ((GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                g_boxAnswerer.defaultId = static_cast<UINT>(GetDlgCtrlID(child));
            return TRUE;
        },
        0);
    // This is the message a clicked button sends to its dialog. It ends the box's modal loop with
    // the chosen id as the result.
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(a.answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, a.answer)));
}

// Answers the next message box of this thread with answer.
void AnswerRealMessageBox(int answer) {
    // A timer left from an earlier call would tick against the state set up below, so it is
    // stopped first. The whole record is then replaced, so that no text, button or seen flag of an
    // earlier box survives.
    if (g_boxAnswerer.timer) KillTimer(nullptr, g_boxAnswerer.timer);
    g_boxAnswerer = RealMessageBoxAnswerer{};
    g_boxAnswerer.answer = answer;
    // Five seconds from now. Without this limit the timer would go on ticking into later tests
    // when no box ever opens.
    g_boxAnswerer.deadline = GetTickCount() + 5000;
    // With no window given, the system picks the timer's id, which must be kept because KillTimer
    // needs it. This call has to come before the action that opens the box, since that action
    // doesn't return until the box is closed.
    g_boxAnswerer.timer = SetTimer(nullptr, 0, 20, AnswerRealMessageBoxStep);
}

// ---------------------------------------------------------------------------
// The panels
// ---------------------------------------------------------------------------

TEST(OptionsPage, Office11ShowsTheEnhancedPanelWithItsCaptionsAndTheFiveAnimations) {
    OptionsForm f;
    f.manager->SetMenuAnimations(maFade);
    TdxBarCustomizationForm* dialog = f.Open(bmsOffice11);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tsOptions->Caption(), L" Options ");
    EXPECT_TRUE(Showing(dialog->EnhancedOptionsPanel));
    EXPECT_FALSE(Showing(dialog->StandardOptionsPanel));

    // The controls of both panels are listed although only one panel shows: the hidden panel must
    // carry its texts too. The comparison includes the accelerator marks and the trailing spaces
    // of the two headings.
    const std::pair<TControl*, const wchar_t*> captions[] = {
        {dialog->LabelPersonalized, L"Personalized Menus and Toolbars  "},
        {dialog->CBMenusShowRecentItemsFirst, L"Me&nus show recently used commands first"},
        {dialog->CBShowFullMenusAfterDelay, L"Show f&ull menus after a short delay"},
        {dialog->BResetUsageData, L"&Reset my usage data"},
        {dialog->LabelOther, L"Other  "},
        {dialog->CBLargeIconsEx, L"&Large icons"},
        {dialog->CBHint1Ex, L"Show Tool&Tips on toolbars"},
        {dialog->CBHint2Ex, L"Show s&hortcut keys in ToolTips"},
        {dialog->Label1, L"&Menu animations:"},
        {dialog->CBLargeIcons, L"&Large icons"},
        {dialog->CBHint1, L"Show Tool&Tips on toolbars"},
        {dialog->CBHint2, L"Show s&hortcut keys in ToolTips"},
        {dialog->LabelMenuAnimations, L"&Menu animations:"},
    };
    for (const auto& [control, caption] : captions) EXPECT_EQ(control->Caption(), caption) << control->Name();

    // The order of the entries is part of the contract, because an entry's index equals the value
    // of its animation: Choose passes the enumeration value as an index, and maFade must show as
    // index 4.
    const std::vector<std::wstring> animations{L"(None)", L"Random", L"Unfold", L"Slide", L"Fade"};
    for (TComboBox* combo : {dialog->ComboBoxMenuAnimationsEx, dialog->ComboBoxMenuAnimations}) {
        SCOPED_TRACE(combo->Name());
        EXPECT_EQ(Entries(combo), animations);
        EXPECT_EQ(combo->ItemIndex(), 4) << "Fade, the manager's animation";
        EXPECT_EQ(combo->Style(), csDropDownList);
    }
}

TEST(OptionsPage, TheEffectiveStyleChoosesThePanelAlsoWhenItChangesWhileTheDialogIsOpen) {
    struct Case {
        const char* what;
        TdxBarManagerStyle style;
        TcxLookAndFeelKind kind;
        bool standard;
    };
    // The first three rows share the kind lfFlat, so their different panels can only come from the
    // manager's own style. The last two share a style that defers to the look-and-feel, so there
    // the kind decides.
    const Case cases[] = {
        {"standard", bmsStandard, lfFlat, true},
        {"enhanced", bmsEnhanced, lfFlat, false},
        {"flat", bmsFlat, lfFlat, false},
        {"the look-and-feel's standard kind", bmsUseLookAndFeel, lfStandard, true},
        {"the look-and-feel's Office11 kind", bmsUseLookAndFeel, lfOffice11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsForm f;
        f.manager->LookAndFeel()->SetNativeStyle(false);
        f.manager->LookAndFeel()->SetKind(c.kind);
        TdxBarCustomizationForm* dialog = f.Open(c.style);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Showing(dialog->StandardOptionsPanel), c.standard);
        EXPECT_EQ(Showing(dialog->EnhancedOptionsPanel), !c.standard);
        // The other kind of style, set while the dialog is open.
        f.manager->SetStyle(c.standard ? bmsOffice11 : bmsStandard);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        EXPECT_EQ(Showing(dialog->StandardOptionsPanel), !c.standard);
        EXPECT_EQ(Showing(dialog->EnhancedOptionsPanel), c.standard);
    }
}

TEST(OptionsPage, HeaderRulesResetButtonAndCombosAreSizedAndPlacedByTheirTexts) {
    OptionsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    for (auto [label, rule] : {std::pair{dialog->LabelPersonalized, dialog->BevelPersonalized},
                               std::pair{dialog->LabelOther, dialog->BevelOther}}) {
        SCOPED_TRACE(label->Name());
        EXPECT_EQ(rule->Left(), label->Left() + label->Width()) << "the rule starts where its label ends";
        EXPECT_GT(label->Width(), 0);
        EXPECT_GT(rule->Width(), 100) << "and runs to the page's right edge";
        // The right edge of the large icons box serves as the measure of the page's right edge, so
        // both rules must end level with it.
        EXPECT_EQ(rule->Left() + rule->Width(), dialog->CBLargeIconsEx->Left() + dialog->CBLargeIconsEx->Width());
    }

    TCanvas* canvas = dialog->Canvas();
    // The text is measured without its ampersand, which marks the accelerator key and takes no
    // room in the drawn caption.
    EXPECT_EQ(dialog->BResetUsageData->Width(), canvas->TextWidth(L"Reset my usage data") + 17);
    EXPECT_TRUE(WindowEnabled(dialog->BResetUsageData)) << "enabled at run time";

    // The combos are as wide as their longest entry needs, plus a fixed 54 pixels: a widest text
    // of 40 pixels gives a width of 94.
    int widest = 0;
    for (const wchar_t* text : {L"(None)", L"Random", L"Unfold", L"Slide", L"Fade"})
        widest = std::max(widest, canvas->TextWidth(text));
    for (auto [label, combo] : {std::pair{dialog->Label1, dialog->ComboBoxMenuAnimationsEx},
                                std::pair{dialog->LabelMenuAnimations, dialog->ComboBoxMenuAnimations}}) {
        SCOPED_TRACE(combo->Name());
        EXPECT_GE(combo->Left(), label->Left() + label->Width() + 10);
        EXPECT_EQ(combo->Width(), widest + 54);
    }
}

TEST(OptionsPage, WhileTheFormIsDesignedThereIsNoUsageDataToReset) {
    OptionsForm f;
    // The designing state is set before the dialog opens, so the button's state is settled under
    // it. At the end, customizing stops before the state is cleared, so the dialog is never left
    // open across that change.
    f.manager->SetComponentState(csDesigning);
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->BResetUsageData->Enabled());
    f.manager->SetCustomizing(false);
    f.manager->ClearComponentState(csDesigning);
}

// ---------------------------------------------------------------------------
// Controls and manager properties
// ---------------------------------------------------------------------------

struct BoolOption {
    const char* what;
    // Must be a style whose panel holds box, since the click test requires the box to be showing.
    TdxBarManagerStyle style;
    // A pointer to the member instead of a control, because the table outlives each dialog and is
    // applied to a new one for every case.
    TCheckBox* TdxBarCustomizationForm::*box;
    // The copy on the other panel that shows the same value, or nil.
    TCheckBox* TdxBarCustomizationForm::*twin;
    std::function<bool(TdxBarManager*)> get;
    std::function<void(TdxBarManager*, bool)> set;
};

// The table is built once and shared by the click test and the test of outside changes. Large
// icons, tooltips and shortcuts have two rows each, with box and twin exchanged, so that each
// panel is driven once and watched once.
const std::vector<BoolOption>& BoolOptions() {
    static const std::vector<BoolOption> options{
        {"recent first", bmsOffice11, &TdxBarCustomizationForm::CBMenusShowRecentItemsFirst, nullptr,
         [](TdxBarManager* m) { return m->MenusShowRecentItemsFirst(); },
         [](TdxBarManager* m, bool v) { m->SetMenusShowRecentItemsFirst(v); }},
        {"full menus", bmsOffice11, &TdxBarCustomizationForm::CBShowFullMenusAfterDelay, nullptr,
         [](TdxBarManager* m) { return m->ShowFullMenusAfterDelay(); },
         [](TdxBarManager* m, bool v) { m->SetShowFullMenusAfterDelay(v); }},
        {"large icons (enhanced)", bmsOffice11, &TdxBarCustomizationForm::CBLargeIconsEx,
         &TdxBarCustomizationForm::CBLargeIcons, [](TdxBarManager* m) { return m->ImageOptions()->LargeIcons(); },
         [](TdxBarManager* m, bool v) { m->ImageOptions()->SetLargeIcons(v); }},
        {"tooltips (enhanced)", bmsOffice11, &TdxBarCustomizationForm::CBHint1Ex, &TdxBarCustomizationForm::CBHint1,
         [](TdxBarManager* m) { return m->ShowHint(); }, [](TdxBarManager* m, bool v) { m->SetShowHint(v); }},
        {"shortcuts in tooltips (enhanced)", bmsOffice11, &TdxBarCustomizationForm::CBHint2Ex,
         &TdxBarCustomizationForm::CBHint2, [](TdxBarManager* m) { return m->ShowShortCutInHint(); },
         [](TdxBarManager* m, bool v) { m->SetShowShortCutInHint(v); }},
        {"large icons (standard)", bmsStandard, &TdxBarCustomizationForm::CBLargeIcons,
         &TdxBarCustomizationForm::CBLargeIconsEx, [](TdxBarManager* m) { return m->ImageOptions()->LargeIcons(); },
         [](TdxBarManager* m, bool v) { m->ImageOptions()->SetLargeIcons(v); }},
        {"tooltips (standard)", bmsStandard, &TdxBarCustomizationForm::CBHint1, &TdxBarCustomizationForm::CBHint1Ex,
         [](TdxBarManager* m) { return m->ShowHint(); }, [](TdxBarManager* m, bool v) { m->SetShowHint(v); }},
        {"shortcuts in tooltips (standard)", bmsStandard, &TdxBarCustomizationForm::CBHint2,
         &TdxBarCustomizationForm::CBHint2Ex, [](TdxBarManager* m) { return m->ShowShortCutInHint(); },
         [](TdxBarManager* m, bool v) { m->SetShowShortCutInHint(v); }},
    };
    return options;
}

TEST(OptionsPage, EachCheckBoxShowsItsManagerPropertyAndAClickWritesIt) {
    for (const BoolOption& o : BoolOptions()) {
        for (bool initial : {true, false}) {
            SCOPED_TRACE(std::string(o.what) + (initial ? ", starting checked" : ", starting unchecked"));
            OptionsForm f;
            // The boxes a row depends on are on, so that its own is enabled.
            f.manager->SetMenusShowRecentItemsFirst(true);
            f.manager->SetShowHint(true);
            // The row's own value goes in after the two lines above, because some rows are about
            // those very options: starting "recent first" unchecked must overwrite the true just
            // set.
            o.set(f.manager, initial);
            TdxBarCustomizationForm* dialog = f.Open(o.style);
            ASSERT_NE(dialog, nullptr);
            TCheckBox* box = dialog->*o.box;
            ASSERT_TRUE(Showing(box));
            EXPECT_EQ(box->Checked(), initial) << "loaded from the manager";
            if (o.twin) {
                EXPECT_EQ((dialog->*o.twin)->Checked(), initial) << "the other panel's copy";
            }

            ClickControl(box);
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_EQ(o.get(f.manager), !initial) << "the click went into the manager";
            EXPECT_EQ(box->Checked(), !initial);
            if (o.twin) {
                EXPECT_EQ((dialog->*o.twin)->Checked(), !initial) << "the other panel's copy follows";
            }

            // The second click proves that the box still works after its own change has come back
            // from the manager, and that the write goes in both directions.
            ClickControl(box);
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_EQ(o.get(f.manager), initial) << "and back";
        }
    }
}

TEST(OptionsPage, ChoosingAnAnimationInEitherComboSetsTheManagersAnimation) {
    struct Case {
        const char* what;
        TdxBarManagerStyle style;
        TComboBox* TdxBarCustomizationForm::*combo;
    };
    const Case cases[] = {
        {"enhanced", bmsOffice11, &TdxBarCustomizationForm::ComboBoxMenuAnimationsEx},
        {"standard", bmsStandard, &TdxBarCustomizationForm::ComboBoxMenuAnimations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsForm f;
        TdxBarCustomizationForm* dialog = f.Open(c.style);
        ASSERT_NE(dialog, nullptr);
        TComboBox* combo = dialog->*c.combo;
        EXPECT_EQ(combo->ItemIndex(), 0) << "(None), the form's animation";
        // No animation follows itself, and the first differs from the (None) shown at the start,
        // so each choice has to change the manager's value and can't pass on a leftover.
        for (TdxBarMenuAnimations animation : {maFade, maUnfold, maRandom, maSlide, maNone}) {
            Choose(combo, animation);
            EXPECT_EQ(f.manager->MenuAnimations(), animation);
        }
        Choose(combo, maSlide);
        EXPECT_EQ(dialog->ComboBoxMenuAnimations->ItemIndex(), 3) << "both combos show it";
        EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->ItemIndex(), 3);
    }
}

TEST(OptionsPage, UncheckingABoxDisablesItsDependentWithoutChangingTheDependentsValue) {
    struct Case {
        const char* what;
        TCheckBox* TdxBarCustomizationForm::*first;
        TCheckBox* TdxBarCustomizationForm::*dependent;
        std::function<bool(TdxBarManager*)> firstValue;
        std::function<bool(TdxBarManager*)> dependentValue;
    };
    const Case cases[] = {
        {"recent first and full menus", &TdxBarCustomizationForm::CBMenusShowRecentItemsFirst,
         &TdxBarCustomizationForm::CBShowFullMenusAfterDelay,
         [](TdxBarManager* m) { return m->MenusShowRecentItemsFirst(); },
         [](TdxBarManager* m) { return m->ShowFullMenusAfterDelay(); }},
        {"tooltips and shortcuts", &TdxBarCustomizationForm::CBHint1Ex, &TdxBarCustomizationForm::CBHint2Ex,
         [](TdxBarManager* m) { return m->ShowHint(); }, [](TdxBarManager* m) { return m->ShowShortCutInHint(); }},
    };
    for (const Case& c : cases) {
        // Both values are tried, so a box that was cleared or checked on being disabled would fail
        // one of the two runs.
        for (bool dependentOn : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (dependentOn ? ", dependent on" : ", dependent off"));
            OptionsForm f;
            f.manager->SetMenusShowRecentItemsFirst(true);
            f.manager->SetShowHint(true);
            f.manager->SetShowFullMenusAfterDelay(dependentOn);
            f.manager->SetShowShortCutInHint(dependentOn);
            TdxBarCustomizationForm* dialog = f.Open();
            ASSERT_NE(dialog, nullptr);
            TCheckBox* first = dialog->*c.first;
            TCheckBox* dependent = dialog->*c.dependent;
            EXPECT_TRUE(WindowEnabled(dependent));

            ClickControl(first);
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_FALSE(c.firstValue(f.manager));
            EXPECT_FALSE(WindowEnabled(dependent));
            EXPECT_EQ(dependent->Checked(), dependentOn) << "the box keeps its value";
            EXPECT_EQ(c.dependentValue(f.manager), dependentOn) << "and so does the manager";
            // A click on the disabled box does nothing.
            ClickControl(dependent);
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_EQ(c.dependentValue(f.manager), dependentOn);

            // Checking the first box again must enable the dependent one again, so the link
            // between them works both ways.
            ClickControl(first);
            EXPECT_TRUE(PumpApplicationUntilIdle());
            EXPECT_TRUE(c.firstValue(f.manager));
            EXPECT_TRUE(WindowEnabled(dependent));
        }
    }
}

TEST(OptionsPage, TheDependentBoxesOpenDisabledWhenTheirOptionIsOff) {
    OptionsForm f;
    f.manager->SetMenusShowRecentItemsFirst(false);
    f.manager->SetShowHint(false);
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(WindowEnabled(dialog->CBShowFullMenusAfterDelay));
    EXPECT_FALSE(WindowEnabled(dialog->CBHint2Ex));
    // The two governing boxes stay enabled while they are off; otherwise the user could not turn
    // the options back on.
    EXPECT_TRUE(WindowEnabled(dialog->CBMenusShowRecentItemsFirst));
    EXPECT_TRUE(WindowEnabled(dialog->CBHint1Ex));
}

TEST(OptionsPage, OptionsChangedElsewhereShowInTheOpenPage) {
    OptionsForm f;
    f.manager->SetMenusShowRecentItemsFirst(true);
    f.manager->SetShowHint(true);
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    // All rows run on the one Office11 dialog, so the rows for the standard panel check boxes that
    // are hidden at the time. No messages are pumped after a change: the page has to follow within
    // the setter call itself.
    for (const BoolOption& o : BoolOptions()) {
        SCOPED_TRACE(o.what);
        // True comes last, so both governing options are on again when the loop ends and the
        // checks below see them go from on to off.
        for (bool value : {false, true}) {
            o.set(f.manager, value);
            EXPECT_EQ((dialog->*o.box)->Checked(), value);
        }
    }
    f.manager->SetShowHint(false);
    EXPECT_FALSE(WindowEnabled(dialog->CBHint2Ex));
    f.manager->SetMenusShowRecentItemsFirst(false);
    EXPECT_FALSE(WindowEnabled(dialog->CBShowFullMenusAfterDelay));
    f.manager->SetMenuAnimations(maUnfold);
    EXPECT_EQ(dialog->ComboBoxMenuAnimationsEx->ItemIndex(), 2);
    EXPECT_EQ(dialog->ComboBoxMenuAnimations->ItemIndex(), 2);
}

TEST(OptionsPage, TheHelpButtonFollowsTheManagersHelpButtonSettingsWhileOpen) {
    OptionsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->BHelp->Visible());
    f.manager->SetShowHelpButton(true);
    EXPECT_TRUE(dialog->BHelp->Visible());
    // Width and height differ so that exchanging them would be noticed. The glyph is changed in
    // place, and the button must pick that up without the property being assigned anew.
    f.manager->HelpButtonGlyph()->SetSize(12, 10);
    EXPECT_EQ(dialog->BHelp->Glyph()->Width(), 12);
    EXPECT_EQ(dialog->BHelp->Glyph()->Height(), 10);
    f.manager->SetShowHelpButton(false);
    EXPECT_FALSE(dialog->BHelp->Visible());
}

// ---------------------------------------------------------------------------
// What the options do
// ---------------------------------------------------------------------------

TEST(OptionsPage, LargeIconsMakeTheToolbarsTallerAndBack) {
    OptionsForm f;
    TdxBarCustomizationForm* dialog = f.Open();
    ASSERT_NE(dialog, nullptr);
    TdxBarControl* tools = dxBarToolbarWindow(f.tools);
    ASSERT_NE(tools, nullptr);
    // The heights are taken before the click, so the checks depend on the growth alone and not on
    // the theme's or font's absolute sizes.
    const int toolsHeight = tools->Height(), siteHeight = f.top->Height();

    ClickControl(dialog->CBLargeIconsEx);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    ASSERT_TRUE(f.manager->ImageOptions()->LargeIcons());
    EXPECT_GE(tools->Height(), toolsHeight + 16) << "the glyphs went from 16 to 32 pixels";
    // Each row gains at least 32 - 16 = 16 pixels, and two rows make 2 * 16 = 32.
    EXPECT_GE(f.top->Height(), siteHeight + 32) << "both rows of the dock site grew";

    ClickControl(dialog->CBLargeIconsEx);
    EXPECT_TRUE(PumpApplicationUntilIdle());
    EXPECT_EQ(tools->Height(), toolsHeight);
    EXPECT_EQ(f.top->Height(), siteHeight);
}

TEST(OptionsPage, ResetMyUsageDataAsksAndOnlyYesRestoresTheDesignedRecentUse) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        OptionsForm f;
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        TdxBarItemLink* link = f.tools->ItemLinks()->GetItem(2);
        const bool designed = link->MostRecentlyUsed();
        // The link is set to the opposite of its designed value, so that a reset makes a visible
        // difference: after Yes the designed value is back, after No the opposite one is still
        // there.
        link->SetMostRecentlyUsed(!designed);

        // The script must exist before the click, because the question is asked while the click is
        // being handled.
        TDialogScript script;
        script.AnswerMessageBox(answer);
        ClickControl(dialog->BResetUsageData);
        EXPECT_TRUE(PumpApplicationUntilIdle());
        ASSERT_EQ(script.MessageBoxes().size(), 1u);
        const TMessageBoxRecord& box = script.MessageBoxes()[0];
        EXPECT_EQ(box.Text,
                  L"This will delete the record of the commands you've used in this application and restore the "
                  L"default set of visible commands to the menus and toolbars. It will not undo any explicit "
                  L"customizations.   Are you sure you want to proceed?");
        EXPECT_EQ(box.Buttons(), static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(box.Icon(), static_cast<UINT>(MB_ICONEXCLAMATION));
        // The second button of a Yes/No box is No, so pressing Enter without reading keeps the
        // usage data.
        EXPECT_EQ(box.Flags & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2));
        EXPECT_EQ(link->MostRecentlyUsed(), answer == IDYES ? designed : !designed);
    }
}

TEST(OptionsPage, TheRealResetQuestionOffersYesAndNoWithNoAsTheDefault) {
    const int toolsIndex = 2;
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        OptionsForm f;
        TdxBarCustomizationForm* dialog = f.Open();
        ASSERT_NE(dialog, nullptr);
        TdxBarItemLink* link = f.tools->ItemLinks()->GetItem(toolsIndex);
        const bool designed = link->MostRecentlyUsed();
        link->SetMostRecentlyUsed(!designed);

        // The answer is arranged first, since Click returns only after the box has closed. Unlike
        // the test above, no script takes the question here, so the system's own box opens and its
        // actual buttons are examined.
        AnswerRealMessageBox(answer);
        dialog->BResetUsageData->Click();
        // Asserted before anything else is read: had no box appeared, the text and the buttons
        // would be empty and the checks below would mislead.
        ASSERT_TRUE(g_boxAnswerer.seen);
        EXPECT_EQ(g_boxAnswerer.text.substr(0, 48), L"This will delete the record of the commands you'");
        std::vector<int> buttons = g_boxAnswerer.buttons;
        // IDYES is 6 and IDNO is 7, so the sorted ids come out in the order written in the
        // expectation.
        std::sort(buttons.begin(), buttons.end());
        EXPECT_EQ(buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(g_boxAnswerer.defaultId, static_cast<UINT>(IDNO)) << "Enter answers No";
        EXPECT_EQ(link->MostRecentlyUsed(), answer == IDYES ? designed : !designed);
    }
}

}  // namespace customizeoptions_test
