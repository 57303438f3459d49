/*
 * Lays out, paints and handles the mouse for nav bar views that stack their groups in one
 * scrolling column. The layout first creates the group view infos, flagging the group that takes
 * the spare height and the groups that come after it, then spreads that height, and last sets the
 * scroll bar and shifts the groups by its position. The controller works on the resulting
 * rectangles: it finds the splitter strip of a group and turns a drag into a new height for the
 * group's control. The painters tie a view together by naming its view info, controller and
 * element painter classes, and they are what gets registered under a view id. The Adv variant
 * keeps this layout but takes its colours from a shared set wherever a style has none of its own.
 */
#include "ui/navbar/views/dxNavBarExplorerViews.h"

#include "ui/navbar/core/dxNavBarViewsFactory.h"
#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/views/dxNavBarGraphics.h"

#include "ui/foundation/core/cxClasses.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/core/dxCore_os.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <cmath>

#include <vector>

namespace {

// The cast is unchecked. It holds because the painters here name TdxNavBarExplorerBarGroupViewInfo
// or a descendant as the group view info class, so pass in group view infos of these views and no
// others.
TdxNavBarExplorerBarGroupViewInfo* ExplorerGroup(TdxNavBarGroupViewInfo* groupViewInfo) {
    return static_cast<TdxNavBarExplorerBarGroupViewInfo*>(groupViewInfo);
}

}  // namespace

// ---------------------------------------------------------------------------
// Element painters
// ---------------------------------------------------------------------------

const TdxNavBarCustomGroupBorderPainter* TdxNavBarExplorerBarBorderPainter::Instance() {
    // Built on first use and kept until the program ends. Callers share this one object and must
    // not delete it, so a painter has to stay free of per-call state.
    static const TdxNavBarExplorerBarBorderPainter painter;
    return &painter;
}

void TdxNavBarExplorerBarBorderPainter::DrawBorder(TCanvas* canvas, const TRect& r, TColor borderColor,
                                                   bool withCaption) const {
    TcxCanvas cxCanvas(canvas);
    // Passing the same colour twice turns the two-colour frame into a plain one. With a caption
    // the top side is left out, so no line is drawn between caption and body.
    cxCanvas.DrawTwoColorFrame(r, borderColor, borderColor, withCaption ? cxBordersAll & ~bTop : cxBordersAll);
}

const TdxNavBarCustomButtonPainter* TdxNavBarAdvExplorerButtonPainter::Instance() {
    static const TdxNavBarAdvExplorerButtonPainter painter;
    return &painter;
}

void TdxNavBarAdvExplorerButtonPainter::DrawButton(TCanvas* canvas, const TRect& r, TPicture* picture, TColor color1,
                                                   TColor color2, std::uint8_t alpha1, std::uint8_t alpha2,
                                                   TdxBarStyleGradientMode mode, TColor borderColor,
                                                   TdxNavBarObjectStates state) const {
    const HDC dc = canvas->Handle();
    const int saved = SaveDC(dc);
    // The clip changes below must not outlive this call. The guard puts the saved state back on
    // every way out, an exception included.
    const TScopeGuard restore([dc, saved] { RestoreDC(dc, saved); });
    // Three pixels at each top corner stay unpainted, which makes the corners look rounded. As
    // right is exclusive, a button from 10 to 50 with top 0 loses (10,0), (11,0), (10,1) and
    // (48,0), (49,0), (49,1).
    const TPoint cut[] = {{r.left, r.top},      {r.left + 1, r.top},  {r.left, r.top + 1},
                          {r.right - 2, r.top}, {r.right - 1, r.top}, {r.right - 1, r.top + 1}};
    // The right and bottom edges of ExcludeClipRect are exclusive, so adding 1 to both cuts out
    // exactly one pixel.
    for (const TPoint& p : cut) ExcludeClipRect(dc, p.x, p.y, p.x + 1, p.y + 1);
    TdxNavBarCustomButtonPainter::DrawButton(canvas, r, picture, color1, color2, alpha1, alpha2, mode, borderColor,
                                             state);
}

const TdxNavBarCustomSignPainter* TdxNavBarAdvExplorerBarSignPainter::Instance() {
    static const TdxNavBarAdvExplorerBarSignPainter painter;
    return &painter;
}

void TdxNavBarAdvExplorerBarSignPainter::DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor,
                                                  TColor, TdxNavBarObjectStates state) const {
    // An expanded group shows the collapse sign, since the sign tells what a click will do. The
    // two back colours are not used by this painter.
    TBitmap* source = HasObjectState(state, sExpanded) ? AdvCollapseSignBitmap() : AdvExpandSignBitmap();
    if (!source) return;
    // The recolouring works on a copy, so the source bitmap keeps its marker colours for the next
    // draw with another foreColor or background.
    TBitmap sign;
    sign.Assign(source);
    const HDC dc = canvas->Handle();
    const int width = source->Width();
    RecolorSign(&sign, [&](TdxPixels& pixels, TColor transparent) {
        // Pure blue is a marker: those pixels take foreColor unmixed.
        const TColor blue = static_cast<TColor>(RGB(0, 0, 255));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const TColor c = DIBPixelToColor(pixels[i]);
            if (c == transparent) continue;
            if (c == blue) {
                ColorToDIBPixel(foreColor, pixels[i]);
                continue;
            }
            // Mixed with the canvas under it by its darkness.
            const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
            // This reads what is already on the canvas, so the caption background has to be
            // painted before the sign, and the sign itself must not be drawn until all pixels are
            // mixed.
            const TColor under = static_cast<TColor>(GetPixel(dc, r.left + x, r.top + y));
            // The red channel alone gives the darkness: red 255 yields weight 0, red 0 yields 100,
            // and red 128 yields 127 * 100 / 255, rounded to 50.
            ColorToDIBPixel(MixColors(under, c, MulDiv(255 - GetRValue(c), 100, 255)), pixels[i]);
        }
    });
    canvas->Draw(r.left, r.top, &sign);
}

const TdxNavBarCustomSignPainter* TdxNavBarExplorerBarSignPainter::Instance() {
    static const TdxNavBarExplorerBarSignPainter painter;
    return &painter;
}

void TdxNavBarExplorerBarSignPainter::DrawSign(TCanvas* canvas, const TRect& r, TColor foreColor, TColor backColor1,
                                               TColor backColor2, TdxNavBarObjectStates state) const {
    // The background comes first because the chevrons are drawn over it.
    DrawSignBackground(canvas, r, foreColor, backColor1, backColor2, state);
    TPen* pen = canvas->Pen();
    pen->SetStyle(psSolid);
    pen->SetWidth(1);
    pen->SetColor(foreColor);
    // The sign of d mirrors the drawing vertically: 1 puts the apex above the ends, so an expanded
    // group gets chevrons pointing up, and -1 makes them point down.
    const int d = HasObjectState(state, sExpanded) ? 1 : -1;
    // The apex, the left end and the right end (one past the last pixel);
    // the centre's halves round down (an arithmetic shift), also left of or
    // above the origin.
    const int cx = static_cast<int>((r.left + r.right) >> 1);
    const int cy = static_cast<int>((r.top + r.bottom) >> 1);
    // For an expanded group and a square from 0 to 18 the centre is (9,9), which gives the apex a
    // = (8,5), the left end b = (5,8) and the right end c = (12,9).
    TPoint a{cx - 1, cy - 4 * d};
    TPoint b{a.x - 3, a.y + 3 * d};
    TPoint c{b.x + 7, b.y + d};
    for (int chevron = 0; chevron < 2; ++chevron) {
        // Polyline leaves out its last point, which is why c lies one step too far. With the
        // numbers above the right arm ends at (11,8), level with the left end at (5,8).
        canvas->Polyline(std::vector<TPoint>{b, a, c});
        // A second stroke just inside the first makes the chevron thicker: here (6,8), (8,6) and
        // an end at (11,9), so the last pixel painted is (10,8).
        canvas->Polyline(std::vector<TPoint>{{b.x + 1, b.y}, {a.x, a.y + d}, {c.x - 1, c.y}});
        // The second chevron follows 4 pixels further on in the direction of d, its apex moving
        // from (8,5) to (8,9) in the example.
        a.y += 4 * d;
        b.y += 4 * d;
        c.y += 4 * d;
    }
}

void TdxNavBarExplorerBarSignPainter::DrawSignBackground(TCanvas* canvas, const TRect& r, TColor, TColor, TColor,
                                                         TdxNavBarObjectStates state) const {
    // The sign gets a raised edge while it is hot and no background at all otherwise.
    if (!HasObjectState(state, sHotTracked)) return;
    RECT edge = r;
    ::DrawEdge(canvas->Handle(), &edge, BDR_RAISEDINNER, BF_RECT);
}

// ---------------------------------------------------------------------------
// View info
// ---------------------------------------------------------------------------

void TdxNavBarExplorerBarViewInfo::CreateGroupsInfo() {
    TdxNavBarGroups* groups = NavBar()->Groups();
    TdxNavBarGroup* restSpace = nullptr;
    // The first group that is visible, wants the rest space and is expanded gets it. Later groups
    // with the same wish are laid out as ordinary ones.
    for (int i = 0; i < groups->Count() && !restSpace; ++i) {
        TdxNavBarGroup* group = groups->Items(i);
        if (group->Visible() && group->UseRestSpace() && group->Expanded()) restSpace = group;
    }
    // Without a rest space group, or with one aligned to the top, all bottom groups move down by
    // the spare height. If the rest space group is itself at the bottom, just the groups behind it
    // do.
    const bool bottomAfterRestSpace = !restSpace || restSpace->Align() == vaTop;
    bool afterRestSpace = false;
    // Two passes put the top groups before the bottom ones. An index into the view infos can
    // therefore differ from the index in the Groups collection, and the two must not be mixed.
    for (const TcxTopBottom align : {vaTop, vaBottom}) {
        for (int i = 0; i < groups->Count(); ++i) {
            TdxNavBarGroup* group = groups->Items(i);
            if (!group->Visible() || group->Align() != align) continue;
            TdxNavBarExplorerBarGroupViewInfo* groupViewInfo = ExplorerGroup(AddGroup(group, true, true));
            groupViewInfo->IsRestSpaceGroup = group == restSpace;
            groupViewInfo->AfterRestSpaceGroup = afterRestSpace || (align == vaBottom && bottomAfterRestSpace);
            // Set after the group's own flags, so the rest space group is never marked as coming
            // after itself. With A, B (rest space) and C at the top and D at the bottom, B
            // stretches while C and D move.
            if (group == restSpace) afterRestSpace = true;
        }
    }
}

void TdxNavBarExplorerBarViewInfo::CalculateGroupsBounds(int x, int y) {
    // The inherited pass stacks the groups from the top at their natural heights. What follows
    // just hands out the height left below the last one.
    TdxNavBarViewInfo::CalculateGroupsBounds(x, y);
    if (GroupCount() == 0) return;
    TPoint edges{};
    GetGroupEdges(edges);
    // A client height of 400, a last group ending at 288 and an edge of 12 leave d = 100. A result
    // below 1 means the column already fills or exceeds the client area, and nothing is moved.
    const int d = GetClientHeight() - (Groups(GroupCount() - 1)->Rect.bottom + edges.y);
    if (d < 1) return;
    for (int i = 0; i < GroupCount(); ++i) {
        TdxNavBarExplorerBarGroupViewInfo* groupViewInfo = ExplorerGroup(Groups(i));
        if (groupViewInfo->IsRestSpaceGroup) {
            // Group and item area grow by the same amount, so the space around the items stays as
            // it was. Groups ahead of this one keep their place.
            groupViewInfo->Rect.bottom += d;
            groupViewInfo->ItemsRect.bottom += d;
        } else if (groupViewInfo->AfterRestSpaceGroup) {
            groupViewInfo->DoOffset(0, d);
        }
    }
}

void TdxNavBarExplorerBarViewInfo::AdjustGroupsLayout() { CalculateScrollBar(); }

bool TdxNavBarExplorerBarViewInfo::IsGroupItemsVisible(TdxNavBarGroup* group) { return group->Expanded(); }

bool TdxNavBarExplorerBarViewInfo::IsGroupExpanded(TdxNavBarGroup* group) { return group->Expanded(); }

void TdxNavBarExplorerBarViewInfo::ExpandGroup(TdxNavBarGroup* group) {
    // Returning early here also spares the designer a change notice when nothing changes.
    if (!group->Expandable() || group->Expanded()) return;
    // Expanding a group can run outside code that destroys the nav bar, so it is not touched again
    // unless the life guard still reports it alive.
    const TcxObjectLife life(NavBar());
    group->SetExpanded(true);
    if (life.Alive()) NavBar()->NotifyDesignerModified();
}

void TdxNavBarExplorerBarViewInfo::CollapseGroup(TdxNavBarGroup* group) {
    if (!group->Expandable() || !group->Expanded()) return;
    const TcxObjectLife life(NavBar());
    group->SetExpanded(false);
    if (life.Alive()) NavBar()->NotifyDesignerModified();
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clWindow);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clWindow);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    ResetWithBackColors(style, clBtnFace);
    style->Font()->SetColor(clBtnText);
    style->Font()->SetStyle(fsBold);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeaderActive();
    // The header style is copied first and then partly overwritten, so
    // AssignDefaultGroupHeaderStyle has to run before this method. The hot, pressed and disabled
    // item styles depend on the item style in the same way.
    style->Assign(DefaultStyles()->GroupHeader());
    style->SetBackColor(clActiveCaption);
    style->SetBackColor2(clActiveCaption);
    style->Font()->SetColor(clCaptionText);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clWindowText);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemDisabledStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemDisabled();
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetColor(clGrayText);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemHotTracked();
    style->Assign(DefaultStyles()->Item());
    // The underline is added to the copied font style, so any other style flag of the item font
    // survives.
    style->Font()->SetStyle(style->Font()->Style() | fsUnderline);
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultItemPressedStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->ItemPressed();
    style->Assign(DefaultStyles()->Item());
    style->Font()->SetStyle(style->Font()->Style() | fsUnderline);
}

// The rectangle carries four border widths, not a position: one pixel on each side.
void TdxNavBarExplorerBarViewInfo::GetGroupBorderOffsets(TRect& r) { r = TRect{1, 1, 1, 1}; }

int TdxNavBarExplorerBarViewInfo::GetGroupCaptionHeightAddon() { return 12; }

int TdxNavBarExplorerBarViewInfo::GetDefaultSpaceBetweenGroups() { return ScaleValue(15); }

void TdxNavBarExplorerBarViewInfo::GetGroupCaptionSignSize(TSize& size) { size = TSize{18, 18}; }

void TdxNavBarExplorerBarViewInfo::GetGroupEdges(TPoint& p) { p = TPoint{ScaleValue(12), ScaleValue(12)}; }

// The horizontal margins follow the scale, while top and bottom stay at 4 pixels.
void TdxNavBarExplorerBarViewInfo::GetLinkMargins(TRect& r) {
    GetLinkMarginsUnscaled(r);
    r.left = ScaleValue(r.left);
    r.right = ScaleValue(r.right);
}

bool TdxNavBarExplorerBarViewInfo::CanHasActiveGroup() { return false; }
bool TdxNavBarExplorerBarViewInfo::CanHasSpecialGroup() { return true; }
bool TdxNavBarExplorerBarViewInfo::CanHasGroupImage() { return true; }
bool TdxNavBarExplorerBarViewInfo::CanHasGroupSign() { return true; }
bool TdxNavBarExplorerBarViewInfo::CanHasIconView() { return false; }
bool TdxNavBarExplorerBarViewInfo::CanHideGroupCaption() { return true; }

void TdxNavBarExplorerBarViewInfo::CalculateScrollBar() {
    TdxCustomNavBar* navBar = NavBar();
    TdxNavBarScrollBar* scrollBar = navBar->ScrollBar();
    // Remembered for the comparison further down: a bar that appears or vanishes changes the width
    // the groups were laid out for.
    const bool wasVisible = scrollBar->Visible();
    const int clientHeight = GetClientHeight();
    int contentHeight = 0;
    if (GroupCount() > 0) {
        TPoint edges{};
        GetGroupEdges(edges);
        // This takes the groups at their unscrolled places, so the method has to run on freshly
        // calculated bounds. Running it twice on the same ones would measure shifted rectangles.
        contentHeight = Groups(GroupCount() - 1)->Rect.bottom + edges.y;
    }
    if (contentHeight > clientHeight) {
        // The page is to the client height as the client height is to the content. A client of 300
        // and content of 400 give a page of 225 and a maximum of 325; their difference, 100, is
        // the hidden height. Calculating in double keeps the square from overflowing an int.
        const int page = static_cast<int>(std::lround(static_cast<double>(clientHeight) * clientHeight / contentHeight));
        scrollBar->SetScrollParams(0, contentHeight - clientHeight + page, scrollBar->Position(), page, true);
        TSize sign{};
        GetGroupCaptionSignSize(sign);
        scrollBar->SmallChange = sign.cx;
        // Comes after the new range is set and before the groups are shifted, because it compares
        // unscrolled rectangles with the scroll position.
        ScrollToLastExpandedGroup(clientHeight);
        // A bar as wide as the nav bar or wider would leave no room for groups, so it stays
        // hidden.
        scrollBar->SetVisible(scrollBar->Width() < navBar->Width());
    } else {
        scrollBar->SetVisible(false);
    }
    if (scrollBar->Visible() != wasVisible) {
        // The client width changed with the bar: everything again, once (a
        // column that fits only with or only without the bar must not make
        // the layout swing back and forth).
        if (recalculatingForScrollBar_) return;
        recalculatingForScrollBar_ = true;
        // The flag is cleared by a guard so that an exception in Calculate cannot leave it set and
        // block later recalculations.
        const TScopeGuard done([this] { recalculatingForScrollBar_ = false; });
        Calculate();
        return;
    }
    // The shift comes last since everything above reads unscrolled bounds. From here on the group
    // rectangles are client coordinates, as hit testing and ScrollIntoView expect.
    const int position = navBar->ScrollPosition();
    if (position != 0)
        for (int i = 0; i < GroupCount(); ++i) Groups(i)->DoOffset(0, -position);
}

// Serves a pending request to bring the group expanded last into view, with half the group spacing
// as a gap. It works on unscrolled bounds and moves the scroll bar alone, not the groups.
void TdxNavBarExplorerBarViewInfo::ScrollToLastExpandedGroup(int clientHeight) {
    TdxNavBarGroups* groups = NavBar()->Groups();
    TdxNavBarGroup* group = groups->LastExpandedGroup();
    if (!group) return;
    TdxNavBarScrollBar* scrollBar = NavBar()->ScrollBar();
    if (TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoByGroup(group)) {
        const int space = GetSpaceBetweenGroups() / 2;
        const int position = scrollBar->Position();
        const TRect& r = groupViewInfo->Rect;
        // A group too tall for the client area, or one starting above it, is aligned by its top.
        // Otherwise its bottom counts: client 300, gap 7, position 0 and a group from 250 to 400
        // give position 107, so the group ends at 293.
        if (RectHeight(r) > clientHeight || r.top - position < space)
            scrollBar->SetPosition(r.top - space);
        else if (r.bottom + space - position > clientHeight)
            scrollBar->SetPosition(r.bottom + space - clientHeight);
    }
    // The request is used up even if the group has no view info. Left in place, it would pull the
    // column back to this group on each later layout.
    groups->SetLastExpandedGroup(nullptr);
}

// Takes r in client coordinates, already scrolled, so the distances are added to the current
// position. With position 50, client height 300 and a bottom at 340 the new position is 90.
// Aligning by the top leaves 2 pixels above r.
void TdxNavBarExplorerBarViewInfo::ScrollIntoView(const TRect& r, bool top) {
    TdxNavBarScrollBar* scrollBar = NavBar()->ScrollBar();
    if (top || r.top < 0)
        scrollBar->SetPosition(scrollBar->Position() + r.top - 2);
    else if (r.bottom > GetClientHeight())
        scrollBar->SetPosition(scrollBar->Position() + r.bottom - GetClientHeight());
    // The rectangles still carry the old offset, so a new layout is needed before the new position
    // shows.
    NavBar()->RequestLayout(lcRebuild);
}

void TdxNavBarExplorerBarViewInfo::MakeLinkVisible(TdxNavBarItemLink* link, bool top) {
    TdxNavBarGroup* group = link->Group();
    if (!group) return;
    // Expanding changes which view infos and bounds are needed. Both are rebuilt at once, in this
    // order, because the link's rectangle is read right below and cannot wait for a later layout.
    if (!group->Expanded()) {
        group->SetExpanded(true);
        CreateInfo();
        Calculate();
    }
    if (TdxNavBarLinkViewInfo* linkViewInfo = GetLinkViewInfoByLink(link)) ScrollIntoView(linkViewInfo->Rect, top);
}

void TdxNavBarExplorerBarViewInfo::MakeGroupVisible(TdxNavBarGroup* group, bool expandGroup, bool top) {
    if (expandGroup && !group->Expanded()) {
        group->SetExpanded(true);
        // Drops the pending scroll request before Calculate would act on it, so that the caption
        // test below alone decides where to scroll.
        NavBar()->Groups()->SetLastExpandedGroup(nullptr);
        CreateInfo();
        Calculate();
    }
    if (TdxNavBarGroupViewInfo* groupViewInfo = GetGroupViewInfoByGroup(group)) {
        // The caption decides; top asks for the group's top.
        const TRect caption = groupViewInfo->CaptionRect;
        // The rectangle handed on for the top case starts at the group's own top rather than the
        // caption's, so a part of the group reaching above its caption is shown as well.
        if (top || caption.top < 0)
            ScrollIntoView(TRect{caption.left, groupViewInfo->Rect.top, caption.right, caption.bottom}, true);
        else
            ScrollIntoView(caption, false);
    }
}

void TdxNavBarExplorerBarViewInfo::GetLinkMarginsUnscaled(TRect& r) { r = TRect{13, 4, 7, 4}; }

// Returns an index into the view infos, not into the Groups collection, or -1 if no splitter is
// hit. Groups without a splitter hold an empty rectangle.
int TdxNavBarExplorerBarViewInfo::GetGroupSplitterIndexAtPos(const TPoint& p) {
    for (int i = 0; i < GroupCount(); ++i)
        if (RectContainsPoint(ExplorerGroup(Groups(i))->SplitterRect, p)) return i;
    return -1;
}

TdxNavBarGroupViewInfo* TdxNavBarExplorerBarViewInfo::GetGroupSplitterAtPos(const TPoint& p) {
    const int index = GetGroupSplitterIndexAtPos(p);
    return index >= 0 ? Groups(index) : nullptr;
}

// ---------------------------------------------------------------------------
// Group and link view infos
// ---------------------------------------------------------------------------

void TdxNavBarExplorerBarGroupViewInfo::DoOffset(int dx, int dy) {
    TdxNavBarGroupViewInfo::DoOffset(dx, dy);
    // The strip has to travel with its group when the spare height or the scroll position moves
    // it, or the mouse would find it at the old place. An empty rectangle means no splitter and is
    // left alone.
    if (!RectIsEmpty(SplitterRect)) SplitterRect = RectOffset(SplitterRect, dx, dy);
}

void TdxNavBarExplorerBarGroupViewInfo::CalculateBounds(int& x, int& y) {
    TdxNavBarGroupViewInfo::CalculateBounds(x, y);
    // Clears the strip of an earlier pass first, since the return below must leave a group that
    // cannot be resized without one.
    SplitterRect = TRect{};
    TdxNavBarGroup* group = Group();
    // The user can drag the height of an expanded group that shows its own control, if its options
    // allow it. The rest space group is excluded because its height comes from the space left
    // over.
    if (!group->OptionsGroupControl()->AllowControlResizing() || !group->Expanded() || !group->ShowControl() ||
        !group->UseControl() || IsRestSpaceGroup)
        return;
    const int height = GetSplitterHeight();
    // The strip normally lies in the gap between groups. If that gap is too small, with 2 pixels
    // for a strip of 3, the missing pixel is added to y so the next group starts below it.
    const int overlap = height - ViewInfo()->GetSpaceBetweenGroups();
    if (overlap > 0) {
        // Here the strip lies above the group, so the group itself must make way. SplitterRect is
        // still empty at this point and is not moved along.
        if (AfterRestSpaceGroup) DoOffset(0, overlap);
        y += overlap;
    }
    // A group after the rest space is held at its bottom and resizes at its top edge, so the strip
    // goes there. Other groups grow downwards and have it below.
    SplitterRect = AfterRestSpaceGroup ? TRect{Rect.left, Rect.top - height, Rect.right, Rect.top}
                                       : TRect{Rect.left, Rect.bottom, Rect.right, Rect.bottom + height};
}

int TdxNavBarExplorerBarGroupViewInfo::GetSplitterHeight() { return 3; }

TColor TdxNavBarExplorerBarLinkViewInfo::SeparatorColor() { return GroupViewInfo()->BorderColor(); }

// ---------------------------------------------------------------------------
// Controller
// ---------------------------------------------------------------------------

TdxNavBarExplorerBarController::~TdxNavBarExplorerBarController() { NavBar()->SetMouseCapture(false); }

HCURSOR TdxNavBarExplorerBarController::GetCursor() {
    TdxCustomNavBar* navBar = NavBar();
    POINT cursor{};
    // The window handle is tested first, so the mouse position is not converted for a nav bar that
    // has no window yet.
    if (navBar->HandleAllocated() && GetCursorPos(&cursor) &&
        GetPartAtPos(navBar->ScreenToClient(TPoint{cursor.x, cursor.y})).Kind == dxNavBarPartGroupSplitter)
        return Screen->Cursors(crSizeNS);
    return TdxNavBarController::GetCursor();
}

TdxNavBarHitPart TdxNavBarExplorerBarController::GetPartAtPos(const TPoint& p) {
    // The splitter is tested before the inherited parts and so wins wherever its strip overlaps
    // one of them.
    const int index = static_cast<TdxNavBarExplorerBarViewInfo*>(GetViewInfo())->GetGroupSplitterIndexAtPos(p);
    if (index != -1) return TdxNavBarHitPart{dxNavBarPartGroupSplitter, index};
    return TdxNavBarController::GetPartAtPos(p);
}

void TdxNavBarExplorerBarController::MouseDown(TMouseButton button, TShiftState shift, const TPoint& p) {
    if (shift & ssLeft) {
        // The pressed part has to be set before sizing starts, because BeginSizing takes the group
        // index from it. A press on the splitter is not passed on to the inherited handler.
        SetPressedPart(GetPartAtPos(p));
        if (IsSizing()) {
            BeginSizing(p);
            return;
        }
    }
    TdxNavBarController::MouseDown(button, shift, p);
}

void TdxNavBarExplorerBarController::MouseUp(TMouseButton button, TShiftState shift, const TPoint& p) {
    SetHotPart(GetPartAtPos(p));
    if (IsSizing()) {
        NavBar()->SetMouseCapture(false);
    } else {
        // The inherited handler may run click code that destroys this controller, in which case
        // the pressed part must not be written any more.
        const TcxObjectLife life(this);
        TdxNavBarController::MouseUp(button, shift, p);
        if (!life.Alive()) return;
    }
    // Cleared last, as IsSizing still has to recognise the drag above. Without this the next mouse
    // move could go on resizing.
    SetPressedPart(TdxNavBarHitPart{});
}

void TdxNavBarExplorerBarController::MouseMove(TShiftState shift) {
    // During a drag the hot part stays as it is and the inherited handling is skipped, so other
    // parts do not light up under the mouse.
    if (IsSizing()) {
        DoSizing();
        return;
    }
    SetHotPart(GetPartAtPos(NavBar()->LastMousePoint()));
    TdxNavBarController::MouseMove(shift);
}

void TdxNavBarExplorerBarController::BeginSizing(const TPoint& p) {
    TdxNavBarGroupControl* control = GetViewInfo()->Groups(PressedPart().Index)->Group()->Control();
    // Height and mouse point are kept from the start of the drag. DoSizing works out each height
    // from them, so small errors do not add up over many moves. A missing control gives 0, and
    // DoSizing then does nothing.
    SizingStartHeight = control ? control->OriginalHeight() : 0;
    SizingStartPoint = p;
    // With the capture the moves and the release still arrive when the mouse leaves the nav bar.
    NavBar()->SetMouseCapture(true);
}

void TdxNavBarExplorerBarController::DoSizing() {
    TdxNavBarViewInfo* viewInfo = GetViewInfo();
    const int index = PressedPart().Index;
    // The index was stored at the press, and the groups may have been rebuilt since, so it is
    // checked again before use.
    if (index < 0 || index >= viewInfo->GroupCount()) return;
    TdxNavBarExplorerBarGroupViewInfo* groupViewInfo = ExplorerGroup(viewInfo->Groups(index));
    TdxNavBarGroupControl* control = groupViewInfo->Group()->Control();
    if (!control) return;
    const int dy = NavBar()->LastMousePoint().y - SizingStartPoint.y;
    if (groupViewInfo->AfterRestSpaceGroup) {
        // The splitter lies above the group: moving it down shrinks the
        // control, never to nothing.
        const int height = SizingStartHeight - dy;
        if (height > 0) {
            // The scroll correction needs the change since the last move, not since the start.
            // With a start height of 100 and dy = 30 the height is 70; if it was 80 before, the
            // position drops by 10.
            const int previous = control->OriginalHeight();
            control->SetOriginalHeight(height);
            // The column above grows by as much: the scroll position follows
            // so the splitter stays under the mouse.
            TdxNavBarScrollBar* scrollBar = NavBar()->ScrollBar();
            if (scrollBar->Visible()) scrollBar->SetPosition(scrollBar->Position() + height - previous);
        }
    } else {
        // The strip lies below the group here, so moving down enlarges the control: 100 with dy =
        // 30 becomes 130.
        control->SetOriginalHeight(SizingStartHeight + dy);
    }
    NavBar()->Update();
}

// ---------------------------------------------------------------------------
// Painters
// ---------------------------------------------------------------------------

TClass TdxNavBarExplorerBarPainter::GetViewInfoClass() { return TdxNavBarExplorerBarViewInfo::StaticClass(); }

// ExplorerGroup relies on this class. A painter that overrides it has to return a descendant, or
// the cast there becomes invalid.
TClass TdxNavBarExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarExplorerBarPainter::GetLinkViewInfoClass() { return TdxNavBarExplorerBarLinkViewInfo::StaticClass(); }

TClass TdxNavBarExplorerBarPainter::GetControllerClass() { return TdxNavBarExplorerBarController::StaticClass(); }

bool TdxNavBarExplorerBarPainter::IsExplorerStyle() { return true; }

int TdxNavBarExplorerBarPainter::GetViewFamily() { return 1; }

void TdxNavBarExplorerBarPainter::DrawGroup(TdxNavBarGroupViewInfo* groupViewInfo) {
    TdxNavBarElementPainter::DrawGroup(groupViewInfo);
    // The strip is painted after the group, and just for groups whose bounds pass gave them one.
    if (!RectIsEmpty(ExplorerGroup(groupViewInfo)->SplitterRect)) DrawGroupControlSplitter(groupViewInfo);
}

const TdxNavBarCustomGroupBorderPainter* TdxNavBarExplorerBarPainter::GroupBorderPainterClass() {
    return TdxNavBarExplorerBarBorderPainter::Instance();
}

const TdxNavBarCustomSignPainter* TdxNavBarExplorerBarPainter::SignPainterClass() {
    return TdxNavBarExplorerBarSignPainter::Instance();
}

// The strip stays unpainted in this view, yet its rectangle still answers to the mouse and changes
// the cursor.
void TdxNavBarExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo*) {}

const TdxNavBarCustomSelectionPainter* TdxNavBarUltraFlatExplorerBarPainter::SelectionPainterClass() {
    return TdxNavBarUltraFlatSelectionPainter::Instance();
}

// ---------------------------------------------------------------------------
// The Adv explorer bar
// ---------------------------------------------------------------------------

namespace {

// The colour of a state: the normal colour faded to 40 % when disabled, the
// hot colour when hot, pressed or selected, else the normal colour.
TColor AdvStateColor(TColor normal, TColor hot, TdxNavBarObjectStates state) {
    // Disabled is tested first and beats the others: a disabled group under the mouse gets the
    // faded normal colour, not the hot one.
    if (HasObjectState(state, sDisabled)) return FadeColor40(normal);
    if (HasObjectState(state, sHotTracked) || HasObjectState(state, sPressed) || HasObjectState(state, sSelected))
        return hot;
    return normal;
}

}  // namespace

AE_NAVBAR_VIEW_FILL(TdxNavBarAdvExplorerBarViewInfo, TdxNavBarExplorerBarViewInfo, Bg,
                    AdvExplorerBarColors().BackgroundColor1, AdvExplorerBarColors().BackgroundColor2,
                    TdxBarStyleGradientMode::gmVertical)

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->Background(), clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle() {
    ResetWithBackColors(DefaultStyles()->GroupBackground(), clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeader();
    ResetWithBackColors(style, clNone);
    // clNone stands for no colour of its own. CaptionFontColor sees it and takes the shared colour
    // for the current state; a real colour here would win in every state.
    style->Font()->SetColor(clNone);
    style->Font()->SetStyle(fsBold);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->GroupHeaderActive();
    style->Assign(DefaultStyles()->GroupHeader());
    style->SetBackColor(clNone);
    style->SetBackColor2(clNone);
    style->Font()->SetColor(clNone);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemStyle() {
    TdxNavBarDefaultStyle* style = DefaultStyles()->Item();
    style->ResetValues();
    style->Font()->SetColor(clNone);
    style->SetHAlignment(TdxBarStyleHAlignment::haCenter);
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemDisabledStyle() {
    // The copy keeps the font at clNone, so the disabled look comes from AdvStateColor fading the
    // link colour, not from a grey font.
    DefaultStyles()->ItemDisabled()->Assign(DefaultStyles()->Item());
}

void TdxNavBarAdvExplorerBarViewInfo::GetGroupCaptionSignSize(TSize& size) { size = TSize{22, 22}; }

// The colour set is shared through these functions, so an acquire has to be matched by a release,
// and the colours are to be read between the two.
void TdxNavBarAdvExplorerBarViewInfo::CreateColors() { AcquireAdvExplorerBarColors(); }
void TdxNavBarAdvExplorerBarViewInfo::RefreshColors() { RefreshAdvExplorerBarColors(); }
void TdxNavBarAdvExplorerBarViewInfo::ReleaseColors() { ReleaseAdvExplorerBarColors(); }

bool TdxNavBarAdvExplorerBarGroupViewInfo::IsSpecial() { return HasObjectState(GetState(), sSpecial); }

// Both colours are the same, so the fill is plain whatever the gradient mode says.
AE_NAVBAR_VIEW_FILL(TdxNavBarAdvExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo, Bg,
                    AdvExplorerBarColors().GroupClientColor, AdvExplorerBarColors().GroupClientColor,
                    TdxBarStyleGradientMode::gmHorizontal)

AE_NAVBAR_VIEW_FILL(TdxNavBarAdvExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo, Caption,
                    IsSpecial() ? AdvExplorerBarColors().SpecialGroupCaptionColor1
                                : AdvExplorerBarColors().GroupCaptionColor1,
                    IsSpecial() ? AdvExplorerBarColors().SpecialGroupCaptionColor2
                                : AdvExplorerBarColors().GroupCaptionColor2,
                    TdxBarStyleGradientMode::gmHorizontal)

TColor TdxNavBarAdvExplorerBarGroupViewInfo::BorderColor() {
    if (!CaptionLeftToView()) return TdxNavBarExplorerBarGroupViewInfo::BorderColor();
    constexpr TColor white = static_cast<TColor>(0xFFFFFF);
    // A white border would vanish on a white background, so a faded highlight colour replaces it
    // there. ColorToRGB resolves system colours first, so a window colour that happens to be white
    // is caught too.
    return ColorToRGB(BgBackColor()) == white ? FadeColor40(clHighlight) : white;
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::CaptionFontColor() {
    // A colour set in the style wins, whatever the state. The shared colours step in when the
    // style holds clNone.
    const TColor own = TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
    if (own != clNone) return own;
    const TdxNavBarAdvColors& colors = AdvExplorerBarColors();
    return IsSpecial() ? AdvStateColor(colors.SpecialGroupCaptionTextColor, colors.SpecialGroupCaptionHotTextColor,
                                       GetState())
                       : AdvStateColor(colors.GroupCaptionTextColor, colors.GroupCaptionHotTextColor, GetState());
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::CaptionSignColor() {
    const TdxNavBarAdvColors& colors = AdvExplorerBarColors();
    if (IsSpecial()) {
        // A special group does not look at the style's font colour for its sign: it takes the
        // inherited second caption colour here, or else the shared sign colours. An ordinary group
        // lets the font colour win.
        if (!CaptionLeftToView()) return TdxNavBarExplorerBarGroupViewInfo::CaptionBackColor2();
        return AdvStateColor(colors.SpecialGroupSignColor, colors.SpecialGroupSignHotColor, GetState());
    }
    const TColor own = TdxNavBarExplorerBarGroupViewInfo::CaptionFontColor();
    if (own != clNone) return own;
    return AdvStateColor(colors.GroupSignColor, colors.GroupSignHotColor, GetState());
}

TColor TdxNavBarAdvExplorerBarLinkViewInfo::FontColor() {
    const TColor own = TdxNavBarExplorerBarLinkViewInfo::FontColor();
    if (own != clNone) return own;
    const TdxNavBarAdvColors& colors = AdvExplorerBarColors();
    return AdvStateColor(colors.LinkTextColor, colors.LinkHotTextColor, GetState());
}

TClass TdxNavBarAdvExplorerBarPainter::GetViewInfoClass() { return TdxNavBarAdvExplorerBarViewInfo::StaticClass(); }

TClass TdxNavBarAdvExplorerBarPainter::GetGroupViewInfoClass() {
    return TdxNavBarAdvExplorerBarGroupViewInfo::StaticClass();
}

TClass TdxNavBarAdvExplorerBarPainter::GetLinkViewInfoClass() {
    return TdxNavBarAdvExplorerBarLinkViewInfo::StaticClass();
}

// Brings in the button painter that leaves the top corners open, in place of the inherited one.
const TdxNavBarCustomButtonPainter* TdxNavBarAdvExplorerBarPainter::ButtonPainterClass() {
    return TdxNavBarAdvExplorerButtonPainter::Instance();
}

const TdxNavBarCustomSignPainter* TdxNavBarAdvExplorerBarPainter::SignPainterClass() {
    return TdxNavBarAdvExplorerBarSignPainter::Instance();
}

// ---------------------------------------------------------------------------
// The unit
// ---------------------------------------------------------------------------

void StartNavBarExplorerViewsUnit() {
    // The ids identify the views in the registry, so they have to stay distinct and match those in
    // FinishNavBarExplorerViewsUnit.
    RegisterView(8, L"ExplorerBarView", TdxNavBarExplorerBarPainter::StaticClass());
    RegisterView(9, L"UltraFlatExplorerBarView", TdxNavBarUltraFlatExplorerBarPainter::StaticClass());
    RegisterView(10, L"AdvExplorerBarView", TdxNavBarAdvExplorerBarPainter::StaticClass());
}

void FinishNavBarExplorerViewsUnit() {
    UnregisterView(8);
    UnregisterView(9);
    UnregisterView(10);
}
