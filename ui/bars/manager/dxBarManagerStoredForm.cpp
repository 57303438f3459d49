// The bar manager in a stored form: its published properties in the order
// of their declaration, its owned objects (fonts, backgrounds, categories,
// the help button's glyph, the image options, the look-and-feel and the
// popup-menu links) and the image options' own properties. A value is
// written only where it differs from the default of a new manager, or
// where the property has no default.
#include "ui/bars/manager/dxBarManager.h"

#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/manager/dxBarPopupMenuLinks.h"

#include "platform/rtl/filer.h"

#include <algorithm>

namespace {

// The names stand in the order of the enumeration's values. A stored form holds the name, so a new
// style needs its name at the matching position, and a changed name no longer matches forms
// already stored.
const wchar_t* const ManagerStyleNames[] = {L"bmsStandard", L"bmsEnhanced", L"bmsFlat",
                                            L"bmsXP",       L"bmsOffice11", L"bmsUseLookAndFeel"};
// Same rule as above: the position in the list is the value of TdxBarMenuAnimations.
const wchar_t* const MenuAnimationNames[] = {L"maNone", L"maRandom", L"maUnfold", L"maSlide", L"maFade"};
// These name the members of the NotDocking set, whose value is a bit mask; 0 is the empty set.
const wchar_t* const ManagerDockingStyleNames[] = {L"dsNone", L"dsLeft", L"dsTop", L"dsRight", L"dsBottom"};

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarImageOptions
// ---------------------------------------------------------------------------

void TdxBarImageOptions::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    // The inherited properties come first, so they are read and written ahead of the ones declared
    // here.
    TdxBarPersistent::DefinePublishedProperties(filer);
    // Binds one image list property to its slot in lists_. The kind is captured by value, so the
    // setter stays usable after this lambda has returned, and a list that is read goes through
    // SetImageList rather than straight into the slot.
    auto list = [this, &filer](const wchar_t* name, TImageListKind kind) {
        DefineReference<TCustomImageList>(filer, name, lists_[kind],
                                          [this, kind](TCustomImageList* v) { SetImageList(kind, v); });
    };
    // The argument after the value says whether to write it, and so carries the default. Here it
    // is !cacheGlyphs_: the default is true, and the property is written only when false.
    DefineBool(filer, L"CacheGlyphs", cacheGlyphs_, !cacheGlyphs_, [this](bool v) { SetCacheGlyphs(v); });
    list(L"DisabledImages", ilDisabled);
    list(L"DisabledLargeImages", ilDisabledLarge);
    list(L"HotImages", ilHot);
    // A new manager has clFuchsia here, so that colour is left out of the form and any other is
    // written.
    DefineColor(filer, L"ImageListBkColor", imageListBkColor_, imageListBkColor_ != clFuchsia,
                [this](TColor v) { SetImageListBkColor(v); });
    list(L"Images", ilImages);
    list(L"LargeImages", ilLarge);
    // The opposite case to CacheGlyphs: the value is its own condition, so the default is false
    // and only true is written.
    DefineBool(filer, L"LargeIcons", largeIcons_, largeIcons_, [this](bool v) { SetLargeIcons(v); });
    DefineBool(filer, L"MakeDisabledImagesFaded", makeDisabledImagesFaded_, makeDisabledImagesFaded_,
               [this](bool v) { SetMakeDisabledImagesFaded(v); });
    DefineBool(filer, L"SmoothGlyphs", smoothGlyphs_, smoothGlyphs_, [this](bool v) { SetSmoothGlyphs(v); });
    DefineBool(filer, L"StretchGlyphs", stretchGlyphs_, !stretchGlyphs_, [this](bool v) { SetStretchGlyphs(v); });
    DefineBool(filer, L"UseLargeImagesForLargeIcons", useLargeImagesForLargeIcons_, useLargeImagesForLargeIcons_,
               [this](bool v) { SetUseLargeImagesForLargeIcons(v); });
    // Default true, hence the negated condition. A change of this default in the class must be
    // matched here, or the changed value would be lost on the way through a form.
    DefineBool(filer, L"UseLeftBottomPixelAsTransparent", useLeftBottomPixelAsTransparent_,
               !useLeftBottomPixelAsTransparent_, [this](bool v) { SetUseLeftBottomPixelAsTransparent(v); });
}

// ---------------------------------------------------------------------------
// TdxBarManager
// ---------------------------------------------------------------------------

void TdxBarManager::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    // The component's own properties precede those of the manager.
    TcxCustomComponent::DefinePublishedProperties(filer);
    // Reading goes through the setters throughout, so their side effects run while the form loads,
    // in the order in which the properties were written.
    DefineBool(filer, L"AllowCallFromAnotherForm", allowCallFromAnotherForm_, allowCallFromAnotherForm_,
               [this](bool v) { SetAllowCallFromAnotherForm(v); });
    DefineBool(filer, L"AllowReset", allowReset_, !allowReset_, [this](bool v) { SetAllowReset(v); });
    DefineBool(filer, L"AlwaysMerge", alwaysMerge_, alwaysMerge_, [this](bool v) { SetAlwaysMerge(v); });
    DefineBool(filer, L"AlwaysSaveText", alwaysSaveText_, alwaysSaveText_, [this](bool v) { SetAlwaysSaveText(v); });
    DefineBool(filer, L"AutoAlignBars", autoAlignBars_, autoAlignBars_, [this](bool v) { SetAutoAlignBars(v); });
    // Written ahead of DockColor, so on reading the automatic colour is switched off before a
    // stored colour arrives.
    DefineBool(filer, L"AutoDockColor", autoDockColor_, !autoDockColor_, [this](bool v) { SetAutoDockColor(v); });
    DefineBool(filer, L"AutoHideEmptyBars", autoHideEmptyBars_, autoHideEmptyBars_,
               [this](bool v) { SetAutoHideEmptyBars(v); });
    DefineBool(filer, L"Scaled", scaled_, !scaled_, [this](bool v) { SetScaled(v); });
    // Owned objects are passed without a condition, and no setter replaces them: the filer works
    // on the existing object, which has to exist before the form is read or written.
    filer.DefineObjectProperty(L"Font", font_.get());
    filer.DefineObjectProperty(L"Backgrounds", backgrounds_.get());
    // The default width is 11: a manager with 11 writes nothing, one with 12 writes 12. The number
    // must agree with the initial value of the field.
    DefineInteger(filer, L"ButtonArrowWidth", buttonArrowWidth_, buttonArrowWidth_ != 11,
                  [this](int v) { SetButtonArrowWidth(v); });
    DefineBool(filer, L"CanCustomize", canCustomize_, !canCustomize_, [this](bool v) { SetCanCustomize(v); });
    filer.DefineObjectProperty(L"Categories", categories_.get());
    // The value comes from DockColor() and the decision from IsDockColorStored(), not from a
    // comparison with a constant as for the other colours and numbers.
    DefineColor(filer, L"DockColor", DockColor(), IsDockColorStored(), [this](TColor v) { SetDockColor(v); });
    DefineBool(filer, L"FlatCloseButton", flatCloseButton_, flatCloseButton_,
               [this](bool v) { SetFlatCloseButton(v); });
    filer.DefineObjectProperty(L"HelpButtonGlyph", helpButtonGlyph_.get());
    DefineInteger(filer, L"HelpContext", helpContext_, helpContext_ != 0, [this](int v) { SetHelpContext(v); });
    DefineBool(filer, L"HideFloatingBarsWhenInactive", hideFloatingBarsWhenInactive_, !hideFloatingBarsWhenInactive_,
               [this](bool v) { SetHideFloatingBarsWhenInactive(v); });
    filer.DefineObjectProperty(L"ImageOptions", imageOptions_.get());
    // An empty name is the default and is not written.
    DefineString(filer, L"IniFileName", iniFileName_, !iniFileName_.empty(),
                 [this](const std::wstring& v) { SetIniFileName(v); });
    // Large buttons have a default of their own, 13 instead of 11.
    DefineInteger(filer, L"LargeButtonArrowWidth", largeButtonArrowWidth_, largeButtonArrowWidth_ != 13,
                  [this](int v) { SetLargeButtonArrowWidth(v); });
    filer.DefineObjectProperty(L"LookAndFeel", lookAndFeel_.get());
    // The enumeration travels as an int between the filer and the setter, so the cast back relies
    // on the name list covering just the valid values.
    DefineEnum(filer, L"MenuAnimations", menuAnimations_, menuAnimations_ != maNone, MenuAnimationNames,
               [this](int v) { SetMenuAnimations(static_cast<TdxBarMenuAnimations>(v)); });
    // The two options of personalised menus are stored only for the styles
    // that have recently used items.
    DefineBool(filer, L"MenusShowRecentItemsFirst", menusShowRecentItemsFirst_,
               !menusShowRecentItemsFirst_ && SupportsRecentItems(),
               [this](bool v) { SetMenusShowRecentItemsFirst(v); });
    // The clamp comes before the narrowing to a byte: 300 becomes 255 and -5 becomes 0, where a
    // bare cast would turn 300 into 44. It guards the range of the byte, not that of a percentage.
    // 95 is the default and is not written.
    DefineInteger(filer, L"MostRecentItemsPercents", mostRecentItemsPercents_, mostRecentItemsPercents_ != 95,
                  [this](int v) { SetMostRecentItemsPercents(static_cast<std::uint8_t>(std::clamp(v, 0, 255))); });
    // The empty set is the default, so the property appears only when at least one docking style
    // is excluded.
    DefineSet(filer, L"NotDocking", notDocking_, notDocking_ != 0, ManagerDockingStyleNames,
              [this](std::uint32_t v) { SetNotDocking(static_cast<TdxBarDockingStyles>(v)); });
    filer.DefineObjectProperty(L"PopupMenuLinks", popupMenuLinks_.get());
    DefineString(filer, L"RegistryPath", registryPath_, !registryPath_.empty(),
                 [this](const std::wstring& v) { SetRegistryPath(v); });
    DefineBool(filer, L"ShowCloseButton", showCloseButton_, showCloseButton_,
               [this](bool v) { SetShowCloseButton(v); });
    // The second of the two options bound to recently used items. When it is false under a style
    // without them nothing is written, and a manager read from that form has the default true.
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
    // bmsEnhanced is the default. Style is written after the menu options above, so on reading
    // their setters run before the stored style is set.
    DefineEnum(filer, L"Style", style_, style_ != bmsEnhanced, ManagerStyleNames,
               [this](int v) { SetStyle(static_cast<TdxBarManagerStyle>(v)); });
    DefineBool(filer, L"SunkenBorder", sunkenBorder_, sunkenBorder_, [this](bool v) { SetSunkenBorder(v); });
    DefineBool(filer, L"UseBarHintWindow", useBarHintWindow_, !useBarHintWindow_,
               [this](bool v) { SetUseBarHintWindow(v); });
    DefineBool(filer, L"UseF10ForMenu", useF10ForMenu_, !useF10ForMenu_, [this](bool v) { SetUseF10ForMenu(v); });
    DefineBool(filer, L"UseFullReset", useFullReset_, useFullReset_, [this](bool v) { SetUseFullReset(v); });
    // The condition is the constant true, so both values are written. It follows Font in the form,
    // so on reading the font is filled first and this setter runs afterwards.
    DefineBool(filer, L"UseSystemFont", useSystemFont_, true, [this](bool v) { SetUseSystemFont(v); });
    // The default is 21; any other value is written, 0 included.
    DefineInteger(filer, L"WaitForDockingTime", waitForDockingTime_, waitForDockingTime_ != 21,
                  [this](int v) { SetWaitForDockingTime(v); });
}
