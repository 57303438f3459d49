/*
 * Keeps a navigation bar's layout current and paints the bar from it. Layout requests only set
 * marks; CheckViewInfo later turns them into CreateInfo and Calculate calls on the view info, and
 * painting reads the result. Drawing runs downwards from Paint through the groups to their links,
 * with the bar's custom-draw events able to replace single steps. Many of the steps that give a
 * view its look are empty here. While the bar's update lock is above zero, neither CheckViewInfo
 * nor Paint does anything.
 */
#include "ui/navbar/model/dxNavBarPainter.h"

#include "ui/navbar/model/dxNavBar.h"
#include "ui/navbar/model/dxNavBarCollns.h"
#include "ui/navbar/model/dxNavBarController.h"
#include "ui/navbar/model/dxNavBarScrollBar.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"

#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/core/cxGeometry.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxGraphics.h"

#include "platform/graphics/gdiholders.h"
#include "platform/rtl/scopeguard.h"

TdxNavBarPainter::TdxNavBarPainter(TdxCustomNavBar* navBar) : TdxNavBarPersistent(navBar) {}

TdxNavBarPainter::~TdxNavBarPainter() {
    // A painter destroyed before AfterConstruction finished can still hold null here: controller_
    // is the last field to be set.
    FreeAndNil(controller_);
    FreeAndNil(viewInfo_);
}

// The class choices are virtual calls. Made from this class's constructor they would reach only
// the versions here, because C++ does not dispatch to a derived class that is not yet built. The
// view info comes first, so controller_ is still null while it is being created.
void TdxNavBarPainter::AfterConstruction() {
    TdxNavBarPersistent::AfterConstruction();
    viewInfo_ = CreateViewInfo();
    controller_ = GetControllerClass()->New<TdxNavBarController, TdxCustomNavBar*>(NavBar());
}

void TdxNavBarPainter::Assign(TPersistent* source) {
    // Painters of derived classes pass this test too, so assigning between two different views is
    // accepted. A null source must fail before InheritsFrom is called and goes on to the base
    // class.
    if (source && source->InheritsFrom(TdxNavBarPainter::StaticClass())) return;
    TdxNavBarPersistent::Assign(source);
}

bool TdxNavBarPainter::GetInterface(const TGUID& iid, void*& obj) {
    if (iid == IInterface::IID) {
        // The cast matters because IInterface is the second base: its part of the object can lie
        // at another address than the painter itself, and a void* loses the type needed to correct
        // that later.
        obj = static_cast<IInterface*>(this);
        return true;
    }
    return TdxNavBarPersistent::GetInterface(iid, obj);
}

// Marks are only added here, never cleared, so requests pile up until CheckViewInfo runs. A later
// lcRecalculate does not weaken an earlier lcRebuild.
void TdxNavBarPainter::RequestChange(TdxNavBarLayoutChange change) {
    if (change == lcRebuild) needRecreateViewInfo_ = true;
    if (change == lcRecalculate) needRecalculateViewInfo_ = true;
}

void TdxNavBarPainter::CheckViewInfo() {
    TdxCustomNavBar* navBar = NavBar();
    // Leaving here keeps both marks, so the work is postponed and not lost: the next call with the
    // lock at zero and a window present carries it out.
    if (navBar->UpdateLock() > 0 || !navBar->HandleAllocated()) return;
    bool recalculated = false;
    {
        navBar->BeginUpdate();
        // The guard closes the bracket on every way out of this block, also when CreateInfo or
        // Calculate raises; a lock left open would stop all later layout and painting.
        const TScopeGuard unlock([navBar] { navBar->EndUpdateNoLayout(); });
        if (needRecreateViewInfo_) {
            viewInfo_->CreateInfo();
            // Cleared only after CreateInfo has returned. If it raises, the mark stays set and the
            // next check tries again; the layout mark below follows the same rule.
            needRecreateViewInfo_ = false;
            needRecalculateViewInfo_ = true;
        }
        // Tested after the re-creation so that one call can do both. After a lone lcRebuild only
        // the first mark is set; the block above sets the second, Calculate runs, and both marks
        // end up false.
        if (needRecalculateViewInfo_) {
            viewInfo_->Calculate();
            needRecalculateViewInfo_ = false;
            recalculated = true;
        }
    }
    // Runs after the block, with the bracket closed again. The local flag is needed because the
    // mark itself has been cleared by now. The collapse check below follows even when no layout
    // was made.
    if (recalculated) navBar->CheckFocusedObject();
    navBar->CheckCollapseState();
}

void TdxNavBarPainter::Paint() {
    if (NavBar()->UpdateLock() == 0) DrawNavBarControl();
}

TCanvas* TdxNavBarPainter::Canvas() const { return cxCanvas()->NativeCanvas(); }

// Asked of the bar on each call and not stored, so Canvas() and DC() follow whichever canvas the
// bar currently answers.
TcxCanvas* TdxNavBarPainter::cxCanvas() const { return NavBar()->ControlCanvas(); }

int TdxNavBarPainter::GetPainterFlags() { return 0; }

bool TdxNavBarPainter::NeedRecreateOnThemeChanged() { return false; }

TdxNavBarViewInfo* TdxNavBarPainter::CreateViewInfo() {
    return GetViewInfoClass()->New<TdxNavBarViewInfo, TdxNavBarPainter*>(this);
}

TdxNavBarGroupViewInfo* TdxNavBarPainter::CreateGroupViewInfo(TdxNavBarViewInfo* viewInfo, TdxNavBarGroup* group,
                                                              bool captionVisible, bool itemsVisible) {
    // The template arguments are the result type, then the constructor's parameter types. Any
    // class a view names must accept exactly these, so changing them here affects every such
    // class.
    return GetGroupViewInfoClass()->New<TdxNavBarGroupViewInfo, TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>(
        viewInfo, group, captionVisible, itemsVisible);
}

TdxNavBarLinkViewInfo* TdxNavBarPainter::CreateLinkViewInfo(TdxNavBarGroupViewInfo* groupViewInfo,
                                                            TdxNavBarItemLink* link, bool captionVisible,
                                                            bool imageVisible) {
    return GetLinkViewInfoClass()->New<TdxNavBarLinkViewInfo, TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>(
        groupViewInfo, link, captionVisible, imageVisible);
}

TClass TdxNavBarPainter::GetViewInfoClass() { return TdxNavBarViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetGroupViewInfoClass() { return TdxNavBarGroupViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetLinkViewInfoClass() { return TdxNavBarLinkViewInfo::StaticClass(); }

TClass TdxNavBarPainter::GetControllerClass() { return TdxNavBarController::StaticClass(); }

bool TdxNavBarPainter::IsExplorerStyle() { return false; }

TcxControlScrollBarHelper* TdxNavBarPainter::CreateScrollBarHelper(TdxNavBarScrollBar* scrollBar) {
    // Naming the interface as the argument type converts the scroll bar pointer to its
    // IcxScrollBarOwner part before New passes it on.
    return GetScrollBarHelperClass()->New<TcxControlScrollBarHelper, IcxScrollBarOwner*>(scrollBar);
}

TClass TdxNavBarPainter::GetScrollBarHelperClass() { return TcxControlScrollBarHelper::StaticClass(); }

void TdxNavBarPainter::InitScrollBarLookAndFeel(TcxLookAndFeel*) {}

// ---------------------------------------------------------------------------
// Draw steps
// ---------------------------------------------------------------------------

void TdxNavBarPainter::DrawNavBarControl() {
    bool handled = false;
    if (const TdxNavBarCustomDrawEvent& event = NavBar()->OnCustomDrawBackground())
        event(NavBar(), Canvas(), viewInfo_, handled);
    // A handled event replaces this step alone; the groups, buttons and drop marks are still
    // drawn.
    if (!handled) DrawBackground();
    for (int i = 0; i < viewInfo_->GroupCount(); ++i) {
        TdxNavBarGroupViewInfo* groupViewInfo = viewInfo_->Groups(i);
        // Lets a partial repaint skip the groups it does not touch.
        if (cxCanvas()->RectVisible(groupViewInfo->Rect)) DrawGroup(groupViewInfo);
    }
    // The buttons and drop marks come after the groups so that they lie on top of them.
    DrawScrollButtons();
    DrawDropTargetGroupSelection();
    DrawDropTargetLinkSelection();
}

void TdxNavBarPainter::DrawBackground() {}

void TdxNavBarPainter::DrawGroup(TdxNavBarGroupViewInfo* groupViewInfo) {
    DrawGroupClient(groupViewInfo);
    // Without a caption the focus frame and design mark are left out as well; the client area has
    // already been drawn.
    if (!groupViewInfo->IsCaptionVisible()) return;
    bool handled = false;
    if (const TdxNavBarCustomDrawGroupEvent& event = NavBar()->OnCustomDrawGroupCaption())
        event(NavBar(), Canvas(), groupViewInfo, handled);
    if (!handled) DrawGroupCaption(groupViewInfo);
    DrawGroupFocusRect(groupViewInfo);
    DrawGroupDesignRect(groupViewInfo);
}

void TdxNavBarPainter::DrawGroupBackground(TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupBorder(TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupCaption(TdxNavBarGroupViewInfo* groupViewInfo) {
    // Later steps paint over earlier ones, so the button has to come first or it would cover the
    // text, image and sign.
    DrawGroupCaptionButton(groupViewInfo);
    DrawGroupCaptionText(groupViewInfo);
    if (groupViewInfo->IsCaptionImageVisible()) DrawGroupCaptionImage(groupViewInfo);
    if (groupViewInfo->IsCaptionSignVisible()) DrawGroupCaptionSign(groupViewInfo);
}

void TdxNavBarPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupCaptionText(TdxNavBarGroupViewInfo* groupViewInfo) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(groupViewInfo->CaptionFont());
    // Set after SetFont, because the colour belongs to the font and one set earlier would be
    // replaced with it.
    canvas->Font()->SetColor(groupViewInfo->CaptionFontColor());
    cxDrawCanvasText(canvas, groupViewInfo->Group()->Caption(), groupViewInfo->CaptionTextRect, clDefault,
                     groupViewInfo->GetDrawEdgeFlag());
}

void TdxNavBarPainter::DrawGroupCaptionImage(TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupControl(TCanvas*, const TRect&, TdxNavBarGroupViewInfo*) {}

void TdxNavBarPainter::DrawGroupDesignRect(TdxNavBarGroupViewInfo* groupViewInfo) {
    // The program has no form designer to report a selection.
    if (!RectIsEmpty(groupViewInfo->DesignRect)) cxDrawDesignSelection(cxCanvas(), groupViewInfo->DesignRect, false);
}

void TdxNavBarPainter::DrawGroupItems(TdxNavBarGroupViewInfo* groupViewInfo) {
    TcxCanvas* canvas = cxCanvas();
    canvas->PushClipRegion();
    const TScopeGuard restoreClip([canvas] { canvas->PopClipRegion(); });
    const TRect& items = groupViewInfo->ItemsRect;
    // Intersecting narrows the clip region already in force, so the limits of the current repaint
    // still apply.
    canvas->IntersectClipRect(items);
    for (int i = 0; i < groupViewInfo->LinkCount(); ++i) {
        TdxNavBarLinkViewInfo* linkViewInfo = groupViewInfo->Links(i);
        const int top = linkViewInfo->Rect.top;
        // Only the top edge counts. With items from 40 to 200, a link starting at 30 is skipped
        // even if it reaches 54, while one starting at 190 is drawn and cut off at 200.
        if (top >= items.top && top <= items.bottom) linkViewInfo->Item()->PaintLink(this, linkViewInfo);
    }
}

void TdxNavBarPainter::DrawGroupFocusRect(TdxNavBarGroupViewInfo* groupViewInfo) {
    DrawFocusRect(groupViewInfo->FocusRect, groupViewInfo->CaptionFontColor());
}

void TdxNavBarPainter::DrawLink(TdxNavBarLinkViewInfo* linkViewInfo) {
    bool handled = false;
    if (const TdxNavBarCustomDrawLinkEvent& event = NavBar()->OnCustomDrawLink())
        event(NavBar(), Canvas(), linkViewInfo, handled);
    if (!handled) {
        DrawLinkSelection(linkViewInfo);
        // Because of this test, a view's DrawLinkImage reached from here can rely on the list
        // holding the index.
        if (HasImageAt(linkViewInfo->GetImageList(), linkViewInfo->GetImageIndex()) &&
            linkViewInfo->IsImageVisible())
            DrawLinkImage(linkViewInfo);
        DrawLinkCaption(linkViewInfo);
    }
    DrawLinkFocusRect(linkViewInfo);
    DrawLinkDesignRect(linkViewInfo);
}

void TdxNavBarPainter::DrawLinkCaption(TdxNavBarLinkViewInfo* linkViewInfo) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(linkViewInfo->Font());
    canvas->Font()->SetColor(linkViewInfo->FontColor());
    // The ellipsis flag is added for links only; a group caption gets just the flags its view info
    // supplies.
    cxDrawCanvasText(canvas, linkViewInfo->Item()->Caption(), linkViewInfo->CaptionRect, clDefault,
                     linkViewInfo->GetDrawEdgeFlag() | DT_END_ELLIPSIS);
}

void TdxNavBarPainter::DrawLinkDesignRect(TdxNavBarLinkViewInfo* linkViewInfo) {
    if (!RectIsEmpty(linkViewInfo->DesignRect)) cxDrawDesignSelection(cxCanvas(), linkViewInfo->DesignRect, false);
}

void TdxNavBarPainter::DrawLinkFocusRect(TdxNavBarLinkViewInfo* linkViewInfo) {
    DrawFocusRect(linkViewInfo->FocusRect, linkViewInfo->FontColor());
}

void TdxNavBarPainter::DrawLinkImage(TdxNavBarLinkViewInfo*) {}

void TdxNavBarPainter::DrawLinkSelection(TdxNavBarLinkViewInfo*) {}

void TdxNavBarPainter::DrawGroupClient(TdxNavBarGroupViewInfo* groupViewInfo) {
    bool handled = false;
    if (const TdxNavBarCustomDrawGroupEvent& event = NavBar()->OnCustomDrawGroupClientBackground())
        event(NavBar(), Canvas(), groupViewInfo, handled);
    if (!handled) {
        DrawGroupBackground(groupViewInfo);
        // The offsets are four edge widths, not an area: widths of 1 on all sides have equal left
        // and right values, which an emptiness test would take for no border.
        if (!RectIsZero(groupViewInfo->GetBorderOffsets())) DrawGroupBorder(groupViewInfo);
    }
    // The background and border are already painted; the foreground event is skipped along with
    // the items.
    if (groupViewInfo->GetGroupControl()) return;
    // Must be reset: a background handler may have left it true, which would suppress the items.
    handled = false;
    if (const TdxNavBarCustomDrawGroupEvent& event = NavBar()->OnCustomDrawGroupClientForeground())
        event(NavBar(), Canvas(), groupViewInfo, handled);
    if (!handled) DrawGroupItems(groupViewInfo);
}

void TdxNavBarPainter::DrawSeparator(TdxNavBarLinkViewInfo* linkViewInfo) {
    cxCanvas()->FillRect(linkViewInfo->GetSeparatorRect(), linkViewInfo->SeparatorColor());
}

void TdxNavBarPainter::DrawScrollButtons() {
    if (viewInfo_->IsTopScrollButtonVisible()) {
        bool handled = false;
        if (const TdxNavBarCustomDrawEvent& event = NavBar()->OnCustomDrawTopScrollButton())
            event(NavBar(), Canvas(), viewInfo_, handled);
        if (!handled) DrawTopScrollButton();
    }
    if (viewInfo_->IsBottomScrollButtonVisible()) {
        // Each button has its own flag, so handling the top one does not hide the bottom one.
        bool handled = false;
        if (const TdxNavBarCustomDrawEvent& event = NavBar()->OnCustomDrawBottomScrollButton())
            event(NavBar(), Canvas(), viewInfo_, handled);
        if (!handled) DrawBottomScrollButton();
    }
}

void TdxNavBarPainter::DrawBottomScrollButton() {}

void TdxNavBarPainter::DrawTopScrollButton() {}

void TdxNavBarPainter::DrawDropTargetGroupSelection() {}

void TdxNavBarPainter::DoDrawHint(TCanvas*, const TRect&) {}

void TdxNavBarPainter::DrawHintWindow(TdxNavBarHintWindow* hintWindow) {
    // The hint has its own window, so its canvas is passed down through the hint steps; Canvas()
    // would paint on the bar.
    TCanvas* canvas = hintWindow->Canvas();
    const TRect r = hintWindow->ClientRect();
    if (NavBar()->HotTrackedGroup())
        DrawGroupHint(canvas, r);
    else if (NavBar()->HotTrackedLink())
        DrawLinkHint(canvas, r);
    else
        DoDrawHint(canvas, r);
}

// Reads the hot group from the bar again, so call it only while there is one, as DrawHintWindow
// does. DrawLinkHint has the same condition for the hot link.
void TdxNavBarPainter::DrawGroupHint(TCanvas* canvas, const TRect& r) {
    bool handled = false;
    if (const TdxNavBarCustomDrawGroupHintEvent& event = NavBar()->OnCustomDrawGroupHint())
        event(NavBar(), canvas, NavBar()->HotTrackedGroup(), viewInfo_->HintText, r, handled);
    if (!handled) DoDrawHint(canvas, r);
}

void TdxNavBarPainter::DrawLinkHint(TCanvas* canvas, const TRect& r) {
    bool handled = false;
    if (const TdxNavBarCustomDrawLinkHintEvent& event = NavBar()->OnCustomDrawLinkHint())
        event(NavBar(), canvas, NavBar()->HotTrackedLink(), viewInfo_->HintText, r, handled);
    if (!handled) DoDrawHint(canvas, r);
}

void TdxNavBarPainter::DrawDropTargetLinkSelection() {}

int TdxNavBarPainter::GetViewFamily() { return 0; }

// For r = (0,0,5,5) the frame is (1,1,4,4), and the pixels coloured are (2,1), (2,3), (1,2) and
// (3,2). Painting goes to the bar's DC, whatever canvas the caller is using.
void TdxNavBarPainter::DrawFocusRect(const TRect& r, TColor color) {
    if (RectIsEmpty(r)) return;
    const TRect frame = RectInflate(r, -1, -1);
    // A small r can vanish when deflated: (0,0,10,2) becomes (1,1,9,1), with no height, and the
    // first loop would still put dots on rows 1 and 0.
    if (RectIsEmpty(frame)) return;
    // ColorToRGB is needed because a TColor may name a system colour, while CreateSolidBrush
    // expects an RGB value.
    const TBrushHandle brush(CreateSolidBrush(ColorToRGB(color)));
    const HDC dc = DC();
    auto dot = [&](int x, int y) {
        // Parity depends on the coordinates, not on a starting point, so the pattern runs on
        // around corners. Negative odd sums give -1, which is also not 0.
        if ((x + y) % 2 == 0) return;
        // FillRect leaves out the right and bottom edges, so this rectangle covers exactly one
        // pixel.
        const RECT pixel{x, y, x + 1, y + 1};
        FillRect(dc, &pixel, brush.Get());
    };
    // Corners lie on two edges; each pixel is visited once.
    for (int x = frame.left; x < frame.right; ++x) {
        dot(x, frame.top);
        // In a frame one pixel high the bottom row is the top row, already done; the test in the
        // second loop does the same for a frame one pixel wide.
        if (frame.bottom - 1 != frame.top) dot(x, frame.bottom - 1);
    }
    for (int y = frame.top + 1; y < frame.bottom - 1; ++y) {
        dot(frame.left, y);
        if (frame.right - 1 != frame.left) dot(frame.right - 1, y);
    }
}
