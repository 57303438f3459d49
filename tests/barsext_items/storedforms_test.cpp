// The bar classes in a stored form, one row per class: every property the
// class publishes is given a value other than a new object's, the form is
// written and read into a fresh empty form, and each property of the read
// object compares equal by name (its stored value: pictures by their bytes,
// references by their targets' names, owned objects by all they store).
// Each row lists its properties itself, so that a property the class
// forgot to declare fails the row. A second table holds values that the
// stored rules leave out of the bytes (defaults, and values outside a
// rule).

#include "platform/controls/actnlist.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/model/dxBarCaptionButtons.h"
#include "ui/bars/manager/model/dxBarComponents.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"
#include "ui/barsext/items/dxBarControlContainer.h"
#include "ui/barsext/items/dxBarDateCombo.h"
#include "ui/barsext/items/dxBarExtCombos.h"
#include "ui/barsext/items/dxBarExtItems.h"
#include "ui/barsext/items/dxBarInPlaceSubItem.h"
#include "ui/barsext/items/dxBarSpinEdit.h"
#include "ui/barsext/items/dxBarStaticItems.h"
#include "ui/barsext/items/dxBarTreeViewCombo.h"
#include "ui/barsext/statusbar/dxStatusBar.h"
#include "ui/foundation/hints/dxScreenTip.h"
#include "ui/foundation/painters/cxLookAndFeels.h"
#include "ui/foundation/painters/cxStyles.h"

#include "storedtext.h"
#include "tests/support/storedform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace storedforms_test {

// A form that stores the components it owns which stand on nothing else
// (the manager, image lists, popup menus) and its controls.
class TRoundTripForm : public TForm {
    AE_CLASS(TRoundTripForm, TForm)
public:
    explicit TRoundTripForm(TComponent* owner) : TForm(owner) {}
    // Passes on a component that the root owns and that either has no parent or has this form as
    // its parent. A bar button whose parent is the manager is skipped, because the manager stores
    // it as its own child; without the parent check it would be written twice.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override {
        for (int i = 0; i < ComponentCount(); ++i) {
            TComponent* component = Components(i);
            if (component->Owner() == root && (!component->HasParent() || component->GetParentComponent() == this))
                proc(component);
        }
    }
};

using testsupport::DefinedValue;
using testsupport::ReadStored;
using testsupport::StoredValue;
using testsupport::WriteStored;

// Whether the stored form holds a property of that name (its name as the
// stream writes it: a length byte, then the characters).
bool HoldsProperty(const std::string& bytes, const std::string& name) {
    // The length byte makes the match start at a whole name. "Images" is looked for as the byte 6
    // and its six letters, so the tail of "ImageOptions.Images" does not count, as a dot stands
    // before it there. In the same way "Max" with the byte 3 does not match "MaxDate", which
    // starts with 7.
    return bytes.find(std::string(1, static_cast<char>(name.size())) + name) != std::string::npos;
}

// Makes a square picture of one colour. Pictures are compared by their bytes, so callers that fill
// several pictures of one object give them different sizes or colours, and a mix-up between two
// properties shows.
void FillBitmap(TBitmap* bitmap, int size, TColor color) {
    bitmap->SetSize(size, size);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect{0, 0, size, size});
}

// The three forms of one round trip: designed is filled and written, read receives the bytes, and
// defaults holds an untouched object of the same class to compare with. Each has its own owner, so
// the same component names can be used on all three.
struct Forms {
    Forms() {
        designed->SetName(L"Designed");
        // The form that is written and the form that is read into start with the same bounds, so
        // that sizes which depend on the form do not differ for that reason.
        designed->SetBounds(0, 0, 500, 400);
        read->SetBounds(0, 0, 500, 400);
    }
    // A destructor body runs before the members are destroyed, so both switches are off by the
    // time the managers go. The form defaults is left out of the loop: its objects are made with
    // set false, and MakeManager then returns before it turns either switch on.
    ~Forms() {
        // The layout store of a manager that has one writes at the form's
        // end: nothing of the test is kept.
        for (TForm* form : {designed.get(), read.get()})
            for (int i = 0; i < form->ComponentCount(); ++i)
                if (auto* manager = dynamic_cast<TdxBarManager*>(form->Components(i))) {
                    manager->SetStoreInRegistry(false);
                    manager->SetStoreInIniFile(false);
                }
    }
    TObjectPtr<TRoundTripForm> designed{TCustomForm::Make<TRoundTripForm>(nullptr)};
    TObjectPtr<TRoundTripForm> read{TCustomForm::Make<TRoundTripForm>(nullptr)};
    TObjectPtr<TRoundTripForm> defaults{TCustomForm::Make<TRoundTripForm>(nullptr)};
};

// The owner takes the component, and the name is what the find functions and stored references
// look it up by. A name may therefore be used once per form; OpenButton and MakeStyle look for an
// existing component first where a second call is possible.
template <class T>
T* Named(TComponent* owner, const wchar_t* name) {
    auto* component = new T(owner);
    component->SetName(name);
    return component;
}

// make runs with true on the designed form and with false on the defaults form. The designed form
// is written and read back, and find then fetches the counterpart of the source. The lists decide
// which checks a property gets, and a property may stand in properties and in texts at once.
struct RoundTripRow {
    const char* what;
    // Makes the object on the form (owned by it, under its names), with
    // every listed property set to a value other than a new object's when
    // set is true; returns the object.
    std::function<TPersistent*(TForm* form, bool set)> make;
    // The object of that name on a form that was read.
    std::function<TPersistent*(TForm* form)> find;
    // The published properties, from the class's description.
    std::vector<const wchar_t*> properties;
    // Properties whose stored text is an identifier or a set: the text.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> texts;
    // Published properties that read back as written although a new
    // object has the same value (the one manager a form may hold).
    std::vector<const wchar_t*> sameAsNew = {};
    // Properties the class declares beyond its published ones.
    std::vector<const wchar_t*> defined = {};
};

// The name is the one MakeManager gives. The result is null when the form has no manager of that
// name, which BarOf and OpenButton check for.
TdxBarManager* ManagerOf(TForm* form) { return dynamic_cast<TdxBarManager*>(form->FindComponent(L"BarManager1")); }

// With set false this returns a manager with nothing but its name. Most other makers ask for that
// plain manager even when they set values themselves, which leaves names such as "Small" free for
// the components they add.
TdxBarManager* MakeManager(TForm* form, bool set) {
    auto* manager = Named<TdxBarManager>(form, L"BarManager1");
    if (!set) return manager;
    // The order of the names matters: lists[0] to lists[4] are assigned below as the disabled,
    // disabled large, hot, normal and large images. Each list has its own name, so a reference
    // that comes back to the wrong list is noticed.
    TCustomImageList* lists[5];
    const wchar_t* listNames[] = {L"Disabled", L"DisabledLarge", L"Hot", L"Small", L"Large"};
    for (int i = 0; i < 5; ++i) lists[i] = Named<TImageList>(form, listNames[i]);
    auto* button = Named<TButton>(form, L"Button1");
    // With the form as its parent the button is passed on by TRoundTripForm::GetChildren, so the
    // popup-menu link's reference to it has a target after reading.
    button->SetParent(form);
    auto* popup = Named<TdxBarPopupMenu>(form, L"Popup1");

    manager->SetAllowCallFromAnotherForm(true);
    manager->SetAllowReset(false);
    manager->SetAlwaysMerge(true);
    manager->SetAlwaysSaveText(true);
    manager->SetAutoAlignBars(true);
    manager->SetAutoHideEmptyBars(true);
    manager->SetScaled(false);
    manager->Font()->SetName(L"Arial");
    manager->Font()->SetSize(13);
    manager->Font()->SetStyle(fsBold);
    FillBitmap(manager->Backgrounds()->Bar(), 4, clRed);
    FillBitmap(manager->Backgrounds()->SubMenu(), 3, clBlue);
    manager->SetButtonArrowWidth(15);
    manager->SetCanCustomize(false);
    // Cleared first, so that the list holds exactly "File" at 0 and "Edit" at 1. The two calls
    // that follow use these indexes, hence the categories have to be added before them.
    manager->Categories()->Clear();
    manager->Categories()->Add(L"File");
    manager->Categories()->Add(L"Edit");
    manager->SetCategoryItemsVisible(1, ivNever);
    manager->SetCategoryVisible(0, false);
    // The manager row also lists AutoDockColor, which this function does not set. The row can pass
    // only if giving the manager its own dock colour changes that flag as well.
    manager->SetDockColor(clRed);
    manager->SetFlatCloseButton(true);
    FillBitmap(manager->HelpButtonGlyph(), 5, clGreen);
    manager->SetHelpContext(77);
    manager->SetHideFloatingBarsWhenInactive(false);
    TdxBarImageOptions* options = manager->ImageOptions();
    options->SetCacheGlyphs(false);
    options->SetImageList(TdxBarImageOptions::ilDisabled, lists[0]);
    options->SetImageList(TdxBarImageOptions::ilDisabledLarge, lists[1]);
    options->SetImageList(TdxBarImageOptions::ilHot, lists[2]);
    options->SetImageList(TdxBarImageOptions::ilImages, lists[3]);
    options->SetImageList(TdxBarImageOptions::ilLarge, lists[4]);
    options->SetImageListBkColor(clLime);
    options->SetLargeIcons(true);
    options->SetMakeDisabledImagesFaded(true);
    options->SetSmoothGlyphs(true);
    options->SetStretchGlyphs(false);
    options->SetUseLargeImagesForLargeIcons(true);
    options->SetUseLeftBottomPixelAsTransparent(false);
    // The path is made up so that it does not meet real settings, as is the registry path further
    // down. Both kinds of storage are turned on below to test the flags, and the destructor of
    // Forms turns them off again before the managers are destroyed.
    manager->SetIniFileName(L"C:\\ae-stored-form-test-nowhere\\bars.ini");
    manager->SetLargeButtonArrowWidth(17);
    manager->LookAndFeel()->SetKind(lfOffice11);
    manager->SetMenuAnimations(maSlide);
    // A style other than the standard one is needed here. Under bmsStandard the options
    // MenusShowRecentItemsFirst and ShowFullMenusAfterDelay are left out of the bytes, as a row of
    // kAbsent checks, and the false values set below would not come back.
    manager->SetStyle(bmsOffice11);
    manager->SetMenusShowRecentItemsFirst(false);
    manager->SetMostRecentItemsPercents(80);
    // A set of docking styles as a bit mask: the bit of dsLeft and the bit of dsBottom. The row
    // expects it to be stored as the text "dsLeft,dsBottom".
    manager->SetNotDocking((1 << dsLeft) | (1 << dsBottom));
    // This becomes the link at index 0. The row for popup-menu links takes it from there instead
    // of adding one of its own.
    TdxBarPopupMenuLink* link = manager->PopupMenuLinks()->Add();
    link->SetControl(button);
    link->SetPopupMenu(popup);
    link->SetProcessChildren(false);
    manager->SetRegistryPath(L"Software\\ae-stored-form-test-nowhere");
    manager->SetShowCloseButton(true);
    manager->SetShowFullMenusAfterDelay(false);
    manager->SetShowHelpButton(true);
    manager->SetShowHint(false);
    manager->SetShowHintForDisabledItems(false);
    manager->SetShowShortCutInHint(true);
    manager->SetStoreInIniFile(true);
    manager->SetStoreInRegistry(true);
    manager->SetSunkenBorder(true);
    manager->SetUseBarHintWindow(false);
    manager->SetUseF10ForMenu(false);
    manager->SetUseFullReset(true);
    manager->SetUseSystemFont(false);
    manager->SetWaitForDockingTime(40);
    return manager;
}

// Takes the first toolbar, so a maker has to add the toolbar under test before any other. The null
// result for a form without manager or toolbars ends up in the test's check of target.
TdxBar* BarOf(TForm* form) {
    TdxBarManager* manager = ManagerOf(form);
    return manager && manager->Bars()->Count() > 0 ? manager->Bars()->Items(0) : nullptr;
}

// A toolbar docked at the bottom in row 2, shown, with links to two
// buttons; two more toolbars fill rows 0 and 1, since a site read from a
// stored form holds no more rows than there are toolbars.
TdxBar* MakeBar(TForm* form, bool set) {
    // The manager gets its full set of values here, unlike in the other toolbar rows, because the
    // bar uses its image list "Small" and its first category. Names that MakeManager already
    // gives, such as "Button1", cannot be used again in this function.
    TdxBarManager* manager = MakeManager(form, set);
    if (!set) return manager->Bars()->AddBar();
    auto* open = Named<TdxBarButton>(form, L"Open");
    auto* cut = Named<TdxBarButton>(form, L"Cut");
    for (TdxBarButton* button : {open, cut}) {
        button->SetParentComponent(manager);
        button->SetCategory(0);
        button->SetCaption(button->Name());
    }
    // The form gets its window handle before a toolbar is docked and shown on it. The other places
    // that dock a toolbar and show it do the same.
    form->HandleNeeded();
    // The bar asks for row 2 while it is still the only toolbar. The toolbars of rows 0 and 1 are
    // added before EndUpdate, so the layout is settled with all three present. Moving them behind
    // EndUpdate would leave the bar alone with a row number that is too high.
    manager->BeginUpdate();
    // Added before the two helper toolbars, because BarOf returns the toolbar at index 0.
    TdxBar* bar = manager->Bars()->AddBar();
    bar->SetAllowClose(false);
    bar->SetAllowCustomizing(false);
    bar->SetAllowQuickCustomizing(false);
    bar->SetAllowReset(false);
    bar->SetBorderStyle(bbsNone);
    bar->SetCaption(L"Tools");
    bar->CaptionButtons()->Add();
    bar->SetColor(clRed);
    bar->SetDockedDockingStyle(dsLeft);
    bar->SetFloatLeft(30);
    bar->SetFloatTop(40);
    bar->SetFloatClientWidth(120);
    bar->SetFloatClientHeight(50);
    bar->Font()->SetName(L"Arial");
    // The font is stored only while this flag is on. Without it the row would lose its Font
    // property, which is the case that the toolbar row of kAbsent covers.
    bar->SetUseOwnFont(true);
    FillBitmap(bar->Glyph(), 6, clYellow);
    bar->SetHidden(true);
    // The list was made by MakeManager a moment ago. It is found by name because that function
    // returns just the manager.
    bar->SetImages(dynamic_cast<TCustomImageList*>(form->FindComponent(L"Small")));
    bar->ItemLinks()->AddItem(open);
    bar->ItemLinks()->AddItem(cut);
    bar->SetKeyTip(L"T");
    bar->SetIsMainMenu(true);
    bar->SetMultiLine(true);
    // Forbids the left side, while the bar itself is docked at the bottom further down. The
    // forbidden side and the side in use are kept apart.
    bar->SetNotDocking(1 << dsLeft);
    bar->SetOldName(L"OldTools");
    bar->SetOneOnRow(true);
    bar->SetRotateWhenVertical(false);
    bar->SetShowMark(false);
    bar->SetSizeGrip(false);
    bar->SetUseRecentItems(false);
    bar->SetUseRestSpace(true);
    bar->SetWholeRow(true);
    FillBitmap(bar->BackgroundBitmap(), 7, clNavy);
    bar->SetAlphaBlendValue(200);
    bar->SetDockingStyle(dsBottom);
    bar->SetRow(2);
    bar->SetVisible(true);
    // Fills rows 0 and 1 at the same side, so that with the bar above in row 2 there are three
    // toolbars for three rows. With fewer toolbars the row number 2 would not survive the read.
    for (int row = 0; row < 2; ++row) {
        TdxBar* other = manager->Bars()->AddBar();
        other->SetDockingStyle(dsBottom);
        other->SetRow(row);
        other->SetVisible(true);
    }
    manager->EndUpdate();
    return bar;
}

// A popup menu with one link to the button "Open".
TdxBarPopupMenu* MakePopupMenu(TForm* form, bool set) {
    // The manager stays plain in both cases, so the image list "Small" can be made here under that
    // name. The menu is never given the manager explicitly: BarManager is in the row's sameAsNew
    // list because a new menu on the form already has the same one.
    TdxBarManager* manager = MakeManager(form, false);
    auto* menu = Named<TdxBarPopupMenu>(form, L"Menu1");
    if (!set) return menu;
    auto* open = Named<TdxBarButton>(form, L"Open");
    open->SetParentComponent(manager);
    open->SetCategory(0);
    FillBitmap(menu->BackgroundBitmap(), 5, clMaroon);
    menu->SetBarSize(20);
    menu->Font()->SetName(L"Arial");
    menu->Font()->SetSize(15);
    menu->SetImages(Named<TImageList>(form, L"Small"));
    menu->ItemLinks()->AddItem(open);
    // One changed option is enough to make the stored value of the owned ItemOptions differ from a
    // new menu's. The separate row for item options goes through its single properties.
    menu->ItemOptions()->SetSize(misLarge);
    menu->SetPopupAlignment(paRight);
    menu->SetUseOwnFont(true);
    menu->SetUseRecentItems(true);
    return menu;
}

// A dock site on the form, aligned left, of the first manager.
TdxBarDockControl* MakeDockSite(TForm* form, bool set) {
    // For the fresh site the manager is made but not assigned, so that BarManager differs between
    // the two. A caller that wants a plain site with a manager, such as the rows of kAbsent, has
    // to assign it itself.
    TdxBarManager* manager = MakeManager(form, false);
    auto* site = Named<TdxBarDockControl>(form, L"Site1");
    site->SetParent(form);
    if (!set) return site;
    // The row lists Height too, although no line here sets it. A new site lies at the top, and the
    // alignment to the left gives it another height than that of a new one.
    site->SetAlign(dalLeft);
    site->SetAllowDocking(false);
    site->SetAllowZeroSizeInDesignTime(true);
    site->SetAnchors(akLeft | akTop);
    site->SetBarManager(manager);
    // Together with the sunken border this also has to change ParentColor, UseOwnColor and
    // UseOwnSunkenBorder. The row lists all three and no line sets them directly, so it checks
    // that the flags follow the values.
    site->SetColor(clTeal);
    site->SetSunkenBorder(true);
    site->SetVisible(false);
    FillBitmap(site->BackgroundBitmap(), 6, clOlive);
    site->SetWidth(40);
    return site;
}

// An item of class T named "Item1" in the manager's category 0 (stored
// as a child of the manager), with set in category 1.
template <class T>
T* MakeItem(TForm* form, bool set) {
    // The manager is plain whatever set says, so a row can freely add components with names that
    // MakeManager would otherwise use. The category is the one item property that changes here,
    // and the rest is left to the row.
    TdxBarManager* manager = MakeManager(form, false);
    auto* item = Named<T>(form, L"Item1");
    item->SetParentComponent(manager);
    item->SetCategory(0);
    if (set) {
        // The category has to exist before the item can move to index 1. The item of the defaults
        // form stays in category 0, which is what makes Category differ in the button row.
        manager->Categories()->Add(L"Edit");
        item->SetCategory(1);
    }
    return item;
}

// Finds the item whatever its class is. MakeItem gives the same name to all of them, so a form
// holds one item made that way.
TPersistent* FindItem(TForm* form) { return form->FindComponent(L"Item1"); }

// References are compared by the name of their target, so the tip needs a name of its own. The
// repository name is fixed as well, which allows one call per form.
TdxScreenTip* MakeScreenTip(TForm* form) {
    auto* tips = Named<TdxScreenTipRepository>(form, L"Tips");
    TdxScreenTip* tip = tips->Items()->AddTip();
    tip->SetName(L"ItemTip");
    return tip;
}

// A style of the form's style repository.
TcxStyle* MakeStyle(TForm* form, const wchar_t* name) {
    // The repository is looked up first, so several styles of a form share one. The style itself
    // is owned by the form and not by the repository. The class passed to NewStyleOwned is
    // TcxStyle, which is what makes the static_cast correct.
    auto* repository = dynamic_cast<TcxStyleRepository*>(form->FindComponent(L"Styles"));
    if (!repository) repository = Named<TcxStyleRepository>(form, L"Styles");
    auto* style = static_cast<TcxStyle*>(repository->NewStyleOwned(TcxStyle::StaticClass(), form));
    style->SetName(name);
    style->SetColor(clYellow);
    return style;
}

// The caption and the hint are there so that the action has something to supply. A row of kAbsent
// checks that a button with this action does not store the two itself.
TAction* MakeAction(TForm* form) {
    auto* action = Named<TAction>(form, L"OpenAction");
    action->SetCaption(L"Open");
    action->SetHint(L"Opens");
    return action;
}

// With set false this is just the item from MakeItem. With true it covers the properties that can
// be combined on one button. The action is left to a row of its own, because it would take over
// the caption and the hint.
TdxBarButton* MakeButton(TForm* form, bool set) {
    auto* button = MakeItem<TdxBarButton>(form, set);
    if (!set) return button;
    auto* menu = Named<TdxBarPopupMenu>(form, L"Menu1");
    button->SetAlign(iaClient);
    button->SetCaption(L"Open");
    button->SetDescription(L"Opens a file");
    button->SetEnabled(false);
    button->SetHelpContext(5);
    button->SetHint(L"Open a file|Opens it");
    button->SetKeyTip(L"O");
    button->SetMergeKind(mkMergeByCaption);
    button->SetMergeOrder(3);
    button->SetStyle(MakeStyle(form, L"Style1"));
    button->SetScreenTip(MakeScreenTip(form));
    button->SetVisible(ivInCustomizing);
    button->SetAllowAllUp(true);
    // A style that is both checked and has a drop-down, so that Down and DropDownMenu can be
    // tested on the same button. The group index is set before the button is pressed.
    button->SetButtonStyle(bsCheckedDropDown);
    button->SetCloseSubMenuOnClick(false);
    button->SetDropDownEnabled(false);
    button->SetGroupIndex(4);
    button->SetDown(true);
    button->SetDropDownMenu(menu);
    FillBitmap(button->Glyph(), 16, clRed);
    button->SetImageIndex(2);
    FillBitmap(button->LargeGlyph(), 32, clBlue);
    button->SetLargeImageIndex(3);
    button->SetLowered(true);
    button->SetPaintStyle(psCaptionGlyph);
    // The value joins a flag bit with the key code of the letter: 0x4000 | 0x4F gives 0x404F.
    button->SetShortCut(0x4000 | 'O');
    button->SetUnclickAfterDoing(false);
    return button;
}

// Gives a link a value other than a new link's in each of its published
// properties.
TdxBarItemLink* SetLinkValues(TdxBarItemLink* link) {
    // UserDefine is not set here although kLinkProperties lists it. The user caption, glyph, paint
    // style and width each have to add their member to it, which kLinkTexts checks as
    // "udCaption,udGlyph,udPaintStyle,udWidth". The link is returned so that callers can use the
    // call in a conditional expression.
    link->SetBeginGroup(true);
    link->SetButtonGroup(bgpStart);
    link->SetDistributed(false);
    link->SetImageIndex(3);
    link->SetMostRecentlyUsed(false);
    link->SetPosition(ipContinuesRow);
    link->SetUserCaption(L"Mine");
    auto glyph = TObjectPtr<TBitmap>(new TBitmap());
    FillBitmap(glyph.get(), 9, clFuchsia);
    link->SetUserGlyph(glyph.get());
    link->SetUserPaintStyle(psCaption);
    link->SetUserWidth(60);
    link->SetViewLayout(ivlGlyphControlCaption);
    // The mask 1 | 4 is 5, with bits 0 and 2 set. kLinkTexts expects it as
    // "ivlLargeIconWithText,ivlSmallIconWithText", so these are the members at positions 0 and 2
    // of the set.
    link->SetViewLevels(1 | 4);
    link->SetVisible(false);
    return link;
}

// Shared by the link rows of a toolbar, a sub-item, a popup menu and a container item, so that a
// link is held to the same list wherever it stands. A property added here needs a value in
// SetLinkValues, or all four rows fail.
const std::vector<const wchar_t*> kLinkProperties{
    L"BeginGroup", L"ButtonGroup", L"Distributed", L"ImageIndex", L"MostRecentlyUsed", L"Position", L"UserCaption",
    L"UserDefine", L"UserGlyph", L"UserPaintStyle", L"UserWidth", L"ViewLayout", L"ViewLevels", L"Visible"};
// The texts expected after SetLinkValues. They pin down the identifiers themselves, where the
// comparison of stored values would also accept a wrong name that is used in both directions.
const std::vector<std::pair<const wchar_t*, const wchar_t*>> kLinkTexts{
    {L"UserDefine", L"udCaption,udGlyph,udPaintStyle,udWidth"},
    {L"ViewLevels", L"ivlLargeIconWithText,ivlSmallIconWithText"},
    {L"Position", L"ipContinuesRow"}};

// The button "Open" of the form's manager, made when the form has none.
TdxBarButton* OpenButton(TForm* form) {
    // An existing button is returned as it is, so a row may call this more than once on a form
    // without making a second component called "Open".
    if (auto* open = dynamic_cast<TdxBarButton*>(form->FindComponent(L"Open"))) return open;
    auto* open = Named<TdxBarButton>(form, L"Open");
    TdxBarManager* manager = ManagerOf(form);
    // Uses the manager that is already there and makes a plain one when the form has none. Making
    // one regardless would put a second component named "BarManager1" on the form.
    open->SetParentComponent(manager ? manager : MakeManager(form, false));
    open->SetCategory(0);
    return open;
}

// The first link of the links, none when there is none.
TPersistent* FirstLink(TdxBarItemLinks* links) { return links && links->Count() > 0 ? links->GetItem(0) : nullptr; }

// A link in the menu of an item of the form's manager (a sub-item or a
// container item), to the button "Open"; with every value set when set is
// true.
template <class Item>
TPersistent* MakeLinkInItem(TForm* form, bool set) {
    // The item is made with false even when the link gets its values, so that only the link
    // differs between the two forms. The fresh form gets a link too, since there has to be one to
    // compare with.
    auto* item = MakeItem<Item>(form, false);
    TdxBarItemLink* link = item->ItemLinks()->AddItem(OpenButton(form));
    return set ? SetLinkValues(link) : link;
}

// The first link of the item of that kind on a form that was read.
template <class Item>
TPersistent* FindLinkInItem(TForm* form) {
    // The cast gives null when the item came back as another class or not at all. That null is
    // passed on and stopped by the test's check of target.
    auto* item = dynamic_cast<Item*>(FindItem(form));
    return item ? FirstLink(item->ItemLinks()) : nullptr;
}

// The sub-item properties that every container item and the toolbars list
// publish (those of a sub-item up to its side bar's painting), with values
// other than a new item's; the detaching bar is the manager's first
// toolbar.
void SetSubItemValues(TCustomdxBarSubItem* item) {
    // Adds the toolbar that index 0 of DetachingBar refers to, so it has to come before that call.
    // The item needs its manager by then, which it has when it comes from MakeItem.
    item->BarManager()->Bars()->AddBar();
    item->SetBarSize(12);
    item->SetDetachable(true);
    item->SetDetachingBar(0);
    FillBitmap(item->Glyph(), 16, clYellow);
    item->SetImageIndex(2);
    FillBitmap(item->LargeGlyph(), 32, clNavy);
    item->SetLargeImageIndex(3);
    item->SetShowCaption(false);
}

// Has to match SetSubItemValues: a name listed here without a value there fails the check against
// a new object. It must also stand above kRows, because objects in one source file are initialised
// from top to bottom and the rows copy this list.
const std::vector<const wchar_t*> kSubItemProperties{L"BarSize", L"Detachable", L"DetachingBar", L"Glyph",
                                                       L"ImageIndex", L"LargeGlyph", L"LargeImageIndex",
                                                       L"ShowCaption"};

// The first list is taken by value, so the insertion changes a copy. The shared constant that a
// row passes in stays as it is for the rows that follow.
std::vector<const wchar_t*> Joined(std::vector<const wchar_t*> first, const std::vector<const wchar_t*>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The table serves the round trip and the tests with damaged bytes further down. The text in what
// is also a key: AValueOfAnotherKindRaises looks rows up by it, so renaming a row means changing
// it there too. Fields left out at the end of a row take the defaults of RoundTripRow.
const RoundTripRow kRows[] = {
    // A docked bar takes the place and row its dock site gives it: the
    // stored place of a floating hidden one.
    {"hidden toolbar",
     [](TForm* form, bool set) -> TPersistent* {
         // The toolbar is never shown or docked here, so that no dock site replaces these numbers.
         // The full toolbar row leaves DockedLeft and DockedTop out for that reason.
         TdxBar* bar = MakeManager(form, false)->Bars()->AddBar();
         if (set) {
             bar->SetDockedLeft(12);
             bar->SetDockedTop(7);
             bar->SetRow(3);
         }
         return bar;
     },
     [](TForm* form) -> TPersistent* { return BarOf(form); }, {L"DockedLeft", L"DockedTop", L"Row"}, {}},
    {"toolbar", [](TForm* form, bool set) -> TPersistent* { return MakeBar(form, set); },
     [](TForm* form) -> TPersistent* { return BarOf(form); },
     {L"AllowClose", L"AllowCustomizing", L"AllowQuickCustomizing", L"AllowReset", L"BorderStyle", L"Caption",
      L"CaptionButtons", L"Color", L"DockedDockingStyle", L"DockingStyle",
      L"FloatLeft", L"FloatTop", L"FloatClientWidth", L"FloatClientHeight", L"Font", L"Glyph", L"Hidden", L"Images",
      L"IsMainMenu", L"ItemLinks", L"KeyTip", L"MultiLine", L"NotDocking", L"OldName", L"OneOnRow", L"RotateWhenVertical", L"Row",
      L"ShowMark", L"SizeGrip", L"UseOwnFont", L"UseRecentItems", L"UseRestSpace", L"Visible", L"WholeRow",
      L"BackgroundBitmap", L"AlphaBlendValue"},
     {{L"BorderStyle", L"bbsNone"}, {L"DockingStyle", L"dsBottom"}, {L"NotDocking", L"dsLeft"}}},
    {"manager", [](TForm* form, bool set) -> TPersistent* { return MakeManager(form, set); },
     [](TForm* form) -> TPersistent* { return ManagerOf(form); },
     {L"AllowCallFromAnotherForm", L"AllowReset", L"AlwaysMerge", L"AlwaysSaveText", L"AutoAlignBars",
      L"AutoDockColor", L"AutoHideEmptyBars", L"Scaled", L"Font", L"Backgrounds", L"ButtonArrowWidth",
      L"CanCustomize", L"Categories", L"DockColor", L"FlatCloseButton", L"HelpButtonGlyph", L"HelpContext",
      L"HideFloatingBarsWhenInactive", L"ImageOptions", L"IniFileName", L"LargeButtonArrowWidth", L"LookAndFeel",
      L"MenuAnimations", L"MenusShowRecentItemsFirst", L"MostRecentItemsPercents", L"NotDocking",
      L"PopupMenuLinks", L"RegistryPath", L"ShowCloseButton", L"ShowFullMenusAfterDelay", L"ShowHelpButton",
      L"ShowHint", L"ShowHintForDisabledItems", L"ShowShortCutInHint", L"StoreInIniFile", L"StoreInRegistry",
      L"Style", L"SunkenBorder", L"UseBarHintWindow", L"UseF10ForMenu", L"UseFullReset", L"UseSystemFont",
      L"WaitForDockingTime"},
     {{L"Style", L"bmsOffice11"}, {L"MenuAnimations", L"maSlide"}, {L"NotDocking", L"dsLeft,dsBottom"}}},
    {"toolbar caption button",
     [](TForm* form, bool set) -> TPersistent* {
         // The fresh bar gets a caption button as well. Otherwise there would be no object whose
         // values the test could compare with.
         TdxBar* bar = MakeManager(form, false)->Bars()->AddBar();
         TdxBarCaptionButton* button = bar->CaptionButtons()->Add();
         if (set) {
             button->SetEnabled(false);
             FillBitmap(button->Glyph(), 8, clPurple);
             button->SetHint(L"Pin");
             button->SetKeyTip(L"P");
             auto* tips = Named<TdxScreenTipRepository>(form, L"Tips");
             TdxScreenTip* tip = tips->Items()->AddTip();
             tip->SetName(L"PinTip");
             button->SetScreenTip(tip);
         }
         return button;
     },
     [](TForm* form) -> TPersistent* {
         TdxBar* bar = BarOf(form);
         return bar && bar->CaptionButtons()->Count() > 0 ? bar->CaptionButtons()->Items(0) : nullptr;
     },
     {L"Enabled", L"Glyph", L"Hint", L"KeyTip", L"ScreenTip"},
     {}},
    {"manager image options",
     [](TForm* form, bool set) -> TPersistent* { return MakeManager(form, set)->ImageOptions(); },
     [](TForm* form) -> TPersistent* { return ManagerOf(form)->ImageOptions(); },
     {L"CacheGlyphs", L"DisabledImages", L"DisabledLargeImages", L"HotImages", L"ImageListBkColor", L"Images",
      L"LargeImages", L"LargeIcons", L"MakeDisabledImagesFaded", L"SmoothGlyphs", L"StretchGlyphs",
      L"UseLargeImagesForLargeIcons", L"UseLeftBottomPixelAsTransparent"},
     {}},
    {"manager backgrounds",
     [](TForm* form, bool set) -> TPersistent* { return MakeManager(form, set)->Backgrounds(); },
     [](TForm* form) -> TPersistent* { return ManagerOf(form)->Backgrounds(); }, {L"Bar", L"SubMenu"}, {}},
    {"popup-menu link",
     [](TForm* form, bool set) -> TPersistent* {
         // With set true the manager already holds the link that MakeManager added, complete with
         // control, menu and flag, so it is taken from index 0. A plain manager has no links, and
         // one is added for the comparison.
         TdxBarManager* manager = MakeManager(form, set);
         if (!set) return manager->PopupMenuLinks()->Add();
         return manager->PopupMenuLinks()->Items(0);
     },
     [](TForm* form) -> TPersistent* {
         TdxBarPopupMenuLinks* links = ManagerOf(form)->PopupMenuLinks();
         return links->Count() > 0 ? links->Items(0) : nullptr;
     },
     {L"Control", L"PopupMenu", L"ProcessChildren"},
     {}},
    {"popup menu", [](TForm* form, bool set) -> TPersistent* { return MakePopupMenu(form, set); },
     [](TForm* form) -> TPersistent* { return form->FindComponent(L"Menu1"); },
     {L"BackgroundBitmap", L"BarSize", L"Font", L"Images", L"ItemLinks", L"ItemOptions", L"PopupAlignment",
      L"UseOwnFont", L"UseRecentItems"},
     {{L"PopupAlignment", L"paRight"}},
     {L"BarManager"}},
    {"item options",
     [](TForm* form, bool set) -> TPersistent* {
         // AssignedValues is not set directly. Giving each of the three options a value has to
         // record it there, and the row expects "ioShowDescriptions,ioShowShortCuts,ioSize".
         TdxBarItemOptions* options = MakePopupMenu(form, false)->ItemOptions();
         if (set) {
             options->SetShowDescriptions(true);
             options->SetShowShortCuts(false);
             options->SetSize(misLarge);
         }
         return options;
     },
     [](TForm* form) -> TPersistent* {
         auto* menu = dynamic_cast<TdxBarPopupMenu*>(form->FindComponent(L"Menu1"));
         return menu ? menu->ItemOptions() : nullptr;
     },
     {L"AssignedValues", L"ShowDescriptions", L"ShowShortCuts", L"Size"},
     {{L"AssignedValues", L"ioShowDescriptions,ioShowShortCuts,ioSize"}, {L"Size", L"misLarge"}}},
    {"placed dock site", [](TForm* form, bool set) -> TPersistent* { return MakeDockSite(form, set); },
     [](TForm* form) -> TPersistent* { return form->FindComponent(L"Site1"); },
     {L"Align", L"AllowDocking", L"AllowZeroSizeInDesignTime", L"Anchors", L"BarManager", L"Color",
      L"ParentColor", L"SunkenBorder", L"UseOwnColor", L"UseOwnSunkenBorder", L"Visible", L"BackgroundBitmap",
      L"Width", L"Height"},
     {{L"Align", L"dalLeft"}, {L"Anchors", L"akLeft,akTop"}}},
    {"button", [](TForm* form, bool set) -> TPersistent* { return MakeButton(form, set); }, FindItem,
     {L"Align", L"Caption", L"Category", L"Description", L"Enabled", L"HelpContext", L"Hint", L"KeyTip",
      L"MergeKind", L"MergeOrder", L"Style", L"ScreenTip", L"Visible", L"AllowAllUp", L"ButtonStyle",
      L"CloseSubMenuOnClick", L"DropDownEnabled", L"GroupIndex", L"Down", L"DropDownMenu", L"Glyph",
      L"ImageIndex", L"LargeGlyph", L"LargeImageIndex", L"Lowered", L"PaintStyle", L"ShortCut",
      L"UnclickAfterDoing"},
     {{L"ButtonStyle", L"bsCheckedDropDown"}, {L"Visible", L"ivInCustomizing"}}},
    {"button with an action",
     [](TForm* form, bool set) -> TPersistent* {
         // Kept apart from the full button row, since a caption and a hint that the action
         // supplies are not stored with the button and could not be checked there.
         auto* button = MakeItem<TdxBarButton>(form, set);
         if (set) button->SetAction(MakeAction(form));
         return button;
     },
     FindItem, {L"Action"}, {}},
    {"separator",
     [](TForm* form, bool set) -> TPersistent* {
         auto* separator = MakeItem<TdxBarSeparator>(form, set);
         if (set) separator->SetShowCaption(false);
         return separator;
     },
     FindItem, {L"ShowCaption"}, {}},
    {"large button",
     [](TForm* form, bool set) -> TPersistent* {
         auto* button = MakeItem<TdxBarLargeButton>(form, set);
         if (set) {
             button->SetAutoGrayScale(false);
             button->SetGlyphLayout(glRight);
             button->SetHeight(40);
             FillBitmap(button->HotGlyph(), 32, clGreen);
             button->SetHotImageIndex(2);
             button->SetShowCaption(false);
             button->SetWidth(50);
             button->SetSyncImageIndex(false);
             button->SetLargeImageIndex(4);
         }
         return button;
     },
     FindItem,
     {L"AutoGrayScale", L"GlyphLayout", L"Height", L"HotGlyph", L"HotImageIndex", L"ShowCaption", L"Width",
      L"SyncImageIndex", L"LargeImageIndex"},
     {{L"GlyphLayout", L"glRight"}}},
    {"edit",
     [](TForm* form, bool set) -> TPersistent* {
         auto* edit = MakeItem<TdxBarEdit>(form, set);
         if (set) {
             FillBitmap(edit->Glyph(), 16, clAqua);
             edit->SetImageIndex(1);
             edit->SetShowCaption(true);
             edit->SetWidth(140);
             edit->SetMaxLength(12);
             edit->SetReadOnly(true);
             // A reference to a style component of the form. It is compared by the name
             // "EditStyle", so a link that is lost while reading shows up as a different value.
             edit->SetStyleEdit(MakeStyle(form, L"EditStyle"));
             edit->SetText(L"typed");
         }
         return edit;
     },
     FindItem,
     {L"Glyph", L"ImageIndex", L"ShowCaption", L"Width", L"MaxLength", L"ReadOnly", L"StyleEdit", L"Text"}, {}},
    // The menu's link names a button read after the sub-item.
    {"sub-item",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarSubItem>(form, set);
         if (set) {
             TdxBarManager* manager = item->BarManager();
             // The toolbar for index 0 of DetachingBar, as in SetSubItemValues. This row sets the
             // shared properties itself and adds the ones that belong to a plain sub-item.
             manager->Bars()->AddBar();
             auto* open = Named<TdxBarButton>(form, L"Open");
             open->SetParentComponent(manager);
             open->SetCategory(0);
             item->SetBarSize(12);
             item->SetDetachable(true);
             item->SetDetachingBar(0);
             FillBitmap(item->Glyph(), 16, clYellow);
             item->SetImageIndex(2);
             FillBitmap(item->LargeGlyph(), 32, clNavy);
             item->SetLargeImageIndex(3);
             item->SetShowCaption(false);
             item->SetAllowCustomizing(false);
             item->SetImages(Named<TImageList>(form, L"Small"));
             item->ItemLinks()->AddItem(open);
             item->ItemOptions()->SetShowDescriptions(true);
         }
         return item;
     },
     FindItem,
     {L"BarSize", L"Detachable", L"DetachingBar", L"Glyph", L"ImageIndex", L"LargeGlyph", L"LargeImageIndex",
      L"ShowCaption", L"AllowCustomizing", L"Images", L"ItemLinks", L"ItemOptions"},
     {}},
    {"list item",
     [](TForm* form, bool set) -> TPersistent* {
         // The index is set after the strings it points into. The dash counts as an entry: "First"
         // is 0, "-" is 1 and "Second" is 2, so ItemIndex 2 stands for "Second".
         auto* item = MakeItem<TdxBarListItem>(form, set);
         if (set) {
             item->Items()->Add(L"First");
             item->Items()->Add(L"-");
             item->Items()->Add(L"Second");
             item->SetItemIndex(2);
             item->SetShowCheck(true);
             item->SetShowNumbers(false);
             SetSubItemValues(item);
         }
         return item;
     },
     FindItem, Joined(kSubItemProperties, {L"ItemIndex", L"Items", L"ShowCheck", L"ShowNumbers"}), {}},
    {"recent-files list",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarMRUListItem>(form, set);
         if (set) {
             item->Items()->Add(L"C:\\a.wav");
             item->Items()->Add(L"C:\\b.wav");
             // The limit of 4 leaves room for both entries, so none is dropped and index 1 still
             // means the second file.
             item->SetMaxItemCount(4);
             item->SetRemoveItemOnClick(true);
             item->SetItemIndex(1);
             item->SetShowCheck(true);
             item->SetShowNumbers(false);
         }
         return item;
     },
     FindItem, {L"Items", L"MaxItemCount", L"RemoveItemOnClick", L"ItemIndex", L"ShowCheck", L"ShowNumbers"}, {}},
    {"toolbars list",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarToolbarsListItem>(form, set);
         if (set) SetSubItemValues(item);
         return item;
     },
     FindItem, kSubItemProperties, {}},
    {"container item",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarContainerItem>(form, set);
         if (set) {
             SetSubItemValues(item);
             // The link goes to the shared button "Open", so ItemLinks differs from the empty list
             // of a new item.
             item->ItemLinks()->AddItem(OpenButton(form));
         }
         return item;
     },
     FindItem, Joined(kSubItemProperties, {L"ItemLinks"}), {}},
    // Expanded while loading only stores the flag.
    {"in-place sub-item",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarInPlaceSubItem>(form, set);
         if (set) {
             SetSubItemValues(item);
             item->ItemLinks()->AddItem(OpenButton(form));
             item->SetExpanded(true);
             item->SetKeepBeginGroupWhileExpanded(true);
         }
         return item;
     },
     FindItem, Joined(kSubItemProperties, {L"ItemLinks", L"Expanded", L"KeepBeginGroupWhileExpanded"}), {}},
    // The hosted control is a button of the form.
    {"control container",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarControlContainerItem>(form, set);
         if (set) {
             // The hosted button needs the form as its parent to be stored with it. After reading,
             // the item's Control is compared by the name of this button.
             auto* hosted = Named<TButton>(form, L"Hosted");
             hosted->SetParent(form);
             item->SetControl(hosted);
         }
         return item;
     },
     FindItem, {L"Control"}, {}},
    {"group",
     [](TForm* form, bool set) -> TPersistent* {
         // A group comes from the manager and not from MakeItem, so it is named here for the find
         // function. Its member list is declared outside the published properties, which is why
         // Items stands in the defined list, and the fresh group leaves that list empty.
         TdxBarManager* manager = MakeManager(form, false);
         TdxBarGroup* group = manager->AddGroup();
         group->SetName(L"Group1");
         if (set) {
             auto* cut = Named<TdxBarButton>(form, L"Cut");
             cut->SetParentComponent(manager);
             cut->SetCategory(0);
             group->Add(OpenButton(form));
             group->Add(cut);
             group->SetEnabled(false);
             group->SetVisible(ivNever);
         }
         return group;
     },
     [](TForm* form) -> TPersistent* { return form->FindComponent(L"Group1"); }, {L"Enabled", L"Visible"},
     {{L"Visible", L"ivNever"}}, {}, {L"Items"}},
    {"static",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarStatic>(form, set);
         if (set) {
             item->SetAlignment(taRightJustify);
             item->SetAllowClick(true);
             item->SetBorderStyle(sbsEtched);
             FillBitmap(item->Glyph(), 16, clLime);
             item->SetHeight(30);
             item->SetImageIndex(2);
             item->SetLeftIndent(4);
             item->SetRightIndent(5);
             item->SetShowCaption(false);
             item->SetWidth(80);
         }
         return item;
     },
     FindItem,
     {L"Alignment", L"AllowClick", L"BorderStyle", L"Glyph", L"Height", L"ImageIndex", L"LeftIndent",
      L"RightIndent", L"ShowCaption", L"Width"},
     {{L"Alignment", L"taRightJustify"}, {L"BorderStyle", L"sbsEtched"}}},
    // A range wholly above the default one, read maximum first.
    {"progress item",
     [](TForm* form, bool set) -> TPersistent* {
         // Max is raised before Min, so the range is valid after each call: up to 500 first, then
         // from 200. Position 270 is set last and lies inside it. Setting Min to 200 first would
         // put it above the default maximum.
         auto* item = MakeItem<TdxBarProgressItem>(form, set);
         if (set) {
             item->SetBorderStyle(sbsRaised);
             item->SetColor(clRed);
             item->SetMax(500);
             item->SetMin(200);
             item->SetPosition(270);
             item->SetSmooth(true);
             item->SetStep(5);
         }
         return item;
     },
     FindItem, {L"BorderStyle", L"Color", L"Max", L"Min", L"Position", L"Smooth", L"Step"},
     {{L"BorderStyle", L"sbsRaised"}}},
    {"spin edit",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarSpinEdit>(form, set);
         if (set) {
             // The type is changed first, because the fractions that follow, 0.5, 50.5 and 12.25,
             // need a floating-point value. The value is set after the limits of -3 and 50.5 and
             // lies between them. Text is listed as well and has to follow from the value.
             item->SetValueType(svtFloat);
             item->SetIncrement(0.5);
             item->SetMaxValue(50.5);
             item->SetMinValue(-3);
             item->SetPrefix(L" %");
             item->SetPrefixPlace(ppStart);
             item->SetValue(12.25);
         }
         return item;
     },
     FindItem,
     {L"ValueType", L"Increment", L"MaxValue", L"MinValue", L"Prefix", L"PrefixPlace", L"Value", L"Text"},
     {{L"ValueType", L"svtFloat"}, {L"PrefixPlace", L"ppStart"}}},
    // A date of its own within limits, read maximum first.
    {"date combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarDateCombo>(form, set);
         if (set) {
             // The limits are set before the date, and 44500 lies between 44000 and 45000. No line
             // sets DateOnStart: setting a date has to turn it into bdsCustom, which the row
             // expects as its text.
             item->SetMaxDate(45000);
             item->SetMinDate(44000);
             item->SetShowDayText(false);
             item->SetShowTodayButton(false);
             item->SetShowClearButton(false);
             item->SetDate(44500);
         }
         return item;
     },
     FindItem,
     {L"DateOnStart", L"MaxDate", L"MinDate", L"ShowDayText", L"ShowTodayButton", L"ShowClearButton", L"Text"},
     {{L"DateOnStart", L"bdsCustom"}}},
    {"colour combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarColorCombo>(form, set);
         if (set) {
             item->SetShowAutoColor(true);
             item->SetAutoColor(clRed);
             item->SetAutoColorText(L"Mine");
             item->SetCustomColorText(L"Other");
             item->SetShowCustomColorButton(true);
             // An explicit count. Left alone, the count follows the automatic entry that was
             // switched on above and is then not stored, as a row of kAbsent checks.
             item->SetDropDownCount(9);
             item->SetShowEditor(true);
             // The row also lists Text, which is not set here. It has to change together with the
             // colour.
             item->SetColor(clNavy);
         }
         return item;
     },
     FindItem,
     {L"AutoColor", L"AutoColorText", L"Color", L"CustomColorText", L"ShowAutoColor", L"ShowCustomColorButton",
      L"DropDownCount", L"ShowEditor", L"Text"},
     {}},
    {"font-name combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* item = MakeItem<TdxBarFontNameCombo>(form, set);
         if (set) {
             item->SetDropDownCount(5);
             item->SetShowEditor(true);
             item->SetWidth(200);
         }
         return item;
     },
     FindItem, {L"DropDownCount", L"ShowEditor", L"Width"}, {}},
    {"combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* combo = MakeItem<TdxBarCombo>(form, set);
         if (set) {
             combo->SetDropDownCount(5);
             combo->SetDropDownWidth(90);
             combo->SetItemHeight(18);
             combo->Items()->Add(L"beta");
             combo->Items()->Add(L"alpha");
             // Sorting turns the list into "alpha", "beta". The index is set afterwards, so 1
             // means "beta"; set before the sorting it would have been chosen in a different
             // order.
             combo->SetSorted(true);
             combo->SetItemIndex(1);
         }
         return combo;
     },
     FindItem, {L"DropDownCount", L"DropDownWidth", L"ItemHeight", L"Items", L"Sorted", L"ItemIndex"}, {}},
    {"image combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* combo = MakeItem<TdxBarImageCombo>(form, set);
         if (set) {
             combo->SetImages(Named<TImageList>(form, L"Small"));
             combo->Items()->Add(L"red");
             combo->Items()->Add(L"green");
             // The first argument is the entry and the second its picture, so "green" gets picture
             // 4. These numbers are declared outside the published properties, hence ImageIndexes
             // in the defined list.
             combo->SetImageIndex(1, 4);
             combo->SetItemIndex(1);
             combo->SetShowText(false);
         }
         return combo;
     },
     FindItem, {L"Images", L"Items", L"ItemIndex", L"ShowText"}, {}, {}, {L"ImageIndexes"}},
    // The tree-view combo with the tree's image lists and its nodes (their
    // shape, texts and pictures).
    {"tree-view combo",
     [](TForm* form, bool set) -> TPersistent* {
         auto* combo = MakeItem<TdxBarTreeViewCombo>(form, set);
         if (set) {
             combo->SetImages(Named<TImageList>(form, L"Small"));
             combo->SetStateImages(Named<TImageList>(form, L"States"));
             // The tree has two roots and goes three levels down: alpha with alpha1 and alpha2,
             // deep below alpha2, and beta. Pictures are set on two different nodes, so an index
             // that comes back on the wrong node is noticed. The nodes are added in alphabetical
             // order, which means that the text sorting switched on below does not move them.
             TTreeNodes* nodes = combo->Items();
             TTreeNode* alpha = nodes->Add(nullptr, L"alpha");
             nodes->AddChild(alpha, L"alpha1")->SetImageIndex(2);
             TTreeNode* deep = nodes->AddChild(nodes->AddChild(alpha, L"alpha2"), L"deep");
             deep->SetSelectedIndex(3);
             deep->SetStateIndex(1);
             nodes->Add(nullptr, L"beta");
             combo->SetAllowResizing(false);
             combo->SetChooseByDblClick(false);
             combo->SetDropDownHeight(250);
             combo->SetDropDownWidth(180);
             combo->SetFullExpand(true);
             combo->SetIndent(25);
             combo->SetShowButtons(false);
             combo->SetShowImageInEdit(false);
             combo->SetShowLines(false);
             combo->SetShowRoot(false);
             combo->SetSortType(stText);
         }
         return combo;
     },
     FindItem,
     {L"Images", L"Items", L"StateImages", L"AllowResizing", L"ChooseByDblClick", L"DropDownHeight",
      L"DropDownWidth", L"FullExpand", L"Indent", L"ShowButtons", L"ShowImageInEdit", L"ShowLines", L"ShowRoot",
      L"SortType"},
     {{L"SortType", L"stText"}}},
    // The status bar's own properties and the control properties it
    // publishes, with values of its own where a control can follow its
    // parent.
    {"status bar",
     [](TForm* form, bool set) -> TPersistent* {
         auto* bar = Named<TdxStatusBar>(form, L"StatusBar1");
         // The parent is set before the values, for the fresh bar too. The row compares flags such
         // as ParentShowHint, and these describe how a control relates to its parent.
         bar->SetParent(form);
         if (set) {
             bar->SetImages(Named<TImageList>(form, L"Small"));
             bar->Panels()->Add()->SetText(L"Ready");
             bar->SetPaintStyle(stpsUseLookAndFeel);
             bar->SimplePanelStyle()->SetText(L"Simple");
             bar->SetSizeGrip(false);
             bar->LookAndFeel()->SetKind(lfOffice11);
             bar->SetBorderWidth(2);
             bar->SetAutoSize(true);
             bar->SetAnchors(akLeft | akRight);
             // Setting a reading order, and further down a hint flag, has to stop the bar from
             // following its parent. ParentBiDiMode and ParentShowHint are listed in the row for
             // this and are not set by any line here.
             bar->SetBiDiMode(bdRightToLeft);
             bar->SetColor(clAqua);
             bar->Constraints()->SetMinHeight(18);
             bar->Constraints()->SetMaxWidth(900);
             bar->SetDragCursor(crHandPoint);
             bar->SetDragMode(dmAutomatic);
             bar->SetEnabled(false);
             bar->Font()->SetName(L"Arial");
             bar->Font()->SetStyle(fsItalic);
             bar->SetPopupMenu(Named<TPopupMenu>(form, L"Menu1"));
             bar->SetShowHint(true);
             bar->SetVisible(false);
         }
         return bar;
     },
     [](TForm* form) -> TPersistent* { return form->FindComponent(L"StatusBar1"); },
     {L"Images", L"Panels", L"PaintStyle", L"SimplePanelStyle", L"SizeGrip", L"LookAndFeel", L"BorderWidth",
      L"AutoSize", L"Anchors", L"BiDiMode", L"Color", L"Constraints", L"DragCursor", L"DragMode", L"Enabled", L"Font",
      L"ParentBiDiMode", L"ParentShowHint", L"PopupMenu", L"ShowHint", L"Visible"},
     {{L"PaintStyle", L"stpsUseLookAndFeel"},
      {L"Anchors", L"akLeft,akRight"},
      {L"BiDiMode", L"bdRightToLeft"},
      {L"DragMode", L"dmAutomatic"}}},
    // A status bar that takes its parent's font (its own is the default).
    {"status bar with its parent's font",
     [](TForm* form, bool set) -> TPersistent* {
         auto* bar = Named<TdxStatusBar>(form, L"StatusBar1");
         bar->SetParent(form);
         if (set) bar->SetParentFont(true);
         return bar;
     },
     [](TForm* form) -> TPersistent* { return form->FindComponent(L"StatusBar1"); }, {L"ParentFont"}, {}},
    // A link on a toolbar, to a button of the manager.
    {"toolbar item link",
     [](TForm* form, bool set) -> TPersistent* {
         // Both forms get a toolbar with one link to "Open", and the values are added on the
         // designed form alone. So the comparison is between two links and not between a link and
         // nothing.
         TdxBarItemLink* link = MakeManager(form, false)->Bars()->AddBar()->ItemLinks()->AddItem(OpenButton(form));
         return set ? SetLinkValues(link) : link;
     },
     [](TForm* form) -> TPersistent* {
         TdxBar* bar = BarOf(form);
         return bar ? FirstLink(bar->ItemLinks()) : nullptr;
     },
     kLinkProperties, kLinkTexts},
    {"sub-item link", MakeLinkInItem<TdxBarSubItem>, FindLinkInItem<TdxBarSubItem>, kLinkProperties, kLinkTexts},
    {"popup menu item link",
     [](TForm* form, bool set) -> TPersistent* {
         // The menu is made with false because the full one already has a link, and FirstLink
         // would then find that one instead of the link added here.
         TdxBarPopupMenu* menu = MakePopupMenu(form, false);
         TdxBarItemLink* link = menu->ItemLinks()->AddItem(OpenButton(form));
         return set ? SetLinkValues(link) : link;
     },
     [](TForm* form) -> TPersistent* {
         auto* menu = dynamic_cast<TdxBarPopupMenu*>(form->FindComponent(L"Menu1"));
         return menu ? FirstLink(menu->ItemLinks()) : nullptr;
     },
     kLinkProperties, kLinkTexts},
    {"container item link", MakeLinkInItem<TdxBarContainerItem>, FindLinkInItem<TdxBarContainerItem>,
     kLinkProperties, kLinkTexts},
    // A toolbar docked in a placed site names it.
    {"toolbar on a placed dock site",
     [](TForm* form, bool set) -> TPersistent* {
         TdxBarManager* manager = MakeManager(form, false);
         TdxBar* bar = manager->Bars()->AddBar();
         if (!set) return bar;
         auto* site = Named<TdxBarDockControl>(form, L"Site1");
         site->SetParent(form);
         // The site gets its manager before the toolbar is docked in it. The fresh toolbar was
         // returned earlier without a site, so both references differ from a new toolbar's.
         site->SetBarManager(manager);
         form->HandleNeeded();
         bar->SetDockControl(site);
         bar->SetDockedDockControl(site);
         bar->SetVisible(true);
         return bar;
     },
     [](TForm* form) -> TPersistent* { return BarOf(form); }, {L"DockControl", L"DockedDockControl"}, {}},
};

class StoredForms : public ::testing::Test {
protected:
    // The reader makes components from the class names in the bytes, which works for registered
    // classes. A row that puts a new component class on its form needs the class in this list, or
    // its form cannot be read.
    void SetUp() override {
        Application->Initialize();
        RegisterClasses({TRoundTripForm::StaticClass(), TdxBarManager::StaticClass(), TImageList::StaticClass(),
                         TButton::StaticClass(), TdxBarPopupMenu::StaticClass(), TdxBarButton::StaticClass(),
                         TdxBarDockControl::StaticClass(), TdxBarLargeButton::StaticClass(),
                         TdxBarEdit::StaticClass(), TcxStyle::StaticClass(), TcxStyleRepository::StaticClass(), TAction::StaticClass(),
                         TdxBarSubItem::StaticClass(), TdxBarListItem::StaticClass(),
                         TdxBarContainerItem::StaticClass(), TdxBarCombo::StaticClass(),
                         TdxBarImageCombo::StaticClass(), TdxStatusBar::StaticClass(),
                         TdxBarMRUListItem::StaticClass(), TdxBarToolbarsListItem::StaticClass(),
                         TdxScreenTipRepository::StaticClass(), TdxScreenTip::StaticClass(),
                         TPopupMenu::StaticClass(), TdxBarTreeViewCombo::StaticClass(),
                         TdxBarInPlaceSubItem::StaticClass(), TdxBarControlContainerItem::StaticClass(),
                         TdxBarGroup::StaticClass(), TdxBarStatic::StaticClass(),
                         TdxBarProgressItem::StaticClass(), TdxBarSpinEdit::StaticClass(),
                         TdxBarDateCombo::StaticClass(), TdxBarColorCombo::StaticClass(),
                         TdxBarFontNameCombo::StaticClass(), TdxBarSeparator::StaticClass()});
    }
};

// For each row this writes the designed form, reads the bytes into an empty form and compares
// source and target by property name. The defaults form supplies the third value, which shows that
// the test really changed the property.
TEST_F(StoredForms, EveryPublishedPropertyReadsBackIntoAFreshForm) {
    for (const RoundTripRow& row : kRows) {
        SCOPED_TRACE(row.what);
        // New forms for each row, so that fixed names such as "Item1" and "BarManager1" can be
        // used again and a row does not see the components of the one before.
        Forms f;
        TPersistent* source = nullptr;
        TPersistent* fresh = nullptr;
        TPersistent* target = nullptr;
        // An exception while making, writing or reading is reported with its message, and the loop
        // goes on with the next row. One broken class therefore does not hide the results of the
        // others.
        try {
            source = row.make(f.designed.get(), true);
            fresh = row.make(f.defaults.get(), false);
            const std::string bytes = WriteStored(f.designed.get());
            ReadStored(bytes, f.read.get());
            target = row.find(f.read.get());
        } catch (const Exception& e) {
            ADD_FAILURE() << UTF8Encode(e.Message());
            continue;
        }
        // A fatal check: when find returns null the whole test ends at this row, because the
        // comparisons below would read through the pointer.
        ASSERT_NE(target, nullptr);
        for (const wchar_t* property : row.properties) {
            SCOPED_TRACE(UTF8Encode(property));
            const std::string value = StoredValue(source, property);
            // Guards the comparison that follows. If the written value were the same as a new
            // object's, a property that is never stored would still compare equal after reading.
            EXPECT_NE(value, StoredValue(fresh, property)) << "the test gives it a value of its own";
            EXPECT_EQ(StoredValue(target, property), value);
        }
        // The same two checks for data that a class declares by itself, such as the member list of
        // a group. It is fetched with DefinedValue because it is not found among the published
        // properties.
        for (const wchar_t* property : row.defined) {
            SCOPED_TRACE(UTF8Encode(property));
            const std::string value = DefinedValue(source, property);
            EXPECT_NE(value, DefinedValue(fresh, property)) << "the test gives it a value of its own";
            EXPECT_EQ(DefinedValue(target, property), value);
        }
        // There is no comparison with the fresh object here, since these values are equal by
        // nature. The popup menu uses it for BarManager.
        for (const wchar_t* property : row.sameAsNew) {
            SCOPED_TRACE(UTF8Encode(property));
            EXPECT_EQ(StoredValue(target, property), StoredValue(source, property));
        }
        // Checks the identifier on both sides. Comparing source and target alone would not notice
        // a name that is wrong in the type itself.
        for (const auto& [property, text] : row.texts) {
            EXPECT_EQ(StoredText(source, property), text);
            EXPECT_EQ(StoredText(target, property), text);
        }
    }
}

// ---------------------------------------------------------------------------
// Stored forms that are cut short or hold what their classes do not take
// ---------------------------------------------------------------------------

// Reads bytes into a fresh form: true when the reader raised, and then no
// component of the form is left loading.
constexpr auto ReadRaises = testsupport::ReadRaisesInAFreshForm<Forms>;
// Gives the bytes of a row's designed form. The tests below change a copy of them and hand the
// result to ReadRaises.
constexpr auto DesignedBytes = testsupport::DesignedBytesOf<Forms, RoundTripRow>;

TEST_F(StoredForms, AStoredFormCutShortRaisesWhereverItEnds) {
    testsupport::ExpectCutShortFormsRaise(kRows, DesignedBytes, ReadRaises);
}

// Each name of an enumeration or set value the rows store, spelt wrong in
// the bytes, is refused by its property.
TEST_F(StoredForms, ANameOfAValueTheTypeDoesNotHaveRaises) {
    // The helper returns how many names it tried. The lower bound keeps the test from passing when
    // it finds no names to misspell.
    EXPECT_GE(testsupport::ExpectMisspeltNamesRaise(kRows, DesignedBytes, ReadRaises), 10);
}

// A value of another kind than the property's: a Boolean where a list of
// links, a set or an enumeration stands.
TEST_F(StoredForms, AValueOfAnotherKindRaises) {
    // The property names are plain characters because they are searched for in the raw bytes. A
    // property of an owned object is stored under its path, hence "ItemOptions.AssignedValues".
    // The designed form of the row has to store the property, otherwise the search finds nothing
    // and the test stops.
    const struct {
        const char* row;
        const char* property;
    } cases[] = {{"popup menu", "ItemLinks"},   {"popup menu", "PopupAlignment"}, {"placed dock site", "Anchors"},
                 {"toolbar item link", "UserDefine"}, {"sub-item", "ItemOptions.AssignedValues"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.property);
        const RoundTripRow* row = nullptr;
        // Looks the row up by its text. A row that was renamed or removed leaves the pointer null,
        // and the check below stops the test before it is used.
        for (const RoundTripRow& r : kRows)
            if (std::string(r.what) == c.row) row = &r;
        ASSERT_NE(row, nullptr);
        std::string bytes = DesignedBytes(*row);
        // The name as it stands in the bytes, with its length in front. For "ItemLinks" that is
        // the byte 9 and nine letters, ten bytes in all, so the byte that tells the kind of the
        // value is found at at + 10.
        const std::string name = std::string(1, static_cast<char>(std::strlen(c.property))) + c.property;
        const std::size_t at = bytes.find(name);
        ASSERT_NE(at, std::string::npos);
        // The value's kind follows the name: a Boolean's tag in its place.
        bytes[at + name.size()] = static_cast<char>(vaTrue);
        std::wstring message;
        // Only the fact that reading raises is checked here. The message is filled in by the call
        // but not compared, as the kinds of property in the table differ.
        EXPECT_TRUE(ReadRaises(bytes, message));
    }
}

// Properties that the stored form leaves out: a default of a new object,
// or a value outside the property's stored rule.
struct AbsentCase {
    const char* what;
    // Fills the designed form. There is no reading back for these cases; the written bytes are all
    // that is looked at.
    std::function<void(TForm* form)> make;
    // These names must not occur from the class name to the end of the form's bytes. The search
    // does not stop at the end of the object, so a component that is stored after it and holds
    // such a name makes the case fail too.
    std::vector<const char*> absent;
    // These names have to occur. They show that the search looks at the right part of the bytes,
    // which a list of absent names alone could not.
    std::vector<const char*> present;
    // The bytes looked at start at the stored name of this class.
    const char* className = "TdxBarManager";
};

// Most cases use the makers of kRows with set false and change the few values that their rule is
// about. A property checked as absent here is usually one that kRows stores with another value.
const AbsentCase kAbsent[] = {
    {"a new manager stores what has no default, and the owned objects with values",
     [](TForm* form) { MakeManager(form, false); },
     {"AllowReset", "AutoDockColor", "ButtonArrowWidth", "DockColor", "HelpContext", "IniFileName",
      "MenuAnimations", "MostRecentItemsPercents", "NotDocking", "RegistryPath", "Style", "WaitForDockingTime",
      "ImageOptions.Images", "HelpButtonGlyph.Data", "Backgrounds.Bar.Data"},
     {"UseSystemFont", "Font.Name", "Categories.Strings", "PopupMenuLinks"}},
    {"DockColor while AutoDockColor",
     [](TForm* form) {
         TdxBarManager* manager = MakeManager(form, false);
         // The colour is set first and the automatic colour switched on after it. The other way
         // round the colour would switch the automatic one off again, and DockColor would be
         // stored.
         manager->SetDockColor(clRed);
         manager->SetAutoDockColor(true);
     },
     {"DockColor", "AutoDockColor"},
     {}},
    {"a toolbar's Font without UseOwnFont, and its defaults",
     [](TForm* form) {
         TdxBar* bar = MakeManager(form, false)->Bars()->AddBar();
         // The font is changed on purpose, so that a missing Font.Name is due to UseOwnFont being
         // off and not to a font that is still the default.
         bar->Font()->SetName(L"Arial");
         bar->SetUseOwnFont(false);
     },
     {"AllowClose", "BorderStyle", "Color", "Font.Name", "Hidden", "AlphaBlendValue", "Glyph.Data"},
     {"Caption", "DockingStyle", "Row", "Visible", "UseOwnFont", "ItemLinks"},
     "TdxBar"},
    {"the options of personalised menus under the standard style",
     [](TForm* form) {
         TdxBarManager* manager = MakeManager(form, false);
         // The style decides here. The same two false values are stored by the manager row of
         // kRows, which uses bmsOffice11.
         manager->SetStyle(bmsStandard);
         manager->SetMenusShowRecentItemsFirst(false);
         manager->SetShowFullMenusAfterDelay(false);
     },
     {"MenusShowRecentItemsFirst", "ShowFullMenusAfterDelay"},
     {"Style"}},
    {"a new popup menu stores its manager, font and links",
     [](TForm* form) { MakePopupMenu(form, false); },
     {"BarSize", "PopupAlignment", "UseRecentItems", "AssignedValues"},
     {"BarManager", "Font.Name", "UseOwnFont", "ItemLinks"},
     "TdxBarPopupMenu"},
    {"a new link stores only the name of its item",
     [](TForm* form) {
         // The bytes are looked at from "ItemLinks" on, which is the name of a property and not of
         // a class. The search works for it because both are stored with a length byte. The link
         // itself gets nothing beyond its item.
         TdxBarPopupMenu* menu = MakePopupMenu(form, false);
         auto* open = Named<TdxBarButton>(form, L"Open");
         open->SetParentComponent(menu->BarManager());
         open->SetCategory(0);
         menu->ItemLinks()->AddItem(open);
     },
     {"BeginGroup", "ButtonGroup", "Distributed", "ImageIndex", "MostRecentlyUsed", "Position", "UserCaption",
      "UserDefine", "UserGlyph.Data", "UserPaintStyle", "UserWidth", "ViewLayout", "ViewLevels", "Visible"},
     {"ItemName"},
     "ItemLinks"},
    {"what the action of a button supplies",
     [](TForm* form) { MakeItem<TdxBarButton>(form, false)->SetAction(MakeAction(form)); },
     {"Caption", "Hint"},
     {"Action"},
     "TdxBarButton"},
    {"a placed dock site with the manager's colour and border, at the top",
     [](TForm* form) {
         TdxBarDockControl* site = MakeDockSite(form, false);
         // MakeDockSite leaves the manager unassigned when set is false, so it is assigned here.
         // The site then takes colour and border from it and does not store its own.
         site->SetBarManager(ManagerOf(form));
     },
     {"Align", "AllowDocking", "Anchors", "Color", "ParentColor", "SunkenBorder", "UseOwnColor",
      "UseOwnSunkenBorder", "Visible", "Height"},
     {"BarManager", "Width"},
     "TdxBarDockControl"},
    {"a new status bar stores its own font, none of its other control properties",
     [](TForm* form) { Named<TdxStatusBar>(form, L"StatusBar1")->SetParent(form); },
     {"AutoSize", "Anchors", "BiDiMode", "Color", "Constraints.MinHeight", "Constraints.MaxWidth", "DragCursor",
      "DragMode", "Enabled", "ParentBiDiMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"},
     {"Font.Name"},
     "TdxStatusBar"},
    {"a status bar's font while it takes its parent's, its reading order and hints while they follow the parent",
     [](TForm* form) {
         auto* bar = Named<TdxStatusBar>(form, L"StatusBar1");
         bar->SetParent(form);
         // Own values come first and the flags that follow the parent after them. Setting a value
         // makes the bar stop following its parent, so with the order reversed the values would be
         // stored.
         bar->Font()->SetName(L"Arial");
         bar->SetParentFont(true);
         bar->SetShowHint(true);
         bar->SetParentShowHint(true);
         bar->SetBiDiMode(bdRightToLeft);
         bar->SetParentBiDiMode(true);
     },
     {"Font.Name", "ShowHint", "ParentShowHint", "BiDiMode", "ParentBiDiMode"},
     {"ParentFont"},
     "TdxStatusBar"},
    {"a toolbar's docking styles while it names its placed dock site",
     [](TForm* form) {
         TdxBarManager* manager = MakeManager(form, false);
         auto* site = Named<TdxBarDockControl>(form, L"Site1");
         site->SetParent(form);
         site->SetBarManager(manager);
         form->HandleNeeded();
         TdxBar* bar = manager->Bars()->AddBar();
         // The same docking as in the row for a placed dock site. The names of the two sites
         // replace the docking styles in the bytes, while the toolbar without a placed site stores
         // its DockingStyle.
         bar->SetDockControl(site);
         bar->SetDockedDockControl(site);
         bar->SetVisible(true);
     },
     {"DockingStyle", "DockedDockingStyle"},
     {"DockControl", "DockedDockControl"},
     "TdxBar"},
    {"item options store the options assigned on them only",
     [](TForm* form) { MakePopupMenu(form, false)->ItemOptions()->SetSize(misLarge); },
     {"ItemOptions.ShowDescriptions", "ItemOptions.ShowShortCuts"},
     {"ItemOptions.AssignedValues", "ItemOptions.Size"},
     "TdxBarPopupMenu"},
    {"a new static stores none of its defaults",
     [](TForm* form) { MakeItem<TdxBarStatic>(form, false); },
     {"Alignment", "AllowClick", "BorderStyle", "Glyph.Data", "Height", "ImageIndex", "LeftIndent", "RightIndent",
      "ShowCaption", "Width"},
     {"Category"},
     "TdxBarStatic"},
    {"a new progress item stores none of its defaults, its lowered border among them",
     [](TForm* form) { MakeItem<TdxBarProgressItem>(form, false); },
     {"BorderStyle", "Color", "Max", "Min", "Position", "Smooth", "Step"},
     {"Category"},
     "TdxBarProgressItem"},
    {"a new spin edit stores its prefix always and its text",
     [](TForm* form) { MakeItem<TdxBarSpinEdit>(form, false); },
     {"Increment", "MaxValue", "MinValue", "PrefixPlace", "ValueType", "Value"},
     {"Prefix", "Text"},
     "TdxBarSpinEdit"},
    {"a date combo's text while it takes today's date on loading",
     [](TForm* form) {
         auto* combo = MakeItem<TdxBarDateCombo>(form, false);
         // Setting the date turns DateOnStart into bdsCustom, so the change to today's date has to
         // come second. The text of the date 44500 is then left out, and DateOnStart is back at
         // its default and is not stored either.
         combo->SetDate(44500);
         combo->SetDateOnStart(bdsToday);
     },
     {"DateOnStart", "MaxDate", "MinDate", "ShowDayText", "ShowTodayButton", "ShowClearButton", "Text"},
     {"Category"},
     "TdxBarDateCombo"},
    {"a new colour combo stores its text, not its generated entries",
     [](TForm* form) { MakeItem<TdxBarColorCombo>(form, false); },
     {"AutoColor", "AutoColorText", "Color", "CustomColorText", "ShowAutoColor", "ShowCustomColorButton",
      "DropDownCount", "ShowEditor", "Items.Strings", "ItemIndex", "Sorted"},
     {"Text"},
     "TdxBarColorCombo"},
    {"a colour combo's drop-down count that follows its automatic entry",
     [](TForm* form) { MakeItem<TdxBarColorCombo>(form, false)->SetShowAutoColor(true); },
     {"DropDownCount"},
     {"ShowAutoColor"},
     "TdxBarColorCombo"},
    {"a new font-name combo stores none of its defaults nor the installed fonts",
     [](TForm* form) { MakeItem<TdxBarFontNameCombo>(form, false); },
     {"DropDownCount", "ShowEditor", "Width", "Items.Strings", "ItemIndex", "Sorted"},
     {"Category"},
     "TdxBarFontNameCombo"},
    {"a new in-place sub-item stores whether it keeps its group line",
     [](TForm* form) { MakeItem<TdxBarInPlaceSubItem>(form, false); },
     {"Expanded", "BarSize", "Detachable", "DetachingBar", "ShowCaption"},
     {"KeepBeginGroupWhileExpanded"},
     "TdxBarInPlaceSubItem"},
    {"a control container without a control",
     [](TForm* form) { MakeItem<TdxBarControlContainerItem>(form, false); },
     {"Control"},
     {"Category"},
     "TdxBarControlContainerItem"},
    {"a new group stores its (empty) member list only",
     [](TForm* form) { MakeManager(form, false)->AddGroup()->SetName(L"Group1"); },
     {"Enabled", "Visible"},
     {"Items"},
     "TdxBarGroup"},
    {"a placed dock site's own colour while it takes its parent's",
     [](TForm* form) {
         TdxBarDockControl* site = MakeDockSite(form, false);
         // The colour is set before ParentColor, which then takes precedence over it. UseOwnColor
         // is still stored, although the colour itself is not.
         site->SetColor(clRed);
         site->SetParentColor(true);
     },
     {"Color", "ParentColor"},
     {"UseOwnColor"},
     "TdxBarDockControl"},
};

// Works on the written bytes alone. Names are searched for as text with their length byte, so
// nothing has to be read back to see what was left out.
TEST_F(StoredForms, DefaultsAndValuesOutsideTheirRuleAreNotStored) {
    for (const AbsentCase& c : kAbsent) {
        SCOPED_TRACE(c.what);
        Forms f;
        c.make(f.designed.get());
        std::string bytes = WriteStored(f.designed.get());
        // The length byte tells class names apart that start alike. "TdxBar" is looked for with a
        // 6 in front, so it does not match "TdxBarManager", which has a 13.
        const std::string className = std::string(1, static_cast<char>(std::strlen(c.className))) + c.className;
        // Has to hold before the next line: with npos as the start substr would throw.
        ASSERT_NE(bytes.find(className), std::string::npos);
        // Drops what stands before the object. A manager stores its own Font.Name ahead of its
        // toolbars, for example, and without the cut the toolbar case would find that one.
        bytes = bytes.substr(bytes.find(className));
        for (const char* name : c.absent) EXPECT_FALSE(HoldsProperty(bytes, name)) << name;
        for (const char* name : c.present) EXPECT_TRUE(HoldsProperty(bytes, name)) << name;
    }
}

// ---------------------------------------------------------------------------
// The manager's own stream: children, dock-site sizes, older bars
// ---------------------------------------------------------------------------

// The value of a property the object declares beyond its published ones.
std::vector<int> StoredIntegers(TPersistent* instance, const std::wstring& name) {
    // A filer that neither reads nor writes. DefineProperties offers its properties to it one by
    // one, and it keeps the write function of the one with the name asked for. That function can
    // then be run by itself, without writing the whole object.
    class TFinder : public TFiler {
    public:
        explicit TFinder(const std::wstring& name) : TFiler(nullptr), name_(name) {}
        void DefineProperty(const std::wstring& name, const TReaderProc&, const TWriterProc& write, bool) override {
            // Names are compared without regard to case. The flag that tells whether there is data
            // to write is ignored, so the function is kept even for a property that would not be
            // stored.
            if (SameText(name, name_)) write_ = write;
        }
        // Binary and object properties are declared through these two calls. They are of no
        // interest here, and the empty bodies let the object go through its whole list.
        void DefineBinaryProperty(const std::wstring&, const TStreamProc&, const TStreamProc&, bool) override {}
        void DefineObjectProperty(const std::wstring&, TPersistent*) override {}
        std::wstring name_;
        TWriterProc write_;
    } finder(name);
    instance->DefineProperties(finder);
    std::vector<int> values;
    // Nothing of that name was declared. The failure is reported, and the empty result makes the
    // caller's comparison fail as well, instead of calling an empty function.
    if (!finder.write_) {
        ADD_FAILURE() << "no property " << UTF8Encode(name);
        return values;
    }
    TMemoryStream stream;
    {
        // The writer lives in a block of its own, so it is gone and its data is in the stream
        // before the position is set back for reading.
        TWriter writer(&stream);
        finder.write_(writer);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // The property has to be stored as a list of integers. With another kind of value these calls
    // raise, and the test fails.
    reader.ReadListBegin();
    while (!reader.EndOfList()) values.push_back(reader.ReadInteger());
    reader.ReadListEnd();
    return values;
}

// Turns a list of components into names, so that a failed comparison prints something readable. A
// null entry becomes "(nil)" instead of being used.
std::vector<std::wstring> Names(const std::vector<TComponent*>& components) {
    std::vector<std::wstring> names;
    for (TComponent* component : components) names.push_back(component ? component->Name() : L"(nil)");
    return names;
}

// The manager's names for its image options reach the options by name,
// read from a stored form, and are never written.
TEST_F(StoredForms, TheManagersImageOptionNamesForwardAndAreNeverStored) {
    Forms f;
    // The options start with values other than a new manager's, and the cases below write the
    // opposite ones. LargeIcons goes from true to false and StretchGlyphs from false to true, so a
    // name that is accepted but changes nothing is noticed.
    TdxBarManager* manager = MakeManager(f.designed.get(), true);
    TdxBarImageOptions* options = manager->ImageOptions();
    const struct {
        // name is the property as the manager offers it, write puts a value of the right kind into
        // the stream, and applied looks at the image options themselves. The manager's own getter
        // is not asked, since it could hide a value that never reached the options.
        const wchar_t* name;
        std::function<void(TWriter&)> write;
        std::function<bool()> applied;
    } cases[] = {
        {L"ImageListBkColor", [](TWriter& w) { w.WriteInteger(clNavy); },
         [&] { return options->ImageListBkColor() == clNavy; }},
        {L"LargeIcons", [](TWriter& w) { w.WriteBoolean(false); }, [&] { return !options->LargeIcons(); }},
        {L"MakeDisabledImagesFaded", [](TWriter& w) { w.WriteBoolean(false); },
         [&] { return !options->MakeDisabledImagesFaded(); }},
        {L"StretchGlyphs", [](TWriter& w) { w.WriteBoolean(true); }, [&] { return options->StretchGlyphs(); }},
        {L"UseLargeImagesForLargeIcons", [](TWriter& w) { w.WriteBoolean(false); },
         [&] { return !options->UseLargeImagesForLargeIcons(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UTF8Encode(c.name));
        EXPECT_TRUE(SetPublishedValue(manager, c.name, c.write));
        EXPECT_TRUE(c.applied());
        // The two names have to give the same value for reading as well, not just pass on what is
        // set.
        EXPECT_EQ(StoredValue(manager, c.name), StoredValue(options, c.name));
    }
    // The image lists are references to components, so they are compared in one direction only and
    // not set through the manager.
    for (const wchar_t* name : {L"DisabledImages", L"DisabledLargeImages", L"HotImages", L"Images", L"LargeImages"})
        EXPECT_EQ(StoredValue(manager, name), StoredValue(options, name)) << UTF8Encode(name);

    std::string bytes = WriteStored(f.designed.get());
    // 13 is the length of "TdxBarManager". The cut removes the form's own properties from the
    // search.
    bytes = bytes.substr(bytes.find(std::string(1, 13) + "TdxBarManager"));
    // The options are stored under names such as "ImageOptions.Images" with the length 19. The
    // search for "Images" looks for a 6 in front of the name, so these do not count as the
    // manager's own.
    for (const char* name : {"DisabledImages", "DisabledLargeImages", "HotImages", "ImageListBkColor", "Images",
                             "LargeImages", "LargeIcons", "MakeDisabledImagesFaded", "StretchGlyphs",
                             "UseLargeImagesForLargeIcons"})
        EXPECT_FALSE(HoldsProperty(bytes, name)) << name;
    // Shows that the image lists are in the bytes at all, under their full path. Without it the
    // checks above would also pass if nothing about images were stored.
    EXPECT_TRUE(HoldsProperty(bytes, "ImageOptions.Images"));
}

TEST_F(StoredForms, TheManagerStoresItsBarsItemsAndGroupsAsChildrenInThatOrder) {
    Forms f;
    // The toolbars keep the names they get when they are made, and the comparison further down
    // uses these. The items and the group are given names here.
    TdxBarManager* manager = MakeManager(f.designed.get(), false);
    manager->Categories()->Add(L"Edit");
    TdxBar* tools = manager->Bars()->AddBar();
    TdxBar* edit = manager->Bars()->AddBar();
    auto* open = Named<TdxBarButton>(f.designed.get(), L"Open");
    auto* cut = Named<TdxBarButton>(f.designed.get(), L"Cut");
    auto* paste = Named<TdxBarButton>(f.designed.get(), L"Paste");
    for (TdxBarButton* button : {open, cut, paste}) button->SetParentComponent(manager);
    open->SetCategory(0);
    paste->SetCategory(0);
    cut->SetCategory(1);
    // Moves the last item to the front. The order in the manager becomes Paste, Open, Cut, while
    // they were made as Open, Cut, Paste, so the test can tell the manager's order from the order
    // of creation.
    manager->MoveItem(manager->ItemList()->IndexOf(paste), 0);
    TdxBarGroup* group = manager->AddGroup();
    group->SetName(L"Clipboard");
    // The group lists Cut before Paste, the opposite of the items' order. That shows that a group
    // keeps an order of its own.
    group->Add(cut);
    group->Add(paste);
    std::vector<TComponent*> designedItems;
    for (int i = 0; i < manager->GetItemCount(); ++i) designedItems.push_back(manager->GetItems(i));
    // Checks the starting point before anything is written. If moving the item failed, the later
    // comparison could not say whether storing was at fault.
    ASSERT_EQ(Names(designedItems), (std::vector<std::wstring>{L"Paste", L"Open", L"Cut"}));

    const std::string bytes = WriteStored(f.designed.get());
    ReadStored(bytes, f.read.get());
    TdxBarManager* read = ManagerOf(f.read.get());
    ASSERT_NE(read, nullptr);
    std::vector<TComponent*> bars, items, groups;
    for (int i = 0; i < read->Bars()->Count(); ++i) bars.push_back(read->Bars()->Items(i));
    for (int i = 0; i < read->GetItemCount(); ++i) items.push_back(read->GetItems(i));
    for (int i = 0; i < read->GetGroupCount(); ++i) groups.push_back(read->GetGroups(i));
    EXPECT_EQ(Names(bars), (std::vector<std::wstring>{tools->Name(), edit->Name()}));
    EXPECT_EQ(Names(items), (std::vector<std::wstring>{L"Paste", L"Open", L"Cut"}));
    EXPECT_EQ(Names(groups), std::vector<std::wstring>{L"Clipboard"});
    // The form that was read owns the toolbars, even though they are stored inside the manager.
    for (TComponent* child : bars) EXPECT_EQ(child->Owner(), f.read.get());
    EXPECT_EQ(read->GetItemByName(L"Cut")->Category(), 1);
    // Fatal, because the next line takes a member by index.
    ASSERT_EQ(read->GetGroups(0)->Count(), 2);
    EXPECT_EQ(read->GetGroups(0)->Items(0)->Name(), L"Cut");
}

TEST_F(StoredForms, TheManagerStoresTheSizesOfItsStandardDockSites) {
    Forms f;
    TdxBarManager* manager = MakeManager(f.designed.get(), false);
    auto* open = Named<TdxBarButton>(f.designed.get(), L"Open");
    open->SetParentComponent(manager);
    // The caption is long so that the left toolbar and the top toolbar, which has two links to the
    // same button, give their sites clearly different sizes.
    open->SetCaption(L"A rather long caption");
    // The sizes below are measured on the dock sites, so the form needs its window handle before
    // the toolbars are docked.
    f.designed->HandleNeeded();
    TdxBar* left = manager->Bars()->AddBar();
    left->ItemLinks()->AddItem(open);
    left->SetDockingStyle(dsLeft);
    left->SetVisible(true);
    TdxBar* top = manager->Bars()->AddBar();
    top->ItemLinks()->AddItem(open);
    top->ItemLinks()->AddItem(open);
    top->SetDockingStyle(dsTop);
    top->SetVisible(true);
    TdxBars* bars = manager->Bars();
    // The order of the stored list: left, right, top, bottom. The first two are widths and the
    // last two heights. Right and bottom have no toolbars here, and their sizes are compared just
    // as they are.
    const std::vector<int> sizes{bars->GetDockControl(dsLeft)->Width(), bars->GetDockControl(dsRight)->Width(),
                                 bars->GetDockControl(dsTop)->Height(), bars->GetDockControl(dsBottom)->Height()};
    // These checks make the comparison meaningful. Two sizes are above zero, and the left one
    // differs from the top one, so a list of zeros or one in another order does not pass.
    EXPECT_GT(sizes[0], 0);
    EXPECT_GT(sizes[2], 0);
    EXPECT_NE(sizes[0], sizes[2]);
    EXPECT_EQ(StoredIntegers(manager, L"DockControlHeights"), sizes)
        << "left and right widths, then top and bottom heights";
}

// An older stored form holds the bars as a collection property of the
// manager, each with the name it had then.
TEST_F(StoredForms, BarsOfAnOlderStoredFormKeepTheirStoredNamesAsOldName) {
    // The bytes are written by hand, since the manager now stores its toolbars as children and
    // does not produce this form itself. The order of the calls has to match the stream format
    // exactly, as the reader goes through it without looking ahead.
    TMemoryStream stream;
    {
        TWriter w(&stream);
        w.WriteSignature();
        w.WriteStr(L"TRoundTripForm");
        w.WriteStr(L"Older");
        // Ends the form's property list, which is empty. What follows is its first child, the
        // manager.
        w.WriteListEnd();
        w.WriteStr(L"TdxBarManager");
        w.WriteStr(L"BarManager1");
        w.WritePropName(L"Bars");
        w.WriteValue(vaCollection);
        for (const wchar_t* name : {L"dxBarManager1Bar1", L"dxBarManager1Bar2"}) {
            // Each toolbar is an entry of the collection, opened here and closed after its one
            // property. The names begin with "dxBarManager1", while the manager is called
            // "BarManager1", so a stored name can be told from a newly made one.
            w.WriteListBegin();
            w.WritePropName(L"Name");
            w.WriteString(name);
            w.WriteListEnd();
        }
        // Four lists end here, from the inside out: the collection of toolbars, the manager's
        // properties, the manager's children and the form's children.
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
        w.WriteListEnd();
    }
    Forms f;
    stream.SetPosition(0);
    stream.ReadComponent(f.read.get());
    TdxBarManager* manager = ManagerOf(f.read.get());
    ASSERT_NE(manager, nullptr);
    // Fatal, as the toolbars are taken by index below.
    ASSERT_EQ(manager->Bars()->Count(), 2);
    EXPECT_EQ(manager->Bars()->Items(0)->OldName(), L"dxBarManager1Bar1");
    EXPECT_EQ(manager->Bars()->Items(1)->OldName(), L"dxBarManager1Bar2");
    // The name comes from the manager's name and a number: "BarManager1" and "Bar1". The stored
    // "dxBarManager1Bar1" is kept in OldName instead.
    EXPECT_EQ(manager->Bars()->Items(0)->Name(), L"BarManager1Bar1") << "the bar keeps the name it was made with";
    EXPECT_EQ(manager->Bars()->Items(0)->Owner(), f.read.get());
    // The state for reading the old collection has to end with the read; left on, it would affect
    // what the manager does next.
    EXPECT_FALSE(manager->IsReadingOldBars());
}

// While the popup menu is read as part of an inherited design (loading and
// an ancestor, its own properties not being read), its link answers the
// manager's item of the name read; otherwise none until loading ends, when
// the link takes the item.
TEST_F(StoredForms, ALinkOfAnInheritedDesignAnswersItsItemWhileLoading) {
    Forms f;
    TdxBarPopupMenu* menu = MakePopupMenu(f.designed.get(), false);
    auto* open = Named<TdxBarButton>(f.designed.get(), L"Open");
    open->SetParentComponent(menu->BarManager());
    open->SetCategory(0);
    // Added without an item, so whatever the link answers later comes from the name that is read
    // into it.
    TdxBarItemLink* link = menu->ItemLinks()->Add();
    // The link's item name as the reader leaves it.
    class TNameFinder : public TFiler {
    public:
        // Works like the filer in StoredIntegers, but keeps the read function. Calling it directly
        // leaves the link as it is in the middle of loading, before anything has turned the name
        // into an item.
        TNameFinder() : TFiler(nullptr) {}
        void DefineProperty(const std::wstring& name, const TReaderProc& read, const TWriterProc&, bool) override {
            if (name == L"ItemName") read_ = read;
        }
        void DefineBinaryProperty(const std::wstring&, const TStreamProc&, const TStreamProc&, bool) override {}
        void DefineObjectProperty(const std::wstring&, TPersistent*) override {}
        TReaderProc read_;
    } finder;
    // The filer is filled by this call. The check after it stops the test if the link did not
    // declare its item name.
    link->DefineProperties(finder);
    ASSERT_TRUE(finder.read_);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        // Written in capitals while the button is called "Open", so the search for the item has to
        // ignore case.
        writer.WriteString(L"OPEN");
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    finder.read_(reader);

    // Each case leaves out or adds one state. The item is answered only with loading and an
    // ancestor set and reading not set.
    const struct {
        const char* what;
        TComponentState state;
        bool answers;
    } cases[] = {
        {"loading an inherited design", csLoading | csAncestor, true},
        {"loading its own design", csLoading, false},
        {"reading its own properties", csLoading | csAncestor | csReading, false},
        {"an inherited design not loading", csAncestor, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is set on the menu, which owns the list of links, and the link has to ask
        // there. The same bits are cleared at the end of the loop, so the next case starts without
        // them.
        menu->SetComponentState(c.state);
        EXPECT_EQ(link->Item(), c.answers ? open : nullptr);
        menu->ClearComponentState(c.state);
    }
    // Called directly, in place of the end of loading. From then on the link has its item whatever
    // the state of the menu, which has no loading flag left at this point.
    link->ResolveLoadedItem();
    EXPECT_EQ(link->Item(), open);
}

}  // namespace storedforms_test
