/*
 * Builds the Customize dialog in code and keeps its pages in step with the bar manager. The
 * constructor creates the controls with fixed names and places, including the option and design
 * pages, which exist in both modes. InitControls runs afterwards: it sets the texts, adjusts the
 * sizes that depend on them and hides what the current mode does not offer. The remaining
 * overrides mostly pass an event to the base class, which serves the common lists, and then to the
 * design pages' counterpart.
 */
#include "ui/bars/customize/dxBarCustForm.h"
#include "ui/bars/customize/dxBarCustFormControls.h"

#include "platform/controls/buttons.h"
#include "platform/controls/comctrls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBars.h"

namespace {

TTabSheet* MakePage(TComponent* owner, TPageControl* pages, const wchar_t* name) {
    auto* page = new TTabSheet(owner);
    page->SetName(name);
    page->SetPageControl(pages);
    return page;
}

// All buttons made here are 23 pixels high; only place and width vary.
TButton* MakeButton(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top, int width) {
    auto* button = new TButton(owner);
    button->SetName(name);
    button->SetParent(parent);
    button->SetBounds(left, top, width, 23);
    return button;
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const wchar_t* name, int left, int top) {
    auto* label = new TLabel(owner);
    label->SetName(name);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

}  // namespace

TdxBarCustomizationForm::TdxBarCustomizationForm(TdxBarManager* barManager)
    : TdxBarCustomCustomizationForm(barManager) {
    TLoadingBracket loading(this);
    SetClientWidth(366);
    SetClientHeight(310);

    Panel1 = new TPanel(this);
    Panel1->SetName(L"Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(36);
    Panel1->SetBevelOuter(bvNone);
    // In the VCL, naming a control can also make the name its caption, so the strip's text is
    // cleared explicitly.
    Panel1->SetCaption(L"");
    BClose = MakeButton(this, Panel1, L"BClose", 283, 7, 75);
    // Being both default and cancel button, Close answers Enter as well as Esc.
    BClose->SetDefault(true);
    BClose->SetCancel(true);
    BClose->SetModalResult(mrOk);
    BClose->SetAnchors(akTop | akRight);
    // The modal result ends a modal showing; Close is what ends the dialog when it is shown
    // modeless.
    BClose->OnClick = [this](TObject*) { Close(); };
    BHelp = new TBitBtn(this);
    BHelp->SetName(L"BHelp");
    BHelp->SetParent(Panel1);
    BHelp->SetBounds(8, 7, 24, 23);
    BHelp->OnClick = [this](TObject*) { DoHelp(); };

    PageControl = new TPageControl(this);
    PageControl->SetName(L"PageControl");
    PageControl->SetParent(this);
    // Takes what the strip leaves: 310 - 36 = 274 pixels of height at the initial size.
    PageControl->SetAlign(alClient);
    // Pages are numbered in the order they are made, from 0 for tsToolbars to 5 for TabSheet1.
    // SetActivePageIndex takes that number, so reordering these lines changes which page a
    // caller's index opens.
    tsToolbars = MakePage(this, PageControl, L"tsToolbars");
    tsItems = MakePage(this, PageControl, L"tsItems");
    tsOptions = MakePage(this, PageControl, L"tsOptions");
    tsCommands = MakePage(this, PageControl, L"tsCommands");
    tsGroups = MakePage(this, PageControl, L"tsGroups");
    TabSheet1 = MakePage(this, PageControl, L"TabSheet1");

    // Toolbars: the list at the left, the commands in a column at the right.
    LabelToobars = MakeLabel(this, tsToolbars, L"LabelToobars", 8, 6);
    lbBarsList = MakeCustomizationList(this, tsToolbars, L"lbBarsList", Rect(8, 22, 240, 242));
    // The accelerator key in the label's caption moves the focus to the list.
    LabelToobars->SetFocusControl(lbBarsList);
    BBarNew = MakeButton(this, tsToolbars, L"BBarNew", 250, 22, 100);
    BBarRename = MakeButton(this, tsToolbars, L"BBarRename", 250, 52, 100);
    BBarDelete = MakeButton(this, tsToolbars, L"BBarDelete", 250, 82, 100);
    BBarReset = MakeButton(this, tsToolbars, L"BBarReset", 250, 112, 100);
    // Anchored to the right edge, the column keeps its distance from it when the dialog is
    // resized.
    for (TButton* button : {BBarNew, BBarRename, BBarDelete, BBarReset}) button->SetAnchors(akTop | akRight);
    // The inherited actions supply these buttons' captions, enabled state and click handling,
    // which is why no handler is set here and InitControls gives them no text.
    BBarNew->SetAction(aNewToolBar);
    BBarRename->SetAction(aRenameToolBar);
    BBarDelete->SetAction(aDeleteToolBar);
    BBarReset->SetAction(aResetToolBar);

    // Commands: categories at the left, the commands of the selected one at
    // the right (filled with the command list's own helper).
    LabelCategories = MakeLabel(this, tsItems, L"LabelCategories", 8, 6);
    // Rect takes edges, so the list is 130 - 8 = 122 pixels wide. Its height is cut to 174 further
    // down, which puts its bottom at 22 + 174 = 196, level with lbItems.
    lbCategories = MakeCustomizationList(this, tsItems, L"lbCategories", Rect(8, 22, 130, 242));
    LabelCategories->SetFocusControl(lbCategories);
    LabelCommands = MakeLabel(this, tsItems, L"LabelCommands", 138, 6);
    lbItems = MakeCustomizationList(this, tsItems, L"lbItems", Rect(138, 22, 350, 196));
    // Owner drawing with one fixed row height: each command takes 22 pixels, whatever it shows.
    lbItems->SetStyle(lbOwnerDrawFixed);
    lbItems->SetItemHeight(22);
    lbItems->SetColor(clBtnFace);
    LabelCommands->SetFocusControl(lbItems);
    // Below both lists: the description of the selected command under a
    // header with a rule.
    lbCategories->SetBounds(8, 22, 122, 174);
    LabelDescription = MakeLabel(this, tsItems, L"LabelDescription", 8, 204);
    LabelDescription->SetAnchors(akLeft | akBottom);
    Bevel1 = new TBevel(this);
    Bevel1->SetName(L"Bevel1");
    Bevel1->SetParent(tsItems);
    Bevel1->SetShape(bsTopLine);
    Bevel1->SetBounds(80, 211, 270, 2);
    Bevel1->SetAnchors(akLeft | akRight | akBottom);
    DescriptionLabel = MakeLabel(this, tsItems, L"DescriptionLabel", 16, 220);
    // With automatic sizing on, the label would take its size from the text; off, a long
    // description wraps inside the fixed box. That box ends at 16 + 334 = 350, the right edge of
    // lbItems.
    DescriptionLabel->SetAutoSize(false);
    DescriptionLabel->SetWordWrap(true);
    DescriptionLabel->SetBounds(16, 220, 334, 30);
    DescriptionLabel->SetAnchors(akLeft | akRight | akBottom);
    DescriptionLabel->SetCaption(L"");

    BuildOptionsPage();
    // Called at run time too, because InitControls refers to these pages in either mode and hides
    // their tabs there.
    CreateDesignPages();
    loading.Finish();
    PageControl->SetActivePage(tsToolbars);
}

// Needs every control the constructor makes. Captions come first, since the rule beside the
// description header and the Close button are sized from their texts.
void TdxBarCustomizationForm::InitControls() {
    tsToolbars->SetCaption(GetResString(dxSBAR_TABSHEET1));
    tsItems->SetCaption(GetResString(dxSBAR_TABSHEET2));
    tsOptions->SetCaption(GetResString(dxSBAR_TABSHEET3));
    tsCommands->SetCaption(L" All commands ");
    tsGroups->SetCaption(L"Groups");
    TabSheet1->SetCaption(L"Key Tips");
    LabelToobars->SetCaption(GetResString(dxSBAR_TOOLBARS));
    LabelCategories->SetCaption(GetResString(dxSBAR_CATEGORIES));
    LabelCommands->SetCaption(GetResString(dxSBAR_COMMANDS));
    LabelDescription->SetCaption(GetResString(dxSBAR_DESCRIPTION));
    // The rule starts where its header ends.
    const int ruleLeft = LabelDescription->Left() + LabelDescription->Width();
    // The right end stays at the right edge of lbItems. If the header spans 8 to 68 and the list
    // ends at 350, the rule is 350 - 68 = 282 pixels wide.
    Bevel1->SetBounds(ruleLeft, Bevel1->Top(), lbItems->Left() + lbItems->Width() - ruleLeft, Bevel1->Height());
    BClose->SetCaption(GetResString(dxSBAR_CLOSE));
    // Close as wide as its text and 49 pixels, right-aligned in the strip.
    const int width = Canvas()->TextWidth(dxBarRemoveAccelChars(BClose->Caption())) + 49;
    // A text 30 pixels wide gives a button of 79; in a strip of 366 it starts at 366 - 8 - 79 =
    // 279 and ends at 358, where the constructor's 283 + 75 ended too.
    BClose->SetBounds(Panel1->ClientWidth() - 8 - width, BClose->Top(), width, BClose->Height());
    UpdateHelpButton();
    const bool designing = BarManager()->IsDesigning();
    // Reset is offered only at run time, and then only if the manager says it can reset.
    BBarReset->SetVisible(!designing && BarManager()->CanReset());
    tsCommands->SetTabVisible(designing);
    tsGroups->SetTabVisible(designing);
    // Hidden in both modes, unlike the two design pages above.
    TabSheet1->SetTabVisible(false);
    InitOptionsPage();
    InitDesignPages();
    // Chosen once the visible tabs are settled, so the dialog starts on the toolbar list.
    PageControl->SetActivePage(tsToolbars);
}

void TdxBarCustomizationForm::SetDescription(const std::wstring& text) { DescriptionLabel->SetCaption(text); }

// The base class handles the change first, then the design lists follow.
void TdxBarCustomizationForm::ItemsChanged(TObject* sender, TComponent* component, TcxCollectionAction action) {
    TdxBarCustomCustomizationForm::ItemsChanged(sender, component, action);
    DesignItemsChanged();
}

void TdxBarCustomizationForm::RefreshLists() {
    TdxBarCustomCustomizationForm::RefreshLists();
    RefreshDesignLists();
}

void TdxBarCustomizationForm::RefreshList(TListBox* list) {
    TdxBarCustomCustomizationForm::RefreshList(list);
    RefreshDesignList(list);
}

// Here the design part goes first and the base class last, the reverse of the neighbouring
// overrides: the layer added on top is taken off first.
void TdxBarCustomizationForm::RestoreEvents() {
    RestoreDesignEvents();
    TdxBarCustomCustomizationForm::RestoreEvents();
}

void TdxBarCustomizationForm::SelectionChanged(TObject* sender, TComponent* component) {
    TdxBarCustomCustomizationForm::SelectionChanged(sender, component);
    DesignSelectionChanged();
}

void TdxBarCustomizationForm::SetActivePageIndex(int index) { PageControl->SetActivePageIndex(index); }

void TdxBarCustomizationForm::ShowCommandsPage() { PageControl->SetActivePage(tsItems); }

// Reads both settings from the manager on each call, so it can be called again whenever they
// change. The glyph is set even while the button is hidden.
void TdxBarCustomizationForm::UpdateHelpButton() {
    BHelp->SetGlyph(BarManager()->HelpButtonGlyph());
    BHelp->SetVisible(BarManager()->ShowHelpButton());
}
