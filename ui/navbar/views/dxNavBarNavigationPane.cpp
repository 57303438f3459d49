/*
 * Lays out, draws and drives an Outlook-like navigation pane: a header on top, the active group's
 * items, a splitter, the group buttons and an overflow panel for the groups without a button. The
 * view info builds the group infos, stacks the parts downward and then adjusts them to the client
 * height, moving buttons into the overflow panel where needed; the rectangles it leaves are what
 * hit tests, painter and accessible objects read. The controller turns mouse input into parts, a
 * kind plus an index, and acts on clicks, splitter drags, hints, the customize menu and the popup
 * of a collapsed pane. The painter asks the controller for the state of a part before it draws it.
 * Accessible objects mirror the same parts and start the same actions from the keyboard. Indexes
 * into the overflow and item panels hold for the current layout, so they are checked against the
 * item count when used.
 */
#include "ui/navbar/views/dxNavBarNavigationPane.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/core/dxNavBarConsts.h"
#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarPopupControl.h"

#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/messages/cxControls.h"

#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

namespace {

constexpr TdxBarStyleGradientMode Vertical = TdxBarStyleGradientMode::gmVertical;

// The accessible object of helperClass for owner, attached under the bar's
// root.
IdxNavBarAccessibilityHelper* MakeAttachedHelper(TClass helperClass, TObject* owner, TdxCustomNavBar* navBar) {
    IdxNavBarAccessibilityHelper* helper = CreateNavBarAccessibilityHelper(helperClass, owner, navBar);
    navBar->RootAccessibleObject()->AttachChild(helper);
    return helper;
}

// Detached from the root (unless the bar is going) and released.
void DetachAndRelease(IdxNavBarAccessibilityHelper*& helper, TdxCustomNavBar* navBar) {
    // Only the detaching depends on csDestroying. The release below runs in both cases, because
    // the reference held here has to be given up even when the root is no longer touched.
    if (helper && !navBar->HasState(csDestroying)) navBar->RootAccessibleObject()->DetachChild(helper);
    ReleaseAccessibilityHelper(helper);
}

}  // namespace

// ---------------------------------------------------------------------------
// Accessible objects
// ---------------------------------------------------------------------------

namespace {

// An object whose owner is gone reports both flags together. kInvisible alone marks one that
// exists but is hidden for the moment, such as the overflow panel while its option is off.
constexpr int kInvisible = STATE_SYSTEM_INVISIBLE;
constexpr int kUnavailable = STATE_SYSTEM_UNAVAILABLE;

// Parent of the pane's top-level objects: the overflow panel, the active group's button, the
// header sign and the item panel. Their ParentHelper calls come here after an IsLive test, since
// the bar is used without a null test.
TcxAccessibilityHelper* RootOf(TdxCustomNavBar* navBar) { return navBar->RootAccessibleObject()->GetHelper(); }

// The extra activation keys of the pane's own objects. Their IsActivationKey overrides ask the
// base class first and add these two.
bool IsEnterOrSpace(WORD key) { return key == VK_RETURN || key == VK_SPACE; }

// The pane's controller of the bar, nullptr while the bar has another.
TdxNavBarNavigationPaneController* PaneControllerOf(TdxCustomNavBar* navBar) {
    // The class is tested because a popup instance gets a controller of another class from the
    // painter, and because a change of view replaces the controller. Callers must take nullptr as
    // a normal answer. Controller() itself is not tested, so the bar must have one by the time
    // this is called.
    TdxNavBarController* controller = navBar->Controller();
    return controller->InheritsFrom(TdxNavBarNavigationPaneController::StaticClass())
               ? static_cast<TdxNavBarNavigationPaneController*>(controller)
               : nullptr;
}

// The pane view info that laid the pane out (the owner of the pane's own
// objects).
TdxNavBarNavigationPaneViewInfo* PaneOf(TdxNavBarCustomAccessibilityHelper* helper) {
    // An unchecked cast, right only for the objects created with the pane view info as owner: the
    // active group's button and the header sign. Use it after IsLive(), because the owner may go
    // while a client still holds the object.
    return static_cast<TdxNavBarNavigationPaneViewInfo*>(helper->OwnerObject());
}

// The item objects, the customize button and the collapse bar are owned by
// their parent object.
TdxNavBarCustomAccessibilityHelper* OwnerHelperOf(TdxNavBarCustomAccessibilityHelper* helper) {
    // Unchecked as well. It fits objects created with another accessible object as owner, as
    // Synchronize, SignHelper and CollapseBarHelper do it. The result then gets a second test,
    // IsOwnerObjectLive(), before its view info is used.
    return static_cast<TdxNavBarCustomAccessibilityHelper*>(helper->OwnerObject());
}

}  // namespace

TdxNavBarItemCollectionAccessibilityHelper::~TdxNavBarItemCollectionAccessibilityHelper() { ReleaseItems(); }

void TdxNavBarItemCollectionAccessibilityHelper::ReleaseItems() {
    // The pointer leaves items_ before its object is released, so the list holds no released
    // object at any moment, even if the release leads back into this collection.
    while (!items_.empty()) {
        IdxNavBarAccessibilityHelper* item = items_.back();
        items_.pop_back();
        ReleaseAccessibilityHelper(item);
    }
}

// Brings the number of item objects in line with GetItemCount(), or with 0 once the owner is gone.
// Objects come and go at the end only, so an object stands for a position and not for a certain
// group or link. With 5 objects and 3 items, those with Index 4 and 3 go; when a fourth item
// appears, a new object gets Index 3.
void TdxNavBarItemCollectionAccessibilityHelper::Synchronize() {
    const int count = IsLive() ? std::max(GetItemCount(), 0) : 0;
    while (ItemHelperCount() > count) {
        IdxNavBarAccessibilityHelper* item = items_.back();
        items_.pop_back();
        ReleaseAccessibilityHelper(item);
    }
    while (ItemHelperCount() < count) {
        IdxNavBarAccessibilityHelper* item =
            CreateNavBarAccessibilityHelper(GetItemHelperClass(), this, OwnerObjectControl());
        // Set before push_back, while ItemHelperCount() is still the position the new object is
        // about to take: 0 for the first one, 1 for the second.
        static_cast<TdxNavBarItemCollectionItemAccessibilityHelper*>(item->GetNavBarHelper())->Index = ItemHelperCount();
        items_.push_back(item);
    }
}

// The base class detaches first, then the item objects follow. They are owned by this collection,
// not by the view info, so nothing else would release them when the view info goes.
void TdxNavBarItemCollectionAccessibilityHelper::DetachFromOwner() {
    TdxNavBarCustomAccessibilityHelper::DetachFromOwner();
    // Items a client still holds must not reach the gone owner either.
    ReleaseItems();
}

// Attached children come first and the item objects follow. With 1 attached child, index 3 means
// items_[2]. The list is synchronized before the access, and at() throws for an index that is past
// the end even then.
TcxAccessibilityHelper* TdxNavBarItemCollectionAccessibilityHelper::ChildHelper(int index) {
    const int attached = AttachedChildCount();
    if (index < attached) return TdxNavBarCustomAccessibilityHelper::ChildHelper(index);
    Synchronize();
    return items_.at(static_cast<std::size_t>(index - attached))->GetHelper();
}

// Asking for the count may create or release item objects, since the list is synchronized first.
// An item object pointer fetched earlier can therefore be gone after this call unless the caller
// holds a reference.
int TdxNavBarItemCollectionAccessibilityHelper::ChildHelperCount() {
    Synchronize();
    return AttachedChildCount() + ItemHelperCount();
}

// A collection without items of its own. Synchronize calls this only while IsLive(), which is why
// the overrides read their view info without a test.
int TdxNavBarItemCollectionAccessibilityHelper::GetItemCount() { return 0; }

TClass TdxNavBarItemCollectionAccessibilityHelper::GetItemHelperClass() {
    return TdxNavBarItemCollectionItemAccessibilityHelper::StaticClass();
}

TcxAccessibilityHelper* TdxNavBarItemCollectionItemAccessibilityHelper::ParentHelper() {
    return IsLive() ? OwnerHelperOf(this) : nullptr;
}

// An item adds no state of its own at this level: it is as visible as its parent, and gone once
// its owner is. Overrides add what depends on the layout.
int TdxNavBarItemCollectionItemAccessibilityHelper::ElementState(int) {
    return IsLive() ? ParentState() : kInvisible | kUnavailable;
}

// The overflow panel ---------------------------------------------------------

TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::~TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper() {
    ReleaseAccessibilityHelper(signHelper_);
}

// The cast does not test whether the owner still exists. Code in this class tests IsLive() first;
// the item and sign objects, which come from outside, test IsOwnerObjectLive() on the panel.
TdxNavBarOverflowPanelViewInfo* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::ViewInfo() const {
    return static_cast<TdxNavBarOverflowPanelViewInfo*>(OwnerObject());
}

// Made on first use and owned by this object. It is not among the attached children, so
// AttachedChildCount() does not include it; ChildHelper hands it out separately after the items.
IdxNavBarAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::SignHelper() {
    if (!signHelper_) signHelper_ = CreateNavBarAccessibilityHelper(GetSignHelperClass(), this, OwnerObjectControl());
    return signHelper_;
}

void TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::DetachFromOwner() {
    TdxNavBarItemCollectionAccessibilityHelper::DetachFromOwner();
    ReleaseAccessibilityHelper(signHelper_);
}

// The sign is the last child: with 4 items and nothing attached, 0 to 3 are the items and 4 is the
// sign. The comparison must use the base class's count, because this class's own count is already
// one higher and would match no valid index.
TcxAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::ChildHelper(int index) {
    if (index == TdxNavBarItemCollectionAccessibilityHelper::ChildHelperCount()) return SignHelper()->GetHelper();
    return TdxNavBarItemCollectionAccessibilityHelper::ChildHelper(index);
}

// Answers 0 once the owner is gone, so that a client walking the children does not make
// SignHelper() create a new sign object for a dead panel.
int TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::ChildHelperCount() {
    return IsLive() ? TdxNavBarItemCollectionAccessibilityHelper::ChildHelperCount() + 1 : 0;
}

TcxAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::ParentHelper() {
    return IsLive() ? RootOf(OwnerObjectControl()) : nullptr;
}

// The panel object exists all the time the view info does, whether the panel is shown or not, so
// the option decides about its visibility here.
int TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    if (!OwnerObjectControl()->OptionsView()->NavigationPane()->ShowOverflowPanel()) state |= kInvisible;
    return state;
}

TRect TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::GetBounds() {
    return IsLive() ? ViewInfo()->PanelRect : TRect{};
}

int TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::GetItemCount() { return ViewInfo()->ItemCount(); }

TClass TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::GetItemHelperClass() {
    return TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::StaticClass();
}

TClass TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::GetSignHelperClass() {
    return TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::StaticClass();
}

// Items past VisibleItemCount exist but have no icon, as they did not fit. With 5 items and room
// for 3, the objects with Index 3 and 4 report themselves as invisible; the customize menu lists
// their groups.
int TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::ElementState(int childID) {
    int state = TdxNavBarItemCollectionItemAccessibilityHelper::ElementState(childID);
    if (!IsLive()) return state;
    auto* panel = static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(OwnerHelperOf(this));
    if (!panel->IsOwnerObjectLive() || Index >= panel->ViewInfo()->VisibleItemCount) state |= kInvisible;
    return state;
}

// The index is tested against ItemCount() because a client may hold this object across a new
// layout with fewer items. An item that exists without an icon yields an empty rectangle by
// itself, as CalculateOverflowPanelBounds empties the rectangles of those that do not fit.
TRect TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::GetBounds() {
    if (!IsLive()) return TRect{};
    auto* panel = static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(OwnerHelperOf(this));
    if (!panel->IsOwnerObjectLive() || Index >= panel->ViewInfo()->ItemCount()) return TRect{};
    return panel->ViewInfo()->Items(Index).ItemRect;
}

bool TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarItemCollectionItemAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

// The tests follow the base call, so they see the state that call leaves behind. The group is then
// clicked through the bar, and the index is checked again because the panel may have fewer items
// than when this object was made.
void TdxNavBarNavigationPaneOverflowPanelItemAccessibilityHelper::Activate(WORD key) {
    TdxNavBarItemCollectionItemAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    auto* panel = static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(OwnerHelperOf(this));
    if (!panel->IsOwnerObjectLive() || Index >= panel->ViewInfo()->ItemCount()) return;
    OwnerObjectControl()->ClickGroup(panel->ViewInfo()->Items(Index).Group);
}

TcxAccessibilityHelper* TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::ParentHelper() {
    return IsLive() ? OwnerHelperOf(this) : nullptr;
}

int TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::ElementState(int) {
    return IsLive() ? ParentState() : kInvisible | kUnavailable;
}

TRect TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::GetBounds() {
    if (!IsLive()) return TRect{};
    auto* panel = static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(OwnerHelperOf(this));
    return panel->IsOwnerObjectLive() ? panel->ViewInfo()->SignRect : TRect{};
}

bool TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarCustomAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

// Opens the customize menu at the middle of the sign, whereas a mouse click opens it at the sign's
// right edge. It needs the pane's controller, a sign with an area and a window handle for the
// conversion to screen coordinates; without one of them nothing happens.
void TdxNavBarNavigationPaneOverflowPanelSignAccessibilityHelper::Activate(WORD key) {
    TdxNavBarCustomAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    TdxCustomNavBar* navBar = OwnerObjectControl();
    auto* controller = PaneControllerOf(navBar);
    const TRect bounds = GetBounds();
    if (!controller || RectIsEmpty(bounds) || !navBar->HandleAllocated()) return;
    controller->DropDownCustomizeMenu(navBar->ClientToScreen(RectCenter(bounds)));
}

// The active group's button and the header sign ----------------------------------

TcxAccessibilityHelper* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::ParentHelper() {
    return IsLive() ? RootOf(OwnerObjectControl()) : nullptr;
}

// The active group can be in the list twice: at index 0 with its items and no caption, and further
// down as a button. The search starts at FirstButtonIndex() to get the button. It answers nullptr
// when the button has moved into the overflow panel. The caller tests IsLive() beforehand.
TdxNavBarGroupViewInfo* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::ButtonViewInfo() {
    TdxNavBarNavigationPaneViewInfo* pane = PaneOf(this);
    TdxNavBarGroup* active = OwnerObjectControl()->ActiveGroup();
    if (!active) return nullptr;
    for (int i = pane->FirstButtonIndex(); i < pane->GroupCount(); ++i)
        if (pane->Groups(i)->Group() == active) return pane->Groups(i);
    return nullptr;
}

// Besides a hidden group or captions turned off, a button that went into the overflow panel also
// makes this object invisible and unavailable, because ButtonViewInfo() then finds nothing.
int TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    TdxCustomNavBar* navBar = OwnerObjectControl();
    TdxNavBarGroup* active = navBar->ActiveGroup();
    if (!active || !active->Visible() || !navBar->ShowGroupCaptions() || !ButtonViewInfo())
        state |= kInvisible | kUnavailable;
    return state;
}

// Focus goes to the caption object of the active group itself. CreateGroupsInfo does the reverse
// step: when that group object holds the focus while the infos are built, it hands the focus to
// the pane's object.
TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::GetFocusProxy() {
    if (!IsLive() || !IsVisible()) return nullptr;
    TdxNavBarGroup* active = OwnerObjectControl()->ActiveGroup();
    return active ? active->CaptionPanelIAccessibilityHelper()->GetNavBarHelper() : nullptr;
}

TRect TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::GetBounds() {
    TdxNavBarGroupViewInfo* button = IsLive() ? ButtonViewInfo() : nullptr;
    return button ? button->Rect : TRect{};
}

TcxAccessibilityHelper* TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::ParentHelper() {
    return IsLive() ? RootOf(OwnerObjectControl()) : nullptr;
}

// A pane that cannot be collapsed gets no sign rectangle in CalculateHeaderBounds either, so the
// object is reported as both invisible and unavailable.
int TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    if (!OwnerObjectControl()->OptionsBehavior()->NavigationPane()->Collapsible()) state |= kInvisible | kUnavailable;
    return state;
}

TRect TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::GetBounds() {
    return IsLive() ? PaneOf(this)->HeaderSignRect : TRect{};
}

bool TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarCustomAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

void TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::Activate(WORD key) {
    TdxNavBarCustomAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    if (auto* controller = PaneControllerOf(OwnerObjectControl())) controller->ToggleCollapsed();
}

// The item panel --------------------------------------------------------------------

TdxNavBarItemPanelAccessibilityHelper::~TdxNavBarItemPanelAccessibilityHelper() {
    ReleaseAccessibilityHelper(collapseBarHelper_);
}

TdxNavBarItemPanelViewInfo* TdxNavBarItemPanelAccessibilityHelper::ViewInfo() const {
    return static_cast<TdxNavBarItemPanelViewInfo*>(OwnerObject());
}

// Works like the overflow panel's sign: made on first use, owned by this object and left out of
// the attached children.
IdxNavBarAccessibilityHelper* TdxNavBarItemPanelAccessibilityHelper::CollapseBarHelper() {
    if (!collapseBarHelper_)
        collapseBarHelper_ = CreateNavBarAccessibilityHelper(GetCollapseBarHelperClass(), this, OwnerObjectControl());
    return collapseBarHelper_;
}

void TdxNavBarItemPanelAccessibilityHelper::DetachFromOwner() {
    TdxNavBarItemCollectionAccessibilityHelper::DetachFromOwner();
    ReleaseAccessibilityHelper(collapseBarHelper_);
}

// The collapse bar is the last child although it lies above the items on screen. As in the
// overflow panel, the base class's count has to be used for the comparison.
TcxAccessibilityHelper* TdxNavBarItemPanelAccessibilityHelper::ChildHelper(int index) {
    if (index == TdxNavBarItemCollectionAccessibilityHelper::ChildHelperCount()) return CollapseBarHelper()->GetHelper();
    return TdxNavBarItemCollectionAccessibilityHelper::ChildHelper(index);
}

int TdxNavBarItemPanelAccessibilityHelper::ChildHelperCount() {
    return IsLive() ? TdxNavBarItemCollectionAccessibilityHelper::ChildHelperCount() + 1 : 0;
}

TcxAccessibilityHelper* TdxNavBarItemPanelAccessibilityHelper::ParentHelper() {
    return IsLive() ? RootOf(OwnerObjectControl()) : nullptr;
}

// The item panel has parts of its own only in a collapsed pane. Expanded, its area belongs to the
// active group's items, which have their own objects, so this one is invisible.
int TdxNavBarItemPanelAccessibilityHelper::ElementState(int) {
    if (!IsLive()) return kInvisible | kUnavailable;
    int state = ParentState();
    if (!OwnerObjectControl()->OptionsBehavior()->NavigationPane()->Collapsed()) state |= kInvisible;
    return state;
}

TRect TdxNavBarItemPanelAccessibilityHelper::GetBounds() { return IsLive() ? ViewInfo()->PanelRect : TRect{}; }

int TdxNavBarItemPanelAccessibilityHelper::GetItemCount() { return ViewInfo()->ItemCount(); }

TClass TdxNavBarItemPanelAccessibilityHelper::GetItemHelperClass() {
    return TdxNavBarItemPanelItemAccessibilityHelper::StaticClass();
}

TClass TdxNavBarItemPanelAccessibilityHelper::GetCollapseBarHelperClass() {
    return TdxNavBarItemPanelCollapseBarAccessibilityHelper::StaticClass();
}

// StretchItemPanel drops the items that do not fit, so an object kept by a client may have an
// index beyond the list. It then has an empty rectangle.
TRect TdxNavBarItemPanelItemAccessibilityHelper::GetBounds() {
    if (!IsLive()) return TRect{};
    auto* panel = static_cast<TdxNavBarItemPanelAccessibilityHelper*>(OwnerHelperOf(this));
    if (!panel->IsOwnerObjectLive() || Index >= panel->ViewInfo()->ItemCount()) return TRect{};
    return panel->ViewInfo()->Items(Index).Bounds;
}

bool TdxNavBarItemPanelItemAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarItemCollectionItemAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

// Goes through the bar's controller, whatever its class, in contrast to the header sign and the
// collapse bar, which need the pane's controller for their actions.
void TdxNavBarItemPanelItemAccessibilityHelper::Activate(WORD key) {
    TdxNavBarItemCollectionItemAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    auto* panel = static_cast<TdxNavBarItemPanelAccessibilityHelper*>(OwnerHelperOf(this));
    if (!panel->IsOwnerObjectLive() || Index >= panel->ViewInfo()->ItemCount()) return;
    TdxCustomNavBar* navBar = OwnerObjectControl();
    navBar->Controller()->DoLinkClick(navBar, panel->ViewInfo()->Items(Index).Link);
}

TcxAccessibilityHelper* TdxNavBarItemPanelCollapseBarAccessibilityHelper::ParentHelper() {
    return IsLive() ? OwnerHelperOf(this) : nullptr;
}

int TdxNavBarItemPanelCollapseBarAccessibilityHelper::ElementState(int) {
    return IsLive() ? ParentState() : kInvisible | kUnavailable;
}

TRect TdxNavBarItemPanelCollapseBarAccessibilityHelper::GetBounds() {
    if (!IsLive()) return TRect{};
    auto* panel = static_cast<TdxNavBarItemPanelAccessibilityHelper*>(OwnerHelperOf(this));
    return panel->IsOwnerObjectLive() ? panel->ViewInfo()->CollapseBarRect : TRect{};
}

bool TdxNavBarItemPanelCollapseBarAccessibilityHelper::IsActivationKey(WORD key) {
    return TdxNavBarCustomAccessibilityHelper::IsActivationKey(key) || IsEnterOrSpace(key);
}

// Does the same as a mouse click on the collapse bar. DropDownPopup returns at once when the popup
// is already visible, so pressing the key twice does not open a second one.
void TdxNavBarItemPanelCollapseBarAccessibilityHelper::Activate(WORD key) {
    TdxNavBarCustomAccessibilityHelper::Activate(key);
    if (!IsLive()) return;
    if (TdxNavBarNavigationPaneController* controller = PaneControllerOf(OwnerObjectControl()))
        controller->DropDownPopup();
}

// Picks one of four gradient pairs from two flags, with the combination of both tested first; in
// another order an active button under the mouse would get the plain active colours. Group
// buttons, scroll buttons and the state backgrounds of the parts all come here, each with its own
// reading of what counts as active.
void GetNavPaneButtonColors(bool active, bool hot, TColor& color1, TColor& color2) {
    if (active && hot) {
        color1 = Office11NavPaneButtonActiveHotColor1();
        color2 = Office11NavPaneButtonActiveHotColor2();
    } else if (active) {
        color1 = Office11NavPaneButtonActiveColor1();
        color2 = Office11NavPaneButtonActiveColor2();
    } else if (hot) {
        color1 = Office11NavPaneButtonHotColor1();
        color2 = Office11NavPaneButtonHotColor2();
    } else {
        color1 = Office11NavPaneButtonColor1();
        color2 = Office11NavPaneButtonColor2();
    }
}

// ---------------------------------------------------------------------------
// Button painters
// ---------------------------------------------------------------------------

const TdxNavBarCustomButtonPainter* TdxNavBarNavigationPaneButtonPainter::Instance() {
    static const TdxNavBarNavigationPaneButtonPainter painter;
    return &painter;
}

// The base class paints the face over all of r and the frame follows on r's edge. In the reverse
// order the face would cover the frame.
void TdxNavBarNavigationPaneButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                      TColor color1, TColor color2, std::uint8_t alpha1,
                                                      std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                      TColor borderColor, TdxNavBarObjectStates state) const {
    TdxNavBarCustomButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
    TcxCanvas cxCanvas(canvas);
    cxCanvas.DrawFrame(r, borderColor);
}

const TdxNavBarCustomButtonPainter* TdxNavBarOffice11NavPaneButtonPainter::Instance() {
    static const TdxNavBarOffice11NavPaneButtonPainter painter;
    return &painter;
}

const TdxNavBarCustomButtonPainter* TdxNavBarOffice11NavPaneGroupButtonPainter::Instance() {
    static const TdxNavBarOffice11NavPaneGroupButtonPainter painter;
    return &painter;
}

// One pixel row at the top in the border colour, the face below it. For r from 100 to 124 the line
// takes row 100 and the face 101 to 124. The buttons are stacked without a gap, so this line is
// what parts a button from its neighbour above, and no line is needed at the bottom.
void TdxNavBarOffice11NavPaneGroupButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture,
                                                            TColor color1, TColor color2, std::uint8_t alpha1,
                                                            std::uint8_t alpha2, TdxBarStyleGradientMode mode,
                                                            TColor borderColor, TdxNavBarObjectStates state) const {
    TdxNavBarCustomButtonPainter::DrawButton(canvas, TRect{r.left, r.top + 1, r.right, r.bottom}, picture, color1,
                                             color2, alpha1, alpha2, mode, borderColor, state);
    FillRectSolid(canvas->Handle(), TRect{r.left, r.top, r.right, r.top + 1}, borderColor);
}

// ---------------------------------------------------------------------------
// Sub view infos
// ---------------------------------------------------------------------------

TdxNavBarNavigationPaneCustomViewInfo::TdxNavBarNavigationPaneCustomViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo)
    : TdxNavBarCustomViewInfo(viewInfo->NavBar(), viewInfo->Painter()), viewInfo_(viewInfo) {}

// Releases the object without detaching it from the root. The pane's destructor detaches it while
// this panel still exists.
TdxNavBarOverflowPanelViewInfo::~TdxNavBarOverflowPanelViewInfo() { ReleaseAccessibilityHelper(accessibilityHelper_); }

// Both are reset together, because painting and hit tests run up to VisibleItemCount and index
// items_ without another check.
void TdxNavBarOverflowPanelViewInfo::ClearItems() {
    items_.clear();
    VisibleItemCount = 0;
}

// Inserted at the front because MoveGroupsToOverflowPanel takes the buttons from the last one
// upward. With buttons A, B, C, D and two to move, D goes in first and then C before it, so the
// panel shows C, D in the groups' order.
void TdxNavBarOverflowPanelViewInfo::InsertItem(TdxNavBarGroup* group) {
    TdxNavBarOverflowPanelViewInfoItem item;
    item.Group = group;
    items_.insert(items_.begin(), item);
}

IdxNavBarAccessibilityHelper* TdxNavBarOverflowPanelViewInfo::AccessibilityHelper() {
    if (!accessibilityHelper_)
        accessibilityHelper_ = CreateNavBarAccessibilityHelper(GetAccessibilityHelperClass(), this, NavBar());
    return accessibilityHelper_;
}

TClass TdxNavBarOverflowPanelViewInfo::GetAccessibilityHelperClass() {
    return TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper::StaticClass();
}

// Images, ImageWidth, ImageHeight and ImageIndexOf must follow the same switch. If one of them
// read the other size, an index of one list would be used on the other, or a cell would not fit
// its icon.
TCustomImageList* TdxNavBarOverflowPanelViewInfo::Images() const {
    TdxCustomNavBar* navBar = NavBar();
    return navBar->NavigationPaneOverflowPanelUseSmallImages() ? navBar->SmallImages() : navBar->LargeImages();
}

int TdxNavBarOverflowPanelViewInfo::ImageWidth() const {
    return NavBar()->NavigationPaneOverflowPanelUseSmallImages() ? ViewInfo()->GetSmallImageWidth()
                                                                 : ViewInfo()->GetLargeImageWidth();
}

int TdxNavBarOverflowPanelViewInfo::ImageHeight() const {
    return NavBar()->NavigationPaneOverflowPanelUseSmallImages() ? ViewInfo()->GetSmallImageHeight()
                                                                 : ViewInfo()->GetLargeImageHeight();
}

int TdxNavBarOverflowPanelViewInfo::ImageIndexOf(TdxNavBarGroup* group) const {
    return NavBar()->NavigationPaneOverflowPanelUseSmallImages() ? group->SmallImageIndex()
                                                                 : group->LargeImageIndex();
}

// A hidden panel has height 0, so the layout can add the result without asking again. Otherwise it
// is the icon height plus 8: 24 for a 16 px icon. If all caption images of the groups have one
// height, say 24, that height counts instead and gives 32. ApplyTouchMinSize may then change the
// value.
int TdxNavBarOverflowPanelViewInfo::GetHeight() {
    if (!ViewInfo()->IsOverflowPanelShown()) return 0;
    int imageHeight = ImageHeight();
    if (ViewInfo()->AllCaptionImagesHaveOneHeight()) imageHeight = std::max(imageHeight, ViewInfo()->MaxImageHeight());
    int height = GetVertPadding() + imageHeight;
    ApplyTouchMinSize(height);
    return height;
}

// Padding per side in pixels: a 16 px icon makes a cell of 3 + 16 + 3 = 22. GetVertPadding is
// different: it is the total for top and bottom, added once in GetHeight.
int TdxNavBarOverflowPanelViewInfo::GetItemHorzPadding() { return 3; }
int TdxNavBarOverflowPanelViewInfo::GetSignWidth() { return 18; }
int TdxNavBarOverflowPanelViewInfo::GetVertPadding() { return 8; }
int TdxNavBarOverflowPanelViewInfo::GetMenuImageMargin() { return 3; }
int TdxNavBarOverflowPanelViewInfo::GetMenuTextIndent() { return 4; }
int TdxNavBarOverflowPanelViewInfo::GetItemsSignIndent() { return 0; }

// The rectangle carries four margins, not a position: the border width above and below, nothing at
// the sides.
void TdxNavBarOverflowPanelViewInfo::GetPadding(TRect& r) {
    const int border = ViewInfo()->GetBorderWidth();
    r = TRect{0, border, 0, border};
}

TdxNavBarItemPanelViewInfo::TdxNavBarItemPanelViewInfo(TdxNavBarNavigationPaneViewInfo* viewInfo)
    : TdxNavBarNavigationPaneCustomViewInfo(viewInfo) {
    // Attached in the constructor, which makes this the first of the pane's objects under the
    // root. AccessibilityHelper() asks a virtual method for the class, and during construction
    // that resolves to this class's version, so an override in a derived item panel would not be
    // reached from here.
    NavBar()->RootAccessibleObject()->AttachChild(AccessibilityHelper());
}

// This panel detaches its own object, unlike the overflow panel, where the pane does it.
TdxNavBarItemPanelViewInfo::~TdxNavBarItemPanelViewInfo() { DetachAndRelease(accessibilityHelper_, NavBar()); }

IdxNavBarAccessibilityHelper* TdxNavBarItemPanelViewInfo::AccessibilityHelper() {
    if (!accessibilityHelper_)
        accessibilityHelper_ = CreateNavBarAccessibilityHelper(GetAccessibilityHelperClass(), this, NavBar());
    return accessibilityHelper_;
}

TClass TdxNavBarItemPanelViewInfo::GetAccessibilityHelperClass() {
    return TdxNavBarItemPanelAccessibilityHelper::StaticClass();
}

// ---------------------------------------------------------------------------
// TdxNavBarNavigationPaneViewInfo
// ---------------------------------------------------------------------------

TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo(TdxNavBarPainter* painter)
    : TdxNavBarOffice3ViewInfo(painter) {
    // The item panel reads the bar and the painter from this view info, which works here because
    // the base class part is already constructed. The image list and the menu get the bar as owner
    // and are freed in the destructor.
    TdxCustomNavBar* navBar = NavBar();
    itemPanel_.reset(new TdxNavBarItemPanelViewInfo(this));
    imageList_ = new TImageList(navBar);
    popupMenu_ = new TPopupMenu(navBar);
}

void TdxNavBarNavigationPaneViewInfo::AfterConstruction() {
    // Made here, where a derived view's classes are reached; attached after
    // the item panel's object, in the order active group caption, header
    // sign, overflow panel.
    TdxCustomNavBar* navBar = NavBar();
    // The pane itself becomes the owner object of this helper and the next, which is what the cast
    // in PaneOf relies on.
    activeGroupCaptionPanelHelper_ =
        MakeAttachedHelper(GetActiveGroupCaptionPanelAccessibilityHelperClass(), this, navBar);
    headerSignHelper_ = MakeAttachedHelper(GetHeaderSignAccessibilityHelperClass(), this, navBar);
    overflowPanel_.reset(
        GetOverflowPanelViewInfoClass()->New<TdxNavBarOverflowPanelViewInfo, TdxNavBarNavigationPaneViewInfo*>(this));
    NavBar()->RootAccessibleObject()->AttachChild(overflowPanel_->AccessibilityHelper());
    // Called last, so whatever the base class does at this point finds the helpers and the
    // overflow panel in place.
    TdxNavBarOffice3ViewInfo::AfterConstruction();
}

TdxNavBarNavigationPaneViewInfo::~TdxNavBarNavigationPaneViewInfo() {
    // The order matters. The overflow panel's object is detached while the panel still exists,
    // since the call goes through it. The menu goes before the image list it refers to. The two
    // panels are reset last but still inside the body, because the item panel's destructor needs
    // the bar. The null test on overflowPanel_ covers a view info whose AfterConstruction did not
    // run.
    TdxCustomNavBar* navBar = NavBar();
    DetachAndRelease(activeGroupCaptionPanelHelper_, navBar);
    DetachAndRelease(headerSignHelper_, navBar);
    if (overflowPanel_ && !navBar->HasState(csDestroying))
        navBar->RootAccessibleObject()->DetachChild(overflowPanel_->AccessibilityHelper());
    TObject::Free(popupMenu_);
    TObject::Free(imageList_);
    itemPanel_.reset();
    overflowPanel_.reset();
}

IdxNavBarAccessibilityHelper* TdxNavBarNavigationPaneViewInfo::ActiveGroupCaptionPanelAccessibilityHelper() {
    return activeGroupCaptionPanelHelper_;
}

IdxNavBarAccessibilityHelper* TdxNavBarNavigationPaneViewInfo::HeaderSignAccessibilityHelper() {
    return headerSignHelper_;
}

bool TdxNavBarNavigationPaneViewInfo::IsHeaderShown() const {
    return NavBar()->OptionsView()->NavigationPane()->ShowHeader();
}

bool TdxNavBarNavigationPaneViewInfo::IsOverflowPanelShown() const {
    return NavBar()->OptionsView()->NavigationPane()->ShowOverflowPanel();
}

// Reads the option as it is now. The item panel's CollapseMode is the value copied in CreateInfo,
// and the calculation of the item panel and its drawing go by that copy.
bool TdxNavBarNavigationPaneViewInfo::IsCollapsedLayout() const {
    return NavBar()->OptionsBehavior()->NavigationPane()->Collapsed();
}

// The list holds only the items that fit, so the index found can be used directly on the panel. -1
// means that p is on the collapse bar or outside the panel.
int TdxNavBarNavigationPaneViewInfo::GetItemPanelItemIndexAtPos(const TPoint& p) const {
    for (int i = 0; i < itemPanel_->ItemCount(); ++i)
        if (RectContainsPoint(itemPanel_->Items(i).Bounds, p)) return i;
    return -1;
}

bool TdxNavBarNavigationPaneViewInfo::IsPtCollapseBar(const TPoint& p) const {
    return RectContainsPoint(itemPanel_->CollapseBarRect, p);
}

TdxNavBarItemLink* TdxNavBarNavigationPaneViewInfo::GetLinkAtPos(const TPoint& p) {
    // Expanded, the links lie in group infos and the base class finds them. Collapsed, they are
    // the turned items of the item panel, and while the popup of the collapse bar is open also the
    // links inside the popup's own bar.
    if (!IsCollapsedLayout()) return TdxNavBarOffice3ViewInfo::GetLinkAtPos(p);
    const int index = GetItemPanelItemIndexAtPos(p);
    if (index >= 0) return itemPanel_->Items(index).Link;
    TdxNavBarNavigationPaneController* controller = PaneControllerOf(NavBar());
    // The popup is asked only while the collapse bar is marked as dropped down, a mark
    // DropDownPopup keeps for as long as ShowPopup runs. The null tests cover a bar with another
    // controller and a popup not made yet.
    if (controller && controller->DroppedDownPart() == TdxNavBarHitPart{nppCollapseBar, -1} &&
        controller->PopupControl() && controller->PopupControl()->InnerControl())
        return controller->PopupControl()->InnerControl()->LinkAtPoint(p);
    return nullptr;
}

// The base class goes first, so a link it finds wins over an item panel link with the same key.
// Item() is used without a test because CalculateItemPanelItems leaves out links that have no
// item.
TdxNavBarItemLink* TdxNavBarNavigationPaneViewInfo::GetLinkWithAccel(wchar_t key) {
    if (TdxNavBarItemLink* link = TdxNavBarOffice3ViewInfo::GetLinkWithAccel(key)) return link;
    for (int i = 0; i < itemPanel_->ItemCount(); ++i) {
        TdxNavBarItemLink* link = itemPanel_->Items(i).Link;
        if (IsAccel(key, link->Item()->Caption())) return link;
    }
    return nullptr;
}

bool TdxNavBarNavigationPaneViewInfo::IsPtOverflowPanelSign(const TPoint& p) const {
    return RectContainsPoint(overflowPanel_->SignRect, p);
}

// Stops at VisibleItemCount, since the items after it have no icon to hit.
int TdxNavBarNavigationPaneViewInfo::GetOverflowPanelItemIndexAtPos(const TPoint& p) const {
    for (int i = 0; i < overflowPanel_->VisibleItemCount; ++i)
        if (RectContainsPoint(overflowPanel_->Items(i).ItemRect, p)) return i;
    return -1;
}

// The distance the mouse must travel before a button is shown or hidden: the height of the first
// button, as the splitter moves by about that much. With no button to measure it is 20.
int TdxNavBarNavigationPaneViewInfo::SplitterDragStep() {
    return ButtonCount() > 0 ? RectHeight(Groups(FirstButtonIndex())->Rect) : 20;
}

// Measured from the splitter's middle. With the top at 200, a height of 7 and 30 px buttons, the
// limits are 203 - 30 = 173 upward and 203 + 30 = 233 downward. A drag to 172 shows one more
// button and moves the splitter's top to about 170, where the new limits are 143 and 203; at 172
// nothing more happens, so the splitter does not jump back and forth.
bool TdxNavBarNavigationPaneViewInfo::IsPtSplitterDragUp(const TPoint& p) {
    return p.y < SplitterRect.top + GetSplitterHeight() / 2 - SplitterDragStep();
}

bool TdxNavBarNavigationPaneViewInfo::IsPtSplitterDragDown(const TPoint& p) {
    return p.y > SplitterRect.top + GetSplitterHeight() / 2 + SplitterDragStep();
}

IdxNavBarAccessibilityHelper* TdxNavBarNavigationPaneViewInfo::GetPartAccessibilityHelper(
    const TdxNavBarHitPart& part) {
    // Maps a part of the hit test to its accessible object, so the painter can ask for focus and
    // pressed state. Parts without an object, the splitter among them, give nullptr.
    switch (part.Kind) {
        case nppCustomizeButton:
            return static_cast<TdxNavBarNavigationPaneOverflowPanelAccessibilityHelper*>(
                       overflowPanel_->AccessibilityHelper()->GetNavBarHelper())
                ->SignHelper();
        case nppOverflowIcon:
        case nppItemPanelItem: {
            IdxNavBarAccessibilityHelper* owner = part.Kind == nppOverflowIcon ? overflowPanel_->AccessibilityHelper()
                                                                               : itemPanel_->AccessibilityHelper();
            auto* collection = static_cast<TdxNavBarItemCollectionAccessibilityHelper*>(owner->GetNavBarHelper());
            // Synchronized before the index is checked, because the panel's items may have changed
            // since the objects were made. Item objects follow the attached children, hence the
            // offset in the lookup: with 1 attached child, item 2 is child 3.
            collection->Synchronize();
            if (part.Index < 0 || part.Index >= collection->ItemHelperCount()) return nullptr;
            return collection->GetNavBarChild(collection->AttachedChildCount() + part.Index);
        }
        case nppHeaderSign: return headerSignHelper_;
        case nppCollapseBar:
            return static_cast<TdxNavBarItemPanelAccessibilityHelper*>(
                       itemPanel_->AccessibilityHelper()->GetNavBarHelper())
                ->CollapseBarHelper();
        default: return nullptr;
    }
}

// The customize menu -------------------------------------------------------------

namespace {

// A copy of source of the list's size on fill, stretched into the largest
// centred square.
void AddStretchedMasked(TImageList* list, TBitmap* source, TColor fill) {
    // A missing source still adds an entry, filled entirely with the mask colour and so fully
    // transparent. The entries after it keep their indexes even when the program lacks one of the
    // bitmaps. In a list of 24 x 16 the square has a side of 16 and starts 4 px from the left.
    TBitmap bitmap(list->Width(), list->Height(), pf24bit);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(fill);
    canvas->FillRect(TRect{0, 0, list->Width(), list->Height()});
    if (source) {
        const int side = std::min(list->Width(), list->Height());
        canvas->StretchDraw(RectCenterBox(TRect{0, 0, list->Width(), list->Height()}, side, side), source);
    }
    list->AddMasked(&bitmap, fill);
}

}  // namespace

void TdxNavBarNavigationPaneViewInfo::PopulateCustomizeMenu() {
    TdxCustomNavBar* navBar = NavBar();
    // Built anew for each drop-down, since the groups, their visibility and the icons that fit may
    // have changed. The menu lets go of its images before the list is freed, so it does not refer
    // to a freed list in between.
    popupMenu_->Items()->Clear();
    popupMenu_->SetImages(nullptr);
    TObject::Free(imageList_);
    imageList_ = new TImageList(navBar);
    TCustomImageList* smallImages = navBar->SmallImages();
    if (smallImages) imageList_->SetSize(smallImages->Width(), smallImages->Height());
    // Image numbers below this base mean the bar's small images, those from it on mean imageList_.
    // With 10 small images, 10 is the up arrow, 11 the down arrow and 12 the default group image.
    // DrawMenuItem subtracts the base again.
    menuImageBase_ = smallImages ? smallImages->Count() : 0;
    // The mask colour: the list's background colour, or magenta when the list has none. Pixels of
    // a source bitmap in exactly this colour become transparent too.
    const TColor fill = imageList_->BkColor() == clNone ? TColor(0xFF00FF) : imageList_->BkColor();
    // The order here fixes the numbers base, base + 1 and base + 2 that the entries below and
    // MenuImageIndexOf use.
    for (TBitmap* source : {NavPaneArrowUpBitmap(), NavPaneArrowDownBitmap(), NavPaneDefaultSmallBitmap()})
        AddStretchedMasked(imageList_, source, fill);
    popupMenu_->SetImages(imageList_);

    TMenuItem* root = popupMenu_->Items();
    const int base = menuImageBase_;
    // The handlers capture the bar, not this view info, as an entry may lead to a change that
    // replaces the view info while the handler is still running.
    AddMenuItem(root, GetResString(sdxNavBarOffice11ShowMoreButtons), base, navBar->CanShowMoreButtons(),
                [navBar](TObject*) { navBar->ShowMoreButtons(); });
    AddMenuItem(root, GetResString(sdxNavBarOffice11ShowFewerButtons), base + 1, navBar->CanShowFewerButtons(),
                [navBar](TObject*) { navBar->ShowFewerButtons(); });
    TdxNavBarGroups* groups = navBar->Groups();
    if (navBar->OptionsBehavior()->NavigationPane()->AllowCustomizing()) {
        TMenuItem* customize =
            AddMenuItem(root, GetResString(sdxNavBarOffice11AddRemoveButtons), -1, groups->Count() > 0, nullptr);
        // One check entry per group that may be customized. The tag is the group's index in the
        // collection, so it can skip numbers where groups are left out: of groups 0, 1, 2 with 1
        // left out, the tags are 0 and 2.
        for (int i = 0; i < groups->Count(); ++i) {
            TdxNavBarGroup* group = groups->Items(i);
            if (!group->VisibleForCustomization()) continue;
            TMenuItem* item = AddMenuItem(customize, group->Caption(), MenuImageIndexOf(group), true, nullptr);
            item->SetChecked(group->Visible());
            item->SetAutoCheck(true);
            item->SetTag(i);
            // Takes the entry's check mark as the new visibility. It counts on the automatic check
            // having switched the mark before the click handler runs; otherwise the click would
            // set the state the group already has.
            item->OnClick = [group, item](TObject*) { group->SetVisible(item->Checked()); };
        }
    }
    AddMenuItem(root, L"-", -1, true, nullptr);
    // Lists the groups without an icon. With 6 items and 4 icons these are the last two; in a
    // collapsed pane no icon fits by definition, so all groups of the panel appear here.
    for (int i = overflowPanel_->VisibleItemCount; i < overflowPanel_->ItemCount(); ++i) {
        TdxNavBarGroup* group = overflowPanel_->Items(i).Group;
        TMenuItem* item = AddMenuItem(root, group->Caption(), MenuImageIndexOf(group), true,
                                      [navBar, group](TObject*) { navBar->SetActiveGroup(group); });
        item->SetChecked(group == navBar->ActiveGroup());
    }
}

TMenuItem* TdxNavBarNavigationPaneViewInfo::AddMenuItem(TMenuItem* parent, const std::wstring& caption,
                                                        int imageIndex, bool enabled, TNotifyEvent onClick) {
    // Every entry is drawn by this view info, and the handlers capture it. That holds because the
    // entries belong to popupMenu_, which the destructor frees.
    auto* item = new TMenuItem(popupMenu_);
    item->SetCaption(caption);
    item->OnDrawItem = [this, item](TObject*, TCanvas* canvas, TRect r, bool selected) {
        DrawMenuItem(item, canvas, r, selected);
    };
    // The caption has to be set before this question, since it is what makes an entry a line. A
    // line gets only the draw handler; it has no click, no image and the menu's own height.
    if (!item->IsLine()) {
        item->OnMeasureItem = [this, item](TObject*, TCanvas*, int&, int& height) { MeasureMenuItem(item, height); };
        item->OnClick = std::move(onClick);
        item->SetEnabled(enabled);
        item->SetImageIndex(imageIndex);
    }
    parent->Add(item);
    return item;
}

// Falls back to the default group image behind the small images. An index of 12 in a list of 10
// gives 10 + 2, which by chance is 12 again but now means imageList_.
int TdxNavBarNavigationPaneViewInfo::MenuImageIndexOf(TdxNavBarGroup* group) {
    TCustomImageList* smallImages = NavBar()->SmallImages();
    const int index = group->SmallImageIndex();
    return smallImages && index >= 0 && index < smallImages->Count() ? index : menuImageBase_ + 2;
}

// Image height plus the margin above and below: 3 + 16 + 3 = 22 for a 16 px image, before
// ApplyTouchMinSize.
void TdxNavBarNavigationPaneViewInfo::MeasureMenuItem(TMenuItem*, int& height) {
    height = 2 * overflowPanel_->GetMenuImageMargin() + GetSmallImageHeight();
    ApplyTouchMinSize(height);
}

void TdxNavBarNavigationPaneViewInfo::DrawMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected) {
    unsigned state = selected ? cmisSelected : 0u;
    if (item->Checked()) state |= cmisChecked;
    if (!item->Enabled()) state |= cmisDisabled;
    TCustomImageList* smallImages = NavBar()->SmallImages();
    // Reverses the numbering of PopulateCustomizeMenu: with a base of 10, index 11 becomes entry 1
    // of imageList_. The -1 of an entry without an image stays negative after the subtraction, and
    // the painter draws no image for a negative index.
    int index = item->ImageIndex();
    TCustomImageList* images = smallImages;
    if (!smallImages || index < 0 || index >= smallImages->Count()) {
        images = imageList_;
        index -= menuImageBase_;
    }
    static_cast<TdxNavBarNavigationPanePainter*>(Painter())
        ->DrawCustomizeMenuItem(canvas, r, images, index, item->Caption(), state);
}

// After the base class's search come the groups of the overflow panel, including those without an
// icon. They are skipped while the panel is hidden or the pane is collapsed.
TdxNavBarGroup* TdxNavBarNavigationPaneViewInfo::GetGroupWithAccel(wchar_t key) {
    if (TdxNavBarGroup* group = TdxNavBarOffice3ViewInfo::GetGroupWithAccel(key)) return group;
    if (!IsOverflowPanelShown() || IsCollapsedLayout()) return nullptr;
    for (int i = 0; i < overflowPanel_->ItemCount(); ++i)
        if (IsAccel(key, overflowPanel_->Items(i).Group->Caption())) return overflowPanel_->Items(i).Group;
    return nullptr;
}

// The active group's items-only info, if there is one, stands at index 0 and has no visible
// caption, so the buttons begin at 1; otherwise at 0. Loops over buttons must start here, or they
// would treat the item area as a button.
int TdxNavBarNavigationPaneViewInfo::FirstButtonIndex() {
    return GroupCount() > 0 && !Groups(0)->CaptionVisible() ? 1 : 0;
}

TdxNavBarGroupViewInfo* TdxNavBarNavigationPaneViewInfo::GetGroupViewInfoAtItemsPos(const TPoint& p) {
    TdxNavBarGroupViewInfo* groupViewInfo = TdxNavBarOffice3ViewInfo::GetGroupViewInfoAtItemsPos(p);
    TdxCustomNavBar* navBar = NavBar();
    // While a group is dragged, the item area of the active group is no target. nullptr lets the
    // drop be decided by the buttons instead.
    if (groupViewInfo && navBar->IsDragging() && navBar->DraggedGroup() &&
        groupViewInfo->Group() == navBar->ActiveGroup())
        return nullptr;
    return groupViewInfo;
}

int TdxNavBarNavigationPaneViewInfo::GetViewInfoAtDragPosition(const TPoint& p,
                                                               TdxNavBarGroupViewInfo*& groupViewInfo,
                                                               TdxNavBarLinkViewInfo*& nextLinkViewInfo,
                                                               TdxNavBarLinkViewInfo*& prevLinkViewInfo) {
    const int index =
        TdxNavBarOffice3ViewInfo::GetViewInfoAtDragPosition(p, groupViewInfo, nextLinkViewInfo, prevLinkViewInfo);
    // The active group's button stands for its items shown above.
    if (!groupViewInfo || FirstButtonIndex() == 0 || groupViewInfo == Groups(0) ||
        groupViewInfo->Group() != Groups(0)->Group())
        return index;
    // Reached when the mouse is over the active group's button. The target becomes the items-only
    // info with its first link as the next one and none before it, so the drop position is 0, in
    // front of all links.
    groupViewInfo = Groups(0);
    nextLinkViewInfo = groupViewInfo->LinkCount() > 0 ? groupViewInfo->Links(0) : nullptr;
    prevLinkViewInfo = nullptr;
    return 0;
}

int TdxNavBarNavigationPaneViewInfo::GetHeaderTextIndent() { return GetGroupCaptionImageSpacing(); }

void TdxNavBarNavigationPaneViewInfo::GetHeaderPadding(TRect& r) { r = TRect{}; }

void TdxNavBarNavigationPaneViewInfo::GetHeaderSignMargins(TRect& r) {
    r = TRect{GetGroupCaptionImageIndent(), 0, GetGroupCaptionImageIndent(), 0};
}

TClass TdxNavBarNavigationPaneViewInfo::GetActiveGroupCaptionPanelAccessibilityHelperClass() {
    return TdxNavBarNavigationPaneActiveGroupCaptionPanelAccessibilityHelper::StaticClass();
}

TClass TdxNavBarNavigationPaneViewInfo::GetHeaderSignAccessibilityHelperClass() {
    return TdxNavBarNavigationPaneHeaderSignAccessibilityHelper::StaticClass();
}

TClass TdxNavBarNavigationPaneViewInfo::GetOverflowPanelViewInfoClass() {
    return TdxNavBarOverflowPanelViewInfo::StaticClass();
}

// count is the total the panel shall hold, not the number to add: with 2 items present and a count
// of 3, one button moves. Buttons are taken from the end until the count is reached or none is
// left. The reset empties the panel even when it is hidden, so no old items stay behind.
void TdxNavBarNavigationPaneViewInfo::MoveGroupsToOverflowPanel(int count, bool reset) {
    if (reset) overflowPanel_->ClearItems();
    if (!IsOverflowPanelShown()) return;
    while (overflowPanel_->ItemCount() < count && ButtonCount() > 0) {
        // The group is read from the button before RemoveGroup, after which the button's pointer
        // must not be used.
        TdxNavBarGroupViewInfo* button = Groups(GroupCount() - 1);
        overflowPanel_->InsertItem(button->Group());
        // The item panel keeps no pointer to the button that goes.
        if (itemPanel_->ActiveGroupViewInfo == button) itemPanel_->ActiveGroupViewInfo = nullptr;
        RemoveGroup(button);
    }
}

// Size 0, the case outside a popup instance, leaves the rectangle as ClearRects emptied it. In a
// client area of 300 x 400 a grip of 15 is {285, 385, 300, 400} in corner 3 and {0, 385, 15, 400}
// otherwise.
void TdxNavBarNavigationPaneViewInfo::CalculateSizeGripBounds() {
    const int size = GetSizeGripSize();
    if (size == 0) return;
    const int width = GetClientWidth();
    const int height = GetClientHeight();
    SizeGripRect = GetSizeGripCorner() == 3 ? TRect{width - size, height - size, width, height}
                                            : TRect{0, height - size, size, height};
}

void TdxNavBarNavigationPaneViewInfo::CalculateHeaderBounds(int& x, int& y) {
    // Text and sign rectangles are emptied before the early return, so a hidden header leaves no
    // hit area for the sign. y then stays as it is and the next part moves up to the top.
    HeaderTextRect = TRect{};
    HeaderSignRect = TRect{};
    if (!IsHeaderShown()) return;
    HeaderRect = TRect{x, y, GetClientWidth() - x, y + GetHeaderHeight()};
    TRect padding{};
    GetHeaderPadding(padding);
    HeaderTextRect = RectDeflateByMargins(HeaderRect, padding);
    if (NavBar()->OptionsBehavior()->NavigationPane()->Collapsible()) {
        TRect margins{};
        GetHeaderSignMargins(margins);
        TSize sign{};
        GetGroupCaptionSignSize(sign);
        // The sign is cut off the right end and the text gets the rest. For a header from 1 to
        // 199, margins of 4 and a sign 16 wide, the sign spans 179 to 195 and the text ends at
        // 175. The last step centres the sign in the header's height.
        TRect signRect = HeaderTextRect;
        signRect.right -= margins.right;
        signRect.left = signRect.right - sign.cx;
        HeaderTextRect.right = signRect.left - margins.left;
        HeaderSignRect = RectCenterBoxBySize(signRect, sign);
    }
    y = HeaderRect.bottom + GetSpaceBetweenGroups();
}

void TdxNavBarNavigationPaneViewInfo::CalculateMaxImageSize() {
    // The measuring creates a group info for each group, so the result is kept for the layout.
    // CalculateGroupsBounds clears the flag at the start of a pass; GetCollapsedWidth may come
    // first and do the work itself.
    if (maxImageSizeCalculated_) return;
    TdxCustomNavBar* navBar = NavBar();
    // The maximum starts from the icon size of the overflow panel, so it is defined without any
    // groups. Hidden groups are measured too, which keeps the collapsed width from changing when a
    // group is shown or hidden.
    maxImageWidth_ = overflowPanel_->ImageWidth();
    maxImageHeight_ = overflowPanel_->ImageHeight();
    TdxNavBarGroups* groups = navBar->Groups();
    oneImageHeight_ = groups->Count() > 0;
    int firstHeight = 0;
    for (int i = 0; i < groups->Count(); ++i) {
        TObjectPtr<TdxNavBarGroupViewInfo> info(Painter()->CreateGroupViewInfo(this, groups->Items(i), true, false));
        const int width = info->GetImageWidth();
        const int height = info->GetImageHeight();
        if (i == 0) firstHeight = height;
        // Once false it stays false. Image heights of 24, 24 and 16 give false with a maximum of
        // 24; with no groups it is false from the start.
        oneImageHeight_ = oneImageHeight_ && height == firstHeight;
        maxImageWidth_ = std::max(maxImageWidth_, width);
        maxImageHeight_ = std::max(maxImageHeight_, height);
    }
    maxImageSizeCalculated_ = true;
}

void TdxNavBarNavigationPaneViewInfo::CalculateSplitterBounds(int& x, int& y) {
    if (!IsOverflowPanelShown()) return;
    // x is the inset on both sides, so the splitter runs from x to the client width minus x.
    // Without an overflow panel there is no splitter, and y is not advanced.
    SplitterRect = TRect{x, y, GetClientWidth() - x, y + GetSplitterHeight()};
    y = SplitterRect.bottom + GetSpaceBetweenGroups();
}

// 1 for a bar aligned to the right, which can grow only to the left, else 2. A popup instance asks
// the bar it belongs to, as its own alignment says nothing about the side it opens to.
int TdxNavBarNavigationPaneViewInfo::GetExpandDirection() {
    TdxCustomNavBar* owner = NavBar()->GetOwnerNavBar();
    return (owner ? owner : NavBar())->Align() == alRight ? 1 : 2;
}

// The taller of text line and sign plus the addon, so neither is cut. The sign counts even when
// the pane is not collapsible, which keeps the height the same when that option changes.
int TdxNavBarNavigationPaneViewInfo::GetHeaderHeight() {
    if (!IsHeaderShown()) return 0;
    TSize sign{};
    GetGroupCaptionSignSize(sign);
    return GetHeaderHeightAddon() + std::max(MeasureFontLineHeight(HeaderFont()), static_cast<int>(sign.cy));
}

int TdxNavBarNavigationPaneViewInfo::GetHeaderSignDirection() {
    static constexpr int directions[2] = {1, 2};
    const bool collapsed = NavBar()->OptionsBehavior()->NavigationPane()->Collapsed();
    // Direction 1 is drawn as an arrow to the left, 2 as one to the right. A pane that is not
    // right-aligned gets 1 while expanded and 2 while collapsed; a right-aligned one gets the
    // reverse. The arrow so points where the pane's edge will move.
    return directions[(GetExpandDirection() == 1) != collapsed ? 1 : 0];
}

int TdxNavBarNavigationPaneViewInfo::GetSizeGripSize() { return NavBar()->IsPopupInstance() ? 15 : 0; }

int TdxNavBarNavigationPaneViewInfo::GetSizeGripCorner() { return GetExpandDirection() == 2 ? 3 : 2; }

int TdxNavBarNavigationPaneViewInfo::GetSplitterHeight() { return IsOverflowPanelShown() ? 7 : 0; }

int TdxNavBarNavigationPaneViewInfo::GetBorderWidth() { return 1; }

TColor TdxNavBarNavigationPaneViewInfo::GetCollapseBarFontColor() { return BorderColor(); }

// The layout -------------------------------------------------------------------

void TdxNavBarNavigationPaneViewInfo::CreateGroupsInfo() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarGroup* active = navBar->ActiveGroup();
    // The active group goes in first with items and without a caption, then the visible groups as
    // buttons without items. For A, B, C with B active the list is B's items, A, B, C. A collapsed
    // pane has no items-only entry. The buttons are also made when captions are off but the
    // overflow panel is shown, since that panel is filled from them.
    if (!IsCollapsedLayout() && active && active->Visible()) AddGroup(active, false, true);
    if (IsOverflowPanelShown() || navBar->ShowGroupCaptions()) {
        TdxNavBarGroups* groups = navBar->Groups();
        for (int i = 0; i < groups->Count(); ++i)
            if (groups->Items(i)->Visible()) AddGroup(groups->Items(i), true, false);
    }
    // A focus on the active group's own caption panel moves to the pane's.
    IdxNavBarAccessibilityHelper* focused = navBar->FocusedObject();
    IdxNavBarAccessibilityHelper* caption = active ? active->MadeCaptionPanelAccessibilityHelper() : nullptr;
    if (focused && caption && focused->GetNavBarHelper() == caption->GetNavBarHelper())
        navBar->SetFocusedObject(activeGroupCaptionPanelHelper_);
}

void TdxNavBarNavigationPaneViewInfo::CreateInfo() {
    TdxNavBarOffice3ViewInfo::CreateInfo();
    TdxCustomNavBar* navBar = NavBar();
    // With captions the panel starts with the groups the user moved there; without them it starts
    // empty and AdjustGroupsLayout fills it. It runs after the base class has built the infos and
    // before the active info is fetched below, so that no removed button is picked up.
    MoveGroupsToOverflowPanel(navBar->ShowGroupCaptions() ? navBar->OverflowGroupCount() : 0, true);
    TdxNavBarGroup* active = navBar->ActiveGroup();
    // The infos are new in each pass, so the pointer, the mode and the group are taken over again
    // here. The items are cleared with them, because they point to links of the previous state.
    itemPanel_->ActiveGroupViewInfo = GetActiveGroupViewInfo();
    itemPanel_->CollapseMode = IsCollapsedLayout();
    itemPanel_->CollapseBarGroup = active;
    itemPanel_->ClearItems();
}

void TdxNavBarNavigationPaneViewInfo::CalculateGroupsBounds(int x, int y) {
    // The parts are stacked from top to bottom, with y handed on by reference, so the order of the
    // calls is the order on screen. The buttons leave out the items-only info, which the item
    // panel has placed already. The result is provisional: AdjustGroupsLayout afterwards spreads
    // the height that is left and places the overflow panel.
    maxImageSizeCalculated_ = false;
    CalculateMaxImageSize();
    CalculateHeaderBounds(x, y);
    CalculateItemPanelBounds(x, y);
    CalculateSplitterBounds(x, y);
    for (int i = FirstButtonIndex(); i < GroupCount(); ++i) Groups(i)->CalculateBounds(x, y);
}

void TdxNavBarNavigationPaneViewInfo::CalculateItemPanelBounds(int& x, int& y) {
    TdxNavBarItemPanelViewInfo* panel = itemPanel_.get();
    panel->CollapseBarRect = TRect{};
    TdxNavBarGroupViewInfo* active = panel->ActiveGroupViewInfo;
    // A collapsed pane, or one without an active group's info, gets a panel of minimum height here
    // that StretchItemPanel extends later. Otherwise the panel is exactly the rectangle the active
    // group's info works out for itself, and that call advances y.
    if (!active || panel->CollapseMode) {
        panel->PanelRect = TRect{x, y, GetClientWidth() - x, y + GetItemPanelMinHeight()};
        y = panel->PanelRect.bottom;
        if (panel->CollapseMode) {
            panel->CollapseBarRect = panel->PanelRect;
            CalculateItemPanelItems();
        }
        return;
    }
    active->CalculateBounds(x, y);
    panel->PanelRect = active->Rect;
}

void TdxNavBarNavigationPaneViewInfo::CalculateItemPanelItems() {
    TdxNavBarItemPanelViewInfo* panel = itemPanel_.get();
    panel->ClearItems();
    TdxNavBarGroup* group = panel->CollapseBarGroup;
    if (!group) return;
    TCustomImageList* images = NavBar()->SmallImages();
    TFont* font = DefaultStyles()->Item()->Font();
    const int indent = GetGroupCaptionImageIndent();
    // The items are placed below the bar as if there were endless room; StretchItemPanel then
    // drops those that do not fit and moves the rest to the bottom.
    const TRect bar = panel->CollapseBarRect;
    const int imageWidth = GetSmallImageWidth();
    const int imageLeft = bar.left + (RectWidth(bar) - imageWidth) / 2;
    int y = bar.bottom;
    for (int i = 0; i < group->LinkCount(); ++i) {
        TdxNavBarItemLink* link = group->Link(i);
        TdxNavBarItem* item = link->Item();
        // Links without an item must stay out, because drawing and the key search use Link->Item()
        // without a test. Disabled links and hidden items are left out as well, so an entry's
        // Index is its place in the panel and not its place in the group.
        if (!item || !link->IsItemEnabled() || !item->Visible()) continue;
        TdxNavBarItemPanelViewInfoItem entry;
        entry.Index = panel->ItemCount();
        entry.Link = link;
        entry.Font = font;
        entry.ImageList = images;
        entry.ImageIndex = item->SmallImageIndex();
        const bool hasImage = images && entry.ImageIndex >= 0 && entry.ImageIndex < images->Count();
        // The caption is turned by 90 degrees, so the text's width becomes the height of its
        // rectangle. With the bar ending at 100, a text of 60 px and an indent of 4 it spans 100
        // to 168; a 16 px image follows to 184 and the bounds end at 188, where the next item
        // starts. Without an image the bounds end at 168.
        entry.CaptionRect = TRect{bar.left, y, bar.right, y + MeasureTextWidth(font, item->Caption()) + 2 * indent};
        const int imageTop = entry.CaptionRect.bottom;
        entry.ImageRect =
            TRect{imageLeft, imageTop, imageLeft + imageWidth, imageTop + (hasImage ? GetSmallImageHeight() : 0)};
        entry.Bounds = TRect{bar.left, y, bar.right, entry.ImageRect.bottom + (hasImage ? indent : 0)};
        y = entry.Bounds.bottom;
        panel->AddItem(entry);
    }
}

int TdxNavBarNavigationPaneViewInfo::GetItemPanelMinHeight() {
    // Collapsed, the minimum is the length of the turned caption plus 4 scaled pixels at each end:
    // 88 for a text of 80 at normal scale. The choice of the caption must match the one in
    // DrawCollapseBar, or the text would be measured for another string than the one drawn.
    if (itemPanel_->CollapseMode) {
        TdxNavBarGroup* group = itemPanel_->CollapseBarGroup;
        const std::wstring caption =
            NavBar()->OptionsView()->NavigationPane()->ShowActiveGroupCaptionWhenCollapsed() && group
                ? group->Caption()
                : GetResString(sdxNavigationPaneCollapseBar);
        return MeasureTextWidth(HeaderFont(), caption) + 2 * ScaleValue(4);
    }
    return GetActiveGroupMinClientHeight();
}

void TdxNavBarNavigationPaneViewInfo::AdjustGroupsLayout() {
    TdxNavBarItemPanelViewInfo* panel = itemPanel_.get();
    const int overflowHeight = overflowPanel_->GetHeight();
    const int headerBottom = HeaderRect.bottom;
    const int splitterHeight = GetSplitterHeight();
    const int panelMinHeight = GetItemPanelMinHeight();
    // a. The height left over, and what the item panel lacks of its minimum.
    int minContent = overflowHeight + headerBottom + splitterHeight;
    // The active group's items-only info (a collapsed pane has none: its
    // active group is a button, which b. may move away).
    if (TdxNavBarGroupViewInfo* active = FirstButtonIndex() > 0 ? Groups(0) : nullptr) {
        TdxNavBarGroupControl* control = active->GetGroupControl();
        if (control && control->OriginalHeight() != 0) minContent += panelMinHeight;
    }
    // The bottom of the whole stack before stretching. With no buttons left the last info ends
    // above the splitter, so the splitter's height has to be added; with buttons it is already
    // contained in their position.
    int contentBottom = GroupCount() > 0 ? Groups(GroupCount() - 1)->Rect.bottom : headerBottom + panelMinHeight;
    contentBottom += overflowHeight;
    if (ButtonCount() == 0) contentBottom += splitterHeight;
    // May be negative when the stack is higher than the client area. The item panel takes up the
    // difference, as long as it keeps its minimum.
    int available = std::max(GetClientHeight(), minContent) - contentBottom;
    const int panelHeight = RectHeight(panel->PanelRect);
    int deficit = 0;
    // Example: client height 200, header 30, item panel 50 with a minimum of 100, splitter 7,
    // three buttons of 30 and an overflow panel of 24 make 201. available is -1, the panel would
    // be 49, so the deficit is 51 and available becomes 50, which brings the panel to its minimum.
    if (panelHeight + available < panelMinHeight) {
        deficit = panelMinHeight - (panelHeight + available);
        available = panelMinHeight - panelHeight;
    }
    // b. Buttons that do not fit move into the overflow panel, when it shows.
    if (IsOverflowPanelShown()) {
        int count = NavBar()->OverflowGroupCount();
        if (!NavBar()->ShowGroupCaptions()) {
            // Captions are off, so no button may stay; with the items-only info at index 0 this
            // count covers all the buttons.
            count = GroupCount() - 1;
        } else if (deficit > 0) {
            // Continues the example: the last button lowers the deficit from 51 to 21, the next
            // one to -9, so two buttons go. A negative rest is height won, a positive one means
            // that the buttons did not suffice.
            for (int i = GroupCount() - 1; deficit > 0 && i >= FirstButtonIndex(); --i) {
                deficit -= RectHeight(Groups(i)->Rect);
                ++count;
            }
            // The rest goes back to the panel: 50 + 9 = 59 makes it 109, and 30 + 109 + 7 + 30 +
            // 24 is the client height of 200. A deficit still open makes the panel smaller than
            // its minimum instead.
            available -= deficit;
        }
        MoveGroupsToOverflowPanel(count, false);
    }
    // c., d. The item panel takes the height; what lies under it moves down.
    StretchItemPanel(available);
    for (int i = FirstButtonIndex(); i < GroupCount(); ++i) Groups(i)->DoOffset(0, available);
    if (!RectIsEmpty(SplitterRect)) SplitterRect = RectOffset(SplitterRect, 0, available);
    if (IsOverflowPanelShown()) {
        // The overflow panel follows the last button, or the splitter when no button is left. It
        // can be placed only now, after the buttons have been removed and moved.
        const bool underButtons = ButtonCount() > 0 && NavBar()->ShowGroupCaptions();
        CalculateOverflowPanelBounds(SplitterRect.left,
                                     underButtons ? Groups(GroupCount() - 1)->Rect.bottom : SplitterRect.bottom);
    }
    // e.
    CalculateScrollButtonsBounds();
    CalculateSizeGripBounds();
}

void TdxNavBarNavigationPaneViewInfo::CalculateOverflowPanelBounds(int x, int y) {
    TdxNavBarOverflowPanelViewInfo* panel = overflowPanel_.get();
    panel->PanelRect = TRect{x, y, GetClientWidth() - x, y + panel->GetHeight()};
    TRect padding{};
    panel->GetPadding(padding);
    const TRect content = RectDeflateByMargins(panel->PanelRect, padding);
    // The sign keeps its fixed width at the right end and the icons get what lies left of it. For
    // a panel from 1 to 199 the sign spans 181 to 199 and the icon area 1 to 181.
    panel->SignRect = TRect{content.right - panel->GetSignWidth(), content.top, content.right, content.bottom};
    TRect area = content;
    area.right = panel->SignRect.left - panel->GetItemsSignIndent();
    // A collapsed pane shows no icons. The empty area gives a VisibleItemCount of 0, and the
    // groups move into the customize menu.
    if (IsCollapsedLayout()) area = TRect{};
    const int cellWidth = 2 * panel->GetItemHorzPadding() + panel->ImageWidth();
    const int imageHeight = panel->ImageHeight();
    const int areaHeight = RectHeight(area);
    // Whole cells only: an area of 180 holds 8 cells of 22. The lower bound of 0 covers a bar
    // narrower than the sign, where the area's width is negative.
    panel->VisibleItemCount = std::max(0, std::min(RectWidth(area) / cellWidth, panel->ItemCount()));
    // The icons stand right-aligned against the sign. Three cells of 22 in an area ending at 181
    // start at 115.
    const int left = area.right - cellWidth * panel->VisibleItemCount;
    for (int i = 0; i < panel->VisibleItemCount; ++i) {
        TdxNavBarOverflowPanelViewInfoItem& item = panel->Items(i);
        const int cellLeft = left + cellWidth * i;
        item.ItemRect = TRect{cellLeft, area.top, cellLeft + cellWidth, area.top + areaHeight};
        const int imageTop = area.top + (areaHeight - imageHeight) / 2;
        item.ImageRect = TRect{cellLeft + panel->GetItemHorzPadding(), imageTop,
                               cellLeft + cellWidth - panel->GetItemHorzPadding(), imageTop + imageHeight};
    }
    // The items that do not fit may carry rectangles of an earlier, wider layout. Emptied, they
    // give the accessible objects no outdated bounds.
    for (int i = panel->VisibleItemCount; i < panel->ItemCount(); ++i) {
        panel->Items(i).ItemRect = TRect{};
        panel->Items(i).ImageRect = TRect{};
    }
}

void TdxNavBarNavigationPaneViewInfo::StretchItemPanel(int available) {
    TdxNavBarItemPanelViewInfo* panel = itemPanel_.get();
    panel->PanelRect.bottom += available;
    // In an expanded pane the active group's info grows along with the panel, since the items are
    // drawn and scrolled inside it.
    if (!panel->CollapseMode) {
        if (panel->ActiveGroupViewInfo) panel->ActiveGroupViewInfo->CorrectBounds(0, available);
        return;
    }
    // The items that fit stay, in link order, at the panel's bottom; the
    // collapse bar takes the rest.
    int remaining = available;
    int fitting = 0;
    while (fitting < panel->ItemCount() && RectHeight(panel->Items(fitting).Bounds) <= remaining)
        remaining -= RectHeight(panel->Items(fitting++).Bounds);
    panel->TruncateItems(fitting);
    // The bar grows by what is left, 28 in the example, and the remaining items are moved down by
    // the same amount. The last one then ends at the panel's bottom.
    panel->CollapseBarRect.bottom += remaining;
    for (int i = 0; i < panel->ItemCount(); ++i) {
        TdxNavBarItemPanelViewInfoItem& item = panel->Items(i);
        item.Bounds = RectOffset(item.Bounds, 0, remaining);
        item.CaptionRect = RectOffset(item.CaptionRect, 0, remaining);
        item.ImageRect = RectOffset(item.ImageRect, 0, remaining);
    }
    // The number of items may have dropped, so the accessible objects of those that went are
    // released at once and not only when a client asks next.
    static_cast<TdxNavBarItemCollectionAccessibilityHelper*>(panel->AccessibilityHelper()->GetNavBarHelper())
        ->Synchronize();
}

void TdxNavBarNavigationPaneViewInfo::ClearRects() {
    TdxNavBarOffice3ViewInfo::ClearRects();
    // The calculations of header, splitter and size grip return early when their part is not shown
    // and leave these rectangles alone, so they have to be emptied here. AdjustGroupsLayout also
    // reads HeaderRect.bottom without a header and needs 0 there.
    overflowPanel_->PanelRect = TRect{};
    overflowPanel_->SignRect = TRect{};
    HeaderRect = TRect{};
    HeaderSignRect = TRect{};
    HeaderTextRect = TRect{};
    SizeGripRect = TRect{};
    SplitterRect = TRect{};
}

int TdxNavBarNavigationPaneViewInfo::GetCollapsedWidth() {
    // May be asked for outside a layout pass, so the image size is made sure of first. The width
    // must hold the widest of three things: a group image with its margins, the overflow panel's
    // sign and the header sign. With a 24 px image and margins of 4 that is 32, plus an edge of 1
    // on both sides 34.
    CalculateMaxImageSize();
    TRect imageMargins{};
    GetGroupCaptionImageOffsets(imageMargins);
    TRect overflowPadding{};
    overflowPanel_->GetPadding(overflowPadding);
    TRect headerPadding{};
    GetHeaderPadding(headerPadding);
    TSize sign{};
    GetGroupCaptionSignSize(sign);
    TPoint edges{};
    GetGroupEdges(edges);
    const int width = std::max({imageMargins.left + imageMargins.right + maxImageWidth_,
                                overflowPadding.left + overflowPanel_->GetSignWidth() + overflowPadding.right,
                                static_cast<int>(sign.cx) + headerPadding.left + headerPadding.right});
    return width + 2 * edges.x;
}

// The threshold at which CheckBounds switches between collapsed and expanded: 68 for a collapsed
// width of 34.
int TdxNavBarNavigationPaneViewInfo::GetMinExpandedWidth() { return 2 * GetCollapsedWidth(); }

// Metrics and switches ---------------------------------------------------------------

void TdxNavBarNavigationPaneViewInfo::GetGroupBorderOffsets(TRect& r) {
    // Where no header lies above the item area, or neither buttons nor an overflow panel below it,
    // the area touches the pane's outer border. It is then moved in by the border's width, so
    // DrawBorder does not paint over items.
    TdxNavBarOffice3ViewInfo::GetGroupBorderOffsets(r);
    if (!IsHeaderShown()) r.top += GetBorderWidth();
    if (!IsOverflowPanelShown() && !NavBar()->ShowGroupCaptions()) r.bottom += GetBorderWidth();
}

int TdxNavBarNavigationPaneViewInfo::GetGroupCaptionHeightAddon() { return 4; }
int TdxNavBarNavigationPaneViewInfo::GetGroupCaptionImageIndent() { return 4; }
int TdxNavBarNavigationPaneViewInfo::GetDefaultSpaceBetweenGroups() { return 0; }
void TdxNavBarNavigationPaneViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{1, 0}; }
bool TdxNavBarNavigationPaneViewInfo::CanCollapse() { return true; }
bool TdxNavBarNavigationPaneViewInfo::CanHasGroupImage() { return true; }
bool TdxNavBarNavigationPaneViewInfo::CanHasIconView() { return false; }
bool TdxNavBarNavigationPaneViewInfo::CanGroupCaptionGrowForImage() { return true; }
bool TdxNavBarNavigationPaneViewInfo::RecalculateOnResize() { return false; }

// Colours ---------------------------------------------------------------------------

void TdxNavBarNavigationPaneViewInfo::CreateColors() { AcquireNavPaneBitmaps(); }
// The bitmaps are shared by all bars and counted. CreateColors acquires them, so it must be paired
// with exactly one ReleaseColors; a missing release would keep them loaded, an extra one could
// take them from another bar. A refresh does not change the count.
void TdxNavBarNavigationPaneViewInfo::RefreshColors() { RefreshNavPaneBitmaps(); }
void TdxNavBarNavigationPaneViewInfo::ReleaseColors() { ReleaseNavPaneBitmaps(); }

TColor TdxNavBarNavigationPaneViewInfo::BorderColor() { return Office11NavPaneBorderColor(); }

TColor TdxNavBarNavigationPaneViewInfo::ScrollButtonColor(bool top, bool second) {
    const TdxNavBarObjectStates state = top ? GetTopScrollButtonState() : GetBottomScrollButtonState();
    TColor color1 = clNone;
    TColor color2 = clNone;
    // A pressed button is passed as active. The hot flag is withheld while it is pressed, so it
    // gets the active colours and not those for active and hot together.
    GetNavPaneButtonColors(HasObjectState(state, sPressed), HasObjectState(state, sHotTracked) &&
                                                                !HasObjectState(state, sPressed),
                           color1, color2);
    return second ? color2 : color1;
}

AE_NAVBAR_VIEW_FILL(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo, TopScrollButton,
                    ScrollButtonColor(true, false), ScrollButtonColor(true, true), Vertical)
AE_NAVBAR_VIEW_FILL(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo, BottomScrollButton,
                    ScrollButtonColor(false, false), ScrollButtonColor(false, true), Vertical)
AE_NAVBAR_VIEW_FILL(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo, Header, Office11NavPaneHeaderColor1(),
                    Office11NavPaneHeaderColor2(), Vertical)

TColor TdxNavBarNavigationPaneViewInfo::HeaderFontColor() {
    // clNone in the style means that no colour was chosen. AssignNavPaneHeaderStyle sets it for
    // that purpose, so the colour follows the scheme until someone sets another.
    const TColor color = TdxNavBarOffice3ViewInfo::HeaderFontColor();
    return color == clNone ? Office11NavPaneHeaderTextColor() : color;
}

AE_NAVBAR_VIEW_FILL(TdxNavBarNavigationPaneViewInfo, TdxNavBarOffice3ViewInfo, OverflowPanel,
                    Office11NavPaneButtonColor1(), Office11NavPaneButtonColor2(), Vertical)

TColor TdxNavBarNavigationPaneViewInfo::SplitterBackColor() {
    // The two colours and the gradient mode must test the same condition. Mixed, a colour of the
    // base class could be combined with the pane's own gradient direction.
    return Office11Scheme() != 0 ? TdxNavBarOffice3ViewInfo::SplitterBackColor() : Office11NavPaneSplitterColor1();
}
TColor TdxNavBarNavigationPaneViewInfo::SplitterBackColor2() {
    return Office11Scheme() != 0 ? TdxNavBarOffice3ViewInfo::SplitterBackColor2() : Office11NavPaneSplitterColor2();
}
TdxBarStyleGradientMode TdxNavBarNavigationPaneViewInfo::SplitterGradientMode() {
    return Office11Scheme() != 0 ? TdxNavBarOffice3ViewInfo::SplitterGradientMode() : Vertical;
}

// Default styles ---------------------------------------------------------------------

void TdxNavBarNavigationPaneViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clWindow);
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultButtonStyle() {
    ResetWithBackColors(DefaultStyles()->Button(), clNone);
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clWindow);
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderStyle() {
    AssignNavPaneGroupHeaderStyle(DefaultStyles()->GroupHeader());
}

namespace {

void HighlightTextOnWhiteFace(TdxNavBarDefaultStyle* style) {
    // Changes the text colour only when the button face is white; otherwise the colour of the base
    // style stays. The header arrow and the selected menu entry apply the same rule when they are
    // drawn, so they fit the captions.
    if (IsWhiteButtonFace()) style->Font()->SetColor(clHighlightText);
}

}  // namespace

void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    // The base class has to assign first, since it sets the style that the text colour is then
    // changed in. The same order holds for the hot-tracked and pressed styles below.
    TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderActiveStyle();
    HighlightTextOnWhiteFace(DefaultStyles()->GroupHeaderActive());
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderHotTrackedStyle() {
    TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderHotTrackedStyle();
    HighlightTextOnWhiteFace(DefaultStyles()->GroupHeaderHotTracked());
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultGroupHeaderPressedStyle() {
    TdxNavBarOffice3ViewInfo::AssignDefaultGroupHeaderPressedStyle();
    HighlightTextOnWhiteFace(DefaultStyles()->GroupHeaderPressed());
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clWindowText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    // Copies the item style and changes just the colour, so the item style must have been assigned
    // before; otherwise font and alignment of an older state are taken over.
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clGrayText);
}

void TdxNavBarNavigationPaneViewInfo::AssignDefaultNavigationPaneHeaderStyle() {
    AssignNavPaneHeaderStyle(DefaultStyles()->NavigationPaneHeader());
}

void AssignNavPaneGroupHeaderStyle(TdxNavBarDefaultStyle* style) {
    style->ResetValues();
    style->SetBackColor(clNone);
    style->SetBackColor2(clNone);
    style->Font()->SetStyle(fsBold);
}

// The font colour stays clNone on purpose: HeaderFontColor recognises it and answers with the
// scheme's header text colour. A real colour set here would stop the header from following the
// scheme.
void AssignNavPaneHeaderStyle(TdxNavBarDefaultStyle* style) {
    style->ResetValues();
    style->SetBackColor(clNone);
    style->SetBackColor2(clNone);
    style->Font()->SetColor(clNone);
    style->Font()->SetName(L"Arial");
    style->Font()->SetSize(11);
    style->Font()->SetStyle(fsBold);
}

// ---------------------------------------------------------------------------
// Group and link view infos
// ---------------------------------------------------------------------------

int TdxNavBarNavigationPaneGroupViewInfo::GetImageIndent() {
    TdxNavBarViewInfo* viewInfo = ViewInfo();
    TPoint edges{};
    viewInfo->GetGroupEdges(edges);
    // Centres the image in the width of the collapsed pane, also while the pane is expanded, so
    // that images stay put when the pane is collapsed or expanded. With a collapsed width of 34,
    // an edge of 1 and an image of 24 the indent is (34 - 25) / 2 = 4; an image of 16 gets 8.
    return (viewInfo->GetCollapsedWidth() - (edges.x + GetImageWidth())) / 2;
}

TColor TdxNavBarNavigationPaneGroupViewInfo::PaneColor(bool second) {
    // Reads the state anew on each call and works out both colours, although one is returned. The
    // two gradient ends are asked for separately, so they come from the same rule.
    const TdxNavBarObjectStates state = GetState();
    TColor color1 = clNone;
    TColor color2 = clNone;
    GetNavPaneButtonColors(HasObjectState(state, sActive), HasObjectState(state, sHotTracked), color1, color2);
    return second ? color2 : color1;
}

AE_NAVBAR_VIEW_FILL(TdxNavBarNavigationPaneGroupViewInfo, TdxNavBarGroupViewInfo, Caption, PaneColor(false),
                    PaneColor(true), Vertical)

TColor TdxNavBarNavigationPaneGroupViewInfo::CaptionBorderColor() { return Office11NavPaneBorderColor(); }

TColor TdxNavBarOffice11NavPaneLinkViewInfo::SeparatorColor() { return GroupViewInfo()->ViewInfo()->BorderColor(); }

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

bool IsPtInPopupSizeGrip(TdxNavBarViewInfo* viewInfo, const TRect& grip, const TPoint& p) {
    // The scroll buttons can lie over the corner of the grip. They take precedence, so a click
    // there scrolls and does not start resizing.
    return RectContainsPoint(grip, p) && !viewInfo->IsPtTopScrollButton(p) && !viewInfo->IsPtBottomScrollButton(p);
}

namespace {

constexpr TdxNavBarHitPart NoPart{};

}  // namespace

TdxNavBarNavigationPaneViewInfo* TdxNavBarNavigationPaneController::PaneViewInfo() const {
    // An unchecked cast: this controller is created by the pane painters, whose view info classes
    // belong to the pane.
    return static_cast<TdxNavBarNavigationPaneViewInfo*>(GetViewInfo());
}

TdxNavBarHitPart TdxNavBarNavigationPaneController::GetPartAtPos(const TPoint& p) {
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    // Each part is returned with index -1 unless it is one of several. Stored parts such as the
    // dropped-down one are compared as a whole, so the same -1 must be used wherever a part is
    // built.
    if (const int index = pane->GetOverflowPanelItemIndexAtPos(p); index >= 0)
        return TdxNavBarHitPart{nppOverflowIcon, index};
    if (pane->IsPtOverflowPanelSign(p)) return TdxNavBarHitPart{nppCustomizeButton, -1};
    if (pane->IsPtHeaderSign(p)) return TdxNavBarHitPart{nppHeaderSign, -1};
    if (pane->IsPtSplitter(p)) return TdxNavBarHitPart{nppSplitter, -1};
    // Only a collapsed pane has an item panel with parts. What lies inside the panel and is not on
    // an item counts as the collapse bar, so there is no dead area between them.
    if (pane->IsCollapsedLayout() && RectContainsPoint(pane->ItemPanelViewInfo()->PanelRect, p)) {
        const int index = pane->GetItemPanelItemIndexAtPos(p);
        return index >= 0 ? TdxNavBarHitPart{nppItemPanelItem, index} : TdxNavBarHitPart{nppCollapseBar, -1};
    }
    return TdxNavBarNavigationBarController::GetPartAtPos(p);
}

TdxNavBarHitPart TdxNavBarNavigationPaneController::GetPartAtCursor() {
    POINT cursor{};
    // Without a window there is nothing to convert the cursor position with, and GetCursorPos can
    // fail; both mean that no part is under the cursor.
    if (!NavBar()->HandleAllocated() || !GetCursorPos(&cursor)) return NoPart;
    return GetPartAtPos(NavBar()->ScreenToClient(TPoint{cursor.x, cursor.y}));
}

int TdxNavBarNavigationPaneController::GetPartState(const TdxNavBarHitPart& part) {
    const TdxNavBarHitPart hot = HotPart();
    const TdxNavBarHitPart pressed = PressedPart();
    // The icon of the active group comes first, since it must look selected whatever else is going
    // on. It looks hot as well only when the mouse is on it and no other part is held down: with
    // the header sign pressed and the mouse dragged over the icon, it stays merely selected.
    if (part.Kind == nppOverflowIcon) {
        TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
        if (part.Index >= 0 && part.Index < panel->ItemCount() &&
            panel->Items(part.Index).Group == NavBar()->ActiveGroup())
            return part == hot && (pressed == NoPart || pressed == part) ? nppsSelectedHot : nppsSelected;
    }
    // Dropped down wins over pressed and hot, so the button of an open menu keeps its look when
    // the mouse moves away. A pressed part the mouse has left looks normal, and while one part is
    // pressed no other turns hot.
    if (part == droppedDownPart_) return nppsDroppedDown;
    if (part == pressed && part == hot) return nppsPressed;
    if (part == hot && pressed == NoPart) return nppsHot;
    return nppsNormal;
}

bool TdxNavBarNavigationPaneController::CanFocusOnClick(const TPoint& p) {
    // Pressing the splitter starts a drag and must not take the focus away from where it is.
    return !PaneViewInfo()->IsPtSplitter(p) && TdxNavBarNavigationBarController::CanFocusOnClick(p);
}

HCURSOR TdxNavBarNavigationPaneController::GetCursor() {
    TdxNavBarHitPart part = PressedPart();
    // The pressed part is asked first, so the splitter's cursor stays during a drag although the
    // mouse has long left the splitter. Without group captions there are no buttons to show or
    // hide, and the splitter gets no cursor.
    if (part == NoPart) part = GetPartAtCursor();
    if (part == NoPart) return TdxNavBarNavigationBarController::GetCursor();
    if (part.Kind == nppSplitter) return NavBar()->ShowGroupCaptions() ? Screen->Cursors(crSizeNS) : nullptr;
    return Screen->Cursors(NavBar()->HotTrackedGroupCursor());
}

TdxNavBarNavigationPaneController::TdxNavBarNavigationPaneController(TdxCustomNavBar* navBar)
    : TdxNavBarNavigationBarController(navBar) {
    // Through the bar, so that a controller made for another view before
    // this one goes does not lose the registration to this one's end.
    navBar->ClosePopupProc = [navBar] {
        if (TdxNavBarNavigationPaneController* controller = PaneControllerOf(navBar)) controller->ClosePopup();
    };
}

TdxNavBarNavigationPaneController::~TdxNavBarNavigationPaneController() {
    if (popupControl_) popupControl_->Free();
}

void TdxNavBarNavigationPaneController::ClosePopup() {
    if (popupControl_ && popupControl_->Visible()) popupControl_->ClosePopup();
}

void TdxNavBarNavigationPaneController::DropDownPopup() {
    // Protects against a second call while the popup is open, which would otherwise set the mark
    // and show it again.
    if (popupControl_ && popupControl_->Visible()) return;
    SetDroppedDownPart(TdxNavBarHitPart{nppCollapseBar, -1});
    TdxCustomNavBar* navBar = NavBar();
    // Showing the popup can run a link's action and with it code that frees this controller. life
    // tells whether the members may still be used afterwards.
    const TcxObjectLife life(this);
    // Without an active group there is nothing to show, and the mark is set and taken back right
    // away. The popup is created at the first use and kept until the destructor; only its anchor
    // is set again each time, since the bar may have moved.
    if (navBar->ActiveGroup()) {
        if (!popupControl_) popupControl_ = TCustomForm::Make<TdxNavBarPopupControl>(navBar);
        popupControl_->SetAnchorBounds(navBar->BoundsRect());
        popupControl_->SetAnchorParent(navBar->Parent());
        popupControl_->ShowPopup(nullptr);
    }
    if (life.Alive()) SetDroppedDownPart(NoPart);
}

void TdxNavBarNavigationPaneController::MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) {
    // The press that closed the popup from outside goes no further.
    if (popupControl_ && popupControl_->ConsumeJustClosed()) return;
    // A left press on a part ends here, and the base class does not see it. A press elsewhere also
    // sets the pressed part, to NoPart, which clears an old one, and then goes on to the base
    // class.
    if (shift & ssLeft) {
        const TdxNavBarHitPart part = GetPartAtPos(p);
        SetPressedPart(part);
        if (!(part == NoPart)) return;
    }
    TdxNavBarNavigationBarController::MouseDown(button, shift, p);
}

void TdxNavBarNavigationPaneController::MouseMove(TShiftState shift) {
    const TPoint p = NavBar()->LastMousePoint();
    // The hot part is updated during a splitter drag as well. The base class is left out then, so
    // the links and groups under the mouse do not react.
    SetHotPart(GetPartAtPos(p));
    if (PressedPart().Kind == nppSplitter)
        DragSplitter(p);
    else
        TdxNavBarNavigationBarController::MouseMove(shift);
}

void TdxNavBarNavigationPaneController::DragSplitter(const TPoint& p) {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    // One step per mouse move at most. The new layout moves the splitter, and the next move is
    // measured from its new place, so a long drag shows or hides the buttons one after the other.
    if (navBar->CanShowMoreButtons() && pane->IsPtSplitterDragUp(p))
        navBar->ShowMoreButtons();
    else if (navBar->CanShowFewerButtons() && pane->IsPtSplitterDragDown(p))
        navBar->ShowFewerButtons();
}

void TdxNavBarNavigationPaneController::MouseLeave() {
    SetHotPart(NoPart);
    TdxNavBarNavigationBarController::MouseLeave();
}

// Hot, pressed and dropped-down parts change colours but no rectangle, so a repaint suffices and
// no layout is calculated.
void TdxNavBarNavigationPaneController::DoSetHotPart(const TdxNavBarHitPart&) { RequestLayout(lcRepaint); }

void TdxNavBarNavigationPaneController::DoSetPressedPart(const TdxNavBarHitPart&) { RequestLayout(lcRepaint); }

void TdxNavBarNavigationPaneController::SetDroppedDownPart(const TdxNavBarHitPart& part) {
    droppedDownPart_ = part;
    RequestLayout(lcRepaint);
}

void TdxNavBarNavigationPaneController::DoPartClick(const TdxNavBarHitPart& part) {
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    switch (part.Kind) {
        case nppCustomizeButton: {
            // Copied before the menu opens, because the layout may change or the view info go
            // while it is shown. The menu starts at the right edge of the sign, halfway down.
            const TRect sign = pane->OverflowPanelViewInfo()->SignRect;
            if (NavBar()->HandleAllocated())
                DropDownCustomizeMenu(NavBar()->ClientToScreen(TPoint{sign.right, RectCenter(sign).y}));
            break;
        }
        case nppOverflowIcon: {
            TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
            // The index comes from the press; a layout in between may have left fewer items, so it
            // is checked again.
            if (part.Index >= 0 && part.Index < panel->ItemCount())
                NavBar()->SetActiveGroup(panel->Items(part.Index).Group);
            break;
        }
        case nppHeaderSign: {
            // Collapsing resizes the bar and informs others, which may end with this controller
            // being freed. The hot part is cleared if it still lives, since the sign has moved
            // away from under the mouse.
            const TcxObjectLife life(this);
            ToggleCollapsed();
            if (life.Alive()) SetHotPart(NoPart);
            break;
        }
        case nppItemPanelItem:
            if (TdxNavBarItemLink* link = ItemPanelLink(part)) DoLinkClick(NavBar(), link);
            break;
        case nppCollapseBar: DropDownPopup(); break;
        default: TdxNavBarNavigationBarController::DoPartClick(part);
    }
}

void TdxNavBarNavigationPaneController::ToggleCollapsed() {
    TdxNavBarNavigationPaneBehaviorOptions* options = NavBar()->OptionsBehavior()->NavigationPane();
    options->SetCollapsed(!options->Collapsed());
}

// Accepts any part and answers nullptr for those that are not an item of the item panel, or whose
// index is out of date. PartElement and the hint methods rely on this and do not check beforehand.
TdxNavBarItemLink* TdxNavBarNavigationPaneController::ItemPanelLink(const TdxNavBarHitPart& part) {
    TdxNavBarItemPanelViewInfo* panel = PaneViewInfo()->ItemPanelViewInfo();
    if (part.Kind != nppItemPanelItem || part.Index < 0 || part.Index >= panel->ItemCount()) return nullptr;
    return panel->Items(part.Index).Link;
}

void TdxNavBarNavigationPaneController::CheckBounds(int& left, int& top, int& width, int& height) {
    TdxNavBarNavigationBarController::CheckBounds(left, top, width, height);
    TdxCustomNavBar* navBar = NavBar();
    // Only a change of the width can collapse or expand the pane. A move or a new height passes
    // unchanged.
    if (width == navBar->Width()) return;
    TdxNavBarNavigationPaneBehaviorOptions* options = navBar->OptionsBehavior()->NavigationPane();
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    if (options->Collapsed()) {
        // With a collapsed width of 34 and a threshold of 68, pulling a collapsed pane to 50 snaps
        // back to 34. Pulled to 80 it expands, and 80 is stored as the original width first, so
        // the expanded pane gets the width the user has pulled it to.
        if (width < viewInfo->GetMinExpandedWidth()) {
            width = viewInfo->GetCollapsedWidth();
        } else {
            navBar->SetOriginalWidth(width);
            options->SetCollapsed(false);
        }
    } else if (options->Collapsible() && width < viewInfo->GetMinExpandedWidth()) {
        options->SetCollapsed(true);
        width = viewInfo->GetCollapsedWidth();
    }
}

void TdxNavBarNavigationPaneController::DropDownCustomizeMenu(const TPoint& p) {
    const TcxObjectLife life(this);
    SetDroppedDownPart(TdxNavBarHitPart{nppCustomizeButton, -1});
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    // Filled right before it is shown, so the entries match the present groups and icons. pane
    // must not be used after Popup, as the view info may have been replaced by then.
    pane->PopulateCustomizeMenu();
    pane->PopupMenu()->Popup(p.x, p.y);
    // A chosen entry may have changed the view and freed this controller.
    if (!life.Alive()) return;
    SetDroppedDownPart(NoPart);
    // The mouse may be anywhere once the menu has closed, and no mouse move was reported
    // meanwhile, so the hot part is worked out from the cursor.
    SetHotPart(GetPartAtCursor());
}

// Hints ---------------------------------------------------------------------------

void TdxNavBarNavigationPaneController::DoShowHint(THintInfo& hintInfo) {
    const TdxNavBarHitPart part = GetPartAtPos(hintInfo.CursorPos);
    if (part == NoPart) {
        TdxNavBarNavigationBarController::DoShowHint(hintInfo);
        return;
    }
    // Text, rectangle and cursor area of the hint are all derived from HotPart(), so it has to be
    // set first. If hints are turned off, a part shows none at all; the base class is not asked in
    // its place.
    SetHotPart(part);
    if (NavBar()->ShowNavigationPaneOverflowPanelHints()) DoShowNavigationPaneHint(hintInfo);
}

void TdxNavBarNavigationPaneController::DoShowNavigationPaneHint(THintInfo& hintInfo) {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    // The text is set before the rectangle is calculated, because the rectangle is measured from
    // the hint's text.
    GetPartHintText(viewInfo->HintText);
    CalcPartHintRect(hintInfo.CursorPos, viewInfo->HintRect);
    GetHotPartBounds(hintInfo.CursorRect);
}

// The group of an overflow icon or the item behind an item panel entry. The other parts have no
// element and yield nullptr, which a handler of the hint event must expect.
TdxNavBarCustomItem* TdxNavBarNavigationPaneController::PartElement(const TdxNavBarHitPart& part) {
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    if (part.Kind == nppOverflowIcon && part.Index >= 0 && part.Index < panel->ItemCount())
        return panel->Items(part.Index).Group;
    if (TdxNavBarItemLink* link = ItemPanelLink(part)) return link->Item();
    return nullptr;
}

void TdxNavBarNavigationPaneController::CalcPartHintRect(const TPoint&, TRect& r) {
    r = MeasureHintText();
    TdxCustomNavBar* navBar = NavBar();
    if (navBar->OnCalcNavigationPaneOverflowPanelHintRect)
        navBar->OnCalcNavigationPaneOverflowPanelHintRect(navBar, PartElement(HotPart()), GetViewInfo(), r);
    // The offset is added after the event, so a handler works with the measured rectangle and its
    // result is still shifted.
    OffsetRect(&r, dxNavBarHintOffsetX, 0);
}

void TdxNavBarNavigationPaneController::GetPartHintText(std::wstring& text) {
    const TdxNavBarHitPart part = HotPart();
    // Cleared first, so a part without a hint of its own, such as the splitter, does not show the
    // text of the part before it.
    text.clear();
    switch (part.Kind) {
        case nppCustomizeButton: text = GetResString(sdxNavigationPaneOverflowPanelCustomizeHint); break;
        case nppOverflowIcon:
            if (TdxNavBarCustomItem* group = PartElement(part)) text = StripAccelChars(group->Caption());
            break;
        case nppHeaderSign:
            text = GetResString(NavBar()->OptionsBehavior()->NavigationPane()->Collapsed()
                                    ? sdxNavigationPaneExpandNavPaneSignHint
                                    : sdxNavigationPaneMinimizeNavPaneSignHint);
            break;
        case nppItemPanelItem:
            if (TdxNavBarItemLink* link = ItemPanelLink(part)) text = StripAccelChars(GetLinkHintText(link));
            break;
        case nppCollapseBar: text = GetResString(sdxNavigationPaneCollapseBarHint); break;
        default: break;
    }
}

void TdxNavBarNavigationPaneController::GetHotPartBounds(TRect& r) {
    TdxNavBarNavigationPaneViewInfo* pane = PaneViewInfo();
    TdxNavBarOverflowPanelViewInfo* panel = pane->OverflowPanelViewInfo();
    const TdxNavBarHitPart part = HotPart();
    TdxNavBarItemPanelViewInfo* itemPanel = pane->ItemPanelViewInfo();
    // Empty for parts not listed below and for an index that is out of date. The result becomes
    // the hint's cursor area, so it should cover exactly the part the text belongs to.
    r = TRect{};
    switch (part.Kind) {
        case nppCustomizeButton: r = panel->SignRect; break;
        case nppOverflowIcon:
            if (part.Index >= 0 && part.Index < panel->ItemCount()) r = panel->Items(part.Index).ItemRect;
            break;
        case nppHeaderSign: r = pane->HeaderSignRect; break;
        case nppItemPanelItem:
            if (ItemPanelLink(part)) r = itemPanel->Items(part.Index).Bounds;
            break;
        case nppCollapseBar: r = itemPanel->CollapseBarRect; break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TClass TdxNavBarNavigationPanePainter::GetViewInfoClass() { return TdxNavBarNavigationPaneViewInfo::StaticClass(); }

TClass TdxNavBarNavigationPanePainter::GetGroupViewInfoClass() {
    return TdxNavBarNavigationPaneGroupViewInfo::StaticClass();
}

TClass TdxNavBarNavigationPanePainter::GetControllerClass() {
    // A popup instance is the bar inside the popup and gets a controller of its own. Code that
    // needs the pane's controller therefore goes through PaneControllerOf and not through a plain
    // cast.
    if (NavBar()->IsPopupInstance()) return TdxNavBarPopupInnerControlController::StaticClass();
    return TdxNavBarNavigationPaneController::StaticClass();
}

const TdxNavBarCustomButtonPainter* TdxNavBarNavigationPanePainter::ButtonPainterClass() {
    return TdxNavBarNavigationPaneButtonPainter::Instance();
}

TdxNavBarNavigationPaneViewInfo* TdxNavBarNavigationPanePainter::PaneViewInfo() const {
    return static_cast<TdxNavBarNavigationPaneViewInfo*>(ViewInfo());
}

void TdxNavBarNavigationPanePainter::DrawNavBarControl() {
    // The base class draws the groups first and the pane's parts go on top. The border comes after
    // them, since header, splitter and panels may reach to the edge, and the size grip of a popup
    // lies above all.
    TdxNavBarOffice3Painter::DrawNavBarControl();
    DrawHeader();
    DrawItemPanel();
    DrawOverflowPanel();
    DrawSplitter();
    DrawBorder();
    if (NavBar()->IsPopupInstance()) DrawSizeGrip(Canvas(), PaneViewInfo()->SizeGripRect);
}

TClass TdxNavBarNavigationPanePainter::GetPopupControlViewInfoClass() {
    return TdxNavBarPopupControlViewInfo::StaticClass();
}

void TdxNavBarNavigationPanePainter::DrawSizeGripMark(TcxCanvas* canvas, const TRect& r) {
    const int border = PaneViewInfo()->GetBorderWidth();
    // Drawn for the bottom-right corner; DrawSizeGrip mirrors it for the other one. Three
    // diagonals, 4 px apart: with a rectangle ending at 300, 400 and a border of 1, the first runs
    // from (295, 398) to (299, 394) and the third from (287, 398) to (299, 386).
    const TRect moved = RectOffset(r, -border, -border);
    canvas->GetPen()->SetColor(clBlack);
    for (int k = 1; k <= 3; ++k) {
        canvas->MoveTo(moved.right - 4 * k, moved.bottom - 1);
        canvas->LineTo(moved.right, moved.bottom - 1 - 4 * k);
    }
}

void TdxNavBarNavigationPanePainter::DrawSizeGrip(TCanvas* canvas, const TRect& r) {
    if (RectIsEmpty(r)) return;
    TcxPaintCanvas* paint = cxPaintCanvas();
    paint->BeginPaintCanvas(canvas);
    // Ends the painting on every way out of the method, also when the drawing throws. Without it
    // the shared paint canvas would stay bound to this canvas.
    const TScopeGuard endPaint([paint] { paint->EndPaint(); });
    DrawMirroredToCorner(
        paint, r, clNone, [this](TcxCanvas* c, const TRect& rect) { DrawSizeGripMark(c, rect); },
        static_cast<TcxCorner>(PaneViewInfo()->GetSizeGripCorner()));
}

void TdxNavBarNavigationPanePainter::DrawPopupControl(TCanvas* canvas, TdxNavBarPopupControlViewInfo* viewInfo) {
    const TRect bounds = viewInfo->Bounds;
    const HDC dc = canvas->Handle();
    const TColor border = PaneViewInfo()->BorderColor();
    FillRectSolid(dc, TRect{bounds.left, bounds.top, bounds.right, bounds.top + 1}, border);
    FillRectSolid(dc, TRect{bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom}, border);
    FillRectSolid(dc, TRect{bounds.left, bounds.top, bounds.left + 1, bounds.bottom}, border);
    FillRectSolid(dc, TRect{bounds.right - 1, bounds.top, bounds.right, bounds.bottom}, border);
    const TRect inner = viewInfo->InnerRect();
    // The area of the inner bar is cut out of the clip region before the fill, so the fill reaches
    // only the strip between border and inner bar. The saved state has to be restored, or the
    // cut-out would stay in force for whatever is drawn on this DC next.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    // $EEC6A9: blue 238, green 198, red 169.
    FillRectSolid(dc, RectInflate(bounds, -1, -1), static_cast<TColor>(0xEEC6A9));
    RestoreDC(dc, saved);
}

namespace {

// A pane element drawn by the handler of its custom-draw event, else by
// draw.
template <typename TDraw>
void DrawCustomizable(TdxCustomNavBar* navBar, TCanvas* canvas, TdxNavBarViewInfo* viewInfo,
                      const TdxNavBarCustomDrawEvent& event, TDraw draw) {
    // A handler that does not set it gets the standard drawing on top of its own.
    bool handled = false;
    if (event) event(navBar, canvas, viewInfo, handled);
    if (!handled) draw();
}

}  // namespace

void TdxNavBarNavigationPanePainter::DrawHeader() {
    if (!PaneViewInfo()->IsHeaderShown()) return;
    DrawCustomizable(NavBar(), Canvas(), ViewInfo(), NavBar()->OnCustomDrawNavigationPaneHeader(),
                     [this] { DoDrawHeader(); });
}

void TdxNavBarNavigationPanePainter::DoDrawHeader() {
    TdxNavBarNavigationPaneBehaviorOptions* options = NavBar()->OptionsBehavior()->NavigationPane();
    DrawHeaderBackground();
    // A collapsed header is too narrow for the caption and keeps only its background and, if the
    // pane is collapsible, the sign.
    if (!options->Collapsed()) DrawHeaderText();
    if (options->Collapsible()) DrawHeaderSign();
}

void TdxNavBarNavigationPanePainter::DrawHeaderSign() {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    const TRect r = v->HeaderSignRect;
    if (RectIsEmpty(r)) return;
    const int state = GetPartState(nppHeaderSign, -1);
    // The sign is drawn into a bitmap of its own so that it can be turned there.
    TcxBitmap bitmap(RectWidth(r), RectHeight(r), pf24bit);
    const TRect box = bitmap.GetBoundsRect();
    TColor arrow = v->HeaderFontColor();
    if (state != nppsNormal) {
        DrawPartStateBackground(bitmap.Canvas(), box, state);
        arrow = IsWhiteButtonFace() ? clHighlightText : clBlack;
    } else {
        // In the normal state the bitmap starts with a copy of what is on the canvas, so the
        // header's gradient shows around the arrow. This is why the background must have been
        // drawn before the sign.
        BitBlt(bitmap.Canvas()->Handle(), 0, 0, box.right, box.bottom, Canvas()->Handle(), r.left, r.top, SRCCOPY);
    }
    // The explorer bar's sign points up while expanded; turned, it points
    // left, and its collapsed look right.
    bitmap.Rotate(raMinus90);
    const TdxNavBarObjectStates look = v->GetHeaderSignDirection() == 1 ? StateBit(sExpanded) : TdxNavBarObjectStates{};
    TdxNavBarOffice11ExplorerBarSignPainter::Instance()->DrawSign(bitmap.Canvas(), box, arrow, clNone, clNone, look);
    bitmap.Rotate(raPlus90);
    Canvas()->Draw(r.left, r.top, &bitmap);
}

void TdxNavBarNavigationPanePainter::DrawItemPanel() {
    TdxNavBarItemPanelViewInfo* panel = PaneViewInfo()->ItemPanelViewInfo();
    // Expanded, the item area is drawn as the active group's client area and there is nothing to
    // do here.
    if (!panel->CollapseMode) return;
    DrawCollapseBar(panel);
    for (int i = 0; i < panel->ItemCount(); ++i) DrawItemPanelItem(panel->Items(i), GetPartState(nppItemPanelItem, i));
}

void TdxNavBarNavigationPanePainter::DrawCollapseBar(TdxNavBarItemPanelViewInfo* panel) {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    // Background first, then the turned caption, then the focus frame, each over the one before.
    // The caption is chosen by the same rule that GetItemPanelMinHeight measures by.
    DrawItemPanelElementBackground(panel->CollapseBarRect, GetPartState(nppCollapseBar, -1));
    TdxNavBarGroup* group = panel->CollapseBarGroup;
    const std::wstring caption =
        NavBar()->OptionsView()->NavigationPane()->ShowActiveGroupCaptionWhenCollapsed() && group
            ? group->Caption()
            : GetResString(sdxNavigationPaneCollapseBar);
    DrawRotatedCaption(caption, panel->CollapseBarRect, v->HeaderFont());
    IdxNavBarAccessibilityHelper* helper = v->GetPartAccessibilityHelper(TdxNavBarHitPart{nppCollapseBar, -1});
    if (helper && helper->IsFocused()) DrawItemPanelFocusFrame(panel->CollapseBarRect);
}

// The index is tested before the image is drawn, and an item without an image has an image
// rectangle of no height. The focus is looked up by item.Index, the place in the panel, which is
// also the index of the accessible object.
void TdxNavBarNavigationPanePainter::DrawItemPanelItem(const TdxNavBarItemPanelViewInfoItem& item, int state) {
    DrawItemPanelElementBackground(item.Bounds, state);
    DrawRotatedCaption(item.Link->Item()->Caption(), item.CaptionRect, item.Font);
    if (item.ImageList && item.ImageIndex >= 0 && item.ImageIndex < item.ImageList->Count())
        ImagePainterClass()->DrawImage(Canvas(), item.ImageList, item.ImageIndex, item.ImageRect, true);
    IdxNavBarAccessibilityHelper* helper =
        PaneViewInfo()->GetPartAccessibilityHelper(TdxNavBarHitPart{nppItemPanelItem, item.Index});
    if (helper && helper->IsFocused()) DrawItemPanelFocusFrame(item.Bounds);
}

void TdxNavBarNavigationPanePainter::DrawRotatedCaption(const std::wstring& caption, const TRect& r, TFont* font) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(font);
    cxDrawRotatedText(canvas, caption, r, raPlus90, PaneViewInfo()->GetCollapseBarFontColor(),
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TdxNavBarNavigationPanePainter::DrawItemPanelFocusFrame(const TRect& r) {
    DrawFocusRect(RectInflateSides(r, -1, 0, -1, -1), PaneViewInfo()->HeaderFontColor());
}

void TdxNavBarNavigationPanePainter::DrawItemPanelElementBackground(const TRect& r, int state) {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    // In the normal state a single colour, the even mix of the overflow panel's two gradient
    // colours; otherwise the gradient of the state. The black bottom row is drawn afterwards in
    // both cases and parts the element from the next.
    if (state == nppsNormal)
        FillRectSolid(Canvas()->Handle(), r, MixColors(v->OverflowPanelBackColor(), v->OverflowPanelBackColor2(), 50));
    else
        DrawPartStateBackground(Canvas(), r, state);
    FillRectSolid(Canvas()->Handle(), TRect{r.left, r.bottom - 1, r.right, r.bottom}, clBlack);
}

void TdxNavBarNavigationPanePainter::DrawGroupCaption(TdxNavBarGroupViewInfo* groupViewInfo) {
    DrawGroupCaptionButton(groupViewInfo);
    // A collapsed pane has room for the image only, and GetImageIndent has centred it in that
    // width.
    if (!NavBar()->OptionsBehavior()->NavigationPane()->Collapsed()) DrawGroupCaptionText(groupViewInfo);
    if (groupViewInfo->IsCaptionImageVisible()) DrawGroupCaptionImage(groupViewInfo);
}

void TdxNavBarNavigationPanePainter::DrawHeaderBackground() {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    TRect r = v->HeaderRect;
    r.top += 1;
    BackgroundPainterClass()->DrawBackground(Canvas(), r, v->HeaderImage(), false, clNone, v->HeaderBackColor(),
                                             v->HeaderBackColor2(), v->HeaderAlphaBlend(), v->HeaderAlphaBlend2(),
                                             v->HeaderGradientMode());
}

void TdxNavBarNavigationPanePainter::DrawHeaderText() {
    TdxNavBarGroup* active = NavBar()->ActiveGroup();
    // No visible active group, no text: the header's background stays empty.
    if (!active || !active->Visible()) return;
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    TRect r = v->HeaderTextRect;
    r.left += v->GetHeaderTextIndent();
    TCanvas* canvas = Canvas();
    canvas->SetFont(v->HeaderFont());
    canvas->Font()->SetColor(v->HeaderFontColor());
    // The accelerator marks are taken out and DT_NOPREFIX is set, so an ampersand that is left in
    // the caption is drawn as such and underlines nothing.
    cxDrawCanvasText(canvas, StripAccelChars(active->Caption()), r, clDefault,
                     v->GetHeaderDrawEdgeFlag() | DT_NOPREFIX);
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanel() {
    if (!PaneViewInfo()->IsOverflowPanelShown()) return;
    DrawCustomizable(NavBar(), Canvas(), ViewInfo(), NavBar()->OnCustomDrawNavigationPaneOverflowPanel(),
                     [this] { DoDrawOverflowPanel(); });
}

void TdxNavBarNavigationPanePainter::DoDrawOverflowPanel() {
    // The background must come first. Sign and icons in the normal state paint no background of
    // their own and show the panel's.
    DrawOverflowPanelBackground();
    DrawOverflowPanelSign();
    DrawOverflowPanelItems();
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelBackground() {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    TdxNavBarOffice11NavPaneGroupButtonPainter::Instance()->DrawButton(
        Canvas(), v->OverflowPanelViewInfo()->PanelRect, v->OverflowPanelImage(), v->OverflowPanelBackColor(),
        v->OverflowPanelBackColor2(), v->OverflowPanelAlphaBlend(), v->OverflowPanelAlphaBlend2(),
        v->OverflowPanelGradientMode(), v->BorderColor(), TdxNavBarObjectStates{});
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelSign() {
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    TBitmap* bitmap = NavPaneOverflowBitmap();
    // Nothing is drawn if the program lacks the bitmap, or if the bar is so narrow that the sign
    // would reach or pass the panel's left edge.
    if (!bitmap || panel->SignRect.left <= panel->PanelRect.left) return;
    DrawPartStateBackground(Canvas(), panel->SignRect, GetPartState(nppCustomizeButton, -1));
    const TRect box = RectCenterBox(panel->SignRect, bitmap->Width(), bitmap->Height());
    Canvas()->Draw(box.left, box.top, bitmap);
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelItems() {
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    for (int i = 0; i < panel->VisibleItemCount; ++i) {
        const TdxNavBarOverflowPanelViewInfoItem& item = panel->Items(i);
        DrawPartStateBackground(Canvas(), item.ItemRect, GetPartState(nppOverflowIcon, i));
        DrawOverflowPanelItemImage(item);
    }
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelItemImage(const TdxNavBarOverflowPanelViewInfoItem& item) {
    TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
    TCustomImageList* images = panel->Images();
    const int index = panel->ImageIndexOf(item.Group);
    // A group without a valid image gets the default bitmap for the size in use. It is drawn
    // unscaled from the image rectangle's corner, so it fits exactly only with images of its own
    // size.
    if (images && index >= 0 && index < images->Count()) {
        ImagePainterClass()->DrawImage(Canvas(), images, index, item.ImageRect, true);
        return;
    }
    TBitmap* fallback = NavBar()->NavigationPaneOverflowPanelUseSmallImages() ? NavPaneDefaultSmallBitmap()
                                                                                : NavPaneDefaultLargeBitmap();
    if (fallback) Canvas()->Draw(item.ImageRect.left, item.ImageRect.top, fallback);
}

void TdxNavBarNavigationPanePainter::DrawSplitter() {
    if (!PaneViewInfo()->IsOverflowPanelShown()) return;
    DrawCustomizable(NavBar(), Canvas(), ViewInfo(), NavBar()->OnCustomDrawNavigationPaneSplitter(),
                     [this] { DoDrawSplitter(); });
}

void TdxNavBarNavigationPanePainter::DoDrawSplitter() {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    const TRect r = v->SplitterRect;
    // The top row is a white line and the gradient takes the rest: of 7 rows, 1 and 6.
    FillRectSolid(Canvas()->Handle(), TRect{r.left, r.top, r.right, r.top + 1}, clWhite);
    BackgroundPainterClass()->DrawBackground(Canvas(), TRect{r.left, r.top + 1, r.right, r.bottom}, nullptr, false,
                                             clNone, v->SplitterBackColor(), v->SplitterBackColor2(),
                                             v->SplitterAlphaBlend(), v->SplitterAlphaBlend2(),
                                             v->SplitterGradientMode());
    DrawSplitterSign();
}

void TdxNavBarNavigationPanePainter::DrawSplitterSign() {
    TBitmap* bitmap = NavPaneSplitterBitmap();
    if (!bitmap) return;
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    const TRect box = RectCenterBox(v->SplitterRect, bitmap->Width(), bitmap->Height());
    // The grip is drawn only where it fits inside the pane. In a collapsed pane of 34 px the 37 px
    // bitmap would start left of the panel's edge and is left out.
    if (box.left > v->OverflowPanelViewInfo()->PanelRect.left) Canvas()->Draw(box.left, box.top, bitmap);
}

int TdxNavBarNavigationPanePainter::GetPartState(int kind, int index) {
    const TdxNavBarHitPart part{kind, index};
    auto* controller = PaneControllerOf(NavBar());
    // Without the pane's controller, as it can be in a popup instance, the part starts out as
    // normal. A state other than normal is final; the accessible object is asked only after that.
    int state = controller ? controller->GetPartState(part) : nppsNormal;
    if (state != nppsNormal) return state;
    IdxNavBarAccessibilityHelper* helper = PaneViewInfo()->GetPartAccessibilityHelper(part);
    if (!helper) return state;
    if (helper->IsPressed()) return nppsPressed;
    // Shows the keyboard focus as hot for the kinds up to nppHeaderSign. The elements of the item
    // panel have a focus frame of their own, drawn by DrawItemPanelFocusFrame.
    if (kind <= nppHeaderSign && helper->IsFocused()) return nppsHot;
    return state;
}

void TdxNavBarNavigationPanePainter::DrawHintWindow(TdxNavBarHintWindow* hintWindow) {
    auto* controller = PaneControllerOf(NavBar());
    // Whether the hint belongs to a part or to a link or group is decided by the hot part, which
    // DoShowHint set before the hint appeared.
    if (controller && !(controller->HotPart() == NoPart))
        DrawOverflowPanelHint(hintWindow->Canvas(), hintWindow->ClientRect());
    else
        TdxNavBarOffice3Painter::DrawHintWindow(hintWindow);
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelHint(TCanvas* canvas, const TRect& r) {
    TdxCustomNavBar* navBar = NavBar();
    bool handled = false;
    if (const TdxNavBarCustomDrawGroupHintEvent& event = navBar->OnCustomDrawNavigationPaneOverflowPanelHint()) {
        // Stays nullptr for hints of parts other than an overflow icon, and for an index that is
        // out of date, so a handler must expect that.
        TdxNavBarGroup* group = nullptr;
        auto* controller = PaneControllerOf(navBar);
        TdxNavBarOverflowPanelViewInfo* panel = PaneViewInfo()->OverflowPanelViewInfo();
        if (controller && controller->HotPart().Kind == nppOverflowIcon) {
            const int index = controller->HotPart().Index;
            if (index >= 0 && index < panel->ItemCount()) group = panel->Items(index).Group;
        }
        event(navBar, canvas, group, ViewInfo()->HintText, r, handled);
    }
    if (!handled) DoDrawHint(canvas, r);
}

void TdxNavBarNavigationPanePainter::DrawCustomizeMenuItem(TCanvas* canvas, const TRect& r, TCustomImageList* imageList,
                                                           int imageIndex, const std::wstring& caption,
                                                           unsigned state) {
    TdxNavBarNavigationPaneViewInfo* v = PaneViewInfo();
    TdxNavBarOverflowPanelViewInfo* panel = v->OverflowPanelViewInfo();
    const int margin = panel->GetMenuImageMargin();
    const int imageWidth = v->GetSmallImageWidth();
    BackgroundPainterClass()->DrawBackground(canvas, r, nullptr, false, clNone, clMenu, clMenu, 255, 255, Vertical);
    TRect column = r;
    // The image column: margin, image, margin, so 22 px for a 16 px image. It is painted over the
    // menu's background, and the text starts 4 px behind it, at 26.
    column.right = column.left + 2 * margin + imageWidth;
    BackgroundPainterClass()->DrawBackground(canvas, column, nullptr, false, clNone, Office11NavPaneButtonColor1(),
                                             Office11NavPaneButtonColor2(), 255, 255,
                                             TdxBarStyleGradientMode::gmHorizontal);
    if (caption == L"-") {
        const int y = column.top + RectHeight(r) / 2;
        canvas->Pen()->SetColor(ScaleColorChannels(Office11NavPaneButtonColor2(), 80));
        // The line begins half a column width to the right of the column, at 33 for a column of
        // 22, and ends at the right edge. No text or image follows.
        canvas->MoveTo(column.right + RectWidth(column) / 2, y);
        canvas->LineTo(r.right, y);
        return;
    }
    // Shrunk by 1 for the frame of a checked entry. The image rectangle is taken from this one
    // with margin - 1 more, so the image still starts at 1 + 2 = 3, the full margin.
    column = RectInflate(column, -1, -1);
    const bool selected = (state & cmisSelected) != 0;
    const bool checked = (state & cmisChecked) != 0;
    const TdxNavBarCustomButtonPainter* button = ButtonPainterClass();
    // A selected entry gets the hot look over the whole row and, if checked, an active button in
    // the column on top of it. A checked entry that is not selected gets only the column, filled
    // evenly because both gradient ends have the same colour.
    if (selected) {
        button->DrawButton(canvas, r, nullptr, Office11NavPaneButtonHotColor1(), Office11NavPaneButtonHotColor2(), 255,
                           255, Vertical, Office11NavPaneBorderColor(), TdxNavBarObjectStates{});
        if (checked)
            button->DrawButton(canvas, column, nullptr, Office11NavPaneButtonActiveColor1(),
                               Office11NavPaneButtonActiveColor2(), 255, 255, Vertical, Office11NavPaneBorderColor(),
                               TdxNavBarObjectStates{});
    } else if (checked) {
        button->DrawButton(canvas, column, nullptr, Office11NavPaneButtonHotColor1(), Office11NavPaneButtonHotColor1(),
                           255, 255, Vertical, Office11NavPaneBorderColor(), TdxNavBarObjectStates{});
    }
    const TRect image = RectInflate(column, -(margin - 1), -(margin - 1));
    if (imageList && imageIndex >= 0 && imageIndex < imageList->Count())
        imageList->Draw(canvas, image.left, image.top, imageIndex, (state & cmisDisabled) == 0);
    TRect text = r;
    text.left = r.left + 2 * margin + imageWidth + panel->GetMenuTextIndent();
    TColor color = clMenuText;
    // Disabled is tested first, so a disabled entry stays grey even while it is selected.
    if (state & cmisDisabled)
        color = clGrayText;
    else if (selected && IsWhiteButtonFace())
        color = clHighlightText;
    canvas->Font()->SetColor(color);
    canvas->Brush()->SetStyle(bsClear);
    std::wstring shown = caption;
    canvas->TextRect(text, shown, DT_VCENTER | DT_SINGLELINE);
}

void TdxNavBarNavigationPanePainter::DrawPartStateBackground(TCanvas* canvas, const TRect& r, int state) {
    TColor color1 = clNone;
    TColor color2 = clNone;
    // The cases are the values of the npps states as plain numbers and have to stay in step with
    // those constants. 1 takes the hot colours, 3 the active ones, and 2, 4 and 5 those for active
    // and hot together. Any other state, the normal one included, draws nothing and lets the
    // background beneath show.
    switch (state) {
        case 1: GetNavPaneButtonColors(false, true, color1, color2); break;
        case 2:
        case 4:
        case 5: GetNavPaneButtonColors(true, true, color1, color2); break;
        case 3: GetNavPaneButtonColors(true, false, color1, color2); break;
        default: return;
    }
    BackgroundPainterClass()->DrawBackground(canvas, r, nullptr, false, clNone, color1, color2, 255, 255, Vertical);
}

void TdxNavBarNavigationPanePainter::DrawGroupClient(TdxNavBarGroupViewInfo* groupViewInfo) {
    // A button's info has a caption but no items, so it has no client area. The active group's
    // items-only info has no caption and goes on to the base class.
    if (groupViewInfo->CaptionVisible() && !groupViewInfo->ItemsVisible()) return;
    TdxNavBarOffice3Painter::DrawGroupClient(groupViewInfo);
}

void TdxNavBarNavigationPanePainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* g) {
    TdxNavBarOffice11NavPaneGroupButtonPainter::Instance()->DrawButton(
        Canvas(), g->CaptionRect, g->CaptionImage(), g->CaptionBackColor(), g->CaptionBackColor2(),
        g->CaptionAlphaBlend(), g->CaptionAlphaBlend2(), g->CaptionGradientMode(), g->CaptionBorderColor(),
        g->GetState());
}

void TdxNavBarNavigationPanePainter::DrawBorder() {
    TdxNavBarNavigationPaneViewInfo* viewInfo = PaneViewInfo();
    const TRect client = NavBar()->ClientRect();
    const int border = viewInfo->GetBorderWidth();
    TcxCanvas* canvas = cxCanvas();
    // The clip region is reduced to a ring: the client area without its inside. The one fill of
    // the whole client area then colours just that ring, 1 px wide with the present border width,
    // and leaves the parts inside untouched. The pop gives back the region that was set before.
    canvas->PushClipRegion();
    canvas->IntersectClipRect(client);
    canvas->ExcludeClipRect(RectInflate(client, -border, -border));
    canvas->FillRect(client, viewInfo->BorderColor());
    canvas->PopClipRegion();
}

// The Office11 variant differs from the pane in the classes named here and in the button painter;
// layout, part handling and drawing order are inherited.
TClass TdxNavBarOffice11NavPanePainter::GetViewInfoClass() { return TdxNavBarOffice11NavPaneViewInfo::StaticClass(); }

TClass TdxNavBarOffice11NavPanePainter::GetGroupViewInfoClass() {
    return TdxNavBarOffice11NavPaneGroupViewInfo::StaticClass();
}

TClass TdxNavBarOffice11NavPanePainter::GetLinkViewInfoClass() {
    return TdxNavBarOffice11NavPaneLinkViewInfo::StaticClass();
}

const TdxNavBarCustomButtonPainter* TdxNavBarOffice11NavPanePainter::ButtonPainterClass() {
    return TdxNavBarOffice11NavPaneButtonPainter::Instance();
}
