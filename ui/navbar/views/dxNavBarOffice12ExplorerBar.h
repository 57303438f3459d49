// View 18, the Office12 explorer bar: the skin-based explorer bar in the skin
// of an Office12 colour scheme ("Office12_" + the scheme), with no link
// selection, the first group's caption element drawn with its borders
// outside the caption, and a scroll bar drawn from the skin's scroll-bar
// elements. The Office12 unit (dxNavBarOffice12Views.h) registers it.
// Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarSkinBasedExplorerBar.h"

#include "ui/foundation/controls/cxControlScrollBars.h"
#include "ui/foundation/controls/cxScrollBar.h"

#include <string>

class TdxNavBarOffice12ExplorerBarPainter;

// The scroll bar of view 18: painted by TdxNavBarcxOffice12ScrollBarPainter
// through the painter that made it.
class TdxNavBarcxOffice12ScrollBarHelper : public TcxControlScrollBarHelper {
    AE_CLASS(TdxNavBarcxOffice12ScrollBarHelper, TcxControlScrollBarHelper)
public:
    // The parts are made again here, so that this class's painter is used.
    TdxNavBarcxOffice12ScrollBarHelper(IcxScrollBarOwner* owner, TdxNavBarOffice12ExplorerBarPainter* painter);

    TClass GetPainterClass() override;

    // The painter that draws the parts (not owned); nil once that painter
    // is gone, and the bar is then drawn by the look-and-feel.
    TdxNavBarOffice12ExplorerBarPainter* NavBarPainter = nullptr;
};

// Draws the parts through the helper's nav-bar painter while there is one
// and it has the part's element, otherwise as the look-and-feel draws them;
// the smallest thumb likewise. Hot-tracks and fades.
class TdxNavBarcxOffice12ScrollBarPainter : public TcxScrollBarPainter {
    AE_CLASS(TdxNavBarcxOffice12ScrollBarPainter, TcxScrollBarPainter)
    AE_CONSTRUCTORS(TdxNavBarcxOffice12ScrollBarPainter, TConstructorArgs<TcxScrollBarHelper*>)
public:
    using TcxScrollBarPainter::TcxScrollBarPainter;

    void DrawPart(TcxCanvas* canvas, const TRect& rect, TcxScrollBarPartKind part,
                  TcxScrollBarPartState state) override;
    bool SupportsFading() override;  // true
    int GetMinThumbSize() override;
    bool IsHotTrack() override;  // true

private:
    TdxNavBarOffice12ExplorerBarPainter* NavBarPainter() const;
};

class TdxNavBarOffice12ExplorerBarPainter : public TdxNavBarSkinBasedExplorerBarPainter {
    AE_CLASS(TdxNavBarOffice12ExplorerBarPainter, TdxNavBarSkinBasedExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarOffice12ExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarSkinBasedExplorerBarPainter::TdxNavBarSkinBasedExplorerBarPainter;
    // The bar's scroll bar no longer draws through this painter.
    ~TdxNavBarOffice12ExplorerBarPainter() override;
    // A scroll bar kept from another painter of this view draws through
    // this one from now on.
    void AfterConstruction() override;
    // From a painter of this class its scheme; else the framework's.
    void Assign(TPersistent* source) override;

    std::wstring ColorSchemeName() {
        std::wstring name;
        GetColorSchemeName(name);
        return name;
    }
    // "ColorSchemeName", stored with the bar's ViewStyle.
    void DefinePublishedProperties(TFiler& filer) override;

    TClass GetPainterHelperClass() override;
    // Office12DefaultColorScheme.
    void GetDefaultSkinName(std::wstring& name) override;
    // True for the first group of the layout only.
    bool IsCaptionOutsideContent(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // Nothing: a selected link only changes its colours.
    void DrawLinkSelection(TdxNavBarLinkViewInfo* linkViewInfo) override;

    TClass GetScrollBarHelperClass() override;
    // A TdxNavBarcxOffice12ScrollBarHelper with the scroll bar as its owner
    // (none without a scroll bar) and this painter.
    TcxControlScrollBarHelper* CreateScrollBarHelper(TdxNavBarScrollBar* scrollBar) override;

    // The skin's vertical scroll-bar element of part with its image index,
    // in the element state of the part state (0 and 1 normal, 2 hot, 3
    // pressed, 4 disabled). False, drawing nothing, without the element.
    virtual bool DrawScrollBarPart(TcxCanvas* canvas, const TRect& r, TcxScrollBarPartKind part,
                                   TcxScrollBarPartState state);
    // The height of one frame of the vertical thumb element; 0 without it.
    virtual int GetScrollBarMinThumbSize();

private:
    // The bar's scroll-bar helper when it is one of this view's.
    TdxNavBarcxOffice12ScrollBarHelper* Office12ScrollBar();
};
