// The bar manager in a stored form: its published properties in the order
// of their declaration, its owned objects (fonts, backgrounds, categories,
// the help button's glyph, the image options, the look-and-feel and the
// popup-menu links) and the image options' own properties; the sizes of the
// standard dock sites; its bars, items and groups as its children; the bars
// of an older stored form. A value is written only where it differs from
// the default of a new manager, or where the property has no default.
#include "ui/bars/manager/model/dxBarManager.h"

#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/model/dxBarItem.h"
#include "ui/bars/manager/model/dxBarPopupMenuLinks.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/bars/manager/windows/dxBarDockControl.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace {

// DefineEnum and DefineSet deal in positions in these tables, and the setters cast the number
// straight back to the enum. A name must therefore stand at the position of its enumerator.
// Swapping two entries would give stored forms another meaning without any error.
const wchar_t* const ManagerStyleNames[] = {L"bmsStandard", L"bmsEnhanced", L"bmsFlat",
                                            L"bmsXP",       L"bmsOffice11", L"bmsUseLookAndFeel"};
const wchar_t* const MenuAnimationNames[] = {L"maNone", L"maRandom", L"maUnfold", L"maSlide", L"maFade"};
// Shared by the manager's NotDocking set and by the bar's NotDocking, DockedDockingStyle and
// DockingStyle. A change here touches the stored text of all four.
const wchar_t* const ManagerDockingStyleNames[] = {L"dsNone", L"dsLeft", L"dsTop", L"dsRight", L"dsBottom"};

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarImageOptions
// ---------------------------------------------------------------------------

void TdxBarImageOptions::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    // The inherited properties are defined first, so they come before these in the stored form.
    TdxBarPersistent::DefinePublishedProperties(filer);
    // Binds one property to one slot of lists_. The setter goes through SetImageList and does not
    // assign the slot, so a list read from a form takes the same path as one set in code.
    auto list = [this, &filer](const wchar_t* name, TImageListKind kind) {
        DefineReference<TCustomImageList>(filer, name, lists_[kind],
                                          [this, kind](TCustomImageList* v) { SetImageList(kind, v); });
    };
    // The argument after the value decides whether it is written. A negated flag there means the
    // default is true, a plain flag means it is false: CacheGlyphs is written only when false,
    // LargeIcons only when true. If a constructor default changes, the condition here must change
    // with it, or a value left out on writing will read back as the other one.
    DefineBool(filer, L"CacheGlyphs", cacheGlyphs_, !cacheGlyphs_, [this](bool v) { SetCacheGlyphs(v); });
    list(L"DisabledImages", ilDisabled);
    list(L"DisabledLargeImages", ilDisabledLarge);
    list(L"HotImages", ilHot);
    DefineColor(filer, L"ImageListBkColor", imageListBkColor_, imageListBkColor_ != clFuchsia,
                [this](TColor v) { SetImageListBkColor(v); });
    list(L"Images", ilImages);
    list(L"LargeImages", ilLarge);
    DefineBool(filer, L"LargeIcons", largeIcons_, largeIcons_, [this](bool v) { SetLargeIcons(v); });
    DefineBool(filer, L"MakeDisabledImagesFaded", makeDisabledImagesFaded_, makeDisabledImagesFaded_,
               [this](bool v) { SetMakeDisabledImagesFaded(v); });
    // CacheGlyphs, SmoothGlyphs and UseLeftBottomPixelAsTransparent exist only here. The other
    // options can also be read under their own names on the manager.
    DefineBool(filer, L"SmoothGlyphs", smoothGlyphs_, smoothGlyphs_, [this](bool v) { SetSmoothGlyphs(v); });
    DefineBool(filer, L"StretchGlyphs", stretchGlyphs_, !stretchGlyphs_, [this](bool v) { SetStretchGlyphs(v); });
    DefineBool(filer, L"UseLargeImagesForLargeIcons", useLargeImagesForLargeIcons_, useLargeImagesForLargeIcons_,
               [this](bool v) { SetUseLargeImagesForLargeIcons(v); });
    DefineBool(filer, L"UseLeftBottomPixelAsTransparent", useLeftBottomPixelAsTransparent_,
               !useLeftBottomPixelAsTransparent_, [this](bool v) { SetUseLeftBottomPixelAsTransparent(v); });
}

// ---------------------------------------------------------------------------
// TdxBarManager
// ---------------------------------------------------------------------------

void TdxBarManager::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    TcxCustomComponent::DefinePublishedProperties(filer);
    // The same convention holds for the flags below: the condition is true exactly when the flag
    // differs from the manager's default.
    DefineBool(filer, L"AllowCallFromAnotherForm", allowCallFromAnotherForm_, allowCallFromAnotherForm_,
               [this](bool v) { SetAllowCallFromAnotherForm(v); });
    DefineBool(filer, L"AllowReset", allowReset_, !allowReset_, [this](bool v) { SetAllowReset(v); });
    DefineBool(filer, L"AlwaysMerge", alwaysMerge_, alwaysMerge_, [this](bool v) { SetAlwaysMerge(v); });
    DefineBool(filer, L"AlwaysSaveText", alwaysSaveText_, alwaysSaveText_, [this](bool v) { SetAlwaysSaveText(v); });
    DefineBool(filer, L"AutoAlignBars", autoAlignBars_, autoAlignBars_, [this](bool v) { SetAutoAlignBars(v); });
    DefineBool(filer, L"AutoDockColor", autoDockColor_, !autoDockColor_, [this](bool v) { SetAutoDockColor(v); });
    DefineBool(filer, L"AutoHideEmptyBars", autoHideEmptyBars_, autoHideEmptyBars_,
               [this](bool v) { SetAutoHideEmptyBars(v); });
    DefineBool(filer, L"Scaled", scaled_, !scaled_, [this](bool v) { SetScaled(v); });
    // Owned objects are handed over as plain pointers without a setter. The filer works on the
    // existing object in place and the manager keeps ownership, so the object must already exist
    // when this runs.
    filer.DefineObjectProperty(L"Font", font_.get());
    filer.DefineObjectProperty(L"Backgrounds", backgrounds_.get());
    // 11 is the default width and is left out. Any other value, 0 included, is written.
    DefineInteger(filer, L"ButtonArrowWidth", buttonArrowWidth_, buttonArrowWidth_ != 11,
                  [this](int v) { SetButtonArrowWidth(v); });
    DefineBool(filer, L"CanCustomize", canCustomize_, !canCustomize_, [this](bool v) { SetCanCustomize(v); });
    filer.DefineObjectProperty(L"Categories", categories_.get());
    // Both the value and the decision to store it come from methods, not from a comparison with a
    // constant, so the rule for this colour lives in IsDockColorStored.
    DefineColor(filer, L"DockColor", DockColor(), IsDockColorStored(), [this](TColor v) { SetDockColor(v); });
    DefineBool(filer, L"FlatCloseButton", flatCloseButton_, flatCloseButton_,
               [this](bool v) { SetFlatCloseButton(v); });
    filer.DefineObjectProperty(L"HelpButtonGlyph", helpButtonGlyph_.get());
    DefineInteger(filer, L"HelpContext", helpContext_, helpContext_ != 0, [this](int v) { SetHelpContext(v); });
    DefineBool(filer, L"HideFloatingBarsWhenInactive", hideFloatingBarsWhenInactive_, !hideFloatingBarsWhenInactive_,
               [this](bool v) { SetHideFloatingBarsWhenInactive(v); });
    filer.DefineObjectProperty(L"ImageOptions", imageOptions_.get());
    // The image options under their own names on the manager: never
    // stored, but read (an older stored form holds them here) and reached
    // by name.
    TdxBarImageOptions* options = imageOptions_.get();
    // Each name gets a reader and a writer that forward to the image options, so the manager holds
    // no copy of the value. The final false keeps the name out of the stored form, while the
    // writer still lets the current list be fetched by name. The inner lambdas capture the pointer
    // and the kind by value and so do not depend on this stack frame.
    auto list = [&filer, options](const wchar_t* name, TdxBarImageOptions::TImageListKind kind) {
        filer.DefineProperty(
            name,
            [options, kind](TReader& r) {
                // The reference arrives through a callback, not as a return value. A found
                // component that is null or not an image list fails the cast and leaves the
                // present list as it was.
                r.ReadComponentReference([options, kind](TComponent* found) {
                    if (auto* images = dynamic_cast<TCustomImageList*>(found)) options->SetImageList(kind, images);
                });
            },
            [options, kind](TWriter& w) { w.WriteComponentReference(options->ImageList(kind)); }, false);
    };
    list(L"DisabledImages", TdxBarImageOptions::ilDisabled);
    list(L"DisabledLargeImages", TdxBarImageOptions::ilDisabledLarge);
    list(L"HotImages", TdxBarImageOptions::ilHot);
    // The stored condition is a constant false for this and the other forwarded options. The
    // ImageOptions object above already writes them, so each appears once in a new form.
    DefineColor(filer, L"ImageListBkColor", options->ImageListBkColor(), false,
                [options](TColor v) { options->SetImageListBkColor(v); });
    list(L"Images", TdxBarImageOptions::ilImages);
    list(L"LargeImages", TdxBarImageOptions::ilLarge);
    DefineBool(filer, L"LargeIcons", options->LargeIcons(), false, [options](bool v) { options->SetLargeIcons(v); });
    DefineBool(filer, L"MakeDisabledImagesFaded", options->MakeDisabledImagesFaded(), false,
               [options](bool v) { options->SetMakeDisabledImagesFaded(v); });
    DefineBool(filer, L"StretchGlyphs", options->StretchGlyphs(), false,
               [options](bool v) { options->SetStretchGlyphs(v); });
    DefineBool(filer, L"UseLargeImagesForLargeIcons", options->UseLargeImagesForLargeIcons(), false,
               [options](bool v) { options->SetUseLargeImagesForLargeIcons(v); });
    DefineString(filer, L"IniFileName", iniFileName_, !iniFileName_.empty(),
                 [this](const std::wstring& v) { SetIniFileName(v); });
    DefineInteger(filer, L"LargeButtonArrowWidth", largeButtonArrowWidth_, largeButtonArrowWidth_ != 13,
                  [this](int v) { SetLargeButtonArrowWidth(v); });
    filer.DefineObjectProperty(L"LookAndFeel", lookAndFeel_.get());
    // Only a value other than maNone is written. The setter receives the position in
    // MenuAnimationNames as an int and casts it back.
    DefineEnum(filer, L"MenuAnimations", menuAnimations_, menuAnimations_ != maNone, MenuAnimationNames,
               [this](int v) { SetMenuAnimations(static_cast<TdxBarMenuAnimations>(v)); });
    // The two options of personalised menus are stored only for the styles
    // that have recently used items.
    DefineBool(filer, L"MenusShowRecentItemsFirst", menusShowRecentItemsFirst_,
               !menusShowRecentItemsFirst_ && SupportsRecentItems(),
               [this](bool v) { SetMenusShowRecentItemsFirst(v); });
    // The percentage is held in one byte, so the value is clamped before the cast. A stored 300
    // becomes 255, where a bare cast would give 44, and -5 becomes 0. The limit is that of the
    // byte, not 100.
    DefineInteger(filer, L"MostRecentItemsPercents", mostRecentItemsPercents_, mostRecentItemsPercents_ != 95,
                  [this](int v) { SetMostRecentItemsPercents(static_cast<std::uint8_t>(std::clamp(v, 0, 255))); });
    // The set travels as a bit mask. The empty set, 0, is the default and is not written.
    DefineSet(filer, L"NotDocking", notDocking_, notDocking_ != 0, ManagerDockingStyleNames,
              [this](std::uint32_t v) { SetNotDocking(static_cast<TdxBarDockingStyles>(v)); });
    filer.DefineObjectProperty(L"PopupMenuLinks", popupMenuLinks_.get());
    DefineString(filer, L"RegistryPath", registryPath_, !registryPath_.empty(),
                 [this](const std::wstring& v) { SetRegistryPath(v); });
    DefineBool(filer, L"ShowCloseButton", showCloseButton_, showCloseButton_,
               [this](bool v) { SetShowCloseButton(v); });
    DefineBool(filer, L"ShowFullMenusAfterDelay", showFullMenusAfterDelay_,
               !showFullMenusAfterDelay_ && SupportsRecentItems(), [this](bool v) { SetShowFullMenusAfterDelay(v); });
    DefineBool(filer, L"ShowHelpButton", showHelpButton_, showHelpButton_, [this](bool v) { SetShowHelpButton(v); });
    DefineBool(filer, L"ShowHint", showHint_, !showHint_, [this](bool v) { SetShowHint(v); });
    DefineBool(filer, L"ShowHintForDisabledItems", showHintForDisabledItems_, !showHintForDisabledItems_,
               [this](bool v) { SetShowHintForDisabledItems(v); });
    DefineBool(filer, L"ShowShortCutInHint", showShortCutInHint_, showShortCutInHint_,
               [this](bool v) { SetShowShortCutInHint(v); });
    DefineBool(filer, L"StoreInIniFile", storeInIniFile_, storeInIniFile_, [this](bool v) { SetStoreInIniFile(v); });
    DefineBool(filer, L"StoreInRegistry", storeInRegistry_, storeInRegistry_,
               [this](bool v) { SetStoreInRegistry(v); });
    // The default is bmsEnhanced, the second name in the table, so even the first one,
    // bmsStandard, is written out.
    DefineEnum(filer, L"Style", style_, style_ != bmsEnhanced, ManagerStyleNames,
               [this](int v) { SetStyle(static_cast<TdxBarManagerStyle>(v)); });
    DefineBool(filer, L"SunkenBorder", sunkenBorder_, sunkenBorder_, [this](bool v) { SetSunkenBorder(v); });
    DefineBool(filer, L"UseBarHintWindow", useBarHintWindow_, !useBarHintWindow_,
               [this](bool v) { SetUseBarHintWindow(v); });
    DefineBool(filer, L"UseF10ForMenu", useF10ForMenu_, !useF10ForMenu_, [this](bool v) { SetUseF10ForMenu(v); });
    DefineBool(filer, L"UseFullReset", useFullReset_, useFullReset_, [this](bool v) { SetUseFullReset(v); });
    // Written whether true or false, so a saved form does not rely on the value a new manager
    // starts with.
    DefineBool(filer, L"UseSystemFont", useSystemFont_, true, [this](bool v) { SetUseSystemFont(v); });
    DefineInteger(filer, L"WaitForDockingTime", waitForDockingTime_, waitForDockingTime_ != 21,
                  [this](int v) { SetWaitForDockingTime(v); });
}

// Adds two entries that are not published properties. "Bars" is only read and turns the list of an
// older form into bars of this manager. "DockControlHeights" is read and written and carries the
// sizes of the four standard dock sites.
void TdxBarManager::DefineProperties(TFiler& filer) {
    TcxCustomComponent::DefineProperties(filer);
    filer.DefineProperty(
        L"Bars",
        [this](TReader& r) {
            // The flag must be up before the first bar is added, because TdxBar::DefineProperties
            // and TdxBar::SetName both ask for it. The guard lowers it again even if reading
            // throws. Otherwise later renames of named bars would end up in oldName_.
            readingOldBars_ = true;
            const TScopeGuard done([this] { readingOldBars_ = false; });
            r.CheckValue(vaCollection);
            while (!r.EndOfList()) {
                // An item may begin with an integer giving its order. NextValue only looks ahead,
                // so the number has to be read to get past it. Its value is dropped: the bars are
                // added in the order in which they appear.
                const TValueType order = r.NextValue();
                if (order == vaInt8 || order == vaInt16 || order == vaInt32) r.ReadInteger();
                r.ReadListBegin();
                // The bar is created before its properties are read, since ReadProperty needs an
                // object to set them on.
                TdxBar* bar = bars_->AddBar();
                while (!r.EndOfList()) r.ReadProperty(bar);
                // Closes the property list of one bar. The call after the loop closes the whole
                // collection, and both are needed to leave the reader at the next property.
                r.ReadListEnd();
            }
            r.ReadListEnd();
        },
        nullptr, false);
    // The order is part of the stored format: left, right, top, bottom. The first two sites stand
    // upright and store a width, the last two lie flat and store a height, hence the tests for i <
    // 2 in both directions.
    static constexpr TdxBarDockingStyle heightStyles[] = {dsLeft, dsRight, dsTop, dsBottom};
    filer.DefineProperty(
        L"DockControlHeights",
        [this](TReader& r) {
            r.ReadListBegin();
            for (int i = 0; !r.EndOfList(); ++i) {
                // The value is read before any test, so that a fifth value or one for an absent
                // site is consumed and the loop moves on. A list with fewer than four values
                // leaves the remaining sites as they are.
                const int value = r.ReadInteger();
                if (i >= 4) continue;
                TdxDockControl* site = bars_->GetDockControl(heightStyles[i]);
                if (!site) continue;
                if (i < 2)
                    site->SetWidth(value);
                else
                    site->SetHeight(value);
            }
            r.ReadListEnd();
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int i = 0; i < 4; ++i) {
                TdxDockControl* site = bars_->GetDockControl(heightStyles[i]);
                // An absent site is written as 0 to keep the later values in place. With a left
                // site 26 wide, no right site, a top site 50 high and a bottom site of height 0,
                // the list is 26, 0, 50, 0.
                w.WriteInteger(!site ? 0 : i < 2 ? site->Width() : site->Height());
            }
            w.WriteListEnd();
        },
        true);
}

// Hands over bars, then items, then groups, the sequence that SetChildOrder assumes when it turns
// a position among all children into an index. Objects with another owner than root are passed
// over, so they are not stored with this form.
void TdxBarManager::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (int i = 0; i < bars_->Count(); ++i)
        if (bars_->Items(i)->Owner() == root) proc(bars_->Items(i));
    // Items with a negative category are left out even when root owns them.
    for (int i = 0; i < GetItemCount(); ++i)
        if (TdxBarItem* item = GetItems(i); item->Owner() == root && item->Category() >= 0) proc(item);
    for (int i = 0; i < GetGroupCount(); ++i)
        if (GetGroups(i)->Owner() == root) proc(GetGroups(i));
}

// The order counts through all children, so the bars are subtracted for an item, and the bars and
// items for a group. With 3 bars and 10 items, order 5 is item 2 and order 14 is group 1. A child
// that belongs to none of this manager's lists is ignored.
void TdxBarManager::SetChildOrder(TComponent* child, int order) {
    if (auto* bar = dynamic_cast<TdxBar*>(child); bar && bar->Collection() == bars_.get()) {
        bar->SetIndex(order);
    } else if (auto* item = dynamic_cast<TdxBarItem*>(child); item && items_->IndexOf(item) >= 0) {
        // The clamp covers an order that points beyond the items present: with 3 bars and 2 items,
        // order 5 gives 2 and becomes 1. The membership test before it ensures there is at least
        // one item, so the upper bound cannot fall below 0.
        MoveItem(items_->IndexOf(item), std::clamp(order - bars_->Count(), 0, GetItemCount() - 1));
    } else if (auto* group = dynamic_cast<TdxBarGroup*>(child); group && groups_->IndexOf(group) >= 0) {
        group->SetIndex(std::clamp(order - bars_->Count() - GetItemCount(), 0, GetGroupCount() - 1));
    }
}

// At design time, renaming the manager also renames the items whose names begin with its old name.
// Going from dxBarManager1 to MainBars turns dxBarManager1Button2 into MainBarsButton2.
void TdxBarManager::SetName(const std::wstring& newName) {
    // A copy taken before the inherited call, which replaces the name. The old text is still
    // needed as the prefix to look for.
    const std::wstring oldName = Name();
    TcxCustomComponent::SetName(newName);
    // An empty old name has to stop here: it would count as a prefix of every item name, and the
    // first naming of a manager would put its name in front of them all.
    if (!IsDesigning() || oldName.empty() || oldName == newName || !Owner()) return;
    for (int i = 0; i < Owner()->ComponentCount(); ++i) {
        auto* item = dynamic_cast<TdxBarItem*>(Owner()->Components(i));
        // The name must be longer than the prefix, so an item is never left with just the
        // manager's new name. The comparison ignores case, and the rest of the name is kept as it
        // was spelled.
        if (!item || item->Name().size() <= oldName.size() ||
            !SameText(item->Name().substr(0, oldName.size()), oldName))
            continue;
        // SetName can refuse a name, for instance one already taken by another component of the
        // owner. That item then keeps its old name and the loop goes on with the next one.
        try {
            item->SetName(newName + item->Name().substr(oldName.size()));
        } catch (const EComponentError&) {
        }
    }
}

// ---------------------------------------------------------------------------
// TdxBar: the older stored form's names
// ---------------------------------------------------------------------------

void TdxBar::SetName(const std::wstring& newName) {
    // While an older "Bars" list is read, a bar that already has a component name keeps it, and
    // the stored name goes to oldName_ instead. A bar still without a name takes the normal path
    // even then, so it can receive its first one.
    if (barManager_ && barManager_->IsReadingOldBars() && !Name().empty()) {
        oldName_ = newName;
        return;
    }
    TcxComponentCollectionItem::SetName(newName);
}

void TdxBar::DefineProperties(TFiler& filer) {
    TcxComponentCollectionItem::DefineProperties(filer);
    // "Name" is a readable property only while an older list is being read, where a bar's name
    // stands among its other properties. The read goes through SetName above and so normally lands
    // in oldName_. There is no writer, so the entry is never stored.
    if (barManager_ && barManager_->IsReadingOldBars())
        filer.DefineProperty(
            L"Name", [this](TReader& r) { SetName(r.ReadString()); }, nullptr, false);
}

// ---------------------------------------------------------------------------
// TdxBar: the published properties
// ---------------------------------------------------------------------------

void TdxBar::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    // The position must match the TdxBarBorderStyle value, as with the tables at the top.
    static const wchar_t* const borderStyleNames[] = {L"bbsNone", L"bbsSingle"};
    TcxComponentCollectionItem::DefinePublishedProperties(filer);
    DefineBool(filer, L"AllowClose", allowClose_, !allowClose_, [this](bool v) { SetAllowClose(v); });
    DefineBool(filer, L"AllowCustomizing", allowCustomizing_, !allowCustomizing_,
               [this](bool v) { SetAllowCustomizing(v); });
    DefineBool(filer, L"AllowQuickCustomizing", allowQuickCustomizing_, !allowQuickCustomizing_,
               [this](bool v) { SetAllowQuickCustomizing(v); });
    DefineBool(filer, L"AllowReset", allowReset_, !allowReset_, [this](bool v) { SetAllowReset(v); });
    DefineEnum(filer, L"BorderStyle", borderStyle_, borderStyle_ != bbsSingle, borderStyleNames,
               [this](int v) { SetBorderStyle(static_cast<TdxBarBorderStyle>(v)); });
    // A constant true marks a value that is always written. An empty caption is stored too and so
    // survives a reload.
    DefineString(filer, L"Caption", caption_, true, [this](const std::wstring& v) { SetCaption(v); });
    filer.DefineObjectProperty(L"CaptionButtons", captionButtons_.get());
    DefineColor(filer, L"Color", color_, color_ != clDefault, [this](TColor v) { SetColor(v); });
    DefineReference<TdxBarDockControl>(filer, L"DockControl", dockControl_,
                                       [this](TdxBarDockControl* v) { SetDockControl(v); });
    DefineReference<TdxBarDockControl>(filer, L"DockedDockControl", dockedDockControl_,
                                       [this](TdxBarDockControl* v) { SetDockedDockControl(v); });
    // Whether the style is stored is decided by a method of the bar, and the same goes for
    // DockingStyle and Font below. Those conditions depend on more than a constant visible here.
    DefineEnum(filer, L"DockedDockingStyle", dockedDockingStyle_, IsDockedDockingStyleStored(),
               ManagerDockingStyleNames,
               [this](int v) { SetDockedDockingStyle(static_cast<TdxBarDockingStyle>(v)); });
    // Positions and floating sizes have no default, so 0 is written like any other number.
    DefineInteger(filer, L"DockedLeft", dockedLeft_, true, [this](int v) { SetDockedLeft(v); });
    DefineInteger(filer, L"DockedTop", dockedTop_, true, [this](int v) { SetDockedTop(v); });
    // The value comes from the accessor and not from a field, as with Row below, while reading
    // goes through the setter.
    DefineEnum(filer, L"DockingStyle", DockingStyle(), IsDockingStyleStored(), ManagerDockingStyleNames,
               [this](int v) { SetDockingStyle(static_cast<TdxBarDockingStyle>(v)); });
    DefineInteger(filer, L"FloatLeft", floatLeft_, true, [this](int v) { SetFloatLeft(v); });
    DefineInteger(filer, L"FloatTop", floatTop_, true, [this](int v) { SetFloatTop(v); });
    DefineInteger(filer, L"FloatClientWidth", floatClientWidth_, true, [this](int v) { SetFloatClientWidth(v); });
    DefineInteger(filer, L"FloatClientHeight", floatClientHeight_, true,
                  [this](int v) { SetFloatClientHeight(v); });
    // Unlike the manager's font, which is offered without a condition, this one is stored only
    // when IsFontStored says so.
    DefineStoredObject(filer, L"Font", font_.get(), IsFontStored());
    filer.DefineObjectProperty(L"Glyph", glyph_.get());
    DefineBool(filer, L"Hidden", hidden_, hidden_, [this](bool v) { SetHidden(v); });
    DefineReference<TCustomImageList>(filer, L"Images", images_, [this](TCustomImageList* v) { SetImages(v); });
    DefineBool(filer, L"IsMainMenu", isMainMenu_, isMainMenu_, [this](bool v) { SetIsMainMenu(v); });
    // The links may be null, and then the property is not defined at all. Without the test a null
    // object would be handed to the filer.
    if (itemLinks_) filer.DefineObjectProperty(L"ItemLinks", itemLinks_.get());
    DefineString(filer, L"KeyTip", keyTip_, true, [this](const std::wstring& v) { SetKeyTip(v); });
    DefineBool(filer, L"MultiLine", multiLine_, multiLine_, [this](bool v) { SetMultiLine(v); });
    DefineSet(filer, L"NotDocking", notDocking_, notDocking_ != 0, ManagerDockingStyleNames,
              [this](std::uint32_t v) { SetNotDocking(static_cast<TdxBarDockingStyles>(v)); });
    // This is the field SetName fills from an older list. Because it is always written, the old
    // name is carried along when the form is saved in the present layout.
    DefineString(filer, L"OldName", oldName_, true, [this](const std::wstring& v) { SetOldName(v); });
    DefineBool(filer, L"OneOnRow", oneOnRow_, true, [this](bool v) { SetOneOnRow(v); });
    DefineBool(filer, L"RotateWhenVertical", rotateWhenVertical_, !rotateWhenVertical_,
               [this](bool v) { SetRotateWhenVertical(v); });
    DefineInteger(filer, L"Row", Row(), true, [this](int v) { SetRow(v); });
    DefineBool(filer, L"ShowMark", showMark_, !showMark_, [this](bool v) { SetShowMark(v); });
    DefineBool(filer, L"SizeGrip", sizeGrip_, !sizeGrip_, [this](bool v) { SetSizeGrip(v); });
    DefineBool(filer, L"UseOwnFont", useOwnFont_, true, [this](bool v) { SetUseOwnFont(v); });
    DefineBool(filer, L"UseRecentItems", useRecentItems_, !useRecentItems_, [this](bool v) { SetUseRecentItems(v); });
    DefineBool(filer, L"UseRestSpace", useRestSpace_, useRestSpace_, [this](bool v) { SetUseRestSpace(v); });
    DefineBool(filer, L"Visible", visible_, true, [this](bool v) { SetVisible(v); });
    DefineBool(filer, L"WholeRow", wholeRow_, true, [this](bool v) { SetWholeRow(v); });
    filer.DefineObjectProperty(L"BackgroundBitmap", backgroundBitmap_.get());
    // Held in one byte, so it is clamped like the manager's percentage: 256 becomes 255, where a
    // bare cast would give 0. The default, 255, is not written.
    DefineInteger(filer, L"AlphaBlendValue", alphaBlendValue_, alphaBlendValue_ != 255,
                  [this](int v) { SetAlphaBlendValue(static_cast<std::uint8_t>(std::clamp(v, 0, 255))); });
}
