// The test-only bar window of the bar-window tests: it lays its links out
// as a vertical list on a plain white background and can play a toolbar
// (horizontal, vertical or rotated) or a menu.
#pragma once

#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/manager/windows/dxBarControl.h"

#include "platform/controls/forms.h"
#include "platform/graphics/gdiholders.h"

class TTestViewInfo : public TCustomdxBarControlViewInfo {
    AE_CLASS(TTestViewInfo, TCustomdxBarControlViewInfo)
    AE_CONSTRUCTORS(TTestViewInfo, TConstructorArgs<TCustomdxBarControl*>)
public:
    using TCustomdxBarControlViewInfo::TCustomdxBarControlViewInfo;
    // Every shown link that the layout placed.
    void Recalc() override {
        ResetLists();
        TdxBarItemLinks* links = BarControl()->ItemLinks();
        if (!links) return;
        for (int i = 0; i < links->GetVisibleItemCount(); ++i) {
            TdxBarItemLink* link = links->GetVisibleItem(i);
            if (!link->Control() || IsRectEmpty(&link->ItemRect())) continue;
            link->Control()->ViewInfo()->SetBounds(link->ItemRect());
            AppendControlViewInfo(link->Control()->ViewInfo());
        }
    }
};

inline constexpr TColor BackgroundColour = 0xFFFFFF;

class TTestBar : public TCustomdxBarControl {
    AE_CLASS(TTestBar, TCustomdxBarControl)
public:
    explicit TTestBar(TComponent* owner) : TCustomdxBarControl(owner) {}

    bool Rotated = false;
    bool MenuLike = false;
    bool Vertical = false;
    bool ClientStretch = false;  // client-aligned controls take the rest of a row
    bool Fades = false;          // the window fades its controls
    unsigned Options = 0;        // the behaviour options; 0: the base window's
    HWND OwnerWindow = nullptr;  // the owner the window is made with
    TBitmap* DefaultGlyph = nullptr;
    int SeparatorSize = 6;
    int TextSizeOverride = 0;  // 0: the painter's
    int Rebuilds = 0;
    bool RebuildAgainInside = false;

    TBitmap* GetBackgroundBitmap() override { return nullptr; }
    int GetSeparatorSize() override { return SeparatorSize; }
    bool IsMainMenu() override { return false; }
    bool IsStatusBar() override { return false; }
    TClass GetViewInfoClass() override { return TTestViewInfo::StaticClass(); }
    void SetMarkState(int state) override { markDrawState_ = state; }
    void AssignFont() override { SetFont(GetBarManager()->Font()); }
    void RepaintItemControl(TdxBarItemControl* /*control*/) override { Invalidate(); }
    void HideWindow() override { Hide(); }
    int GetBarKind() override { return MenuLike ? dxBarKindMenu : dxBarKindToolbar; }
    bool IsTextRotated() override { return Rotated; }
    bool IsVertical() override { return Vertical || Rotated; }
    bool UsesRestSpace(TdxBarItemControl* /*control*/) override { return ClientStretch; }
    TBitmap* GetDefaultItemGlyph() override { return DefaultGlyph; }
    int GetItemsOrientation() override {
        return MenuLike ? dxBarPaintTypeMenu : TCustomdxBarControl::GetItemsOrientation();
    }
    bool IsMenuLike() override { return MenuLike; }
    bool CanFade() override { return Fades; }
    unsigned GetBehaviorOptions() override { return Options ? Options : TCustomdxBarControl::GetBehaviorOptions(); }
    bool IsPopupLevel() override { return MenuLike; }
    int CalcTextSize() override { return TextSizeOverride ? TextSizeOverride : TCustomdxBarControl::CalcTextSize(); }
    void DrawBackground(HDC dc, const TRect& r, bool /*shift*/, TColor color, HBRUSH brush) override {
        if (brush) {
            FillRect(dc, &r, brush);
        } else {
            TBrushHandle solid(CreateSolidBrush(ColorToRGB(color == clNone ? BackgroundColour : color)));
            FillRect(dc, &r, solid.Get());
        }
    }
    void DoRebuild(bool full) override {
        ++Rebuilds;
        if (RebuildAgainInside) RebuildBar(full);
        TCustomdxBarControl::DoRebuild(full);
    }
    void DoCreateControls() override {
        if (MenuLike) ExpandContainerItems();
        TCustomdxBarControl::DoCreateControls();
    }
    void DoDestroyControls() override {
        TCustomdxBarControl::DoDestroyControls();
        if (MenuLike) CollapseContainerItems();
    }
    // A press on an enabled control activates the window and puts it in
    // pressed mode, as a toolbar's press does.
    bool PressesAsToolbar = false;
    void PressItemControl(TdxBarItemControl* control) override {
        if (PressesAsToolbar && control && control->IsEnabled() && control->CanHotTrack()) {
            if (!IsActivated()) SelectAndActivateControl(control);
            if (IsActivated() && !control->IsWindowed()) SetPressedByMouse(true);
        }
        TCustomdxBarControl::PressItemControl(control);
    }
    void DropHandle() { DestroyHandle(); }
    // The vertical list, then the controls, then the background around them.
    void Layout() {
        UpdateLayout();
        CalcControlsPositions(dxBarPaintTypeMenu, 0);
        CalcViewInfo();
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomdxBarControl::CreateParams(params);
        params.Style = WS_POPUP | WS_CLIPSIBLINGS;
        params.ExStyle = WS_EX_TOOLWINDOW;
        params.WndParent = OwnerWindow;
    }
    void Paint() override {
        Layout();
        PaintItemControls();
        DrawBackground(Canvas()->Handle(), ClientRect(), false, clNone, nullptr);
    }
};
