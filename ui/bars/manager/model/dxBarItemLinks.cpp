/*
 * Implements the links that place bar items on toolbars and menus, the collections that hold them
 * and the display options of each collection. A link registers itself with its item, and the
 * collection derives three nested lists (available, full, visible) from its entries, helped by a
 * separate order of recent use. A setter of a link reports through the collection's update
 * machinery, which rebuilds the lists and the bar window or tells the manager about that one link.
 * Loading works in two steps: item names, visibility and usage are parked in the link first and
 * applied once the whole collection is there. Merging copies links from another collection and
 * marks the copies, so that unmerging can find and free them.
 */
#include "ui/bars/manager/model/dxBarItemLinks.h"

#include "platform/rtl/filer.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/registry.h"
#include "platform/rtl/scopeguard.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/sysutils.h"
#include "ui/bars/core/dxBarRoutines.h"
#include "ui/bars/core/dxBarStoredLayout.h"
#include "ui/bars/core/dxBarStoredValues.h"
#include "ui/bars/core/dxBarStrs.h"
#include "ui/bars/manager/model/dxBarCategories.h"
#include "ui/bars/manager/windows/dxBarControl.h"
#include "ui/bars/manager/model/dxBarDesignController.h"
#include "ui/bars/manager/model/dxBarEdits.h"
#include "ui/bars/manager/windows/dxBarItemControl.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/model/dxBarMerging.h"
#include "ui/bars/manager/model/dxBarPopupMenu.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/bars/manager/model/dxBarSubItems.h"
#include "ui/bars/manager/model/dxBars.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/dxCore.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

namespace {

// Null stands for TdxBarItemLink. The class is read when a collection is constructed, so a change
// affects only collections made afterwards.
TClass g_itemLinkClass = nullptr;
// While this is set, each link filled by AssignFrom is stamped with it; Unmerge later recognises
// the merged copies by that stamp. When it is null, an assigned link counts as an ordinary one.
TdxBar* g_mergingBar = nullptr;

const wchar_t* const SItemLink = L"ItemLink";
const wchar_t* const SItemLinkCount = L"ItemLinkCount";

// Compares pointers without following them, so null or a link already taken out of the list simply
// gives -1.
int IndexIn(const std::vector<TdxBarItemLink*>& list, const TdxBarItemLink* link) {
    const auto it = std::find(list.begin(), list.end(), link);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Asks Item() rather than the field, so a link whose item name is still waiting to be resolved is
// judged by the item the manager finds for it. A missing link counts as no separator.
bool IsSeparatorLink(const TdxBarItemLink* link) {
    return link && dynamic_cast<TdxBarSeparator*>(link->Item()) != nullptr;
}

// Null for an item that holds no links of its own, which is what the base item answers. The
// recursion through sub-menus in merging, unmerging and the owner search ends on such items.
TdxBarItemLinks* OwnLinksOf(TdxBarItem* item) {
    return item ? dynamic_cast<TdxBarItemLinks*>(item->GetItemLinks()) : nullptr;
}

// a * b / 100 rounded to the nearest integer, halves away from zero, in 64
// bits: stored use counts may span the whole 32-bit range.
std::int64_t MulDivBy100(std::int64_t a, std::int64_t b) {
    // The sign is taken off first so that both directions round alike. For a = 7 and b = 50 the
    // product is 350, the magnitude 2 * 350 + 100 = 800, and 800 / 200 gives 4 for the exact 3.5;
    // a = -7 gives -4.
    const std::int64_t product = a * b;
    const std::int64_t magnitude = (product < 0 ? -product : product) * 2 + 100;
    const std::int64_t rounded = magnitude / 200;
    return product < 0 ? -rounded : rounded;
}

// The byte of a one-byte binary value; present is False when the value is
// missing or is not one byte long.
std::uint8_t ReadByteValue(TCustomIniFile* iniFile, const std::wstring& section, const std::wstring& name,
                           bool& present) {
    present = false;
    if (!iniFile->ValueExists(section, name)) return 0;
    TMemoryStream stream;
    // The size is checked before the memory is touched, so an empty stream is never read. A value
    // of two or more bytes counts as missing instead of lending its first byte.
    if (iniFile->ReadBinaryStream(section, name, &stream) != 1) return 0;
    present = true;
    return static_cast<const std::uint8_t*>(stream.Memory())[0];
}

void WriteByteValue(TCustomIniFile* iniFile, const std::wstring& section, const std::wstring& name,
                    std::uint8_t value) {
    TMemoryStream stream;
    stream.WriteBuffer(&value, 1);
    // Writing left the position behind the byte; the stream has to be handed over from its start.
    stream.SetPosition(0);
    iniFile->WriteBinaryStream(section, name, &stream);
}

}  // namespace

IdxBarLinksOwner* dxBarQueryLinksOwner(TObject* object) { return Supports<IdxBarLinksOwner>(object); }

// Null both for an object that owns no links and for a null interface, so callers need only one
// check.
TdxBarItemLinks* dxBarLinksOfOwner(TObject* object) {
    IdxBarLinksOwner* owner = dxBarQueryLinksOwner(object);
    return owner ? owner->GetItemLinks() : nullptr;
}

TClass dxBarItemLinkClass() { return g_itemLinkClass ? g_itemLinkClass : TdxBarItemLink::StaticClass(); }

// A class not derived from TdxBarItemLink puts the default back instead of keeping the class set
// before. The collections cast their entries to TdxBarItemLink without checking, and this test is
// what makes that cast hold.
void dxBarSetItemLinkClass(TClass linkClass) {
    g_itemLinkClass = linkClass && linkClass->InheritsFrom(TdxBarItemLink::StaticClass()) ? linkClass : nullptr;
}

TdxBar* dxBarMergingBar() { return g_mergingBar; }
void dxBarSetMergingBar(TdxBar* bar) { g_mergingBar = bar; }

// ---------------------------------------------------------------------------
// TdxBarItemLink: construction and destruction
// ---------------------------------------------------------------------------

TdxBarItemLink::TdxBarItemLink(TCollection* collection) : TcxInterfacedCollectionItem(collection) {
    // When this body starts, the base constructor has already entered the link in its collection,
    // whose Notify remembered it as linkInConstruction_. The steps below finish that entry: the
    // mark is cleared, the link joins the order of recent use, the manager hears of it, and
    // LinkAdded tells the listeners last, when every field can be read.
    userGlyph_.reset(dxBarCreateGlyphBitmap([this](TObject*) { UserGlyphChanged(); }));
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return;
    links->linkInConstruction_ = nullptr;
    // A new link starts as the least recently used one; SetItem moves it through ResetUsage once
    // it has an item.
    links->recentItems_.push_back(this);
    if (TdxBarManager* manager = links->BarManager()) {
        useCount_ = manager->MostRecentlyUsedUseCount();
        if (!manager->IsLoading() && manager->OnItemLinkAdd) manager->OnItemLinkAdd(manager, this);
    }
    links->LinkAdded();
}

TdxBarItemLink::~TdxBarItemLink() {
    // Code that runs a click through the link holds it weakly.
    ClearObjectLinks(this);
    if (TdxBarDesignController* controller = dxBarExistingDesignController()) controller->ForgetSelection(this);
    TdxBarItemLinks* links = GetItemLinks();
    TdxBarManager* manager = links ? links->BarManager() : nullptr;
    // The event fires before the control and the item are detached, so a handler can still read
    // what the link showed.
    if (manager && !manager->IsDestroying() && manager->OnItemLinkDelete) manager->OnItemLinkDelete(manager, this);
    FreeControl();
    if (item_) std::erase(item_->links_, this);
    item_ = nullptr;
    userGlyph_.reset();
    // The collection forgets the link while it is still whole.
    if (links) {
        // Forget has to come first: RebuildLists makes the available, full and visible lists anew,
        // but not the recent order or the list of links distributed by the user. Without this call
        // those two would keep a pointer to a freed link.
        links->Forget(this);
        TCollectionItem::SetCollection(nullptr);
    }
}

bool TdxBarItemLink::QueryInterface(const TGUID& iid, void*& obj) { return GetInterface(iid, obj); }

bool TdxBarItemLink::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IdxBarSelectableItem::IID) {
        // The cast moves the pointer to the interface part of the object. No reference is counted,
        // so the pointer is good only as long as the link lives.
        obj = static_cast<IdxBarSelectableItem*>(this);
        return true;
    }
    return TcxInterfacedCollectionItem::GetInterface(iid, obj);
}

TdxBarItemLinks* TdxBarItemLink::GetItemLinks() const { return static_cast<TdxBarItemLinks*>(Collection()); }

TdxBarManager* TdxBarItemLink::GetBarManager() const {
    TdxBarItemLinks* links = GetItemLinks();
    return links ? links->BarManager() : nullptr;
}

TCustomdxBarControl* TdxBarItemLink::GetBarControl() const {
    TdxBarItemLinks* links = GetItemLinks();
    return links ? links->BarControl() : nullptr;
}

bool TdxBarItemLink::IsManagerLoading() const {
    TdxBarManager* manager = GetBarManager();
    return manager && manager->IsLoading();
}

int TdxBarItemLink::GetVisibleIndex() const {
    TdxBarItemLinks* links = GetItemLinks();
    // -1 says the link is not shown at present: its item is unavailable, the link is not visible,
    // or the recent-use limit left it out.
    return links ? links->IndexOfVisibleItem(this) : -1;
}

int TdxBarItemLink::GetFullIndex() const {
    TdxBarItemLinks* links = GetItemLinks();
    return links ? links->IndexOfFullItem(this) : -1;
}

int TdxBarItemLink::GetRecentPosition() const {
    TdxBarItemLinks* links = GetItemLinks();
    // Position 0 is the most recently used link, as MarkUsed puts a link there. The position is
    // independent of the link's place in the collection.
    return links ? IndexIn(links->recentItems_, this) : -1;
}

// With False the collection's Update receives this link and merely reports it; with True it
// receives null, which rebuilds the derived lists and the bar window. Setters that pass False but
// need a new layout must ask for it themselves. While the collection is being updated, neither
// form gets through until the last EndUpdate.
void TdxBarItemLink::LinkChanged(bool allItems) { Changed(allItems); }

// ---------------------------------------------------------------------------
// TdxBarItemLink: the item
// ---------------------------------------------------------------------------

void TdxBarItemLink::SetItem(TdxBarItem* value) {
    // Detaches the link from its old item and registers it with the new one. Two outcomes end the
    // life of the link: null in place of an item frees it, and so does an item the owner refuses,
    // which also raises. A caller must not touch the link after either.
    if (value == item_) return;
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return;
    links->BeginUpdate();
    // The guard holds the collection, not the link, because the link may be gone when the guard
    // runs.
    const TScopeGuard endUpdate([&] { links->EndUpdate(); });
    FreeControl();
    if (item_) std::erase(item_->links_, this);
    item_ = nullptr;
    if (!value) {
        Free();
        return;
    }
    std::wstring errorText;
    // The refusal text lives in a local variable, so it survives freeing the link and can still be
    // raised.
    if (!links->CanContainItem(value, errorText)) {
        Free();
        throw EdxException(errorText);
    }
    item_ = value;
    item_->links_.push_back(this);
    // The open update holds back the automatic rebuild, yet ResetUsage below asks for the link's
    // place in the visible and full lists. They are therefore rebuilt here by hand.
    links->RebuildLists();
    // While the owner loads, the usage is left alone, since ApplyLoadedUsage sets it for the whole
    // collection afterwards.
    if (links->GetOwnerObject() && !links->OwnerIsLoading()) ResetUsage();
    // A count of 1 means that only this method's own BeginUpdate is open. Inside a larger update,
    // such as the one AddItem opens (count 2), the change of this single link is not reported on
    // its own.
    if (links->UpdateCount() == 1)
        if (TdxBarManager* manager = links->BarManager()) manager->DoItemLinkChange(this);
}

TdxBarItem* TdxBarItemLink::Item() const {
    // While a name is waiting and the collection's owner is loading, the item is looked up by name
    // on each call and not kept. In every other case the stored pointer answers, and stays the
    // answer until ResolveLoadedItem replaces it.
    if (loadedItemName_.empty()) return item_;
    TdxBarItemLinks* links = GetItemLinks();
    TdxBarManager* manager = links ? links->BarManager() : nullptr;
    if (manager && dxBarIsLoadingAncestor(dynamic_cast<TComponent*>(links->GetOwnerObject())))
        return manager->GetItemByName(loadedItemName_);
    return item_;
}

void TdxBarItemLink::ResolveLoadedItem() {
    if (loadedItemName_.empty()) return;
    TdxBarManager* manager = GetBarManager();
    TdxBarItem* item = manager ? manager->GetItemByName(loadedItemName_) : nullptr;
    // The name is cleared before SetItem, so that Item() answers with the real pointer during the
    // list rebuild that SetItem starts. A name the manager does not know is dropped and leaves the
    // link's item as it was.
    loadedItemName_.clear();
    if (item) SetItem(item);
}

void TdxBarItemLink::DefineProperties(TFiler& filer) {
    TcxInterfacedCollectionItem::DefineProperties(filer);
    auto* ancestor = dynamic_cast<TdxBarItemLink*>(filer.Ancestor());
    // Without an ancestor the name is stored whenever there is an item. With one it is stored only
    // for a difference: one side has no item, or the two names differ. The reader merely parks the
    // name; ResolveLoadedItem turns it into an item later.
    bool stored = item_ != nullptr;
    if (ancestor)
        stored = (ancestor->item_ != nullptr) != (item_ != nullptr) ||
                 (item_ && ancestor->item_ && ancestor->item_->Name() != item_->Name());
    filer.DefineProperty(
        L"ItemName", [this](TReader& r) { loadedItemName_ = r.ReadString(); },
        [this](TWriter& w) { w.WriteString(item_ ? item_->Name() : std::wstring()); }, stored);
}

namespace {

// In this table and those below, the place of a name is the value of the enumeration, or the bit
// number in the case of a set. The order must therefore follow the enumerations, and the texts
// must stay as they are, since stored forms contain them.
const wchar_t* const ButtonGroupNames[] = {L"bgpNone", L"bgpStart", L"bgpMember"};
const wchar_t* const ItemPositionNames[] = {L"ipBeginsNewRow", L"ipBeginsNewColumn", L"ipContinuesRow"};
const wchar_t* const UserDefineNames[] = {L"udCaption", L"udGlyph", L"udPaintStyle", L"udWidth"};
const wchar_t* const LinkPaintStyleNames[] = {L"psStandard", L"psCaption", L"psCaptionInMenu", L"psCaptionGlyph"};
const wchar_t* const ViewLayoutNames[] = {L"ivlGlyphCaptionControl", L"ivlGlyphControlCaption"};
const wchar_t* const ViewLevelNames[] = {L"ivlLargeIconWithText", L"ivlLargeControlOnly", L"ivlSmallIconWithText",
                                         L"ivlSmallIcon", L"ivlControlOnly"};

}  // namespace

// The user values come before UserDefine is read, each setting its bit;
// the stored set then takes away the bits it does not hold.
void TdxBarItemLink::DefinePublishedProperties(TFiler& filer) {
    using namespace dxbarstored;
    TcxInterfacedCollectionItem::DefinePublishedProperties(filer);
    DefineBool(filer, L"BeginGroup", beginGroup_, beginGroup_, [this](bool v) { SetBeginGroup(v); });
    DefineEnum(filer, L"ButtonGroup", buttonGroup_, buttonGroup_ != bgpNone, ButtonGroupNames,
               [this](int v) { SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(v)); });
    // Distributed, like MostRecentlyUsed and Visible below, is stored only when False: a form
    // without the property means True.
    DefineBool(filer, L"Distributed", distributed_, !distributed_, [this](bool v) { SetDistributed(v); });
    DefineInteger(filer, L"ImageIndex", imageIndex_, imageIndex_ != -1, [this](int v) { SetImageIndex(v); });
    DefineBool(filer, L"MostRecentlyUsed", mostRecentlyUsed_, !mostRecentlyUsed_,
               [this](bool v) { SetMostRecentlyUsed(v); });
    DefineEnum(filer, L"Position", position_, position_ != ipBeginsNewRow, ItemPositionNames,
               [this](int v) { SetPosition(static_cast<TdxBarItemPosition>(v)); });
    DefineString(filer, L"UserCaption", userCaption_, !userCaption_.empty(),
                 [this](const std::wstring& v) { SetUserCaption(v); });
    // The bitmap itself is handed over, not SetUserGlyph, so loading a picture does not set the
    // udGlyph bit by this route. The bit comes from the stored UserDefine, and that is why
    // UserDefine follows.
    filer.DefineObjectProperty(L"UserGlyph", userGlyph_.get());
    DefineEnum(filer, L"UserPaintStyle", userPaintStyle_, userPaintStyle_ != psStandard, LinkPaintStyleNames,
               [this](int v) { SetUserPaintStyle(static_cast<TdxBarItemPaintStyle>(v)); });
    DefineInteger(filer, L"UserWidth", userWidth_, userWidth_ != 0, [this](int v) { SetUserWidth(v); });
    DefineSet(filer, L"UserDefine", userDefine_, userDefine_ != 0, UserDefineNames,
              [this](std::uint32_t v) { SetUserDefine(static_cast<TdxBarUserDefines>(v & dxBarAllUserDefines)); });
    DefineEnum(filer, L"ViewLayout", viewLayout_, viewLayout_ != ivlGlyphCaptionControl, ViewLayoutNames,
               [this](int v) { SetViewLayout(static_cast<TdxBarItemViewLayout>(v)); });
    DefineSet(filer, L"ViewLevels", viewLevels_, viewLevels_ != dxBarAllViewLevels, ViewLevelNames,
              [this](std::uint32_t v) { SetViewLevels(static_cast<TdxBarItemRealViewLevels>(v & dxBarAllViewLevels)); });
    // During loading SetVisible only parks the value in loadedVisible_; the collection applies it
    // when its links are complete.
    DefineBool(filer, L"Visible", visible_, !visible_, [this](bool v) { SetVisible(v); });
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: effective values
// ---------------------------------------------------------------------------

const std::wstring& TdxBarItemLink::Caption() const {
    // A link without an item has nothing to fall back on and shows its user value whether or not
    // the bit is set. Glyph and PaintStyle follow the same rule.
    if (HasUserDefine(udCaption) || !item_) return userCaption_;
    return item_->Caption();
}

TBitmap* TdxBarItemLink::Glyph() const {
    if (HasUserDefine(udGlyph) || !item_) return userGlyph_.get();
    return item_->Glyph();
}

TdxBarItemPaintStyle TdxBarItemLink::PaintStyle() const {
    if (HasUserDefine(udPaintStyle) || !item_) return userPaintStyle_;
    return item_->PaintStyle();
}

int TdxBarItemLink::Width() const {
    if (HasUserDefine(udWidth)) return userWidth_;
    // Only edits lend their width to a link; for any other item the width is 0 unless the user set
    // one.
    return dynamic_cast<const TdxCustomBarEdit*>(item_) ? item_->Width() : 0;
}

// A hidden link between the previous shown link and this one that begins a
// group hands its start on.
bool TdxBarItemLink::GroupStartPassedOn(int visibleIndex) const {
    // Looks at the links between the previous shown link and this one. For A shown at 0, B hidden
    // at 1 with a group start and C shown at 2, C has visible index 1, the scan starts at 0 + 1
    // and finds B, so C draws the group start. The first shown link has no predecessor and gets
    // none.
    TdxBarItemLinks* links = GetItemLinks();
    if (!links || visibleIndex <= 0) return false;
    // Controls aligned to the centre or the right do not take over a group start from a hidden
    // neighbour.
    if (control_ && (control_->GetAlign() == iaCenter || control_->GetAlign() == iaRight)) return false;
    const int from = links->GetVisibleItem(visibleIndex - 1)->Index() + 1;
    for (int i = from; i < Index(); ++i)
        if (TdxBarItemLink* hidden = links->GetItem(i); hidden->item_ && hidden->BeginGroup()) return true;
    return false;
}

bool TdxBarItemLink::BeginGroup() const {
    // Gives the effective group start, which may differ from the stored beginGroup_: a window that
    // draws no group separators has none at all.
    if (control_ && control_->BarWindow() && !control_->BarWindow()->ShowsGroupSeparators()) return false;
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return beginGroup_;
    const int v = links->IndexOfVisibleItem(this);
    // The first shown link never begins a group, whatever its flag says. A hidden link (-1)
    // reports its plain flag, which GroupStartPassedOn relies on to hand it on. Right after a
    // separator item the link's own flag does not count, because the separator already divides the
    // two.
    if (beginGroup_ && v != 0) {
        if (v == -1) return true;
        if (!IsSeparatorLink(links->GetVisibleItem(v - 1))) return true;
    }
    return GroupStartPassedOn(v);
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: user values
// ---------------------------------------------------------------------------

void TdxBarItemLink::TellControl(TdxBarUserDefine kind) {
    // The control reads the effective values back from the link, so the link's fields must hold
    // the new state before this is called.
    if (!control_) return;
    switch (kind) {
        case udCaption: control_->CaptionChanged(); break;
        case udGlyph: control_->GlyphChanged(); break;
        case udPaintStyle: control_->PaintStyleChanged(); break;
        case udWidth: control_->WidthChanged(); break;
    }
}

void TdxBarItemLink::SetUserDefine(TdxBarUserDefines value) {
    value &= dxBarAllUserDefines;
    if (value == userDefine_) return;
    const TdxBarUserDefines old = userDefine_;
    // The new set is stored before the loop, since the controls told inside it ask the link for
    // its caption, glyph, style or width and must get the new answer. The loop itself needs the
    // four kinds to have consecutive numbers from udCaption to udWidth.
    userDefine_ = value;
    for (int bit = udCaption; bit <= udWidth; ++bit) {
        const auto kind = static_cast<TdxBarUserDefine>(bit);
        const TdxBarUserDefines mask = dxBarUserDefineBit(kind);
        if ((old & mask) == (value & mask)) continue;
        // Taking a bit away also resets its value, so that no old user value comes back when the
        // bit is set again later. Setting a bit leaves the value as it stands.
        if (!(value & mask)) switch (kind) {
                case udCaption: userCaption_.clear(); break;
                case udGlyph: AssignUserGlyph(nullptr); break;
                case udPaintStyle: userPaintStyle_ = psStandard; break;
                case udWidth: userWidth_ = 0; break;
            }
        TellControl(kind);
    }
    LinkChanged(false);
}

void TdxBarItemLink::SetUserCaption(const std::wstring& value) {
    if (userCaption_ == value) return;
    userCaption_ = value;
    // The bit is dropped first so that SetUserDefine sees a difference even when the link already
    // had its own caption. Otherwise it would return at once and the control would keep the old
    // text. The setters for glyph, paint style and width use the same step.
    userDefine_ &= static_cast<TdxBarUserDefines>(~dxBarUserDefineBit(udCaption));
    SetUserDefine(userDefine_ | dxBarUserDefineBit(udCaption));
}

void TdxBarItemLink::SetUserGlyph(TBitmap* value) {
    // The link's own bitmap passed back in is no change; assigning it to itself is avoided.
    if (value == userGlyph_.get()) return;
    AssignUserGlyph(value);
    userDefine_ &= static_cast<TdxBarUserDefines>(~dxBarUserDefineBit(udGlyph));
    SetUserDefine(userDefine_ | dxBarUserDefineBit(udGlyph));
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarItemPaintStyle value) {
    // The comparison is with the effective style: a value the item already supplies does not
    // become a user value, and the link goes on following the item. SetUserWidth compares the same
    // way.
    if (PaintStyle() == value) return;
    userPaintStyle_ = value;
    userDefine_ &= static_cast<TdxBarUserDefines>(~dxBarUserDefineBit(udPaintStyle));
    SetUserDefine(userDefine_ | dxBarUserDefineBit(udPaintStyle));
}

void TdxBarItemLink::SetUserWidth(int value) {
    if (Width() == value) return;
    userWidth_ = value;
    userDefine_ &= static_cast<TdxBarUserDefines>(~dxBarUserDefineBit(udWidth));
    SetUserDefine(userDefine_ | dxBarUserDefineBit(udWidth));
}

void TdxBarItemLink::AssignUserGlyph(TBitmap* value) {
    // The change handler is muted during the copy, because SetUserDefine informs the control and a
    // second call through UserGlyphChanged would be superfluous. The kept bytes of a loaded
    // picture are dropped since they no longer match the bitmap. Null is the way SetUserDefine
    // empties the glyph.
    storedUserGlyph_.clear();
    const auto saved = userGlyph_->OnChange;
    userGlyph_->OnChange = nullptr;
    const TScopeGuard restore([&] { userGlyph_->OnChange = saved; });
    userGlyph_->Assign(value);
}

void TdxBarItemLink::UserGlyphChanged() {
    // Reached when the bitmap is changed in place. Dropping the loaded bytes makes WriteToIni save
    // the picture as it is now.
    storedUserGlyph_.clear();
    if (control_) control_->GlyphChanged();
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: other writers
// ---------------------------------------------------------------------------

void TdxBarItemLink::SetBeginGroup(bool value) {
    if (beginGroup_ == value) return;
    beginGroup_ = value;
    // The rebuild is asked for here because LinkChanged(false) reports the link without laying out
    // its bar again.
    if (control_) control_->RebuildBar();
    LinkChanged(false);
}

void TdxBarItemLink::SetButtonGroup(TdxBarButtonGroupPosition value) {
    if (buttonGroup_ == value) return;
    buttonGroup_ = value;
    LinkChanged(true);
}

void TdxBarItemLink::SetPosition(TdxBarItemPosition value) {
    if (position_ == value) return;
    position_ = value;
    LinkChanged(true);
}

void TdxBarItemLink::SetViewLayout(TdxBarItemViewLayout value) {
    if (viewLayout_ == value) return;
    viewLayout_ = value;
    LinkChanged(true);
}

void TdxBarItemLink::SetViewLevels(TdxBarItemRealViewLevels value) {
    value &= dxBarAllViewLevels;
    if (viewLevels_ == value) return;
    viewLevels_ = value;
    LinkChanged(true);
}

bool TdxBarItemLink::IsDistributedByUser() const {
    TdxBarItemLinks* links = GetItemLinks();
    return links && IndexIn(links->distributedByUser_, this) >= 0;
}

void TdxBarItemLink::SetDistributed(bool value) {
    if (distributed_ == value) return;
    distributed_ = value;
    // Remembers that the value came from a user's or program's setting and not from the layout;
    // each link is entered once. SetDistributedByLayout takes the entry away again.
    if (TdxBarItemLinks* links = GetItemLinks(); links && IndexIn(links->distributedByUser_, this) < 0)
        links->distributedByUser_.push_back(this);
    LinkChanged(true);
}

void TdxBarItemLink::SetDistributedByLayout(bool value) {
    // Unlike SetDistributed this does not go through Changed, so neither the lists nor the bar
    // window are rebuilt; only the designer is told of the modification. There is no early return,
    // since the user's mark has to go even when the value stays the same.
    distributed_ = value;
    if (TdxBarItemLinks* links = GetItemLinks()) {
        links->Modified();
        std::erase(links->distributedByUser_, this);
    }
}

void TdxBarItemLink::SetImageIndex(int value) {
    if (imageIndex_ == value) return;
    imageIndex_ = value;
    // The notice goes through the item, not just to this link's control.
    if (item_) item_->GlyphChanged();
}

void TdxBarItemLink::SetMostRecentlyUsed(bool value) {
    if (mostRecentlyUsed_ == value) return;
    mostRecentlyUsed_ = value;
    // Switching the flag starts the usage afresh: True puts the link on top with the manager's
    // starting count, False sends it to the end with 0. The bar must then be rebuilt, as the set
    // of shown links may differ.
    ResetUsage();
    if (TCustomdxBarControl* bar = GetBarControl()) bar->Rebuild();
    LinkChanged(false);
}

void TdxBarItemLink::SetVisible(bool value) {
    TdxBarItemLinks* links = GetItemLinks();
    // While the manager loads or the collection is being assigned, the lists and the recent order
    // are incomplete, so the value only waits in loadedVisible_. ApplyLoadedUsage or the end of
    // Assign passes it through this method again.
    if (IsManagerLoading() || (links && links->assigning_)) {
        loadedVisible_ = value;
        return;
    }
    if (visible_ == value) return;
    visible_ = value;
    // In the designer the lists take every link with an item regardless of its visibility, so
    // there is nothing to show or hide.
    if (!(links && links->IsDesigning())) VisibleChanged();
    LinkChanged(false);
}

void TdxBarItemLink::SetItemRect(const TRect& rect) {
    if (EqualRect(&itemRect_, &rect)) return;
    itemRect_ = rect;
    TdxBarItemLinks* links = GetItemLinks();
    // While the calculation of rectangles is locked, the controls are not told one by one;
    // EndCalcItemRects updates them all together.
    if (control_ && !(links && links->IsCalcItemRectsLocked())) control_->UpdateCalculations();
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: recent use
// ---------------------------------------------------------------------------

void TdxBarItemLink::SetRecentPosition(int index) {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) {
        // Without a collection there is no recent order to move in, so the wish is kept where
        // RestoreRecentIndex finds it.
        savedRecentIndex_ = index;
        return;
    }
    links->MoveInRecent(this, index);
}

void TdxBarItemLink::MarkUsed(bool incUseCount) {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links || !links->UsesRecentItems()) return;
    SetRecentPosition(0);
    // A use count read from an edited store may stand at the top already.
    if (incUseCount && useCount_ < INT_MAX) ++useCount_;
}

// A link that was not shown comes onto its bar at the bar's next rebuild,
// asked for once the click that used it is over; the menu entries that
// opened its menu are promoted with it.
void TdxBarItemLink::BringToTopInRecentList(bool incUseCount) {
    if (!item_ || !item_->IsAvailable() || !visible_) return;
    // The place is read before MarkUsed, which may rebuild the lists and bring the link into view.
    // Only this earlier value tells whether the window has to show a link it did not show before.
    const int shownIndex = GetVisibleIndex();
    MarkUsed(incUseCount);
    // A link outside the full list cannot appear on the bar, so neither the window nor the opening
    // menu entry is bothered.
    if (GetFullIndex() < 0) return;
    if (shownIndex < 0) ShownLinksChanged();
    BringOpenerToTop(incUseCount);
}

void TdxBarItemLink::BringOpenerToTop(bool incUseCount) {
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(GetBarControl());
    if (!menu || !menu->SubItem) return;
    // Promoting the opener runs BringToTopInRecentList again on the bar that holds it, so the
    // promotion climbs from sub-menu to sub-menu until it reaches a window that no sub-item
    // opened.
    if (TdxBarItemLink* opener = menu->SubItem->ItemLink()) opener->GetOriginalItemLink()->BringToTopInRecentList(incUseCount);
}

void TdxBarItemLink::ResetUsage() {
    // The counterpart of real use: it sets the start state. A link meant to count as recently used
    // gets the manager's starting count and the top place without an added use; any other gets
    // count 0 and the last place.
    if (mostRecentlyUsed_) {
        TdxBarManager* manager = GetBarManager();
        useCount_ = manager ? manager->MostRecentlyUsedUseCount() : 0;
        BringToTopInRecentList(false);
    } else {
        useCount_ = 0;
        MoveToRecentEnd();
    }
}

void TdxBarItemLink::MoveToRecentEnd() {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return;
    // Read before the move for the same reason as in BringToTopInRecentList: the window only needs
    // a new layout if the link was on display until now.
    const bool shown = GetVisibleIndex() >= 0;
    links->MoveInRecent(this, links->GetRecentItemsCount() - 1);
    if (shown) ShownLinksChanged();
}

// The window places the links it now shows at once, so that none it no
// longer shows keeps a place a hit test can reach until the rebuild it asks
// for has sized it.
void TdxBarItemLink::ShownLinksChanged() {
    TCustomdxBarControl* bar = GetBarControl();
    if (!bar) return;
    // A window without a handle has no shown links to place; it just notes the wish for a rebuild.
    if (bar->HandleAllocated()) bar->CalcViewInfo();
    bar->RequestAsyncRebuild();
}

void TdxBarItemLink::SaveRecentIndex() { savedRecentIndex_ = GetRecentPosition(); }

void TdxBarItemLink::RestoreRecentIndex() {
    // -1 means the link had no place when it was saved, and nothing is moved.
    if (savedRecentIndex_ >= 0) SetRecentPosition(savedRecentIndex_);
}

void TdxBarItemLink::CopyUsage(TdxBarItemLink* source) {
    if (!source) return;
    useCount_ = source->useCount_;
    // The place is cut to the range of this collection by MoveInRecent: position 7 of a longer
    // source becomes position 4 among five links.
    SetRecentPosition(source->GetRecentPosition());
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: the item control
// ---------------------------------------------------------------------------

// The bar windows make the control of the item's class for their text
// direction; without a window there is none to make.
// CreateControl lives with the item control (dxBarItemControl.cpp), which it asks.

void TdxBarItemLink::FreeControl() {
    TdxBarItemControl* control = control_;
    // The field is cleared before the control is destroyed, so that code running during the
    // destruction finds no control at the link.
    control_ = nullptr;
    TObject::Free(control);
}

void TdxBarItemLink::RecreateControl() {
    TdxBarManager* manager = GetBarManager();
    if (manager && manager->IsUpdateLocked()) return;
    if (!GetBarControl()) return;
    FreeControl();
    CreateControl();
}

void TdxBarItemLink::SetControl(TdxBarItemControl* control) {
    // The link owns its control: the former one is freed here. The comparison keeps a control that
    // is set twice from being freed and then stored.
    if (control == control_) return;
    FreeControl();
    control_ = control;
}

void TdxBarItemLink::VisibleChanged() {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return;
    // The lists come first, since the promotion or demotion that follows looks up where the link
    // stands in them.
    links->RebuildLists();
    if (item_ && item_->IsAvailable() && visible_) {
        BringToTopInRecentList(false);
        if (GetBarControl()) {
            CreateControl();
            if (control_) control_->SizeChanged();
        }
    } else {
        MoveToRecentEnd();
        if (control_) {
            // The size change is reported while the control still exists; afterwards the link has
            // none through which the bar could hear of it.
            control_->SizeChanged();
            FreeControl();
        }
    }
}

void TdxBarItemLink::CreateControl() {
    // Does nothing when a control exists, so it can be called for all links of a bar alike, as
    // ApplyLoadedUsage does. A window being destroyed gets no new controls, and an item class
    // without a registered control class leaves the link without one.
    if (control_ || !item_) return;
    TCustomdxBarControl* bar = GetBarControl();
    if (!bar || bar->IsDestroying()) return;
    TClass controlClass = item_->GetItemControlClass(bar->IsTextRotated());
    if (!controlClass) return;
    SetControl(controlClass->New<TdxBarItemControl, TdxBarItemLink*>(this));
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: keyboard
// ---------------------------------------------------------------------------

bool TdxBarItemLink::IsAccelerator(unsigned key, TShiftState shift) const {
    if (shift & ssCtrl) return false;
    const std::wstring& caption = Caption();
    wchar_t accelerator = 0;
    // A doubled "&" is a literal character, and both are skipped; of several single marks the last
    // one counts. "Save && E&xit" yields x, and "&A&B" yields B. A mark at the very end of the
    // text names no character.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] != L'&') accelerator = caption[i + 1];
        ++i;
    }
    if (!accelerator) return false;
    BYTE keyState[256] = {};
    GetKeyboardState(keyState);
    HKL layout = GetKeyboardLayout(0);
    WORD chars[2] = {};
    // The key is translated by the current keyboard layout instead of being compared as a key
    // code, so the accelerator is the character the key types for this user. Zero (no character)
    // and a negative count (dead key) end in False.
    const int count = ToAsciiEx(key, MapVirtualKeyExW(key, 0, layout), keyState, chars, 0, layout);
    char bytes[2] = {static_cast<char>(chars[0] & 0xFF), 0};
    int byteCount = 0;
    if (count == 1) {
        byteCount = 1;
    } else if (count == 2) {
        bytes[0] = static_cast<char>(chars[0] & 0xFF);
        bytes[1] = static_cast<char>(chars[1] & 0xFF);
        byteCount = 2;
    } else {
        return false;
    }
    wchar_t typed[2] = {};
    // Exactly one wide character must come out: two bytes that form one double-byte character
    // pass, while two separate characters do not.
    if (MultiByteToWideChar(CP_ACP, 0, bytes, byteCount, typed, 2) != 1) return false;
    wchar_t a[2] = {accelerator, 0};
    // Both sides are turned to upper case, so x in the caption answers to X and x alike.
    CharUpperBuffW(a, 1);
    CharUpperBuffW(typed, 1);
    return a[0] == typed[0];
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: other operations
// ---------------------------------------------------------------------------

bool TdxBarItemLink::IsInOwnerChain(IdxBarLinksOwner* linksOwner) {
    if (!linksOwner || !item_) return false;
    // Works together with ContainsOwner: the link asks its item's own links, these ask their links
    // in turn, and so the search goes down through the sub-menus. The item is compared with the
    // object behind the interface, because the interface pointer itself may have a different
    // address.
    if (static_cast<TObject*>(item_) == linksOwner->GetInstance()) return true;
    TdxBarItemLinks* own = OwnLinksOf(item_);
    return own && own->ContainsOwner(linksOwner);
}

void TdxBarItemLink::PassBeginGroupToNext() {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links) return;
    // Meant to be called while the link is still shown, before it is hidden or removed. In A | B
    // C, where B begins a group, C receives the group start. If the link is the first shown one,
    // its follower becomes first and loses its own start instead.
    const int v = links->IndexOfVisibleItem(this);
    if (v < 0 || v + 1 >= links->GetVisibleItemCount()) return;
    TdxBarItemLink* next = links->GetVisibleItem(v + 1);
    if (v == 0 && next->beginGroup_)
        next->SetBeginGroup(false);
    else if (BeginGroup() && !next->beginGroup_)
        next->SetBeginGroup(true);
}

void TdxBarItemLink::UpdateItemActionLink() {
    if (item_) item_->UpdateActionLink();
}

bool TdxBarItemLink::HasButtonBehavior() { return item_ && item_->HasButtonBehavior(); }

void TdxBarItemLink::MoveToLinks(TdxBarItemLinks* links) {
    TdxBarItemLinks* old = GetItemLinks();
    if (links == old) return;
    // Repeats the bookkeeping of destructor and constructor for a link that lives on: the old
    // collection's lists are cleared of it by hand, then it is entered in the new one.
    if (old) old->Forget(this);
    SetCollection(links);
    if (links) {
        // Entering the collection marked the link as one in construction, which the list rebuild
        // passes over. This link is complete already, so the mark is removed and the lists are
        // built again to take it in.
        links->linkInConstruction_ = nullptr;
        links->recentItems_.push_back(this);
        links->RebuildLists();
        links->LinkAdded();
    }
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: the stored layout
// ---------------------------------------------------------------------------

std::wstring TdxBarItemLink::SectionName(const std::wstring& base, bool registry, int n) {
    // For base "Bar1" and n = 2 the name is "Bar1\ItemLink2" in the registry, a sub-key, and
    // "Bar1.ItemLink2" in an ini file, where sections do not nest. dxBarHighestStoredIndex
    // searches for names of this form.
    return base + (registry ? L"\\" : L".") + SItemLink + std::to_wstring(n);
}

void TdxBarItemLink::WriteToIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry, int n) {
    TdxBarItemLinks* links = GetItemLinks();
    TdxBarManager* manager = GetBarManager();
    const std::wstring section = SectionName(base, registry, n);
    iniFile->WriteString(section, L"ItemName", item_ ? item_->Name() : std::wstring());
    iniFile->WriteBool(section, L"BeginGroup", beginGroup_);
    // The set of user values is written before the values, and each value only when its bit is
    // set; ReadFromIni uses the same bits to decide what to look for.
    WriteByteValue(iniFile, section, L"UserDefine", userDefine_);
    if (HasUserDefine(udCaption)) iniFile->WriteString(section, L"UserCaption", userCaption_);
    if (HasUserDefine(udPaintStyle)) iniFile->WriteInteger(section, L"UserPaintStyle", userPaintStyle_);
    if (HasUserDefine(udWidth)) iniFile->WriteInteger(section, L"UserWidth", userWidth_);
    if (registry && HasUserDefine(udGlyph)) {
        TMemoryStream stream;
        // A picture that came from a store and was not changed since is written back byte for
        // byte, without being encoded again.
        if (!storedUserGlyph_.empty())
            stream.WriteBuffer(storedUserGlyph_.data(), static_cast<int>(storedUserGlyph_.size()));
        else
            userGlyph_->SaveToStream(&stream);
        stream.SetPosition(0);
        iniFile->WriteBinaryStream(section, L"UserGlyph", &stream);
    }
    // These four values are kept for toolbars only. Reading makes the same test, so the two
    // methods must stay in step.
    if (links && links->OwnerIsToolbar()) {
        iniFile->WriteInteger(section, L"ButtonGroup", buttonGroup_);
        iniFile->WriteInteger(section, L"Position", position_);
        WriteByteValue(iniFile, section, L"ViewLevels", viewLevels_);
        iniFile->WriteBool(section, L"Visible", visible_);
    }
    if (manager && manager->GetEffectiveStyle() != bmsStandard && links && links->UseRecentItems()) {
        iniFile->WriteInteger(section, L"UseCount", useCount_);
        iniFile->WriteInteger(section, L"RecentIndex", GetRecentPosition());
    }
    if (manager && manager->IsSavingDesignedState())
        iniFile->WriteBool(section, L"MostRecentlyUsed", mostRecentlyUsed_);
}

void TdxBarItemLink::ReadFromIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry, int n) {
    TdxBarItemLinks* links = GetItemLinks();
    TdxBarManager* manager = GetBarManager();
    const std::wstring section = SectionName(base, registry, n);
    const std::wstring name = iniFile->ReadString(section, L"ItemName", L"");
    TdxBarItem* item = name.empty() || !manager ? nullptr : manager->GetItemByName(name);
    // An item the owner would refuse (a separator named on a toolbar) adds
    // no link either: a stored layout never raises.
    if (!item || !links || !links->CanAddItem(item)) {
        // The link frees itself when its item is unknown or refused, so the caller must not use it
        // after this call.
        Free();
        return;
    }
    SetItem(item);
    SetBeginGroup(iniFile->ReadBool(section, L"BeginGroup", false));
    TdxBarUserDefines defines = 0;
    // Outside the registry the value arrives as text and is turned into bits by
    // dxBarParseStoredUserDefine; the registry holds it as a single byte. A missing value means no
    // user values in both cases.
    if (!registry && iniFile->ValueExists(section, L"UserDefine")) {
        defines = dxBarParseStoredUserDefine(iniFile->ReadString(section, L"UserDefine", L"")) & dxBarAllUserDefines;
    } else {
        bool present = false;
        defines = ReadByteValue(iniFile, section, L"UserDefine", present) & dxBarAllUserDefines;
    }
    // The field is set directly before the values are read. A stored value equal to the present
    // one, such as an empty caption, makes its setter return early, and its bit would be lost if
    // it were not here already.
    userDefine_ = defines;
    if (defines & dxBarUserDefineBit(udCaption))
        SetUserCaption(iniFile->ReadString(section, L"UserCaption", L""));
    if (defines & dxBarUserDefineBit(udPaintStyle)) {
        const int style = iniFile->ReadInteger(section, L"UserPaintStyle", 0);
        // A number outside the enumeration falls back to the default: 9 becomes psStandard. Button
        // group and position are treated the same way.
        SetUserPaintStyle(style >= psStandard && style <= psCaptionGlyph ? static_cast<TdxBarItemPaintStyle>(style)
                                                                         : psStandard);
    }
    if (defines & dxBarUserDefineBit(udWidth)) SetUserWidth(iniFile->ReadInteger(section, L"UserWidth", 100));
    if (registry && (defines & dxBarUserDefineBit(udGlyph)) && iniFile->ValueExists(section, L"UserGlyph"))
        ReadStoredUserGlyph(iniFile, section);
    if (links && links->OwnerIsToolbar()) {
        const int group = iniFile->ReadInteger(section, L"ButtonGroup", 0);
        SetButtonGroup(group >= bgpNone && group <= bgpMember ? static_cast<TdxBarButtonGroupPosition>(group) : bgpNone);
        const int position = iniFile->ReadInteger(section, L"Position", 0);
        SetPosition(position >= ipBeginsNewRow && position <= ipContinuesRow ? static_cast<TdxBarItemPosition>(position)
                                                                             : ipBeginsNewRow);
        bool present = false;
        const std::uint8_t levels = ReadByteValue(iniFile, section, L"ViewLevels", present);
        if (present) SetViewLevels(levels);
        // Visibility, use count and recent place are only parked. They depend on the other links
        // and are applied by ApplyLoadedUsage after all of them are read.
        loadedVisible_ = iniFile->ReadBool(section, L"Visible", true);
    }
    if (manager && manager->GetEffectiveStyle() != bmsStandard && links && links->UseRecentItems()) {
        loadedUseCount_ = iniFile->ReadInteger(section, L"UseCount", 0);
        // -1 marks a missing place; ApplyLoadedUsage then ignores the use count as well.
        loadedRecentIndex_ = iniFile->ReadInteger(section, L"RecentIndex", -1);
    }
}

void TdxBarItemLink::ReadStoredUserGlyph(TCustomIniFile* iniFile, const std::wstring& section) {
    TMemoryStream stream;
    const int size = iniFile->ReadBinaryStream(section, L"UserGlyph", &stream);
    if (size <= 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    // Only the headers are read before the picture is taken: a picture
    // larger than a toolbar shows, or one the bitmap reader refuses, is
    // never decoded, and the link keeps no own glyph.
    bool taken = dxBarStoredGlyphFits(bytes, static_cast<std::size_t>(size));
    if (taken) {
        stream.SetPosition(0);
        try {
            userGlyph_->LoadFromStream(&stream);
        } catch (const Exception&) {
            taken = false;
        }
    }
    if (!taken) {
        // Clearing the bit through SetUserDefine also empties the bitmap, so nothing of a picture
        // whose loading broke off is left.
        SetUserDefine(userDefine_ & static_cast<TdxBarUserDefines>(~dxBarUserDefineBit(udGlyph)));
        return;
    }
    // This has to come after loading: LoadFromStream changes the bitmap, and its change handler
    // clears these bytes.
    storedUserGlyph_.assign(bytes, bytes + size);
}

void TdxBarItemLink::ReadMostRecentlyUsed(TMemIniFile* iniFile, const std::wstring& base, int n) {
    // The field is written without ResetUsage, because ReadUsageFromDesignedState resets the usage
    // of all links together when the last one is read.
    mostRecentlyUsed_ = iniFile->ReadBool(SectionName(base, false, n), L"MostRecentlyUsed", true);
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: Assign
// ---------------------------------------------------------------------------

void TdxBarItemLink::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxBarItemLink*>(source);
    if (!other) {
        TcxInterfacedCollectionItem::Assign(source);
        return;
    }
    AssignFrom(other, true);
}

void TdxBarItemLink::AssignFrom(TdxBarItemLink* other, bool withItem) {
    data_ = other->data_;
    // The user values go straight into the fields, as the setters would each set their bit.
    // SetUserDefine further down brings over the source's set of bits in one step.
    userCaption_ = other->userCaption_;
    AssignUserGlyph(other->userGlyph_.get());
    userPaintStyle_ = other->userPaintStyle_;
    userWidth_ = other->userWidth_;
    if (withItem) {
        // The source's item, or, while the manager or the collection's owner
        // is updating, the manager's item of its name. Copying bars from
        // another form, where the item would be the owner form's component
        // of that name, is no mode of this library.
        TdxBarItem* item = other->item_;
        TdxBarManager* manager = GetBarManager();
        TdxBarItemLinks* links = GetItemLinks();
        auto* ownerComponent = links ? dynamic_cast<TComponent*>(links->GetOwnerObject()) : nullptr;
        const bool updating = (manager && manager->HasState(csUpdating)) ||
                              (ownerComponent && ownerComponent->HasState(csUpdating));
        if (item && updating && manager) item = manager->GetItemByName(item->Name());
        SetItem(item);
    }
    SetUserDefine(other->userDefine_);
    // The effective group start is copied, not the stored flag, so a start the source took over
    // from a hidden neighbour becomes the copy's own.
    SetBeginGroup(other->BeginGroup());
    SetButtonGroup(other->buttonGroup_);
    SetDistributed(other->distributed_);
    SetPosition(other->position_);
    SetViewLayout(other->viewLayout_);
    SetViewLevels(other->viewLevels_);
    SetVisible(other->visible_);
    // Null outside a merge, so a plain copy made from a merged link carries no mark and survives
    // Unmerge.
    createdFromMergingWith_ = dxBarMergingBar();
}

// ---------------------------------------------------------------------------
// TdxBarItemLink: selection in customizing mode
// ---------------------------------------------------------------------------

void TdxBarItemLink::FreeSelected(IdxBarSelectableItem*& reference, bool /*destroying*/) {
    // The caller's reference is cleared before the link goes, so it cannot be left pointing at a
    // freed object.
    reference = nullptr;
    Free();
}

void TdxBarItemLink::ExecuteSelectionActionFrom(int action, TdxBarItemLink* source) {
    if (!source) return;
    // Action 0 gives up this link's user values; the others copy one property of the source.
    // Action 5 stands apart: it changes the caption of the item, and with it every link of that
    // item that has no caption of its own.
    switch (action) {
        case 0: SetUserDefine(0); break;
        case 5:
            if (item_) item_->SetCaption(source->Caption());
            break;
        case 6: SetUserPaintStyle(source->PaintStyle()); break;
        case 7: SetPosition(source->position_); break;
        case 8: SetViewLevels(source->viewLevels_); break;
        case 9: SetButtonGroup(source->buttonGroup_); break;
        case 10: SetDistributed(source->distributed_); break;
        case 11: SetBeginGroup(source->BeginGroup()); break;
        case 12: SetVisible(source->visible_); break;
        case 13: SetMostRecentlyUsed(source->mostRecentlyUsed_); break;
        default: break;
    }
}

void TdxBarItemLink::ExecuteSelectionAction(int action) {
    TdxBarDesignController* controller = dxBarExistingDesignController();
    TdxBarItemLink* source = controller ? controller->PopupLink : nullptr;
    // The link whose menu started the action is the source of the values, so it has nothing to
    // copy from itself.
    if (source && source != this) ExecuteSelectionActionFrom(action, source);
}

void TdxBarItemLink::GetSelectionOwners(TdxObjectList* list) {
    if (!list) return;
    TdxBarItemLinks* links = GetItemLinks();
    if (links && links->BarControl())
        if (auto* owner = dynamic_cast<TPersistent*>(links->GetOwnerObject())) list->AddUnique(owner);
    if (item_) list->AddUnique(item_);
}

void TdxBarItemLink::NextSelectable(IdxBarSelectableItem*& item) {
    TdxBarItemLinks* links = GetItemLinks();
    // Asks for any neighbour, including links the keyboard would skip. As the walk wraps round,
    // the last link leads to the first; a lone link has no successor.
    TdxBarItemLink* next = links ? links->NextLink(this, true) : nullptr;
    item = next && next != this ? static_cast<IdxBarSelectableItem*>(next) : nullptr;
}

TPersistent* TdxBarItemLink::SelectableOwner() {
    TdxBarItemLinks* links = GetItemLinks();
    if (!links || !links->BarControl()) return nullptr;
    return dynamic_cast<TPersistent*>(links->GetOwnerObject());
}

int TdxBarItemLink::SelectedState() {
    TdxBarManager* manager = GetBarManager();
    return manager ? manager->SelectionStateOf(this) : 0;
}

TdxBarCustomizingActions TdxBarItemLink::AllowedActions() { return item_ ? item_->AllowedActions() : 0; }

void TdxBarItemLink::InvalidateSelection() {
    dxBarRepaintItemControl(control_);
}

bool TdxBarItemLink::IsSelected() {
    TdxBarManager* manager = GetBarManager();
    return manager && (manager->IsSelectedObject(this) || (item_ && manager->IsSelectedObject(item_)));
}

void TdxBarItemLink::ApplySelection(int operation) {
    TdxBarManager* manager = GetBarManager();
    if (!manager) return;
    // Operation 1 is applied to the link and its item, any other one to the item alone. IsSelected
    // counts either of them, so all links of a selected item appear selected.
    if (operation == 1) manager->ChangeSelection(this, operation);
    if (item_) manager->ChangeSelection(item_, operation);
}

bool TdxBarItemLink::EscapeSelection() {
    TdxBarManager* manager = GetBarManager();
    if (manager) manager->SelectItemControl(nullptr);
    TPersistent* owner = SelectableOwner();
    if (!owner || !manager) return true;
    if (TdxBarDesignController* controller = dxBarDesignController())
        controller->SelectPersistent(owner, 2, manager);
    else
        manager->ChangeSelection(owner, 2);
    return true;
}

void TdxBarItemLink::SelectionChanged() {
    if (item_) item_->SelectionChanged();
}

// ---------------------------------------------------------------------------
// TdxBarItemOptions
// ---------------------------------------------------------------------------

TdxBarItemOptions::TdxBarItemOptions(TdxBarItemLinks* itemLinks) : itemLinks_(itemLinks) {
    // The fields are given the defaults only as a start. Until an option's bit is in
    // assignedValues_, its getter asks for the default again and ignores the field.
    showDescriptions_ = DefaultValue(ioShowDescriptions) != 0;
    showShortCuts_ = DefaultValue(ioShowShortCuts) != 0;
    size_ = DefaultValue(ioSize) == misLarge ? misLarge : misNormal;
}

int TdxBarItemOptions::DefaultValue(TdxBarItemOptionValue option) const {
    if (itemLinks_) return itemLinks_->GetDefaultOptionValue(option);
    return option == ioShowShortCuts ? 1 : 0;
}

bool TdxBarItemOptions::ShowDescriptions() const {
    return IsAssigned(ioShowDescriptions) ? showDescriptions_ : DefaultValue(ioShowDescriptions) != 0;
}

void TdxBarItemOptions::SetShowDescriptions(bool value) {
    showDescriptions_ = value;
    // Setting an option marks it as assigned even if the value equals the default. From then on it
    // is stored and no longer follows the menu that opened this one.
    assignedValues_ |= 1u << ioShowDescriptions;
}

bool TdxBarItemOptions::ShowShortCuts() const {
    return IsAssigned(ioShowShortCuts) ? showShortCuts_ : DefaultValue(ioShowShortCuts) != 0;
}

void TdxBarItemOptions::SetShowShortCuts(bool value) {
    showShortCuts_ = value;
    assignedValues_ |= 1u << ioShowShortCuts;
}

TdxBarMenuItemSize TdxBarItemOptions::Size() const {
    if (IsAssigned(ioSize)) return size_;
    return DefaultValue(ioSize) == misLarge ? misLarge : misNormal;
}

void TdxBarItemOptions::SetSize(TdxBarMenuItemSize value) {
    size_ = value;
    assignedValues_ |= 1u << ioSize;
}

bool TdxBarItemOptions::IsOptionStored(int option) const {
    // The range check keeps the shift defined and within the eight bits a set of options can use.
    return option >= 0 && option <= 7 && (assignedValues_ & (1u << option)) != 0;
}

int TdxBarItemOptions::GetValue(TdxBarItemOptionValue option) const {
    // Returns the plain field. GetOptionValue asks for it only after checking that the option is
    // assigned; before that the field says nothing.
    switch (option) {
        case ioShowDescriptions: return showDescriptions_ ? 1 : 0;
        case ioShowShortCuts: return showShortCuts_ ? 1 : 0;
        default: return size_;
    }
}

void TdxBarItemOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxBarItemOptions*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Bits and values are copied together, so an option that was unassigned in the source goes
    // back to following its default here.
    assignedValues_ = other->assignedValues_;
    showDescriptions_ = other->showDescriptions_;
    showShortCuts_ = other->showShortCuts_;
    size_ = other->size_;
}

namespace {

// The stored names of the options and of the menu item sizes.
const wchar_t* const OptionValueNames[] = {L"ioShowDescriptions", L"ioShowShortCuts", L"ioSize"};
const wchar_t* const MenuItemSizeNames[] = {L"misNormal", L"misLarge"};

}  // namespace

void TdxBarItemOptions::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    // On reading, the setters of the single values below add their own bits again, so an option
    // with a stored value ends up assigned in any case.
    filer.DefineProperty(
        L"AssignedValues",
        [this](TReader& r) { SetAssignedValues(static_cast<TdxBarItemOptionValues>(r.ReadSet(OptionValueNames))); },
        [this](TWriter& w) { w.WriteSet(assignedValues_, OptionValueNames); }, assignedValues_ != 0);
    filer.DefineProperty(
        L"ShowDescriptions", [this](TReader& r) { SetShowDescriptions(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showDescriptions_); }, IsOptionStored(ioShowDescriptions));
    filer.DefineProperty(
        L"ShowShortCuts", [this](TReader& r) { SetShowShortCuts(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(showShortCuts_); }, IsOptionStored(ioShowShortCuts));
    filer.DefineProperty(
        L"Size", [this](TReader& r) { SetSize(static_cast<TdxBarMenuItemSize>(r.ReadEnum(MenuItemSizeNames))); },
        [this](TWriter& w) { w.WriteEnum(size_, MenuItemSizeNames); }, IsOptionStored(ioSize));
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: construction and destruction
// ---------------------------------------------------------------------------

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* manager, IdxBarLinksOwner* linksOwner)
    : TCollection(dxBarItemLinkClass()), manager_(manager), linksOwner_(linksOwner) {
    itemOptions_.reset(new TdxBarItemOptions(this));
    freeNotificator_.reset(new TcxFreeNotificator(nullptr));
    // The notificator watches the image list, which other code owns and may free at any time; the
    // pointer is then dropped. SetImages keeps the list under watch in step with images_.
    freeNotificator_->OnComponentFreed = [this](TObject* sender) {
        if (sender == images_) images_ = nullptr;
    };
}

// The bar windows free the window they made for the links; one still
// showing them goes with them here.
TdxBarItemLinks::~TdxBarItemLinks() {
    FreeShowingBarControl();
    barControl_ = nullptr;
    // This update is deliberately left open: while the links go one by one, no lists are rebuilt
    // and no listener is called. The last link is freed first, and each takes itself out of the
    // collection.
    BeginUpdate();
    while (Count() > 0) GetItem(Count() - 1)->Free();
    availableItems_.clear();
    fullItems_.clear();
    visibleItems_.clear();
    recentItems_.clear();
    distributedByUser_.clear();
    itemOptions_.reset();
    freeNotificator_.reset();
}

TPersistent* TdxBarItemLinks::GetOwner() { return dynamic_cast<TPersistent*>(GetOwnerObject()); }

void TdxBarItemLinks::Notify(TCollectionItem* item, TCollectionNotification action) {
    TCollection::Notify(item, action);
    // At this moment only the base part of the link exists. Until its constructor removes the
    // mark, RebuildLists leaves it out, Update neither reports it nor calls OnChange, and the bar
    // window is not rebuilt.
    if (action == cnAdded) linkInConstruction_ = item;
    // A link that leaves before it was whole (its construction failed).
    else if (item == linkInConstruction_) linkInConstruction_ = nullptr;
}

// The listeners hear of a new link only once it is whole: before, its
// fields (its item among them) are not there to be read.
void TdxBarItemLinks::LinkAdded() {
    // Inside an update nothing is said here; the Update at its end reports the whole change once.
    if (UpdateCount() == 0 && !OwnerIsDestroying() && OnChange) OnChange(this);
}

// A link leaves every derived list as it goes.
void TdxBarItemLinks::Forget(TdxBarItemLink* link) {
    for (auto* list : {&availableItems_, &fullItems_, &visibleItems_, &recentItems_, &distributedByUser_})
        std::erase(*list, link);
}

TObject* TdxBarItemLinks::GetOwnerObject() { return linksOwner_ ? linksOwner_->GetInstance() : nullptr; }

TCustomImageList* TdxBarItemLinks::GetImages() { return linksOwner_ ? linksOwner_->GetImages() : nullptr; }

void TdxBarItemLinks::SetImages(TCustomImageList* value) {
    if (images_ == value) return;
    // The old list is released from watch before the new one is taken, otherwise the freeing of a
    // list no longer used would still be followed.
    if (images_) freeNotificator_->RemoveSender(images_);
    images_ = value;
    if (images_) freeNotificator_->AddSender(images_);
}

bool TdxBarItemLinks::OwnerIsLoading() {
    // An owner that is no component, or none at all, counts as not loading.
    auto* owner = dynamic_cast<TComponent*>(GetOwnerObject());
    return owner && owner->HasState(csLoading);
}

bool TdxBarItemLinks::OwnerIsDestroying() {
    auto* owner = dynamic_cast<TComponent*>(GetOwnerObject());
    return owner && owner->HasState(csDestroying);
}

bool TdxBarItemLinks::OwnerIsToolbar() { return dynamic_cast<TdxBar*>(GetOwnerObject()) != nullptr; }

bool TdxBarItemLinks::IsDesigning() const { return manager_ && manager_->IsDesigning(); }

bool TdxBarItemLinks::IsCustomizing() const { return manager_ && manager_->IsCustomizing(); }

bool TdxBarItemLinks::IsMenuLinks() { return !OwnerIsToolbar(); }

bool TdxBarItemLinks::CanContainItem(TdxBarItem* item, std::wstring& errorText) {
    errorText.clear();
    // Links without an owner accept every item. With an owner the decision, and the text for a
    // refusal, are the owner's.
    return !linksOwner_ || linksOwner_->CanContainItem(item, errorText);
}

bool TdxBarItemLinks::CanAddItem(TdxBarItem* item) {
    std::wstring errorText;
    return CanContainItem(item, errorText);
}

void TdxBarItemLinks::CreateBarControl() {
    if (linksOwner_) barControl_ = linksOwner_->CreateBarControl();
}

// Only a window made for its links' owner follows them: a link still being
// made has none of its own fields yet, a window showing other links (or none
// yet) has nothing of these to lay out, and links without an owner are a
// window's own working list, which that window fills and lays out itself.
void TdxBarItemLinks::RebuildBarControl() {
    if (linkInConstruction_ || !linksOwner_ || !barControl_ || barControl_->ItemLinks() != this) return;
    if (barControl_->Enabled()) barControl_->Rebuild();
}

void TdxBarItemLinks::FreeShowingBarControl() {
    // Frees only a window that shows just these links: one that has moved on to other links, or is
    // on its way out already, is left alone.
    if (linksOwner_ && barControl_ && barControl_->ItemLinks() == this && !barControl_->IsDestroying()) barControl_->Free();
}

// The window goes before anything can ask it about links that may go next
// (a shown menu whose sub-item is freed after it).
void TdxBarItemLinks::FreeBarControl() {
    // The field is emptied before the window is freed, so calls that come back during its
    // destruction find no window here.
    TCustomdxBarControl* window = std::exchange(barControl_, nullptr);
    if (window && !window->IsDestroying()) window->Free();
}

void TdxBarItemLinks::BarControlDestroying(TCustomdxBarControl* window) {
    // The comparison matters when a new window has taken over: the end of the former one must not
    // clear the new pointer.
    if (barControl_ == window) barControl_ = nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: changing
// ---------------------------------------------------------------------------

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* item) {
    // Adding and filling the link count as one change. If the item is refused, SetItem frees the
    // new link and raises, so no empty entry stays behind, and the guard closes the update.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    TdxBarItemLink* link = Add();
    link->SetItem(item);
    return link;
}

TdxBarItemLink* TdxBarItemLinks::AddNewItemOfClass(TClass itemClass, TComponent* owner) {
    TdxBarItemLink* link = Add();
    // The new item is freed again when the link refuses it.
    TObjectPtr<TdxBarItem> item(static_cast<TdxBarItem*>(itemClass->CreateComponent(owner ? owner : manager_)));
    link->SetItem(item.get());
    // The link has accepted the item, so it now lives on under its component owner.
    static_cast<void>(item.release());
    return link;
}

TdxBarItemLink* TdxBarItemLinks::AddNewItem(TClass itemClass) {
    auto* item = static_cast<TdxBarItem*>(itemClass->CreateComponent(manager_));
    int category = 0;
    // If there is no category of the default name, IndexOf gives -1, which is raised to 0, the
    // first category.
    if (manager_) category = std::max(manager_->Categories()->IndexOf(GetResString(dxSBAR_DEFAULTCATEGORYNAME)), 0);
    item->SetCategory(category);
    return AddItem(item);
}

void TdxBarItemLinks::Move(int fromIndex, int toIndex) {
    if (fromIndex == toIndex || fromIndex < 0 || fromIndex >= Count() || toIndex < 0 || toIndex >= Count()) return;
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    GetItem(fromIndex)->SetIndex(toIndex);
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: derived lists
// ---------------------------------------------------------------------------

int TdxBarItemLinks::IndexOfFullItem(const TdxBarItemLink* link) const { return IndexIn(fullItems_, link); }
int TdxBarItemLinks::IndexOfVisibleItem(const TdxBarItemLink* link) const { return IndexIn(visibleItems_, link); }

int TdxBarItemLinks::IndexOfItemName(const std::wstring& name) const {
    for (int i = 0; i < Count(); ++i)
        if (TdxBarItem* item = GetItem(i)->Item(); item && item->Name() == name) return i;
    return -1;
}

int TdxBarItemLinks::IndexOfLink(const TdxBarItemLink* link) const {
    return link && link->Collection() == this ? link->Index() : -1;
}

bool TdxBarItemLinks::HasControl(const TdxBarItemControl* control) const {
    // Null has to be refused: it would match any link that has no control.
    if (!control) return false;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Control() == control) return true;
    return false;
}

void TdxBarItemLinks::RebuildLists() {
    // Each list is a part of the one before: available links have an item that may be shown, full
    // ones are visible besides, and visible ones are those left after the recent-use limit. In the
    // designer every link with an item gets into all three. A recentItemCount_ of -1 means no
    // limit, and 0 shows none.
    availableItems_.clear();
    fullItems_.clear();
    visibleItems_.clear();
    const bool designing = IsDesigning();
    for (int i = 0; i < Count(); ++i) {
        TCollectionItem* entry = Items(i);
        // The entry is compared before the cast, as a link in construction is not yet a
        // TdxBarItemLink.
        if (entry == linkInConstruction_) continue;
        auto* link = static_cast<TdxBarItemLink*>(entry);
        if (!link->Item()) continue;
        if (!designing && !link->Item()->IsAvailable()) continue;
        availableItems_.push_back(link);
        if (!designing && !link->Visible()) continue;
        fullItems_.push_back(link);
        if (designing || recentItemCount_ == -1) visibleItems_.push_back(link);
    }
    if (!designing && recentItemCount_ > 0) {
        // Takes links by recent use until the limit is reached. With full links A B C D, recent
        // order D A C B and a limit of 2, D and A are chosen, and the sort puts them back as A D.
        for (TdxBarItemLink* link : recentItems_) {
            if (static_cast<int>(visibleItems_.size()) >= recentItemCount_) break;
            if (IndexIn(fullItems_, link) >= 0) visibleItems_.push_back(link);
        }
        // The collection's order has to be restored, because the group starts, the separator check
        // below and the keyboard walk all rely on neighbours in this list.
        std::sort(visibleItems_.begin(), visibleItems_.end(), [this](TdxBarItemLink* a, TdxBarItemLink* b) {
            return IndexIn(fullItems_, a) < IndexIn(fullItems_, b);
        });
    }
    // Separators are trimmed only in normal display. During customizing they stay reachable, and
    // during an update the neighbours may still change; the rebuild at its end does the trimming.
    if (IsCustomizing() || UpdateCount() > 0) return;
    // Goes backwards so that an erased separator exposes the one before it to the same test. A S1
    // S2 becomes A, since S2 and then S1 stands last; A S1 S2 B becomes A S2 B. The links stay in
    // availableItems_.
    for (int i = static_cast<int>(visibleItems_.size()) - 1; i >= 0; --i) {
        TdxBarItemLink* link = visibleItems_[i];
        if (!IsSeparatorLink(link)) continue;
        const bool last = i == static_cast<int>(visibleItems_.size()) - 1;
        if (last || IsSeparatorLink(visibleItems_[i + 1])) {
            visibleItems_.erase(visibleItems_.begin() + i);
            std::erase(fullItems_, link);
        }
    }
}

void TdxBarItemLinks::MoveInRecent(TdxBarItemLink* link, int index) {
    const int current = IndexIn(recentItems_, link);
    if (current < 0) return;
    index = std::clamp(index, 0, static_cast<int>(recentItems_.size()) - 1);
    if (index != current) {
        // The target index counts after the link is taken out: in A B C D, moving B to 2 gives A C
        // B D, and moving D to 0 gives D A B C. Out-of-range targets were clamped before. The
        // lists are rebuilt even when the place does not change.
        recentItems_.erase(recentItems_.begin() + current);
        recentItems_.insert(recentItems_.begin() + index, link);
    }
    RebuildLists();
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: options
// ---------------------------------------------------------------------------

int TdxBarItemLinks::GetDefaultOptionValue(TdxBarItemOptionValue option) {
    switch (option) {
        case ioShowDescriptions: return 0;
        case ioShowShortCuts: return 1;
        default: return misNormal;
    }
}

TdxBarItemLinks* TdxBarItemLinks::GetParentLinks() const {
    // Finds the links of the window from which this one was opened, first through the parent
    // window, then through the sub-item that opened the menu. A window that is this one, or that
    // shows these same links, does not count; otherwise the recursion in GetOptionValue and
    // UsesRecentItems would come straight back here.
    if (!barControl_) return nullptr;
    TCustomdxBarControl* opener = barControl_->ParentBarControl();
    if (!opener)
        if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(barControl_); menu && menu->SubItem)
            opener = menu->SubItem->BarWindow();
    return opener && opener != barControl_ && opener->ItemLinks() != this ? opener->ItemLinks() : nullptr;
}

int TdxBarItemLinks::GetOptionValue(TdxBarItemOptionValue option) {
    TdxBarItemLinks* parent = GetParentLinks();
    // An assigned value of these links wins. Otherwise the question goes up through the opening
    // menus until one has the option assigned, and the topmost gives its default. Shortcuts turned
    // off in a menu are thus off in its sub-menus too, unless one of them assigns the option
    // itself.
    if (!parent || itemOptions_->IsOptionStored(option)) {
        if (itemOptions_->IsOptionStored(option)) return itemOptions_->GetValue(option);
        return GetDefaultOptionValue(option);
    }
    return parent->GetOptionValue(option);
}

bool TdxBarItemLinks::GetShowDescriptions() { return GetOptionValue(ioShowDescriptions) != 0; }
bool TdxBarItemLinks::GetShowShortCuts() { return GetOptionValue(ioShowShortCuts) != 0; }
TdxBarMenuItemSize TdxBarItemLinks::GetMenuItemSize() {
    return GetOptionValue(ioSize) == misLarge ? misLarge : misNormal;
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: recent items
// ---------------------------------------------------------------------------

bool TdxBarItemLinks::UsesRecentItems() const {
    if (!manager_ || manager_->GetEffectiveStyle() == bmsStandard || !useRecentItems_) return false;
    TdxBarItemLinks* parent = GetParentLinks();
    // All menus on the way up must use recent items as well, so one that does not switches it off
    // for everything opened from it.
    return !parent || parent->UsesRecentItems();
}

int TdxBarItemLinks::GetRecentItemCount() const {
    // -1 means that all links are shown. An empty list is caught here, before the search for the
    // lowest and highest count would run without any value.
    if (!UsesRecentItems() || fullItems_.empty()) return -1;
    std::int64_t lowest = INT_MAX, highest = INT_MIN;
    for (TdxBarItemLink* link : fullItems_) {
        lowest = std::min<std::int64_t>(lowest, link->UseCount());
        highest = std::max<std::int64_t>(highest, link->UseCount());
    }
    // Counts 9, 1, 5, 0 in recent order with 50 percent give 0 + 9 * 50 / 100 = 4.5, rounded to 5.
    // The difference is taken in 64 bits because stored counts may lie further apart than 32 bits
    // can hold.
    const std::int64_t threshold = lowest + MulDivBy100(highest - lowest, 100 - manager_->MostRecentItemsPercents());
    int count = 0;
    const int last = std::min(GetFullItemCount(), GetRecentItemsCount()) - 1;
    // Searches from the end for the last link that reaches the threshold and counts everything up
    // to it. In the example that is position 2, so the result is 3, and the link with count 1 is
    // shown as well because it was used more recently.
    for (int position = last; position >= 0; --position)
        if (recentItems_[position]->UseCount() >= threshold) {
            count = position + 1;
            break;
        }
    return count == GetFullItemCount() ? -1 : count;
}

void TdxBarItemLinks::SetRecentItemCount(int count) {
    if (!UsesRecentItems()) count = -1;
    // The former count is saved on every call, even when nothing changes, and there is room for
    // only one: RestoreRecentItemCount undoes the last call, not a series of them.
    savedRecentItemCount_ = recentItemCount_;
    if (count == recentItemCount_) return;
    recentItemCount_ = count;
    RebuildLists();
}

void TdxBarItemLinks::RestoreRecentItemCount() {
    recentItemCount_ = savedRecentItemCount_;
    RebuildLists();
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: item rectangles and keyboard order
// ---------------------------------------------------------------------------

void TdxBarItemLinks::EndCalcItemRects() {
    // Only the end of the outermost lock updates the controls; a call without a matching lock is
    // ignored.
    if (itemRectsLockCount_ == 0 || --itemRectsLockCount_ > 0) return;
    for (int i = 0; i < Count(); ++i)
        if (TdxBarItemControl* control = GetItem(i)->Control()) control->UpdateCalculations();
}

void TdxBarItemLinks::ClearItemRects() {
    // Writes the fields directly, because SetItemRect would have every control recalculate for a
    // rectangle that is about to be set anew.
    for (int i = 0; i < Count(); ++i) GetItem(i)->itemRect_ = TRect{};
}

// A menu's shown links all count; a toolbar's count up to the first whose
// rectangle is empty or cut by its window's client area (without a window
// none fits), so that the keyboard walks only what can be seen.
int TdxBarItemLinks::GetFittingCount() const {
    if (const_cast<TdxBarItemLinks*>(this)->IsMenuLinks()) return GetVisibleItemCount();
    TCustomdxBarControl* window = BarControl();
    if (!window) return 0;
    const TRect client = window->ClientRect();
    int count = 0;
    for (; count < GetVisibleItemCount(); ++count) {
        const TRect r = GetVisibleItem(count)->ItemRect();
        TRect inside{};
        // The rectangle must lie wholly inside: with a client width of 100, a link from 90 to 110
        // is cut to 90..100, differs from its own rectangle and ends the count. Later links are
        // not examined.
        if (IsRectEmpty(&r) || !IntersectRect(&inside, &r, &client) || !EqualRect(&inside, &r)) break;
    }
    return count;
}

TdxBarItemLink* TdxBarItemLinks::FirstSelectableLink() const {
    const int count = GetFittingCount();
    for (int i = 0; i < count; ++i)
        if (TdxBarItemLink* link = visibleItems_[i]; link->Control() && link->Control()->CanSelect()) return link;
    return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::LastSelectableLink() const {
    for (int i = GetFittingCount() - 1; i >= 0; --i)
        if (TdxBarItemLink* link = visibleItems_[i]; link->Control() && link->Control()->CanSelect()) return link;
    return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::NextLink(TdxBarItemLink* link, bool any) const {
    if (!link) return FirstSelectableLink();
    const int count = GetFittingCount();
    int start = IndexOfVisibleItem(link);
    // A link that is not among the fitting ones gives no starting point, and the walk begins with
    // the first.
    if (start >= count) start = -1;
    // Walks round the fitting links once. With four of them and the start at 2 it tries 3, 0 and 1
    // and then meets the start again, which gives null: there is no other link. With any set,
    // links without a selectable control count too.
    for (int step = 1; step <= count; ++step) {
        TdxBarItemLink* candidate = visibleItems_[start < 0 ? step - 1 : (start + step) % count];
        if (candidate == link) return nullptr;
        if (any || (candidate->Control() && candidate->Control()->CanSelect())) return candidate;
    }
    return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::PrevLink(TdxBarItemLink* link, bool any) const {
    if (!link) return LastSelectableLink();
    const int count = GetFittingCount();
    int start = IndexOfVisibleItem(link);
    if (start >= count) start = -1;
    for (int step = 1; step <= count; ++step) {
        // The mirror image of NextLink; count is added so that the remainder does not turn
        // negative. From 0 with four links it tries 3, 2 and 1, and without a starting point it
        // begins at the last.
        TdxBarItemLink* candidate = visibleItems_[start < 0 ? count - step : (start - step + count) % count];
        if (candidate == link) return nullptr;
        if (any || (candidate->Control() && candidate->Control()->CanSelect())) return candidate;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: shortcuts and accelerators
// ---------------------------------------------------------------------------

bool TdxBarItemLinks::IsShortCut(TShortCut shortCut) {
    // 0 stands for no shortcut and must not match items that have none.
    if (shortCut == 0) return false;
    // The actions are brought up to date first, so that the items answer with their current state.
    // The available links are asked, not the visible ones, so a command works by its shortcut even
    // while its link is hidden.
    UpdateItemActionLinks();
    // A click may change the lists: the items are asked as they stood.
    std::vector<TdxBarItem*> items;
    for (TdxBarItemLink* link : availableItems_) items.push_back(link->Item());
    for (TdxBarItem* item : items)
        if (item->IsShortCut(shortCut)) return true;
    return false;
}

void TdxBarItemLinks::UpdateItemActionLinks() {
    for (int i = 0; i < Count(); ++i) GetItem(i)->UpdateItemActionLink();
}

TdxBarItemLink* TdxBarItemLinks::FindLinkByAccelerator(unsigned key, TShiftState shift, TdxBarItemLink* after) {
    const int count = GetFullItemCount();
    if (count == 0) return nullptr;
    // The search begins behind the given link, wraps round and tries that link last, so pressing
    // the same key repeatedly goes through all links that share the accelerator. With three links
    // and the given one at 1 the order is 2, 0, 1. The full list is used, so links held back by
    // the recent-use limit are found too.
    const int start = std::max(IndexOfFullItem(after), 0);
    for (int step = 1; step <= count; ++step) {
        TdxBarItemLink* link = fullItems_[(start + step) % count];
        if (link->Item()->CanSelect(link) && link->IsAccelerator(key, shift)) return link;
    }
    return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::FindLinkByAcceleratorNoAlt(unsigned key, TShiftState shift,
                                                            TdxBarItemLink* after) {
    return FindLinkByAccelerator(key, shift & ~static_cast<TShiftState>(ssAlt), after);
}

// Only a shown toolbar window answers; the walk goes in keyboard order over
// the links that fit it.
TdxBarItemLink* TdxBarControlItemLinks::FindLinkByAccelerator(unsigned key, TShiftState shift,
                                                              TdxBarItemLink* after) {
    // A toolbar that does not show answers no accelerator.
    TCustomdxBarControl* window = BarControl();
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) return nullptr;
    TdxBarItemLink* first = nullptr;
    TdxBarItemLink* link = after ? NextLink(after) : FirstSelectableLink();
    while (link && link != first) {
        // NextLink wraps round without end, so the first link tried is remembered and the walk
        // stops when it comes up again.
        if (!first) first = link;
        if (link->Item()->CanSelect(link) && link->IsAccelerator(key, shift)) return link;
        link = NextLink(link);
    }
    return nullptr;
}

bool TdxBarItemLinks::ContainsOwner(IdxBarLinksOwner* linksOwner) {
    if (!linksOwner) return false;
    // True when the owner's links are these or can be reached from them through sub-items at any
    // depth.
    if (linksOwner->GetItemLinks() == this) return true;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->IsInOwnerChain(linksOwner)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: merging
// ---------------------------------------------------------------------------

int TdxBarItemLinks::MergeByCaptionIndex(TdxBarItemLink* source) {
    TdxBarItem* item = source->Item();
    // Both items must ask for merging by caption, the captions of the links must be equal, and
    // each item must accept the other as its kind. The search starts at the end, so of several
    // matches the last one is taken. The source must have an item.
    if (item->MergeKind() != mkMergeByCaption) return -1;
    for (int i = Count() - 1; i >= 0; --i) {
        TdxBarItemLink* own = GetItem(i);
        TdxBarItem* ownItem = own->Item();
        if (ownItem && ownItem->MergeKind() == mkMergeByCaption && own->Caption() == source->Caption() &&
            ownItem->IsMutuallySameKind(item))
            return i;
    }
    return -1;
}

int TdxBarItemLinks::MergeAddIndex(TdxBarItem* item) {
    int best = -1;
    // Finds the last link among those with the highest merge order not above the item's, and
    // answers the place behind it. Own orders 0, 10, 20 and an item of order 10 give 2; if all own
    // orders are higher, the result is 0 and the item goes to the front.
    for (int i = 0; i < Count(); ++i) {
        TdxBarItem* ownItem = GetItem(i)->Item();
        if (!ownItem || ownItem->MergeOrder() > item->MergeOrder()) continue;
        if (best < 0 || ownItem->MergeOrder() >= GetItem(best)->Item()->MergeOrder()) best = i;
    }
    return best + 1;
}

void TdxBarItemLinks::MergeWith(TdxBarItemLinks* source) {
    if (!source || source == this) return;
    // The source's links as they stand: adding here may not add there.
    std::vector<TdxBarItemLink*> sourceLinks;
    for (int i = 0; i < source->Count(); ++i)
        if (source->GetItem(i)->Item()) sourceLinks.push_back(source->GetItem(i));
    for (TdxBarItemLink* link : sourceLinks) {
        TdxBarItem* item = link->Item();
        TdxBarItemMergeKind kind = item->MergeKind();
        int position = -1;
        if (kind != mkNone) {
            position = MergeByCaptionIndex(link);
            if (position >= 0) {
                kind = mkMergeByCaption;
            } else {
                position = MergeAddIndex(item);
                kind = mkAdd;
            }
        }
        if (manager_) manager_->DoMergeItemLink(this, source, link, kind, position);
        // After the manager's call kind and position are checked once more: a negative position
        // drops the link, merging by caption needs a fitting item at that place, and adding may go
        // no further than the end.
        if (position < 0) kind = mkNone;
        if (kind == mkMergeByCaption &&
            !(position < Count() && GetItem(position)->Item() && GetItem(position)->Item()->IsMutuallySameKind(item)))
            kind = mkNone;
        if (kind == mkAdd && position > Count()) kind = mkNone;
        // An item the owner would refuse is left out quietly here; without this test SetItem would
        // raise in the middle of the merge.
        if (kind != mkNone && !CanAddItem(item)) kind = mkNone;
        if (kind == mkMergeByCaption) {
            // Merging by caption adds no link at this level. The contents of the two sub-menus are
            // merged instead, by the same rules.
            TdxBarItemLinks* into = OwnLinksOf(GetItem(position)->Item());
            TdxBarItemLinks* from = OwnLinksOf(item);
            if (into && from && into != from) into->MergeWith(from);
        } else if (kind == mkAdd) {
            TdxBarItemLink* copy = Insert(position);
            // Assign stamps the copy with the merging bar, so that bar must be set for the time of
            // the merge; Unmerge passes over links without the stamp.
            copy->Assign(link);
        }
    }
}

void TdxBarItemLinks::Unmerge(TdxBar* bar) {
    for (int i = Count() - 1; i >= 0; --i) {
        // Freeing a link may take more than one entry out of the collection, so the index is
        // checked again.
        if (i >= Count()) continue;
        TdxBarItemLink* link = GetItem(i);
        TdxBar* mergedFrom = link->CreatedFromMergingWith();
        // Without a bar all merged links go, otherwise only those of that bar. A link that was
        // here before stays, but its sub-menu is searched as well, since merging by caption put
        // links in there.
        if (mergedFrom && (!bar || mergedFrom == bar))
            link->Free();
        else if (TdxBarItemLinks* own = OwnLinksOf(link->Item()); own && own != this)
            own->Unmerge(bar);
    }
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: the stored layout
// ---------------------------------------------------------------------------

void TdxBarItemLinks::WriteToIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry) {
    // The numbers count only links that are written, so they have no gaps. Of four links with the
    // second one merged in, the others become ItemLink0 to ItemLink2 and the count is 3. Links
    // without a named item could not be found again on reading and are left out.
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        TdxBarItemLink* link = GetItem(i);
        if (!link->Item() || link->Item()->Name().empty() || link->CreatedFromMergingWith()) continue;
        link->WriteToIni(iniFile, base, registry, n++);
    }
    iniFile->WriteInteger(base, SItemLinkCount, n);
}

// Looks at the names that are really in the store and returns the highest number behind the child
// name, or -1 when there is none or the key cannot be opened. The reader uses it to limit a stored
// count.
int dxBarHighestStoredIndex(TCustomIniFile* iniFile, const std::wstring& section, const std::wstring& child,
                            bool registry) {
    TStringList names;
    std::wstring prefix;
    if (registry) {
        // The children are sub-keys of the section's key.
        std::wstring path = iniFile->FileName();
        while (!path.empty() && path.back() == L'\\') path.pop_back();
        TRegistry reg;
        // A section that starts with a backslash is a complete key; any other is put below the
        // store's own path. Trailing backslashes were removed from that path so that the separator
        // is not doubled.
        const std::wstring key = !section.empty() && section[0] == L'\\' ? section : path + L"\\" + section;
        if (!reg.OpenKeyReadOnly(key)) return -1;
        reg.GetKeyNames(&names);
        prefix = child;
    } else {
        iniFile->ReadSections(&names);
        prefix = section + L"." + child;
    }
    int highest = -1;
    for (int i = 0; i < names.Count(); ++i)
        highest = std::max(highest, dxBarStoredIndexOfName(names.Strings(i), prefix));
    return highest;
}

void TdxBarItemLinks::ReadFromIni(TCustomIniFile* iniFile, const std::wstring& base, bool registry) {
    // Replaces the links by the stored ones, but keeps those whose items the manager lists as new,
    // since the stored layout may not know them. The steps are: note the kept links and their
    // predecessors, free the rest, read the stored links in front, then put the kept ones back
    // beside their predecessors.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    std::vector<TdxBarItemLink*> kept;
    {
        // Runs at the end of the inner block, also after an error, and so before EndUpdate. The
        // lists must be rebuilt by hand because the open update holds the automatic rebuild back,
        // and the usage depends on them.
        const TScopeGuard applyUsage([this] {
            RebuildLists();
            ApplyLoadedUsage(true);
        });
        const std::vector<std::wstring>* newNames = manager_ ? &manager_->NewItemNames() : nullptr;
        for (int i = Count() - 1; i >= 0; --i) {
            TdxBarItemLink* link = GetItem(i);
            const bool isNew = newNames && link->Item() &&
                               std::find(newNames->begin(), newNames->end(), link->Item()->Name()) != newNames->end();
            if (!isNew) {
                link->Free();
                continue;
            }
            link->ClearMergeMark();
            link->predecessorName_.clear();
            // The walk goes from the end, so the link before this one still exists and its item's
            // name can be noted, even if it is freed in the next step.
            if (i > 0)
                if (TdxBarItem* before = GetItem(i - 1)->Item()) link->predecessorName_ = before->Name();
            // Entered at the front because the walk runs backwards; the kept links end up in their
            // former order.
            kept.insert(kept.begin(), link);
        }
        // A hand-edited count reads no further than the last stored link.
        const int stored = iniFile->ReadInteger(base, SItemLinkCount, 0);
        const int count = stored <= 0 ? 0 : std::min(stored, dxBarHighestStoredIndex(iniFile, base, SItemLink, registry) + 1);
        // Reading from the highest number down and always inserting at the front yields the stored
        // order. An entry that frees itself for lack of an item shifts nothing.
        for (int n = count - 1; n >= 0; --n) Insert(0)->ReadFromIni(iniFile, base, registry, n);
        for (TdxBarItemLink* link : kept) {
            if (link->predecessorName_.empty()) {
                link->SetIndex(0);
                continue;
            }
            // SetIndex takes the link out before placing it. With the predecessor at 2 and the
            // link at 5 the target is 3; with the predecessor at 6 and the link at 5, the
            // predecessor moves down to 5 and the target is 6. A predecessor that is gone leaves
            // the link where it is.
            const int before = IndexOfItemName(link->predecessorName_);
            if (before < 0) continue;
            // A predecessor that the stored layout put first counts too: the
            // new link then comes second, next to the link it was designed
            // after, rather than staying behind every loaded link.
            link->SetIndex(before < link->Index() ? before + 1 : before);
        }
    }
}

void TdxBarItemLinks::ReadUsageFromDesignedState(TMemIniFile* iniFile, const std::wstring& base) {
    // The values are matched by position, stored link i to link i, so the collection must be in
    // the order in which it was written. The smaller of the two counts limits the loop.
    const int count = std::min(iniFile->ReadInteger(base, SItemLinkCount, 0), Count());
    for (int i = 0; i < count; ++i) GetItem(i)->ReadMostRecentlyUsed(iniFile, base, i);
    ApplyLoadedUsage(false);
    CompactRecentItems();
}

void TdxBarItemLinks::LoadSubLinksFromIni(TCustomIniFile* iniFile, const std::wstring& base) {
    for (int i = 0; i < Count(); ++i)
        if (TdxBarItem* item = GetItem(i)->Item()) item->LoadSubLinksFromIni(iniFile, base);
}

void TdxBarItemLinks::Loaded() {
    // Giving a link its item may shrink the collection, hence the second check of the index. The
    // usage follows only when all names are resolved.
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count()) GetItem(i)->ResolveLoadedItem();
    ApplyLoadedUsage(true);
}

// At last the bar window, when there is one, has a control for every link
// the loaded usage shows.
void TdxBarItemLinks::ApplyLoadedUsage(bool restoreVisible) {
    // Goes backwards because each reset moves its link to the top: for A B C the order of calls C,
    // B, A leaves A B C, the order of the collection.
    for (int i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->Item()) GetItem(i)->ResetUsage();
    if (restoreVisible)
        for (int i = 0; i < Count(); ++i) GetItem(i)->SetVisible(GetItem(i)->loadedVisible_);
    std::vector<TdxBarItemLink*> placed;
    for (int i = 0; i < Count(); ++i)
        if (const int index = GetItem(i)->loadedRecentIndex_; index >= 0 && index < Count())
            placed.push_back(GetItem(i));
    // Placing the links from the lowest position up keeps a later move from pushing an earlier one
    // out of its place when the stored positions are complete. Equal positions keep the
    // collection's order.
    std::stable_sort(placed.begin(), placed.end(), [](TdxBarItemLink* a, TdxBarItemLink* b) {
        return a->loadedRecentIndex_ < b->loadedRecentIndex_;
    });
    // While the owner is still loading, its Loaded resets the usage and
    // applies the loaded usage once more: the loaded values stay for that.
    // (A manager made before the owner reads the stored layout in its own
    // Loaded, before the owner's; the stored usage would be lost.)
    const bool ownerLoading = OwnerIsLoading();
    for (TdxBarItemLink* link : placed) {
        // The stored use count is taken only together with a valid position; other links keep the
        // count ResetUsage gave them.
        link->useCount_ = link->loadedUseCount_;
        link->SetRecentPosition(link->loadedRecentIndex_);
        if (!ownerLoading) link->loadedRecentIndex_ = -1;
    }
    if (barControl_ && barControl_->HandleAllocated())
        for (int i = 0; i < GetFullItemCount(); ++i) GetFullItem(i)->CreateControl();
}

void TdxBarItemLinks::CompactRecentItems() {
    // Moves the links of the full list to the front and keeps the order within both parts.
    // GetRecentItemCount looks only at as many recent places as there are full links, so a hidden
    // link in between would take up one of them.
    std::stable_partition(recentItems_.begin(), recentItems_.end(),
                          [this](TdxBarItemLink* link) { return IndexIn(fullItems_, link) >= 0; });
}

// ---------------------------------------------------------------------------
// TdxBarItemLinks: change handling and Assign
// ---------------------------------------------------------------------------

// A popup component's links report to the component's form designer;
// any other links to their manager's.
void TdxBarItemLinks::Modified() {
    // A popup component's links are designed with the component itself.
    if (auto* popup = linksOwner_ ? dynamic_cast<TdxBarCustomPopupComponent*>(linksOwner_->GetInstance()) : nullptr)
        NotifyBarDesignerModified(popup);
    else if (manager_)
        manager_->DesignerModified();
}

void TdxBarItemLinks::Update(TCollectionItem* item) {
    // Null stands for a change to the whole collection and is the only case that rebuilds the
    // lists and the window; a single link is just reported to the manager. The lists are rebuilt
    // even while the owner is being destroyed, so that they hold no stale entries, but nobody is
    // told then.
    if (!item) RebuildLists();
    if (OwnerIsDestroying()) return;
    TCollection::Update(item);
    if (!noModifiedNotification_) Modified();
    if (item) {
        // The mark is tested before the cast, because an entry still in construction is not a
        // complete link.
        if (item != linkInConstruction_ && manager_) manager_->DoItemLinkChange(static_cast<TdxBarItemLink*>(item));
    } else {
        RebuildBarControl();
        // Told by LinkAdded once the link being added is whole.
        if (OnChange && !linkInConstruction_) OnChange(this);
    }
}

// Copies the source's links (their Visible values wait in loadedVisible
// meanwhile and are applied afterwards). A system-menu entry that the MDI
// merging put first is kept and stays first.
void TdxBarItemLinks::Assign(TPersistent* source) {
    if (!dynamic_cast<TdxBarItemLinks*>(source)) {
        TCollection::Assign(source);
        return;
    }
    // The system-menu entry the merging put first stays first.
    TdxBarItem* systemMenu =
        Count() > 0 && dynamic_cast<TSystemMenuSubItem*>(GetItem(0)->Item()) ? GetItem(0)->Item() : nullptr;
    assigning_ = true;
    // Assigning replaces all links, so the system-menu item is remembered rather than its link,
    // and a new link is made for it. assigning_ must be reset first, otherwise SetVisible would
    // only park the waiting values again.
    const TScopeGuard assigned([this, systemMenu] {
        assigning_ = false;
        for (int i = 0; i < Count(); ++i) GetItem(i)->SetVisible(GetItem(i)->loadedVisible_);
        if (systemMenu)
            if (TdxBarItemLink* link = AddItem(systemMenu)) link->SetIndex(0);
    });
    TCollection::Assign(source);
}

// ---------------------------------------------------------------------------
// TdxBarInternalItemLinks
// ---------------------------------------------------------------------------

TdxBarInternalItemLinks::TdxBarInternalItemLinks(TdxBarManager* manager, TCustomdxBarControl* barControl,
                                                 TObject* window)
    : TdxBarItemLinks(manager, nullptr), window_(window) {
    // These links have no owner, so the base class neither rebuilds nor frees this window on their
    // behalf.
    barControl_ = barControl;
}

// The window belongs to the internal menu, not to the links.
TdxBarInternalItemLinks::~TdxBarInternalItemLinks() { barControl_ = nullptr; }

bool TdxBarInternalItemLinks::CanContainItem(TdxBarItem* /*item*/, std::wstring& errorText) {
    errorText.clear();
    return true;
}
