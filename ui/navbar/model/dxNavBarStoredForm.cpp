// The navigation bar in a stored form (the class library's component
// reader and writer): the stored properties of the bar, its option objects,
// styles, groups, items, links and group controls. A value is written only
// where it differs from what the control would have of itself, so that a
// stored form holds just what was designed. References to other components
// (items of links, style items, actions, image lists) are stored by name
// and looked up once the whole form is read, since the bar's children come
// in the order groups, items, style items, group controls.
#include "ui/navbar/model/dxNavBar.h"

#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarOptions.h"
#include "ui/navbar/model/dxNavBarPainter.h"
#include "ui/navbar/model/dxNavBarStyles.h"

#include "ui/foundation/core/dxCore.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include "platform/graphics/imglist.h"
#include "platform/rtl/filer.h"

#include <functional>
#include <string>

namespace {

// Tells a writer from every other filer. Anything that is not a TWriter counts as reading, so
// DefineStoredObject declares its object to it.
bool IsWriting(TFiler& filer) { return filer.InheritsFrom(TWriter::StaticClass()); }

// Declares a boolean that is written only where it differs from defaultValue. The value is
// captured when the property is declared, so the writer stores that snapshot, while the reader
// goes through the setter. With a default of true only false is ever written; a form without the
// name leaves the property as it is.
void DefineBool(TFiler& filer, const wchar_t* name, bool value, bool defaultValue,
                const std::function<void(bool)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); },
        value != defaultValue);
}

// Unlike DefineBool this takes the finished stored condition instead of a default, since some
// callers decide by an assigned flag, an ancestor or a linked action and not by comparing with a
// constant.
void DefineInteger(TFiler& filer, const wchar_t* name, int value, bool stored, const std::function<void(int)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadInteger()); }, [value](TWriter& w) { w.WriteInteger(value); }, stored);
}

void DefineString(TFiler& filer, const wchar_t* name, const std::wstring& value, bool stored,
                  const std::function<void(const std::wstring&)>& set) {
    filer.DefineProperty(
        name, [set](TReader& r) { set(r.ReadString()); }, [value](TWriter& w) { w.WriteString(value); }, stored);
}

// Stores an enumeration by name, where the position in names is the value. The handlers hold the
// array by reference, so it must outlive them; the callers pass the arrays at the top of this
// namespace.
template <std::size_t N>
void DefineEnum(TFiler& filer, const wchar_t* name, int value, int defaultValue, const wchar_t* const (&names)[N],
                const std::function<void(int)>& set) {
    filer.DefineProperty(
        name, [set, &names](TReader& r) { set(r.ReadEnum(names)); },
        [value, &names](TWriter& w) { w.WriteEnum(value, names); }, value != defaultValue);
}

// A reference to a component of class T, written when set; a stored name of
// a component of another class sets nothing.
template <class T>
void DefineReference(TFiler& filer, const wchar_t* name, TComponent* value, const std::function<void(T*)>& set) {
    filer.DefineProperty(
        name,
        [set](TReader& r) {
            // The component may not have been read yet, so the setter is handed over as a callback
            // for when the name is found. It is captured by value because the reader lambda may be
            // gone by then. The cast drops a component of the wrong class without an error.
            r.ReadComponentReference([set](TComponent* found) {
                if (auto* typed = dynamic_cast<T*>(found)) set(typed);
            });
        },
        [value](TWriter& w) { w.WriteComponentReference(value); }, value != nullptr);
}

// An owned object whose stored rule depends on the object: declared to a
// reader always, so that a stored form that holds it reads.
void DefineStoredObject(TFiler& filer, const wchar_t* name, TPersistent* value, bool stored) {
    // Only a writer with stored false skips the declaration. A reader must see the name even when
    // the object currently holds nothing worth storing, or a form that contains it could not be
    // read.
    if (stored || !IsWriting(filer)) filer.DefineObjectProperty(name, value);
}

// These arrays tie stored names to enumeration values by position: entry 0 is value 0, and so on.
// Reordering an array, or the enumeration it mirrors, changes the meaning of forms already stored.
const wchar_t* const GradientModeNames[] = {L"gmHorizontal", L"gmVertical", L"gmForwardDiagonal",
                                            L"gmBackwardDiagonal"};
const wchar_t* const HAlignmentNames[] = {L"haLeft", L"haCenter", L"haRight"};
const wchar_t* const VAlignmentNames[] = {L"vaTop", L"vaCenter", L"vaBottom"};
// Names for a set, not a single value: several of them can be stored together. The order has to
// follow the sav constants, as the names are turned into the set by position.
const wchar_t* const AssignedValueNames[] = {L"savAlphaBlending", L"savAlphaBlending2", L"savBackColor",
                                             L"savBackColor2",    L"savFont",           L"savGradientMode",
                                             L"savHAlignment",    L"savVAlignment",     L"savImage"};
const wchar_t* const DragDropFlagNames[] = {L"fAllowDragLink", L"fAllowDropLink", L"fAllowDragGroup",
                                            L"fAllowDropGroup"};
// Two entries only, without a centre, because a group's Align is top or bottom. It is not
// interchangeable with VAlignmentNames, where index 1 is vaCenter.
const wchar_t* const TopBottomNames[] = {L"vaTop", L"vaBottom"};
const wchar_t* const BorderStyleNames[] = {L"bsNone", L"bsSingle"};
const wchar_t* const AlignmentNames[] = {L"taLeftJustify", L"taRightJustify", L"taCenter"};

// The index here is the index given to GetDefaultStyle and IsDefaultStyleStored, so the order must
// match that of the default styles. Entry 3, for example, is stored as ButtonHotTracked.
const wchar_t* const DefaultStyleNames[TdxNavBarDefaultStyles::StyleCount] = {
    L"Background",          L"Button",          L"ButtonPressed",
    L"ButtonHotTracked",    L"GroupBackground", L"GroupControl",
    L"GroupHeader",         L"GroupHeaderActive", L"GroupHeaderActiveHotTracked",
    L"GroupHeaderActivePressed", L"GroupHeaderHotTracked", L"GroupHeaderPressed",
    L"Hint",                L"Item",            L"ItemDisabled",
    L"ItemHotTracked",      L"ItemPressed",     L"DropTargetGroup",
    L"DropTargetLink",      L"NavigationPaneHeader"};

// The entries of a custom-style set, each a reference to a style item.
template <std::size_t N>
void DefineStyleEntries(TFiler& filer, TdxNavBarBaseCustomStyles* styles, const wchar_t* const (&names)[N]) {
    // The position in names is the style index used by GetStyle and SetStyle. The setter keeps its
    // own copy of the index, since the reference is resolved after the loop has moved on. An entry
    // without a style item writes nothing.
    for (std::size_t i = 0; i < N; ++i) {
        const int index = static_cast<int>(i);
        DefineReference<TdxNavBarStyleItem>(filer, names[i], styles->GetStyle(index),
                                            [styles, index](TdxNavBarStyleItem* item) { styles->SetStyle(index, item); });
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void TdxNavBarCommonViewOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"ShowGroupCaptions", ShowGroupCaptions(), true, [this](bool v) { SetShowGroupCaptions(v); });
}

void TdxNavBarExplorerBarViewOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"ShowSpecialGroup", ShowSpecialGroup(), false, [this](bool v) { SetShowSpecialGroup(v); });
    // Zero is the unstored value: a spacing of 0 is left out, while 5 is written as 5.
    DefineInteger(filer, L"SpaceBetweenGroups", SpaceBetweenGroups(), SpaceBetweenGroups() != 0,
                  [this](int v) { SetSpaceBetweenGroups(v); });
}

void TdxNavBarNavigationPaneViewOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    // Here -1 is the value that is left out. Zero differs from it and is written, so a form can
    // hold a limit of 0 groups.
    DefineInteger(filer, L"MaxVisibleGroups", MaxVisibleGroups(), MaxVisibleGroups() != -1,
                  [this](int v) { SetMaxVisibleGroups(v); });
    DefineBool(filer, L"OverflowPanelUseSmallImages", OverflowPanelUseSmallImages(), true,
               [this](bool v) { SetOverflowPanelUseSmallImages(v); });
    DefineBool(filer, L"ShowActiveGroupCaptionWhenCollapsed", ShowActiveGroupCaptionWhenCollapsed(), false,
               [this](bool v) { SetShowActiveGroupCaptionWhenCollapsed(v); });
    DefineBool(filer, L"ShowHeader", ShowHeader(), true, [this](bool v) { SetShowHeader(v); });
    DefineBool(filer, L"ShowOverflowPanel", ShowOverflowPanel(), true, [this](bool v) { SetShowOverflowPanel(v); });
}

void TdxNavBarViewOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    // The nested objects are declared without a condition here; each decides for its own
    // properties what is worth storing, and the names below it are read and written by its own
    // DefinePublishedProperties.
    filer.DefineObjectProperty(L"Common", Common());
    filer.DefineObjectProperty(L"ExplorerBar", ExplorerBar());
    filer.DefineObjectProperty(L"NavigationPane", NavigationPane());
}

void TdxNavBarCommonBehaviorOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"AllowSelectLinks", AllowSelectLinks(), false, [this](bool v) { SetAllowSelectLinks(v); });
    // Taken once, so that the stored condition and the writer use the same set. The full set is
    // the default; if a single flag is removed, the remaining names are all written, and an empty
    // set is written too, because it also differs from the default.
    const TdxNavBarDragDropFlags flags = DragDropFlags();
    filer.DefineProperty(
        L"DragDropFlags",
        [this](TReader& r) { SetDragDropFlags(static_cast<TdxNavBarDragDropFlags>(r.ReadSet(DragDropFlagNames))); },
        [flags](TWriter& w) { w.WriteSet(flags, DragDropFlagNames); }, flags != dxNavBarAllDragDropFlags);
    DefineBool(filer, L"EachGroupHasSelectedLink", EachGroupHasSelectedLink(), false,
               [this](bool v) { SetEachGroupHasSelectedLink(v); });
    DefineBool(filer, L"ShowGroupsHint", ShowGroupsHint(), false, [this](bool v) { SetShowGroupsHint(v); });
    DefineBool(filer, L"ShowLinksHint", ShowLinksHint(), false, [this](bool v) { SetShowLinksHint(v); });
}

void TdxNavBarNavigationPaneBehaviorOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"AdjustWidthByPopup", AdjustWidthByPopup(), false, [this](bool v) { SetAdjustWidthByPopup(v); });
    DefineBool(filer, L"AllowCustomizing", AllowCustomizing(), true, [this](bool v) { SetAllowCustomizing(v); });
    // Collapsible is declared ahead of Collapsed, so a form written here has them in that order.
    // Both are false by default, and an expanded pane that cannot collapse stores neither.
    DefineBool(filer, L"Collapsible", Collapsible(), false, [this](bool v) { SetCollapsible(v); });
    DefineBool(filer, L"Collapsed", Collapsed(), false, [this](bool v) { SetCollapsed(v); });
    DefineBool(filer, L"ShowOverflowPanelHints", ShowOverflowPanelHints(), true,
               [this](bool v) { SetShowOverflowPanelHints(v); });
}

void TdxNavBarBehaviorOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Common", Common());
    filer.DefineObjectProperty(L"NavigationPane", NavigationPane());
}

void TdxNavBarImageOptions::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarNexusPersistent::DefinePublishedProperties(filer);
    struct TList {
        const wchar_t* Name;
        TdxNavBarImageListKind Kind;
    };
    // Pairs each stored name with the slot of lists_ it stands for. The names are fixed by the
    // stored form; the slot is found by the kind and not by the position in this list, so the
    // order here may differ from that of the enumeration.
    for (const TList& list : {TList{L"DisabledLargeImages", nbilDisabledLarge},
                              TList{L"DisabledSmallImages", nbilDisabledSmall}, TList{L"HotLargeImages", nbilHotLarge},
                              TList{L"HotSmallImages", nbilHotSmall}, TList{L"LargeImages", nbilLarge},
                              TList{L"SmallImages", nbilSmall}}) {
        // Copied out of the loop variable, because the setter runs when the image list's name is
        // resolved, long after this pass of the loop. The image list is a component of its own and
        // is only referred to here.
        const TdxNavBarImageListKind kind = list.Kind;
        DefineReference<TCustomImageList>(filer, list.Name, lists_[kind],
                                          [this, kind](TCustomImageList* images) { SetImages(kind, images); });
    }
}

void TdxNavBarLookAndFeelSchemes::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    const wchar_t* const names[] = {L"Flat", L"Standard", L"UltraFlat", L"Native", L"Office11", L"Skin"};
    // One index ties together the name, the current value, its default and the argument of
    // SetScheme. At i = 4 a changed value is written as Office11 and read back with SetScheme(4,
    // v). Schemes equal to their default are left out one by one, so changing one does not store
    // the other five.
    for (int i = 0; i < 6; ++i)
        DefineInteger(filer, names[i], values_[i], values_[i] != dxNavBarDefaultLookAndFeelSchemes[i],
                      [this, i](int v) { SetScheme(i, v); });
}

void TdxNavBarCursors::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarPersistent::DefinePublishedProperties(filer);
    // Each cursor has its own default: crDefault for Cursor and HotTrackedGroupCursor, the bar's
    // own cursors for dragging, copying and links. A stored crDefault for DragCursor is therefore
    // a real change and is written.
    DefineInteger(filer, L"Cursor", Cursor(), Cursor() != crDefault, [this](int v) { SetCursor(v); });
    DefineInteger(filer, L"DragCursor", DragCursor(), DragCursor() != dxNavBarDragCursor,
                  [this](int v) { SetDragCursor(v); });
    DefineInteger(filer, L"DragCopyCursor", DragCopyCursor(), DragCopyCursor() != dxNavBarDragCopyCursor,
                  [this](int v) { SetDragCopyCursor(v); });
    DefineInteger(filer, L"HotTrackedGroupCursor", HotTrackedGroupCursor(), HotTrackedGroupCursor() != crDefault,
                  [this](int v) { SetHotTrackedGroupCursor(v); });
    DefineInteger(filer, L"HotTrackedLinkCursor", HotTrackedLinkCursor(), HotTrackedLinkCursor() != dxNavBarLinksCursor,
                  [this](int v) { SetHotTrackedLinkCursor(v); });
}

// ---------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------

void TdxNavBarBaseStyle::DefinePublishedProperties(TFiler& filer) {
    TcxOwnedPersistent::DefinePublishedProperties(filer);
    // Written when the value is marked as assigned, not when it differs from some default. An
    // assigned value that happens to equal the default is still stored, because being assigned is
    // itself part of the style. Reading narrows the integer to 8 bits, so the range that survives
    // is 0 to 255.
    DefineInteger(filer, L"AlphaBlending", alphaBlending_, IsValueAssigned(savAlphaBlending),
                  [this](int v) { SetAlphaBlending(static_cast<std::uint8_t>(v)); });
    DefineInteger(filer, L"AlphaBlending2", alphaBlending2_, IsValueAssigned(savAlphaBlending2),
                  [this](int v) { SetAlphaBlending2(static_cast<std::uint8_t>(v)); });
    // Both back colours are always written, whether assigned or not, unlike the alpha, gradient
    // and alignment values around them. A style that is stored at all therefore carries its two
    // colours.
    DefineInteger(filer, L"BackColor", backColor_, true, [this](int v) { SetBackColor(static_cast<TColor>(v)); });
    DefineInteger(filer, L"BackColor2", backColor2_, true, [this](int v) { SetBackColor2(static_cast<TColor>(v)); });
    // The handlers read gradientMode_ through this at the time of writing, where the Define
    // helpers above capture the value at declaration. The two alignments below work the same way.
    filer.DefineProperty(
        L"GradientMode",
        [this](TReader& r) { SetGradientMode(static_cast<TdxBarStyleGradientMode>(r.ReadEnum(GradientModeNames))); },
        [this](TWriter& w) { w.WriteEnum(static_cast<int>(gradientMode_), GradientModeNames); },
        IsValueAssigned(savGradientMode));
    // Font and image are objects the style owns, so they are read in place into the existing ones.
    // No assigned flag is tested here; what they store is left to them.
    filer.DefineObjectProperty(L"Font", font_.get());
    filer.DefineObjectProperty(L"Image", image_.get());
    filer.DefineProperty(
        L"HAlignment",
        [this](TReader& r) { SetHAlignment(static_cast<TdxBarStyleHAlignment>(r.ReadEnum(HAlignmentNames))); },
        [this](TWriter& w) { w.WriteEnum(static_cast<int>(hAlignment_), HAlignmentNames); },
        IsValueAssigned(savHAlignment));
    filer.DefineProperty(
        L"VAlignment",
        [this](TReader& r) { SetVAlignment(static_cast<TdxBarStyleVAlignment>(r.ReadEnum(VAlignmentNames))); },
        [this](TWriter& w) { w.WriteEnum(static_cast<int>(vAlignment_), VAlignmentNames); },
        IsValueAssigned(savVAlignment));
}

void TdxNavBarStyle::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarBaseStyle::DefinePublishedProperties(filer);
    // Declared after the values themselves, so in a form written here the set follows them and is
    // applied once the value setters have run. It is what tells an assigned font or image from an
    // unassigned one, since those two are declared without a flag. An empty set is not written.
    filer.DefineProperty(
        L"AssignedValues",
        [this](TReader& r) { SetAssignedValues(static_cast<TdxBarStyleAssignedValues>(r.ReadSet(AssignedValueNames))); },
        [this](TWriter& w) { w.WriteSet(AssignedValues(), AssignedValueNames); }, AssignedValues() != 0);
}

void TdxNavBarDefaultStyles::DefinePublishedProperties(TFiler& filer) {
    TcxOwnedPersistent::DefinePublishedProperties(filer);
    // Bounded by both counts: a painter's set may hold a different number of styles than there are
    // names, and neither GetDefaultStyle nor the name array may be indexed past its end. Each
    // style is written only when IsDefaultStyleStored says so, but a reader accepts all names in
    // range.
    for (int i = 0; i < Count() && i < StyleCount; ++i)
        DefineStoredObject(filer, DefaultStyleNames[i], GetDefaultStyle(i), IsDefaultStyleStored(i));
}

void TdxNavBarStyleItem::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarComponentCollectionItem::DefinePublishedProperties(filer);
    filer.DefineObjectProperty(L"Style", style_);
}

void TdxNavBarStyleOptions::DefinePublishedProperties(TFiler& filer) {
    TcxOwnedPersistent::DefinePublishedProperties(filer);
    // The default styles come first, then the bar's own style references. The style items those
    // references point to are not stored here: GetChildren hands them out as components of the
    // form.
    filer.DefineObjectProperty(L"DefaultStyles", DefaultStyles());
    filer.DefineObjectProperty(L"CustomStyles", CustomStyles());
}

void TdxNavBarCustomStyles::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarBaseCustomStyles::DefinePublishedProperties(filer);
    // The order is that of the style indexes, not alphabetical: Hint is 1 and NavigationPaneHeader
    // is 7. TdxNavBar declares eight flat names over the same indexes, so a change to this order
    // has to be made there as well.
    static const wchar_t* const names[] = {L"Background", L"Hint", L"DropTargetGroup", L"DropTargetLink",
                                           L"Button", L"ButtonHotTracked", L"ButtonPressed", L"NavigationPaneHeader"};
    DefineStyleEntries(filer, this, names);
}

void TdxNavBarGroupCustomStyles::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarBaseCustomStyles::DefinePublishedProperties(filer);
    // The prefix Group is absent because the set belongs to a group already: what the default
    // styles call GroupHeaderActive is HeaderActive here. The indexes count within this set alone
    // and do not match those of DefaultStyleNames.
    static const wchar_t* const names[] = {L"Background",       L"Control",         L"Header",
                                           L"HeaderActive",     L"HeaderActiveHotTracked", L"HeaderActivePressed",
                                           L"HeaderHotTracked", L"HeaderPressed"};
    DefineStyleEntries(filer, this, names);
}

void TdxNavBarItemCustomStyles::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarBaseCustomStyles::DefinePublishedProperties(filer);
    static const wchar_t* const names[] = {L"Item", L"ItemDisabled", L"ItemHotTracked", L"ItemPressed"};
    DefineStyleEntries(filer, this, names);
}

// ---------------------------------------------------------------------------
// Groups, items and links
// ---------------------------------------------------------------------------

// An item's caption, hint, image indexes and visibility are stored only
// while its action does not give them.
void TdxNavBarCustomItem::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarComponentCollectionItem::DefinePublishedProperties(filer);
    // Groups share this base class but only a TdxNavBarItem can have an action link. For a group,
    // or an item without an action, link stays null, and the stored conditions below depend on the
    // values alone.
    auto* item = dynamic_cast<TdxNavBarItem*>(this);
    TdxNavBarItemActionLink* link = item ? item->ActionLink() : nullptr;
    DefineString(filer, L"Caption", caption_, !caption_.empty() && !(link && link->IsCaptionLinked()),
                 [this](const std::wstring& v) { SetCaption(v); });
    DefineString(filer, L"Hint", hint_, !hint_.empty() && !(link && link->IsHintLinked()),
                 [this](const std::wstring& v) { SetHint(v); });
    // One flag covers both indexes: when the action supplies the image index, neither the large
    // nor the small one is stored, even if they are not -1.
    const bool imagesLinked = link && link->IsImageIndexLinked();
    DefineInteger(filer, L"LargeImageIndex", largeImageIndex_, largeImageIndex_ != -1 && !imagesLinked,
                  [this](int v) { SetLargeImageIndex(v); });
    DefineInteger(filer, L"SmallImageIndex", smallImageIndex_, smallImageIndex_ != -1 && !imagesLinked,
                  [this](int v) { SetSmallImageIndex(v); });
    // The default passed in decides the storing. Without a linked action it is true, so only a
    // hidden item writes its state. With one it is visible_ itself, which never differs, so
    // nothing is written and the action remains the source.
    DefineBool(filer, L"Visible", visible_, !(link && link->IsVisibleLinked()) ? true : visible_,
               [this](bool v) { SetVisible(v); });
}

void TdxNavBarItem::DefinePublishedProperties(TFiler& filer) {
    // Declared before the inherited properties, so the action's name precedes the caption, hint
    // and image indexes in the item's stored form.
    DefineReference<TBasicAction>(filer, L"Action", Action(), [this](TBasicAction* action) { SetAction(action); });
    TdxNavBarCustomItem::DefinePublishedProperties(filer);
    const bool enabledLinked = actionLink_ && actionLink_->IsEnabledLinked();
    // Same device as for Visible: while the action governs Enabled, the value is compared with
    // itself and so is never written. Otherwise a disabled item stores false.
    DefineBool(filer, L"Enabled", enabled_, enabledLinked ? enabled_ : true, [this](bool v) { SetEnabled(v); });
    filer.DefineObjectProperty(L"CustomStyles", customStyles_.get());
}

void TdxNavBarItemLink::DefinePublishedProperties(TFiler& filer) {
    TCollectionItem::DefinePublishedProperties(filer);
    // A link stores nothing of the item but its name. Links are read with their group, and the
    // items follow the groups, so the name normally cannot be resolved yet at this point; item_ is
    // set later through SetItem.
    DefineReference<TdxNavBarItem>(filer, L"Item", item_, [this](TdxNavBarItem* item) { SetItem(item); });
}

void TdxNavBarGroupControlOptions::DefinePublishedProperties(TFiler& filer) {
    TcxOwnedPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"AllowControlResizing", allowControlResizing_, false,
               [this](bool v) { SetAllowControlResizing(v); });
    // Each flag is false by default and written separately. UseControl can be stored without
    // ShowControl, which then stands for a control that is used but not shown;
    // TdxNavBarGroupControl::ReadState relies on this.
    DefineBool(filer, L"UseControl", useControl_, false, [this](bool v) { SetUseControl(v); });
    DefineBool(filer, L"ShowControl", showControl_, false, [this](bool v) { SetShowControl(v); });
}

void TdxNavBarGroupExpansionOptions::DefinePublishedProperties(TFiler& filer) {
    TcxOwnedPersistent::DefinePublishedProperties(filer);
    DefineBool(filer, L"Expandable", expandable_, true, [this](bool v) { SetExpandable(v); });
    DefineBool(filer, L"Expanded", expanded_, true, [this](bool v) { SetExpanded(v); });
    DefineBool(filer, L"ShowExpandButton", showExpandButton_, true, [this](bool v) { SetShowExpandButton(v); });
}

void TdxNavBarGroup::DefinePublishedProperties(TFiler& filer) {
    TdxNavBarCustomItem::DefinePublishedProperties(filer);
    // Align is mapped by hand to 0 or 1 because the names have no centre entry. Anything other
    // than vaBottom is taken as top, which is the default and not written.
    DefineEnum(filer, L"Align", align_ == vaBottom ? 1 : 0, 0, TopBottomNames,
               [this](int v) { SetAlign(v == 1 ? vaBottom : vaTop); });
    DefineBool(filer, L"LinksUseSmallImages", linksUseSmallImages_, true,
               [this](bool v) { SetLinksUseSmallImages(v); });
    filer.DefineObjectProperty(L"OptionsExpansion", optionsExpansion_.get());
    filer.DefineObjectProperty(L"OptionsGroupControl", optionsGroupControl_.get());
    // Read once and used for both the condition and the value. With no selected link the index is
    // -1 and nothing is stored; the first link is index 0 and is stored.
    const int selected = SelectedLinkIndex();
    DefineInteger(filer, L"SelectedLinkIndex", selected, selected != -1, [this](int v) { SetSelectedLinkIndex(v); });
    DefineBool(filer, L"ShowAsIconView", showAsIconView_, false, [this](bool v) { SetShowAsIconView(v); });
    DefineBool(filer, L"ShowCaption", showCaption_, true, [this](bool v) { SetShowCaption(v); });
    DefineInteger(filer, L"TopVisibleLinkIndex", topVisibleLinkIndex_, topVisibleLinkIndex_ != 0,
                  [this](int v) { SetTopVisibleLinkIndex(v); });
    DefineBool(filer, L"UseRestSpace", useRestSpace_, false, [this](bool v) { SetUseRestSpace(v); });
    DefineBool(filer, L"UseSmallImages", useSmallImages_, true, [this](bool v) { SetUseSmallImages(v); });
    DefineBool(filer, L"VisibleForCustomization", visibleForCustomization_, true,
               [this](bool v) { SetVisibleForCustomization(v); });
    filer.DefineObjectProperty(L"CustomStyles", customStyles_.get());
}

void TdxNavBarGroup::DefineProperties(TFiler& filer) {
    TdxNavBarCustomItem::DefineProperties(filer);
    filer.DefineProperty(
        L"Links",
        [this](TReader& r) {
            // The whole collection is filled first and the group then reports one change, so the
            // bar catches up with the complete list of links.
            r.ReadCollection(links_.get());
            Changed(true);
        },
        [this](TWriter& w) { w.WriteCollection(links_.get()); }, true);
}

// ---------------------------------------------------------------------------
// The group control
// ---------------------------------------------------------------------------

void TdxNavBarGroupControl::DefinePublishedProperties(TFiler& filer) {
    TCustomPanel::DefinePublishedProperties(filer);
    // The values pass through a plain cast, so AlignmentNames must keep the order of TAlignment,
    // where taCenter comes last. Centre is the default here and is not written.
    DefineEnum(filer, L"Alignment", Alignment(), taCenter, AlignmentNames,
               [this](int v) { SetAlignment(static_cast<TAlignment>(v)); });
    // The inherited properties that a group control stores are picked one by one; adding one to
    // the stored form means declaring it here. The values passed to some of them, such as
    // clBtnFace, belong to this class, so they have to agree with what its constructor sets.
    DefineBiDiMode(filer);
    DefineCaption(filer);
    DefineColor(filer, clBtnFace);
    DefineFont(filer);
    DefineParentBiDiMode(filer);
    DefineParentColor(filer, false);
    DefineParentFont(filer, true);
    DefineParentShowHint(filer);
    DefinePopupMenu(filer);
    DefineShowHint(filer);
    DefineTabOrder(filer);
    DefineTabStop(filer, false);
    DefineBool(filer, L"UseStyle", useStyle_, false, [this](bool v) { SetUseStyle(v); });
}

void TdxNavBarGroupControl::DefineProperties(TFiler& filer) {
    TCustomPanel::DefineProperties(filer);
    // The ancestor is the same control in the form this one inherits from, or null when there is
    // none or it is of another class. Values equal to the ancestor's are left out, so an inherited
    // form holds just its differences.
    auto* ancestor = dynamic_cast<TdxNavBarGroupControl*>(filer.Ancestor());
    // A group control refers to its group by position in the bar, not by name. Without a group the
    // index is -1 and is not written. Reading only notes the number in loadedGroupIndex_;
    // ReadState makes the connection afterwards.
    const int groupIndex = group_ ? group_->GetIndex() : -1;
    const bool sameGroup = ancestor && ancestor->group_ && ancestor->group_->GetIndex() == groupIndex;
    DefineInteger(filer, L"GroupIndex", groupIndex, group_ && !sameGroup, [this](int v) { loadedGroupIndex_ = v; });
    // Without an ancestor the height is always written, as there is no fixed default to compare
    // with. With one it is written only when the two heights differ.
    DefineInteger(filer, L"OriginalHeight", originalHeight_, !ancestor || ancestor->originalHeight_ != originalHeight_,
                  [this](int v) { SetOriginalHeight(v); });
}

// Joins the control to its group after its own properties are in. It depends on the order of
// GetChildren: group controls come last, so the bar's groups already exist when the index is
// looked up.
void TdxNavBarGroupControl::ReadState(TReader& reader) {
    // Must run first, since it reads the stored GroupIndex into loadedGroupIndex_, which
    // everything below uses.
    TCustomPanel::ReadState(reader);
    auto* navBar = dynamic_cast<TdxCustomNavBar*>(reader.Parent());
    // A group control makes sense only inside a bar and with an existing group. With two groups,
    // indexes 0 and 1 pass, while -1 and 2 raise the error, as does any other parent.
    if (!navBar || loadedGroupIndex_ < 0 || loadedGroupIndex_ >= navBar->Groups()->Count())
        throw EdxException(GetResString(sdxInvalideGroupControl));
    TdxNavBarGroup* group = navBar->Groups()->Items(loadedGroupIndex_);
    // A group holds one control, so a second one claiming it is an error. The same control is let
    // through, which allows its state to be read more than once.
    if (group->Control() && group->Control() != this) throw EdxException(GetResString(sdxInvalideGroupControl));
    group->AttachTo(this);
    // The flags are set as fields, past their setters. Only a group that does not use a control
    // yet gets both of them: if its form stored UseControl but not ShowControl, the first is
    // already true and the control stays hidden as designed.
    if (!group->UseControl()) {
        group->OptionsGroupControl()->useControl_ = true;
        group->OptionsGroupControl()->showControl_ = true;
    }
}

// ---------------------------------------------------------------------------
// The bar
// ---------------------------------------------------------------------------

void TdxCustomNavBar::DefinePublishedProperties(TFiler& filer) {
    TcxControl::DefinePublishedProperties(filer);
    DefineEnum(filer, L"BorderStyle", borderStyle_ == bsSingle ? 1 : 0, 0, BorderStyleNames,
               [this](int v) { SetBorderStyle(v == 1 ? bsSingle : bsNone); });
    // The view first: reading it installs the view's painter, whose
    // default styles the stored ones then change.
    DefineInteger(filer, L"View", view_, view_ == viewReal_, [this](int v) { SetView(v); });
    DefineInteger(filer, L"ViewReal", viewReal_, view_ != viewReal_, [this](int v) { SetViewReal(v); });
    // The painter's own stored properties (a view's colour scheme), read
    // into the painter the view just installed.
    filer.DefineObjectProperty(L"ViewStyle", Painter());
    // Asked only when written: reading the active group may store one.
    filer.DefineProperty(
        L"ActiveGroupIndex", [this](TReader& r) { SetActiveGroupIndex(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(GetActiveGroupIndex()); }, true);
    // These objects belong to the bar and are read in place, so their declaration passes the
    // existing object and no setter. They come after the view and its painter, which keeps changes
    // to the default styles inside OptionsStyle from being made against the wrong painter.
    filer.DefineObjectProperty(L"Cursors", Cursors());
    filer.DefineObjectProperty(L"LookAndFeel", LookAndFeel());
    filer.DefineObjectProperty(L"LookAndFeelSchemes", LookAndFeelSchemes());
    filer.DefineObjectProperty(L"OptionsBehavior", OptionsBehavior());
    filer.DefineObjectProperty(L"OptionsImage", OptionsImage());
    filer.DefineObjectProperty(L"OptionsStyle", OptionsStyle());
    filer.DefineObjectProperty(L"OptionsView", OptionsView());
}

void TdxNavBar::DefinePublishedProperties(TFiler& filer) {
    TdxCustomNavBar::DefinePublishedProperties(filer);
    // The base class leaves these inherited properties out of the stored form; this class, the one
    // placed on forms, adds them. The colour and tab-stop values passed here are this control's
    // own.
    DefineAlign(filer);
    DefineAnchors(filer);
    DefineColor(filer, clWindow);
    DefineConstraints(filer);
    DefineCtl3D(filer);
    DefineEnabled(filer);
    DefineFont(filer);
    DefinePopupMenu(filer);
    DefineVisible(filer);
    DefineTabOrder(filer);
    DefineTabStop(filer, false);

    // The flat names: declared unstored, so that a reader and access by
    // name reach them and a writer leaves them out.
    auto flag = [&filer](const wchar_t* name, bool value, const std::function<void(bool)>& set) {
        // The stored condition is the constant false, so a writer skips the property whatever its
        // value. The setter is copied into the handler, because the lambda's parameter ends with
        // the call.
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadBoolean()); }, [value](TWriter& w) { w.WriteBoolean(value); }, false);
    };
    auto integer = [&filer](const wchar_t* name, int value, const std::function<void(int)>& set) {
        filer.DefineProperty(
            name, [set](TReader& r) { set(r.ReadInteger()); }, [value](TWriter& w) { w.WriteInteger(value); }, false);
    };
    // Takes a setter for any component, unlike DefineReference, so each caller has to check the
    // class of what was found before using it.
    auto reference = [&filer](const wchar_t* name, TComponent* value, const std::function<void(TComponent*)>& set) {
        filer.DefineProperty(
            name, [set](TReader& r) { r.ReadComponentReference(set); },
            [value](TWriter& w) { w.WriteComponentReference(value); }, false);
    };
    // The same name is declared by the common behaviour options, which is where a writer stores
    // the set. This one exists on the bar itself and leads to the bar's own setter.
    const TdxNavBarDragDropFlags flags = DragDropFlags();
    filer.DefineProperty(
        L"DragDropFlags",
        [this](TReader& r) { SetDragDropFlags(static_cast<TdxNavBarDragDropFlags>(r.ReadSet(DragDropFlagNames))); },
        [flags](TWriter& w) { w.WriteSet(flags, DragDropFlagNames); }, false);
    flag(L"ShowGroupsHint", ShowGroupsHint(), [this](bool v) { SetShowGroupsHint(v); });
    flag(L"ShowLinksHint", ShowLinksHint(), [this](bool v) { SetShowLinksHint(v); });
    flag(L"AllowSelectLinks", AllowSelectLinks(), [this](bool v) { SetAllowSelectLinks(v); });
    flag(L"EachGroupHasSelectedLink", EachGroupHasSelectedLink(), [this](bool v) { SetEachGroupHasSelectedLink(v); });
    flag(L"ShowNavigationPaneOverflowPanelHints", ShowNavigationPaneOverflowPanelHints(),
         [this](bool v) { SetShowNavigationPaneOverflowPanelHints(v); });
    flag(L"ShowGroupCaptions", ShowGroupCaptions(), [this](bool v) { SetShowGroupCaptions(v); });
    flag(L"ShowSpecialGroup", ShowSpecialGroup(), [this](bool v) { SetShowSpecialGroup(v); });
    integer(L"SpaceBetweenGroups", SpaceBetweenGroups(), [this](int v) { SetSpaceBetweenGroups(v); });
    integer(L"NavigationPaneMaxVisibleGroups", NavigationPaneMaxVisibleGroups(),
            [this](int v) { SetNavigationPaneMaxVisibleGroups(v); });
    flag(L"NavigationPaneOverflowPanelUseSmallImages", NavigationPaneOverflowPanelUseSmallImages(),
         [this](bool v) { SetNavigationPaneOverflowPanelUseSmallImages(v); });
    // Another class of component found under the name leaves the image list as it was. A null
    // reference fails the cast as well, so reading can set a list here but not clear it.
    reference(L"LargeImages", LargeImages(), [this](TComponent* found) {
        if (auto* images = dynamic_cast<TCustomImageList*>(found)) SetLargeImages(images);
    });
    reference(L"SmallImages", SmallImages(), [this](TComponent* found) {
        if (auto* images = dynamic_cast<TCustomImageList*>(found)) SetSmallImages(images);
    });
    // The default styles are OptionsStyle's object: read into it, never
    // written here.
    DefineStoredObject(filer, L"DefaultStyles", GetDefaultStyles(), false);
    static const wchar_t* const styleNames[] = {L"StyleBackground",       L"StyleHint",
                                                L"StyleDropTargetGroup",  L"StyleDropTargetLink",
                                                L"StyleButton",           L"StyleButtonHotTracked",
                                                L"StyleButtonPressed",    L"StyleNavigationPaneHeader"};
    TdxNavBarCustomStyles* styles = CustomStyles();
    // The count and order must match styleNames above and the names in TdxNavBarCustomStyles:
    // index 1 is StyleHint here and Hint there, and both reach GetStyle(1). The setter copies the
    // pointer and the index, since it runs once the style item has been found.
    for (int i = 0; i < 8; ++i)
        reference(styleNames[i], styles->GetStyle(i), [styles, i](TComponent* found) {
            if (auto* item = dynamic_cast<TdxNavBarStyleItem*>(found)) styles->SetStyle(i, item);
        });
    integer(L"Cursor", Cursor(), [this](int v) { SetCursor(static_cast<TCursor>(v)); });
    integer(L"DragCursor", DragCursor(), [this](int v) { SetDragCursor(static_cast<TCursor>(v)); });
    integer(L"DragCopyCursor", DragCopyCursor(), [this](int v) { SetDragCopyCursor(static_cast<TCursor>(v)); });
    integer(L"HotTrackedGroupCursor", HotTrackedGroupCursor(),
            [this](int v) { SetHotTrackedGroupCursor(static_cast<TCursor>(v)); });
    integer(L"HotTrackedLinkCursor", HotTrackedLinkCursor(),
            [this](int v) { SetHotTrackedLinkCursor(static_cast<TCursor>(v)); });
}

void TdxCustomNavBar::DefineProperties(TFiler& filer) {
    TcxControl::DefineProperties(filer);
    auto* ancestor = dynamic_cast<TdxCustomNavBar*>(filer.Ancestor());
    // The width is written only while the navigation pane is collapsed, and then only if it
    // differs from the ancestor's. An expanded pane leaves it out. Reading sets the field
    // directly, so no resizing starts while the form is loading.
    DefineInteger(filer, L"OriginalWidth", originalWidth_,
                  optionsBehavior_->NavigationPane()->Collapsed() &&
                      (!ancestor || ancestor->originalWidth_ != originalWidth_),
                  [this](int v) { originalWidth_ = v; });
}

// Hands out the components to be stored as children of the bar. The order is part of the format:
// SetChildOrder computes indexes from it, and group controls need their groups to exist before
// them. Only components owned by root are passed on, so one that belongs to another owner is not
// stored with this form.
void TdxCustomNavBar::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TdxNavBarComponentCollection* collection :
         {static_cast<TdxNavBarComponentCollection*>(Groups()), static_cast<TdxNavBarComponentCollection*>(Items()),
          static_cast<TdxNavBarComponentCollection*>(OptionsStyle()->CustomStyleRepository())})
        for (int i = 0; i < collection->Count(); ++i)
            if (collection->Items(i)->Owner() == root) proc(collection->Items(i));
    // A second pass over the groups, after all three collections. Groups without a control are
    // skipped.
    for (int i = 0; i < Groups()->Count(); ++i)
        if (TdxNavBarGroupControl* control = Groups()->Items(i)->Control())
            if (control->Owner() == root) proc(control);
}

// The reverse of GetChildren: order counts through groups, items and style items in one run, and
// the counts of the earlier collections are subtracted to get an index within the child's own.
// With 3 groups and 5 items, order 4 is item 1 and order 9 is style item 1.
void TdxCustomNavBar::SetChildOrder(TComponent* child, int order) {
    const int groupCount = Groups()->Count();
    const int itemCount = Items()->Count();
    // The class alone is not enough: a group that sits in another bar's collection must not be
    // moved by this bar's numbering. Such a child, like a group control, falls through to the
    // inherited method.
    if (auto* group = dynamic_cast<TdxNavBarGroup*>(child); group && group->Collection() == Groups())
        group->SetIndex(order);
    else if (auto* item = dynamic_cast<TdxNavBarItem*>(child); item && item->Collection() == Items())
        item->SetIndex(order - groupCount);
    else if (auto* style = dynamic_cast<TdxNavBarStyleItem*>(child);
             style && style->Collection() == OptionsStyle()->CustomStyleRepository())
        style->SetIndex(order - groupCount - itemCount);
    else
        TcxControl::SetChildOrder(child, order);
}
