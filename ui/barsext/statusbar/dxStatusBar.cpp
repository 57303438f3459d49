/*
 * Lays out, paints and handles the mouse for a status bar that shows either a row of panels or one
 * simple panel, with an optional size grip. Most property changes end in UpdatePanels: Recalculate
 * has the view info rebuild its panel view infos and place them, AdjustSize takes the height from
 * them, and Invalidate asks for a repaint. Paint and GetPanelAt then work from the rectangles
 * stored by the last layout. Margins, borders and drawing come from painter_, which UpdatePainter
 * picks from the paint style, the look and feel and the theme state, so it has to be current
 * before a layout. The flag calculating_ keeps a layout from starting another one.
 */
#include "ui/barsext/statusbar/dxStatusBar.h"

#include "ui/barsext/statusbar/dxStatusBarPainters.h"
#include "ui/foundation/graphics/cxGraphics.h"
#include "ui/foundation/graphics/dxOffice11.h"
#include "ui/foundation/messages/cxControls.h"

#include "platform/controls/forms.h"
#include "platform/rtl/scopeguard.h"

#include <algorithm>

// While this is null, GetPainterClass goes by the paint style alone. Once set, it is used under
// stpsUseLookAndFeel when the look and feel has a skin painter.
TdxStatusBarPainterClass dxStatusBarSkinPainterClass = nullptr;

namespace {

// The stored form casts the result of ReadEnum over this table straight to TdxStatusBarPaintStyle,
// so the order here must stay that of the enum.
const wchar_t* const PaintStyleNames[] = {L"stpsStandard", L"stpsFlat", L"stpsXP", L"stpsOffice11",
                                          L"stpsUseLookAndFeel"};

// Nothing is clamped: a rectangle 10 wide with margins of 6 on both sides comes back with left 6
// and right 4, which IsRectEmpty reports as empty.
TRect DeflatedByMargins(TRect rect, const TRect& margins) {
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
    return rect;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxStatusBarSimplePanelStyle
// ---------------------------------------------------------------------------

void TdxStatusBarSimplePanelStyle::SetActive(bool value) {
    // active_ is stored before the layout because RecreatePanelViewInfos reads it to decide
    // between the simple panel and the row of panels.
    if (active_ == value) return;
    active_ = value;
    statusBar_->Panels()->VisibilityChanged();
    statusBar_->UpdatePanels();
}

// A repaint is enough: the simple panel's width comes from the bar and its height from the font,
// so the text has no part in the layout.
void TdxStatusBarSimplePanelStyle::SetText(const std::wstring& value) {
    if (text_ == value) return;
    text_ = value;
    statusBar_->Invalidate();
}

// Active and Text go through their setters so that this bar lays itself out and repaints. AutoHint
// is copied directly, since it matters no earlier than the next hint action. A source of another
// type is left to the base class.
void TdxStatusBarSimplePanelStyle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TdxStatusBarSimplePanelStyle*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetActive(other->Active());
    autoHint_ = other->AutoHint();
    SetText(other->Text());
}

// Each value is stored just when it differs from False or the empty text, so a property absent
// from the stored form stands for that default.
void TdxStatusBarSimplePanelStyle::DefinePublishedProperties(TFiler& filer) {
    TPersistent::DefinePublishedProperties(filer);
    filer.DefineProperty(
        L"Active", [this](TReader& r) { SetActive(r.ReadBoolean()); }, [this](TWriter& w) { w.WriteBoolean(active_); },
        active_);
    filer.DefineProperty(
        L"AutoHint", [this](TReader& r) { SetAutoHint(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(autoHint_); }, autoHint_);
    filer.DefineProperty(
        L"Text", [this](TReader& r) { SetText(r.ReadString()); }, [this](TWriter& w) { w.WriteString(text_); },
        !text_.empty());
}

// ---------------------------------------------------------------------------
// Panel view infos
// ---------------------------------------------------------------------------

TFont* TdxStatusBarCustomPanelViewInfo::GetFont() { return statusBar_->Font(); }

void TdxStatusBarCustomPanelViewInfo::Calculate(const TRect& rect) { bounds_ = rect; }

// The grip's height is a lower limit whether or not a grip shows, so the bar keeps its height when
// the grip comes and goes. With a grip 16 high, a text line of 13, content margins of 2 and 2 and
// borders of 1 and 1, inner is max(16, 17) = 17 and the result 19.
int TdxStatusBarCustomPanelViewInfo::GetHeight() {
    TdxStatusBarPainterClass painter = statusBar_->Painter();
    const TdxStatusBarPanelBevel bevel = GetBevel();
    const TRect content = painter->GetContentMargins(statusBar_, bevel != dxpbNone);
    const TRect border = painter->GetPanelBorderWidths(bevel);
    const int inner = std::max(painter->GetSizeGripAreaSize().cy,
                               MeasureFontLineHeight(GetFont()) + content.top + content.bottom);
    return inner + border.top + border.bottom;
}

TdxStatusBarPanelBevel TdxStatusBarPanelViewInfo::GetBevel() { return StatusBar()->Painter()->GetPanelBevel(panel_); }

// The panel style's font wins over the bar's. GetHeight measures with it, so one panel with a
// larger font makes the whole bar taller.
TFont* TdxStatusBarPanelViewInfo::GetFont() {
    if (TdxStatusBarPanelStyle* style = panel_->PanelStyle()) return style->Font();
    return TdxStatusBarCustomPanelViewInfo::GetFont();
}

// The style hears of its bounds in the middle of a layout. If it calls back into Recalculate from
// there, calculating_ makes that call return at once.
void TdxStatusBarPanelViewInfo::Calculate(const TRect& rect) {
    TdxStatusBarCustomPanelViewInfo::Calculate(rect);
    if (TdxStatusBarPanelStyle* style = panel_->PanelStyle()) style->BoundsChanged(bounds_);
}

void TdxStatusBarPanelViewInfo::Paint(TcxCanvas* canvas) {
    TdxStatusBarPainterClass painter = StatusBar()->Painter();
    painter->DrawPanel(StatusBar(), panel_, bounds_, canvas);
    // PlacePanels leaves the last panel's separator rectangle empty, so nothing is drawn after it.
    if (!IsRectEmpty(&separatorRect_)) painter->DrawPanelSeparator(StatusBar(), canvas, separatorRect_);
}

void TdxStatusBarSimplePanelViewInfo::Paint(TcxCanvas* canvas) {
    StatusBar()->Painter()->DrawSimplePanel(StatusBar(), StatusBar()->SimplePanelStyle()->Text(), bounds_, canvas);
}

// ---------------------------------------------------------------------------
// TdxStatusBarViewInfo
// ---------------------------------------------------------------------------

TdxStatusBarViewInfo::~TdxStatusBarViewInfo() = default;

// The grip's rectangle widened to the left by one default separator: a grip from 284 to 300 with a
// separator of 2 gives 282 to 300. Without a grip the result is empty.
TRect TdxStatusBarViewInfo::GetSizeGripClipRect() {
    if (IsRectEmpty(&sizeGripRect_)) return TRect{};
    TRect r = sizeGripRect_;
    r.left -= statusBar_->Painter()->DefaultSeparatorWidth();
    return r;
}

std::unique_ptr<TdxStatusBarPanelViewInfo> TdxStatusBarViewInfo::CreatePanelViewInfo(TdxStatusBarPanel* panel) {
    return std::make_unique<TdxStatusBarPanelViewInfo>(statusBar_, panel);
}

std::unique_ptr<TdxStatusBarSimplePanelViewInfo> TdxStatusBarViewInfo::CreateSimplePanelViewInfo() {
    return std::make_unique<TdxStatusBarSimplePanelViewInfo>(statusBar_);
}

bool TdxStatusBarViewInfo::PanelsUnderSizeGrip() { return statusBar_->Painter()->PanelsUnderSizeGrip(statusBar_); }

// View infos are thrown away and built anew for each layout, so a pointer to one must not be kept
// across Calculate. Either the simple view info or the list is filled, not both. Hidden panels get
// no view info, so an index into the list is not an index into Panels.
void TdxStatusBarViewInfo::RecreatePanelViewInfos() {
    panelViewInfos_.clear();
    simplePanelViewInfo_.reset();
    if (statusBar_->SimplePanelStyle()->Active()) {
        simplePanelViewInfo_ = CreateSimplePanelViewInfo();
        return;
    }
    TdxStatusBarPanels* panels = statusBar_->Panels();
    for (int i = 0; i < panels->Count(); ++i)
        if (panels->GetItem(i)->Visible()) panelViewInfos_.push_back(CreatePanelViewInfo(panels->GetItem(i)));
}

void TdxStatusBarViewInfo::CalcSizeGripRect(const TRect& bounds) {
    sizeGripRect_ = TRect{};
    if (!statusBar_->IsSizeGripVisible()) return;
    TdxStatusBarPainterClass painter = statusBar_->Painter();
    sizeGripRect_ = DeflatedByMargins(bounds, painter->GetSizeGripMargins(statusBar_));
    // The left edge is measured back from the right one, so the left grip margin has no effect on
    // this rectangle. Calculate takes that margin off the room for the panels instead.
    sizeGripRect_.left = sizeGripRect_.right - painter->GetSizeGripAreaSize().cx;
}

// A panel item and, between panels, a fixed separator item each. A panel
// whose Fixed is off shares the room left; once one has, every later panel
// keeps its width, otherwise the last panel takes the room left even when
// it is marked Fixed.
void TdxStatusBarViewInfo::FillAutoWidthItems(TcxAutoWidthObject& autoWidth) {
    // Items are appended as panel, separator, panel and so on, and PlacePanels reads them back in
    // that order; the two loops must change together. Panels count here by view info, so a hidden
    // panel brings no separator.
    const int count = PanelViewInfoCount();
    const int separatorWidth = statusBar_->Painter()->GetSeparatorWidth(statusBar_);
    bool autoSizedSeen = false;
    for (int i = 0; i < count; ++i) {
        TdxStatusBarPanel* panel = panelViewInfos_[i]->Panel();
        TcxAutoWidthItem* item = autoWidth.AppendItem();
        item->MinimumWidth = panel->GetAdjustedMinWidth();
        item->DesiredWidth = panel->GetAdjustedWidth();
        if (!panel->Fixed()) {
            item->IsFixed = false;
            autoSizedSeen = true;
        } else {
            // With three panels marked Fixed, off, Fixed, the first and third become fixed and the
            // second shares the room. With all three marked Fixed, autoSizedSeen stays False and 2
            // < 2 fails for the last, so that one stretches.
            item->IsFixed = autoSizedSeen || i < count - 1;
        }
        if (i < count - 1) {
            TcxAutoWidthItem* separator = autoWidth.AppendItem();
            separator->MinimumWidth = separatorWidth;
            separator->DesiredWidth = separatorWidth;
            separator->IsFixed = true;
        }
    }
}

// Left to right from bounds' left; what does not fit runs past the right
// edge and is clipped.
void TdxStatusBarViewInfo::PlacePanels(const TRect& bounds, const TcxAutoWidthObject& autoWidth) {
    // With bounds starting at 2 and computed widths 50, 2 and 80, the first panel spans 2 to 52,
    // the separator 52 to 54 and the second panel 54 to 134. The variable item runs through panels
    // and separators alike, while i counts panels.
    TRect running = bounds;
    int item = 0;
    const int count = PanelViewInfoCount();
    for (int i = 0; i < count; ++i) {
        TRect r = running;
        r.right = r.left + autoWidth.GetItem(item++)->ComputedWidth;
        panelViewInfos_[i]->Calculate(r);
        running.left = r.right;
        TRect separator{};
        if (i < count - 1) {
            separator = running;
            separator.right = separator.left + autoWidth.GetItem(item++)->ComputedWidth;
            running.left = separator.right;
        }
        panelViewInfos_[i]->SetSeparatorRect(separator);
    }
}

void TdxStatusBarViewInfo::Calculate(const TRect& bounds) {
    // Comes first because the item count and the test for the simple panel below both depend on
    // the new view infos.
    RecreatePanelViewInfos();
    // n panels have n - 1 separators between them, so 3 panels need 5 items. No panels, or an
    // active simple panel, gives -1, which the check before the width calculation catches.
    const int itemCount = 2 * PanelViewInfoCount() - 1;
    // Has to precede the choice of the available width, which tests this rectangle and measures up
    // to its left edge.
    CalcSizeGripRect(bounds);
    TdxStatusBarPainterClass painter = statusBar_->Painter();
    int available;
    if (IsRectEmpty(&sizeGripRect_) || PanelsUnderSizeGrip()) {
        const TRect borders = painter->GetBorderWidths(statusBar_);
        available = bounds.right - bounds.left + borders.left + borders.right;
    } else {
        // The panels end before the grip and its left margin: with the grip starting at 284, a
        // margin of 2 and bounds starting at 2, 280 pixels remain.
        available = sizeGripRect_.left - painter->GetSizeGripMargins(statusBar_).left - bounds.left;
    }
    // The simple panel takes the whole available width, so no widths have to be shared out.
    if (simplePanelViewInfo_) {
        TRect r = bounds;
        r.right = r.left + available;
        simplePanelViewInfo_->Calculate(r);
        return;
    }
    if (itemCount <= 0) return;
    TcxAutoWidthObject autoWidth(itemCount);
    FillAutoWidthItems(autoWidth);
    autoWidth.WidthToShare = available;
    autoWidth.Calculate();
    PlacePanels(bounds, autoWidth);
}

// Reads the view infos of the last layout, so Calculate has to run before this when panels or
// fonts change. The tallest panel decides. With no visible panels a temporary simple view info
// supplies the height, so the bar does not shrink to its borders.
int TdxStatusBarViewInfo::GetPanelsHeight() {
    if (simplePanelViewInfo_) return simplePanelViewInfo_->GetHeight();
    if (panelViewInfos_.empty()) return CreateSimplePanelViewInfo()->GetHeight();
    int height = 0;
    for (const auto& viewInfo : panelViewInfos_) height = std::max(height, viewInfo->GetHeight());
    return height;
}

void TdxStatusBarViewInfo::DrawPanels(TcxCanvas* canvas, const TRect& rect) {
    if (simplePanelViewInfo_) {
        simplePanelViewInfo_->Paint(canvas);
    } else if (panelViewInfos_.empty()) {
        statusBar_->Painter()->DrawEmptyPanel(statusBar_, canvas, rect);
    } else {
        for (const auto& viewInfo : panelViewInfos_) viewInfo->Paint(canvas);
    }
}

void TdxStatusBarViewInfo::Paint(TcxCanvas* canvas) {
    TdxStatusBarPainterClass painter = statusBar_->Painter();
    TRect r = statusBar_->GetClientBounds();
    painter->DrawBorder(statusBar_, canvas, r);
    canvas->IntersectClipRect(r);
    DrawPanels(canvas, r);
    // Drawn after the panels so that the grip lies on top where panels run under it. Visibility is
    // asked again here because the form's window state may have changed since the layout that set
    // the rectangle.
    if (statusBar_->IsSizeGripVisible() && !IsRectEmpty(&sizeGripRect_))
        painter->DrawSizeGrip(statusBar_, canvas, sizeGripRect_);
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: life
// ---------------------------------------------------------------------------

TdxCustomStatusBar::TdxCustomStatusBar(TComponent* owner)
    : TcxControl(owner), painter_(TdxStatusBarStandardPainter::Instance()) {
    // The base's constructor reached only its own MayFocus and
    // HasScrollBars: the bar takes no focus and has no scroll bars.
    SetTabStop(false);
    RecreateScrollBars();
    // A virtual call made while constructing stays in this class, so a descendant's override of
    // CreateViewInfo, CreatePanels or GetPainterClass is not reached from this constructor. The
    // view info exists before the panels because measuring and layout both go through it.
    viewInfo_ = CreateViewInfo();
    SetControlStyle((ControlStyle() & ~csSetCaption) | csCaptureMouse | csClickEvents | csOpaque | csDoubleClicks);
    SetDoubleBuffered(true);
    SetColor(clBtnFace);
    SetAlign(alBottom);
    SetParentFont(false);
    // The simple panel exists before the panels, whose changes lay the bar
    // out with it.
    simplePanelStyle_ = std::make_unique<TdxStatusBarSimplePanelStyle>(this);
    panels_ = CreatePanels();
    imagesChangeLink_ = std::make_unique<TChangeLink>();
    imagesChangeLink_->OnChange = [this](TObject*) { UpdatePanels(); };
    themeChangedNotifier_ = std::make_unique<TdxThemeChangedNotificator>();
    themeChangedNotifier_->OnThemeChanged = [this] { ThemeChanged(); };
    // painter_ starts as the standard painter so that it is valid during the steps above; this
    // call checks the themes and picks the one that fits the paint style.
    PaintStyleChanged();
    // Balanced by Office11Release in the destructor.
    Office11AddRef();
    SetHeight(20);
}

TdxCustomStatusBar::~TdxCustomStatusBar() {
    Office11Release();
    simplePanelStyle_.reset();
    // The notifier and the change link go before the panels and the view info, because their
    // callbacks hold this and lay the bar out.
    themeChangedNotifier_.reset();
    imagesChangeLink_.reset();
    // reset clears panels_ before it deletes the object, so a Recalculate reached from the panels'
    // destruction finds null and returns.
    panels_.reset();
    viewInfo_.reset();
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: properties
// ---------------------------------------------------------------------------

void TdxCustomStatusBar::SetBorderWidth(int value) {
    // Negative widths count as 0, so setting -3 on a bar without a border changes nothing.
    value = std::max(value, 0);
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    UpdatePanels();
}

// The change link fires on the switch, which lays the bar out again.
void TdxCustomStatusBar::SetImages(TCustomImageList* value) {
    SetImageListRef(value, images_, imagesChangeLink_.get(), this);
}

void TdxCustomStatusBar::SetPaintStyle(TdxStatusBarPaintStyle value) {
    if (paintStyle_ == value) return;
    paintStyle_ = value;
    PaintStyleChanged();
}

void TdxCustomStatusBar::SetSizeGrip(bool value) {
    if (sizeGrip_ == value) return;
    sizeGrip_ = value;
    UpdatePanels();
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: virtual operations
// ---------------------------------------------------------------------------

void TdxCustomStatusBar::AdjustDefaultTextColor(TColor&, bool) {}

std::unique_ptr<TdxStatusBarViewInfo> TdxCustomStatusBar::CreateViewInfo() {
    return std::make_unique<TdxStatusBarViewInfo>(this);
}

// Layout should be asked for through Recalculate, which adds the guards this call lacks.
void TdxCustomStatusBar::Calculate() { viewInfo_->Calculate(GetPanelsBounds()); }

int TdxCustomStatusBar::GetAutoHeight() {
    const TRect borders = GetBorderWidths();
    return borders.top + borders.bottom + viewInfo_->GetPanelsHeight();
}

// GetPanelClass must return TdxStatusBarPanel or a descendant of it, since the cast is unchecked.
TdxStatusBarPanel* TdxCustomStatusBar::CreatePanel() {
    return static_cast<TdxStatusBarPanel*>(GetPanelClass()->CreateItem(panels_.get()));
}

std::unique_ptr<TdxStatusBarPanels> TdxCustomStatusBar::CreatePanels() {
    return std::make_unique<TdxStatusBarPanels>(this);
}

// True means the handler took the hint, and ExecuteAction then leaves the panels' texts alone.
bool TdxCustomStatusBar::DoHint() {
    if (!OnHint) return false;
    OnHint(this);
    return true;
}

TClass TdxCustomStatusBar::GetDefaultPanelStyleClass() { return TdxStatusBarTextPanelStyle::StaticClass(); }

// A skin goes before everything else, but just under stpsUseLookAndFeel; an explicit paint style
// ignores it.
TdxStatusBarPainterClass TdxCustomStatusBar::GetPainterClass() {
    if (paintStyle_ == stpsUseLookAndFeel && dxStatusBarSkinPainterClass && LookAndFeel()->SkinPainter())
        return dxStatusBarSkinPainterClass;
    switch (GetActualPaintStyle()) {
        case stpsFlat: return TdxStatusBarFlatPainter::Instance();
        case stpsXP:
            // GetActualPaintStyle returns an explicit stpsXP without looking at the themes, so the
            // fallback to the standard painter is needed here.
            if (themesAvailable_) return TdxStatusBarXPPainter::Instance();
            return TdxStatusBarStandardPainter::Instance();
        case stpsOffice11: return TdxStatusBarOffice11Painter::Instance();
        default: return TdxStatusBarStandardPainter::Instance();
    }
}

// Resolves stpsUseLookAndFeel to a concrete style. A native look and feel gives stpsXP when themes
// are usable; otherwise its kind decides, and kinds without a case of their own become
// stpsStandard.
TdxStatusBarPaintStyle TdxCustomStatusBar::GetActualPaintStyle() {
    if (paintStyle_ != stpsUseLookAndFeel) return paintStyle_;
    TcxLookAndFeel* lookAndFeel = LookAndFeel();
    if (lookAndFeel->GetNativeStyle() && themesAvailable_) return stpsXP;
    switch (lookAndFeel->GetKind()) {
        case lfUltraFlat: return stpsFlat;
        case lfOffice11: return stpsOffice11;
        default: return stpsStandard;
    }
}

TRect TdxCustomStatusBar::GetBorderWidths() { return painter_->GetBorderWidths(this); }

TClass TdxCustomStatusBar::GetPanelClass() { return TdxStatusBarPanel::StaticClass(); }

void TdxCustomStatusBar::UpdatePainter() {
    // Must be set before GetPainterClass runs, which reads it both directly and through
    // GetActualPaintStyle.
    themesAvailable_ = AreThemesUsable(ThemedObjectTypeBit(totStatus));
    painter_ = GetPainterClass();
}

void TdxCustomStatusBar::PaintStyleChanged() {
    // The painter comes before the layout, which takes its margins, borders and separator widths
    // from it.
    UpdatePainter();
    UpdatePanels();
    InvalidateWithChildren();
}

// The grip shows when the form can be sized and the bar's bottom-right corner is at the form's. A
// 300 x 20 bar at (0, 180) in a 300 x 200 client area has its corner at (300, 200) and qualifies.
// With a control 10 wide docked to its right the corner is at 290 and it does not. The vertical
// test also accepts a bar that reaches below the client area.
bool TdxCustomStatusBar::IsSizeGripVisible() {
    if (!sizeGrip_) return false;
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
    if (form->WindowState() == wsMaximized || form->WindowState() == wsMinimized) return false;
    const TPoint corner = ControlClientToParent(this, TPoint{Width(), Height()}, form);
    return corner.x == form->ClientWidth() && corner.y >= form->ClientHeight();
}

void TdxCustomStatusBar::ThemeChanged() { PaintStyleChanged(); }

void TdxCustomStatusBar::UpdatePanels() {
    // The layout has to come before AdjustSize, whose height is taken from the view infos built
    // here.
    Recalculate();
    AdjustSize();
    Invalidate();
}

// A null class is accepted; any other is accepted unless TdxStatusBarPanelStyle refuses it.
bool TdxCustomStatusBar::CanAcceptPanelStyle(TClass styleClass) {
    return !styleClass || !TdxStatusBarPanelStyle::IsRefused(styleClass);
}

// Goes by the bounds of the last layout. A point on a separator or on the border gives nil, and so
// does any point while the simple panel is active, because there are no panel view infos then.
// PtInRect leaves out the right and bottom edges, so a shared edge belongs to one panel.
TdxStatusBarPanel* TdxCustomStatusBar::GetPanelAt(int x, int y) {
    const POINT p{x, y};
    for (int i = 0; i < viewInfo_->PanelViewInfoCount(); ++i) {
        TdxStatusBarPanelViewInfo* viewInfo = viewInfo_->PanelViewInfo(i);
        if (PtInRect(&viewInfo->Bounds(), p)) return viewInfo->Panel();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: layout
// ---------------------------------------------------------------------------

TdxStatusBarContainerControl* TdxCustomStatusBar::FindContainerControl(TWinControl* parent,
                                                                      const std::wstring& name) {
    // Looks at direct children, not deeper ones. Case is ignored and the first match wins.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* container = dynamic_cast<TdxStatusBarContainerControl*>(parent->Controls(i)))
            if (SameText(container->Name(), name)) return container;
    return nullptr;
}

void TdxCustomStatusBar::Recalculate() {
    // panels_ is null while the bar is being constructed. A request that arrives during a layout
    // is dropped, not queued.
    if (!panels_ || IsDestroying() || calculating_) return;
    calculating_ = true;
    // Clears the flag on an exception as well; otherwise the bar would not lay itself out again.
    const TScopeGuard done([this] { calculating_ = false; });
    Calculate();
}

TRect TdxCustomStatusBar::GetPanelsBounds() { return DeflatedByMargins(GetClientBounds(), GetBorderWidths()); }

bool TdxCustomStatusBar::CanAutoSize(int&, int& newHeight) {
    // During a layout the view infos may be half built, so their height cannot be used yet.
    if (IsDestroying() || calculating_) return false;
    // The width is left as it came in; automatic sizing affects the height alone.
    newHeight = GetAutoHeight();
    return true;
}

void TdxCustomStatusBar::AdjustSize() {
    if (!AutoSize()) return;
    int width = Width();
    int height = Height();
    if (CanAutoSize(width, height)) SetBounds(Left(), Top(), Width(), height);
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: class library operations
// ---------------------------------------------------------------------------

bool TdxCustomStatusBar::ExecuteAction(TBasicAction* action) {
    auto* hintAction = dynamic_cast<THintAction*>(action);
    // DoHint stands last so that OnHint fires just for a hint action at run time. When OnHint has
    // taken the hint, the action still goes on to the base class at the end.
    if (!IsDesigning() && hintAction && !DoHint()) {
        if (simplePanelStyle_->Active()) {
            if (simplePanelStyle_->AutoHint()) {
                simplePanelStyle_->SetText(hintAction->Hint());
                return true;
            }
        } else {
            // The first text panel with AutoHint takes the hint and ends the search. Hidden panels
            // are searched too, since this walks Panels and not the view infos.
            for (int i = 0; i < panels_->Count(); ++i) {
                TdxStatusBarPanel* panel = panels_->GetItem(i);
                auto* text = dynamic_cast<TdxStatusBarTextPanelStyle*>(panel->PanelStyle());
                if (text && text->AutoHint()) {
                    panel->SetText(hintAction->Hint());
                    return true;
                }
            }
        }
    }
    return TcxControl::ExecuteAction(action);
}

void TdxCustomStatusBar::Loaded() {
    TcxControl::Loaded();
    // The panels finish loading before the layout, so that it sees their final state.
    panels_->Loaded();
    Recalculate();
}

void TdxCustomStatusBar::DefinePublishedProperties(TFiler& filer) {
    TcxControl::DefinePublishedProperties(filer);
    // The image list by name, set once the whole stored form is read.
    filer.DefineProperty(
        L"Images",
        [this](TReader& r) {
            r.ReadComponentReference([this](TComponent* found) {
                // A name that leads to a component of another type is ignored and the current
                // images stay.
                if (auto* images = dynamic_cast<TCustomImageList*>(found)) SetImages(images);
            });
        },
        [this](TWriter& w) { w.WriteComponentReference(images_); }, images_ && !images_->Name().empty());
    filer.DefineProperty(
        L"BorderWidth", [this](TReader& r) { SetBorderWidth(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(borderWidth_); }, borderWidth_ != 0);
    filer.DefineProperty(
        L"PaintStyle",
        [this](TReader& r) { SetPaintStyle(static_cast<TdxStatusBarPaintStyle>(r.ReadEnum(PaintStyleNames))); },
        [this](TWriter& w) { w.WriteEnum(paintStyle_, PaintStyleNames); }, paintStyle_ != stpsStandard);
    filer.DefineObjectProperty(L"Panels", panels_.get());
    filer.DefineObjectProperty(L"SimplePanelStyle", simplePanelStyle_.get());
    filer.DefineProperty(
        L"SizeGrip", [this](TReader& r) { SetSizeGrip(r.ReadBoolean()); },
        [this](TWriter& w) { w.WriteBoolean(sizeGrip_); }, !sizeGrip_);
    filer.DefineObjectProperty(L"LookAndFeel", LookAndFeel());
    // The class library's control properties the bar publishes.
    DefineAutoSize(filer);
    DefineAnchors(filer);
    DefineBiDiMode(filer);
    // clBtnFace here and False for ParentFont below are the values the constructor sets; they have
    // to change together with it.
    DefineColor(filer, clBtnFace);
    DefineConstraints(filer);
    DefineDragCursor(filer);
    DefineDragMode(filer);
    DefineEnabled(filer);
    DefineFont(filer);
    DefineParentBiDiMode(filer);
    DefineParentFont(filer, false);
    DefineParentShowHint(filer);
    DefinePopupMenu(filer);
    DefineShowHint(filer);
    DefineVisible(filer);
}

// Reports just the container controls owned by root; other child controls are passed over.
void TdxCustomStatusBar::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (int i = 0; i < ControlCount(); ++i) {
        auto* container = dynamic_cast<TdxStatusBarContainerControl*>(Controls(i));
        if (container && container->Owner() == root) proc(container);
    }
}

void TdxCustomStatusBar::Notification(TComponent* component, TOperation operation) {
    TcxControl::Notification(component, operation);
    // Drops the reference when the image list goes away, so that images_ does not point to a freed
    // object.
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

void TdxCustomStatusBar::Paint() {
    TcxControl::Paint();
    viewInfo_->Paint(ControlCanvas());
}

void TdxCustomStatusBar::Resize() {
    TcxControl::Resize();
    UpdatePanels();
}

void TdxCustomStatusBar::FontChanged() {
    TcxControl::FontChanged();
    // A font change can arrive before the constructor has created the panels.
    if (!panels_) return;
    for (int i = 0; i < panels_->Count(); ++i)
        if (TdxStatusBarPanelStyle* style = panels_->GetItem(i)->PanelStyle()) style->ParentFontChanged();
}

void TdxCustomStatusBar::LookAndFeelChanged(TcxLookAndFeel* sender, TcxLookAndFeelValues changedValues) {
    TcxControl::LookAndFeelChanged(sender, changedValues);
    // Runs whatever the paint style is, since GetPainterClass works out whether the change
    // matters.
    PaintStyleChanged();
}

void TdxCustomStatusBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Handlers run by the base class may free the bar, so no member may be used afterwards until
    // life confirms that it still exists.
    const TcxObjectLife life(this);
    TcxControl::MouseDown(button, shift, x, y);
    if (!life.Alive() || button != mbLeft || !(shift & ssDouble)) return;
    if (TdxStatusBarPanel* panel = GetPanelAt(x, y)) panel->DblClick();
}

void TdxCustomStatusBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TcxObjectLife life(this);
    TcxControl::MouseUp(button, shift, x, y);
    if (!life.Alive() || button != mbLeft) return;
    // The panel is looked up where the button is released; the place where it was pressed is not
    // compared.
    if (TdxStatusBarPanel* panel = GetPanelAt(x, y)) panel->Click();
}

// ---------------------------------------------------------------------------
// TdxCustomStatusBar: messages
// ---------------------------------------------------------------------------

void TdxCustomStatusBar::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_NCHITTEST: HandleNcHitTest(message); return;
        case WM_NCLBUTTONDOWN: HandleNcLButtonDown(message); return;
        case CM_BIDIMODECHANGED:
            // The messages from here on go to the base class first, so that the bar lays out or
            // repaints with the new state in place.
            TcxControl::Dispatch(message);
            if (HandleAllocated() && panels_)
                for (int i = 0; i < panels_->Count(); ++i) panels_->GetItem(i)->ParentBiDiModeChanged();
            UpdatePanels();
            return;
        case CM_COLORCHANGED:
        case CM_PARENTFONTCHANGED:
        case CM_WININICHANGE:
            TcxControl::Dispatch(message);
            UpdatePanels();
            return;
        case CM_ENABLEDCHANGED:
            TcxControl::Dispatch(message);
            Invalidate();
            return;
        case CM_SYSCOLORCHANGE:
            TcxControl::Dispatch(message);
            // The colours are refreshed before the layout and the repaint it asks for, so that the
            // new ones are drawn.
            Office11RefreshColors();
            UpdatePanels();
            return;
        default: TcxControl::Dispatch(message); return;
    }
}

void TdxCustomStatusBar::HandleNcHitTest(TMessage& message) {
    // The base class's answer stands unless the point lies in the grip area.
    TcxControl::Dispatch(message);
    if (IsDesigning() || !IsSizeGripVisible()) return;
    const TPoint p = ScreenToClient(MousePos(message.LParam));
    const TRect r = GetClientBounds();
    const TSize grip = painter_->GetSizeGripAreaSize();
    // The area reaches 2 pixels further left and up than the painter's grip, which makes it easier
    // to hit. A 300 x 20 client area with a 16 x 16 grip gives (282, 2) to (300, 20).
    const RECT area{r.right - grip.cx - 2, r.bottom - grip.cy - 2, r.right, r.bottom};
    if (PtInRect(&area, POINT{p.x, p.y})) message.Result = HTBOTTOMRIGHT;
}

// The bar is a child window: the system's default handling of a press on a
// sizing border that a child answers sizes that child, not its form. As the
// platform's status bar does with presses on its grip, the press goes to the
// form as a press on the form's own bottom-right sizing border, so that the
// form's sizing loop runs.
void TdxCustomStatusBar::HandleNcLButtonDown(TMessage& message) {
    // HTBOTTOMRIGHT is the answer HandleNcHitTest gives over the grip; a press with any other hit
    // code goes to the base class.
    TCustomForm* form = message.WParam == HTBOTTOMRIGHT ? GetParentForm(this) : nullptr;
    if (!form || IsDesigning() || !IsSizeGripVisible()) {
        TcxControl::Dispatch(message);
        return;
    }
    // The position in LParam is in screen coordinates, so it holds for the form unchanged.
    message.Result = SendMessageW(form->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, message.LParam);
}
