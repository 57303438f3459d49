// The Customize dialog's Options page. Two panels hold the same options in
// two layouts: the standard one for a manager drawn in the standard style
// (no personalized menus there), the enhanced one otherwise, with the
// personalized-menu options and the reset of the usage data. Only one is
// visible; both show the manager's values, and every change goes straight
// into the manager, which applies it.
#include "ui/bars/customize/dxBarCustForm.h"

#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/scopeguard.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The options page is laid out for this client width; the rules and check
// boxes stretch with it.
constexpr int kPageWidth = 350;
constexpr int kCheckBoxHeight = 17;

// The control belongs to `owner`, which frees it; `parent` only hosts it on screen. Callers
// therefore keep the returned pointer without ever deleting it.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top, int width, int height) {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// A borderless panel filling the page.
TPanel* MakeOptionsPanel(TComponent* owner, TWinControl* parent, const wchar_t* name) {
    auto* panel = Place<TPanel>(owner, parent, name, 0, 0, kPageWidth, 250);
    panel->SetAlign(alClient);
    panel->SetBevelOuter(bvNone);
    panel->SetCaption(L"");
    return panel;
}

// The width is whatever remains up to 8 pixels before kPageWidth, so differently indented boxes
// end in the same column: left 16 gives 326 and left 30 gives 312, both ending at 342.
TCheckBox* MakeCheckBox(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top) {
    auto* box = Place<TCheckBox>(owner, parent, name, left, top, kPageWidth - 8 - left, kCheckBoxHeight);
    box->SetAnchors(akLeft | akTop | akRight);
    return box;
}

// A header: its label and a rule from the label's right edge to the page's.
void MakeHeader(TComponent* owner, TWinControl* parent, const wchar_t* labelName, const wchar_t* bevelName, int top,
                TLabel*& label, TBevel*& bevel) {
    // These bounds are provisional, since the label has no caption yet. PlaceRuleAfter moves the
    // rule's left edge once InitOptionsPage has set the texts; the right edge chosen here, 80 +
    // 262 = 342, is the one it keeps.
    label = Place<TLabel>(owner, parent, labelName, 8, top, 65, 13);
    bevel = Place<TBevel>(owner, parent, bevelName, 80, top + 7, kPageWidth - 8 - 80, 2);
    bevel->SetShape(bsTopLine);
    bevel->SetAnchors(akLeft | akTop | akRight);
}

// Needs the label's final width, so the caption must be set first. The rule's right edge is read
// before its bounds change: a label from 8 with width 120 and a rule ending at 342 give a rule
// from 128 with width 214. A label reaching past that edge leaves a rule of width 0, not a
// negative one.
void PlaceRuleAfter(TLabel* label, TBevel* rule) {
    const int left = label->Left() + label->Width();
    const int right = rule->Left() + rule->Width();
    rule->SetBounds(left, label->Top() + label->Height() / 2, std::max(right - left, 0), rule->Height());
}

// Fills an animation combo with the five animations in the order of their
// values, moves it 10 pixels past its label at least and makes it as wide as
// its widest text and the room of its button.
void InitAnimationCombo(TCanvas* canvas, TLabel* label, TComboBox* combo) {
    // The position in this array is the stored value: UpdateOptions uses the manager's animation
    // as the item index and ComboBoxMenuAnimationsClick casts the index back. Reordering the names
    // would make the combo set a different animation from the one it shows.
    static const TResStringRec* const names[] = {&dxSBAR_MENUANIM1, &dxSBAR_MENUANIM2, &dxSBAR_MENUANIM3,
                                                 &dxSBAR_MENUANIM4, &dxSBAR_MENUANIM5};
    combo->Items()->BeginUpdate();
    combo->Items()->Clear();
    int widest = 0;
    for (const TResStringRec* name : names) {
        const std::wstring text = GetResString(*name);
        combo->Items()->Add(text);
        widest = std::max(widest, canvas->TextWidth(text));
    }
    combo->Items()->EndUpdate();
    // The combo only ever moves right. A label from 8 with width 90 ends at 98, so a combo at 104
    // moves to 108; a shorter label leaves it at 104.
    const int left = std::max(combo->Left(), label->Left() + label->Width() + 10);
    combo->SetBounds(left, combo->Top(), widest + 54, combo->Height());
}

}  // namespace

// Creates the controls of both panels and connects their handlers, without texts or values.
// InitOptionsPage and UpdateOptions use these pointers unchecked, so this has to run before either
// of them.
void TdxBarCustomizationForm::BuildOptionsPage() {
    StandardOptionsPanel = MakeOptionsPanel(this, tsOptions, L"StandardOptionsPanel");
    CBLargeIcons = MakeCheckBox(this, StandardOptionsPanel, L"CBLargeIcons", 8, 10);
    CBHint1 = MakeCheckBox(this, StandardOptionsPanel, L"CBHint1", 8, 34);
    CBHint2 = MakeCheckBox(this, StandardOptionsPanel, L"CBHint2", 8, 58);
    LabelMenuAnimations = Place<TLabel>(this, StandardOptionsPanel, L"LabelMenuAnimations", 8, 90, 90, 13);
    ComboBoxMenuAnimations = Place<TComboBox>(this, StandardOptionsPanel, L"ComboBoxMenuAnimations", 104, 86, 100, 21);

    EnhancedOptionsPanel = MakeOptionsPanel(this, tsOptions, L"EnhancedOptionsPanel");
    MakeHeader(this, EnhancedOptionsPanel, L"LabelPersonalized", L"BevelPersonalized", 8, LabelPersonalized,
               BevelPersonalized);
    CBMenusShowRecentItemsFirst = MakeCheckBox(this, EnhancedOptionsPanel, L"CBMenusShowRecentItemsFirst", 16, 28);
    // The deeper indent, 30 instead of 16, marks an option that depends on the box above it;
    // CBHint2Ex below is placed the same way. The click handlers keep such a box disabled while
    // the box above it is unchecked.
    CBShowFullMenusAfterDelay = MakeCheckBox(this, EnhancedOptionsPanel, L"CBShowFullMenusAfterDelay", 30, 50);
    BResetUsageData = Place<TButton>(this, EnhancedOptionsPanel, L"BResetUsageData", 16, 76, 120, 23);
    MakeHeader(this, EnhancedOptionsPanel, L"LabelOther", L"BevelOther", 112, LabelOther, BevelOther);
    CBLargeIconsEx = MakeCheckBox(this, EnhancedOptionsPanel, L"CBLargeIconsEx", 16, 132);
    CBHint1Ex = MakeCheckBox(this, EnhancedOptionsPanel, L"CBHint1Ex", 16, 154);
    CBHint2Ex = MakeCheckBox(this, EnhancedOptionsPanel, L"CBHint2Ex", 30, 176);
    Label1 = Place<TLabel>(this, EnhancedOptionsPanel, L"Label1", 16, 206, 90, 13);
    ComboBoxMenuAnimationsEx = Place<TComboBox>(this, EnhancedOptionsPanel, L"ComboBoxMenuAnimationsEx", 112, 202, 100, 21);

    // One handler serves both combos because it reads the value from its sender, not from a fixed
    // control. The twin check boxes below share handlers in the same way.
    for (TComboBox* combo : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx}) {
        combo->SetStyle(csDropDownList);
        combo->OnClick = [this](TObject* sender) { ComboBoxMenuAnimationsClick(sender); };
    }
    LabelMenuAnimations->SetFocusControl(ComboBoxMenuAnimations);
    Label1->SetFocusControl(ComboBoxMenuAnimationsEx);
    CBMenusShowRecentItemsFirst->OnClick = [this](TObject* sender) { CBMenusShowRecentItemsFirstClick(sender); };
    CBShowFullMenusAfterDelay->OnClick = [this](TObject* sender) { CBShowFullMenusAfterDelayClick(sender); };
    BResetUsageData->OnClick = [this](TObject* sender) { BResetUsageDataClick(sender); };
    for (TCheckBox* box : {CBLargeIcons, CBLargeIconsEx})
        box->OnClick = [this](TObject* sender) { CBLargeIconsClick(sender); };
    // The two hint boxes need separate handlers: only the enhanced panel disables its shortcut box
    // along with the hint box.
    CBHint1->OnClick = [this](TObject* sender) { CBHint1Click(sender); };
    CBHint1Ex->OnClick = [this](TObject* sender) { CBHint1ExClick(sender); };
    for (TCheckBox* box : {CBHint2, CBHint2Ex})
        box->OnClick = [this](TObject* sender) { CBHint2Click(sender); };
}

// Captions come first, because everything after them is measured from a caption: the header rules,
// the width of the reset button and the left edge of the combos.
void TdxBarCustomizationForm::InitOptionsPage() {
    const std::pair<TControl*, const TResStringRec*> texts[] = {
        {CBLargeIcons, &dxSBAR_LARGEICONS},
        {CBHint1, &dxSBAR_HINTOPT1},
        {CBHint2, &dxSBAR_HINTOPT2},
        {LabelMenuAnimations, &dxSBAR_MENUANIMATIONS},
        {LabelPersonalized, &dxSBAR_PERSMENUSANDTOOLBARS},
        {CBMenusShowRecentItemsFirst, &dxSBAR_MENUSSHOWRECENTITEMS},
        {CBShowFullMenusAfterDelay, &dxSBAR_SHOWFULLMENUSAFTERDELAY},
        {BResetUsageData, &dxSBAR_RESETUSAGEDATA},
        {LabelOther, &dxSBAR_OTHEROPTIONS},
        {CBLargeIconsEx, &dxSBAR_LARGEICONS},
        {CBHint1Ex, &dxSBAR_HINTOPT1},
        {CBHint2Ex, &dxSBAR_HINTOPT2},
        {Label1, &dxSBAR_MENUANIMATIONS},
    };
    for (const auto& [control, text] : texts) control->SetCaption(GetResString(*text));
    PlaceRuleAfter(LabelPersonalized, BevelPersonalized);
    PlaceRuleAfter(LabelOther, BevelOther);
    // The usage data belongs to the running program: nothing to reset while
    // the form is designed.
    BResetUsageData->SetEnabled(!BarManager()->IsDesigning());
    // The accelerator mark is removed before measuring because it takes no room on the button. The
    // 17 pixels are added around the text, so a text of 103 pixels gives a button 120 wide.
    BResetUsageData->SetWidth(Canvas()->TextWidth(dxBarRemoveAccelChars(BResetUsageData->Caption())) + 17);
    InitAnimationCombo(Canvas(), LabelMenuAnimations, ComboBoxMenuAnimations);
    InitAnimationCombo(Canvas(), Label1, ComboBoxMenuAnimationsEx);
}

// Loads both panels, the hidden one too, so that a later change of style can swap them without
// stale values. It may be called at any time after the page has been built.
void TdxBarCustomizationForm::UpdateOptions() {
    TdxBarManager* manager = BarManager();
    const bool standard = manager->GetEffectiveStyle() == bmsStandard;
    StandardOptionsPanel->SetVisible(standard);
    EnhancedOptionsPanel->SetVisible(!standard);

    {
        // While the flag is set the click handlers write nothing to the manager, so loading a
        // control cannot send a value back as if the user had changed it. The scope guard clears
        // the flag even when a call below throws.
        loadingOptions_ = true;
        const TScopeGuard loaded([this] { loadingOptions_ = false; });
        CBMenusShowRecentItemsFirst->SetChecked(manager->MenusShowRecentItemsFirst());
        CBShowFullMenusAfterDelay->SetChecked(manager->ShowFullMenusAfterDelay());
        for (TCheckBox* box : {CBLargeIcons, CBLargeIconsEx}) box->SetChecked(manager->ImageOptions()->LargeIcons());
        for (TCheckBox* box : {CBHint1, CBHint1Ex}) box->SetChecked(manager->ShowHint());
        for (TCheckBox* box : {CBHint2, CBHint2Ex}) box->SetChecked(manager->ShowShortCutInHint());
        for (TComboBox* combo : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx})
            combo->SetItemIndex(manager->MenuAnimations());
    }
    // Set here as well as in the click handlers, since those need not run for a box that already
    // had the loaded value.
    CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
    CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
}

namespace {

// A null sender, or one that is not a check box, counts as unchecked.
bool IsChecked(TObject* sender) {
    auto* box = dynamic_cast<TCheckBox*>(sender);
    return box && box->Checked();
}

}  // namespace

// The dependent box is enabled or disabled even while options are being loaded; only the write to
// the manager is held back then.
void TdxBarCustomizationForm::CBMenusShowRecentItemsFirstClick(TObject* sender) {
    // The dependent option keeps its value while it cannot be changed.
    CBShowFullMenusAfterDelay->SetEnabled(IsChecked(sender));
    if (!loadingOptions_) BarManager()->SetMenusShowRecentItemsFirst(IsChecked(sender));
}

void TdxBarCustomizationForm::CBShowFullMenusAfterDelayClick(TObject* sender) {
    if (!loadingOptions_) BarManager()->SetShowFullMenusAfterDelay(IsChecked(sender));
}

void TdxBarCustomizationForm::BResetUsageDataClick(TObject* /*sender*/) {
    BarManager()->ResetUsageDataWithConfirmation();
}

void TdxBarCustomizationForm::CBLargeIconsClick(TObject* sender) {
    if (!loadingOptions_) BarManager()->ImageOptions()->SetLargeIcons(IsChecked(sender));
}

void TdxBarCustomizationForm::CBHint1Click(TObject* sender) {
    if (!loadingOptions_) BarManager()->SetShowHint(IsChecked(sender));
}

// Passing the sender on to CBHint1Click keeps the write to the manager, with its loading check, in
// one place for both panels.
void TdxBarCustomizationForm::CBHint1ExClick(TObject* sender) {
    CBHint2Ex->SetEnabled(IsChecked(sender));
    CBHint1Click(sender);
}

void TdxBarCustomizationForm::CBHint2Click(TObject* sender) {
    if (!loadingOptions_) BarManager()->SetShowShortCutInHint(IsChecked(sender));
}

// An index below 0 means that nothing is chosen and is no animation value, so it must not reach
// the cast. A null or foreign sender ends here too.
void TdxBarCustomizationForm::ComboBoxMenuAnimationsClick(TObject* sender) {
    auto* combo = dynamic_cast<TComboBox*>(sender);
    if (loadingOptions_ || !combo || combo->ItemIndex() < 0) return;
    BarManager()->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(combo->ItemIndex()));
}
