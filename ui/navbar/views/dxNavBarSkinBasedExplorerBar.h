// The skin-based explorer bar: the Office11 explorer bar (view 16) drawn with
// the elements of a skin. Its painter owns a painter helper
// (dxNavBarSkinBasedViews.h) for its whole life; the group clients, captions,
// signs, separators, drop marks and group-control splitters are the skin's,
// and every one of them falls back to view 16's drawing when its element is
// missing (no GDI+, no stored skin of the name). The view keeps view 16's
// controller. It is not registered itself: the Office12 and Vista explorer
// bars derive from it and choose the skin. Window thread only.
#pragma once

#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarOfficeViews.h"
#include "ui/navbar/views/dxNavBarSkinBasedViews.h"

#include <string>

class TdxNavBarSkinBasedExplorerBarPainter;

// The helper of a skin-based explorer bar's painter, or nil for any other
// painter.
TdxNavBarSkinBasedPainterHelper* ExplorerBarPainterHelper(TdxNavBarPainter* painter);

class TdxNavBarSkinBasedExplorerBarViewInfo : public TdxNavBarOffice11ExplorerBarViewInfo {
    AE_CLASS(TdxNavBarSkinBasedExplorerBarViewInfo, TdxNavBarOffice11ExplorerBarViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedExplorerBarViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarOffice11ExplorerBarViewInfo::TdxNavBarOffice11ExplorerBarViewInfo;

    // The content margins of the group client element (zero without it),
    // so that the links stand inside the element's frame.
    void GetGroupBorderOffsets(TRect& r) override;
};

class TdxNavBarSkinBasedExplorerBarGroupViewInfo : public TdxNavBarExplorerBarGroupViewInfo {
    AE_CLASS(TdxNavBarSkinBasedExplorerBarGroupViewInfo, TdxNavBarExplorerBarGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedExplorerBarGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarExplorerBarGroupViewInfo::TdxNavBarExplorerBarGroupViewInfo;

    // The explorer bar's bounds; then, with a group header element, a
    // visible caption and an image, the image moves right by the element's
    // left content offset and the text starts as much further right.
    void CalculateBounds(int& x, int& y) override;
    // The group header element's text colour (inherited without it).
    TColor CaptionFontColor() override;
};

class TdxNavBarSkinBasedExplorerBarLinkViewInfo : public TdxNavBarOffice3LinkViewInfo {
    AE_CLASS(TdxNavBarSkinBasedExplorerBarLinkViewInfo, TdxNavBarOffice3LinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedExplorerBarLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarOffice3LinkViewInfo::TdxNavBarOffice3LinkViewInfo;

    // The item element's text colour for an enabled item; otherwise (or
    // without the element) inherited.
    TColor FontColor() override;
};

class TdxNavBarSkinBasedExplorerBarPainter : public TdxNavBarOffice11ExplorerBarPainter {
    AE_CLASS(TdxNavBarSkinBasedExplorerBarPainter, TdxNavBarOffice11ExplorerBarPainter)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedExplorerBarPainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarOffice11ExplorerBarPainter::TdxNavBarOffice11ExplorerBarPainter;
    // Makes the helper (the derived classes' factories are reached here,
    // not in the constructor), then the inherited view info and controller.
    void AfterConstruction() override;
    // The skin-name provider comes from the helper.
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxNavBarSkinBasedPainterHelper* PainterHelper() const { return painterHelper_.Get(); }

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;

    // Virtual operations, in order ---------------------------------------------
    virtual TdxNavBarSkinBasedPainterHelper* CreatePainterHelper();
    virtual TClass GetPainterHelperClass();
    // The bar's layout is rebuilt.
    virtual void SkinChanged(TObject* sender);
    virtual void GetColorSchemeName(std::wstring& name);
    virtual bool GetSkinNameProvider(IdxNavBarSkinNameProvider*& provider);
    // Empty here.
    virtual void GetDefaultSkinName(std::wstring& name);
    virtual bool IsSkinAvailable();
    virtual void SetColorSchemeName(const std::wstring& name);
    // Whether the group's caption element is drawn grown by its content
    // margins (its borders outside the caption). False here.
    virtual bool IsCaptionOutsideContent(TdxNavBarGroupViewInfo* groupViewInfo);

    // The drawing from the skin; each draws view 16's own when its element
    // is missing.
    // The group client element over the items.
    void DrawGroupBorder(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // The group header element over the caption in the group's state.
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo) override;
    // With the sign element, only while the group shows its expand button.
    void DrawGroupCaptionSign(TdxNavBarGroupViewInfo* groupViewInfo) override;
    void DrawSeparator(TdxNavBarLinkViewInfo* linkViewInfo) override;
    void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarLinkViewInfo* prev,
                                TdxNavBarLinkViewInfo* next) override;
    // The pane's splitter element, its content over the splitter.
    void DrawGroupControlSplitter(TdxNavBarGroupViewInfo* groupViewInfo) override;

private:
    TdxNavBarSkinPainterHelperHolder painterHelper_;
};
