// What every skin-based view shares: the navigation bar's skin, read from
// the program's resources of type "DXNAVBARSKINS"; the skin info that adds
// the bar's own two elements; the painter helper that loads the skin on the
// first element request and answers the elements the views draw with; and
// the routines that map object states and draw an element. A view asks the
// helper for each element and draws its Office11 fallback when the answer is
// nil (no GDI+, or no stored skin of that name).
#pragma once

#include "ui/foundation/core/dxCoreClasses.h"
#include "ui/foundation/skins/dxSkinInfo.h"
#include "ui/foundation/skins/dxSkinsCore.h"
#include "ui/navbar/model/dxNavBarViewInfo.h"
#include "ui/navbar/views/dxNavBarNavigationPane.h"
#include "ui/navbar/views/dxNavBarPopupControl.h"

#include <string>

class TCanvas;
class TStrings;

// A skin whose LoadFromResource reads the resource of type "DXNAVBARSKINS"
// named by the skin's name (letter case ignored, as resource names are).
class TdxNavBarSkin : public TdxSkin {
    AE_CLASS(TdxNavBarSkin, TdxSkin)
public:
    // With loadNow the resource is read here, where this class's override is
    // reached; its errors (no such resource, a bad stream) are raised.
    TdxNavBarSkin(const std::wstring& name, bool loadNow, HINSTANCE module);

    void LoadFromResource(HINSTANCE module) override;
};

// The skin info with the "NavBar" group's drop mark and separator; missing
// ones are placeholders, as every element the info looks up.
class TdxNavBarSkinInfo : public TdxSkinInfo {
    AE_CLASS(TdxNavBarSkinInfo, TdxSkinInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinInfo, TConstructorArgs<TdxSkin*>)
public:
    // Takes skin (owned) and resolves with this class's lookups too.
    explicit TdxNavBarSkinInfo(TdxSkin* skin);

    void ResolveAll() override;
    virtual void ResolveNavBarElements();

    TdxSkinElement* DragDropItemTarget = nullptr;
    TdxSkinElement* Separator = nullptr;
};

// What a painter hands out for its colour scheme: the scheme's name, a new
// one, and the names there are.
class IdxNavBarSkinNameProvider : public IInterface {
public:
    static constexpr TGUID IID{"{C49F9017-0A09-4C8E-BF28-BA5BE0614580}"};
    virtual void GetSkinName(std::wstring& name) = 0;
    virtual void SetSkinName(const std::wstring& name) = 0;
    virtual void GetSkinNames(TStrings* list) = 0;

protected:
    ~IdxNavBarSkinNameProvider() = default;
};

// Loads the named skin on the first element request and answers its
// elements; every getter answers nil while no skin is loaded. A skin that
// cannot be loaded is not tried again until the name changes, so a view
// does not retry at every paint. Handed out as an interface it is never
// freed by reference counting.
class TdxNavBarSkinBasedPainterHelper : public TcxIUnknownObject, public IdxNavBarSkinNameProvider {
    AE_CLASS(TdxNavBarSkinBasedPainterHelper, TcxIUnknownObject)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedPainterHelper, TConstructorArgs<std::wstring>)
public:
    explicit TdxNavBarSkinBasedPainterHelper(const std::wstring& skinName);
    ~TdxNavBarSkinBasedPainterHelper() override;

    bool QueryInterface(const TGUID& iid, void*& obj) override { return TcxIUnknownObject::QueryInterface(iid, obj); }
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
    bool GetInterface(const TGUID& iid, void*& obj) override;

    // Called with the helper after the skin name changed.
    TNotifyEvent OnChanged;
    const std::wstring& SkinName() const { return skinName_; }
    // The loaded skin's info, or nil.
    TdxNavBarSkinInfo* SkinInfo() const { return skinInfo_; }

    virtual void Changed();
    // The name of the stored skin to load: here the skin name itself.
    virtual void GetFullSkinName(std::wstring& name);
    virtual TClass GetSkinInfoClass();
    void GetSkinName(std::wstring& name) override;
    // Loads the skin when none is loaded (only with GDI+, and not again
    // after a failed load of the same name); whether a skin info exists.
    virtual bool GetSkinInfo(TdxNavBarSkinInfo*& skinInfo);
    virtual bool IsSkinAvailable();
    // Adds the names this helper offers to list: none here.
    void GetSkinNames(TStrings* list) override;
    // A different name (compared exactly) frees the skin info, is stored and
    // reported through Changed.
    void SetSkinName(const std::wstring& name) override;

    // The elements (nil without a skin).
    virtual TdxSkinElement* NavBarBackground();
    virtual TdxSkinElement* NavBarDragDropItemTarget();
    virtual TdxSkinElement* NavBarGroupHeader();
    virtual TdxSkinElement* NavBarGroupClient();
    virtual TdxSkinElement* NavBarGroupSign(bool expanded);
    virtual TdxSkinElement* NavBarItem();
    // The scroll-bar element of orientation kind (0 vertical, 1 horizontal)
    // and part (1, 2 the arrows, 3 the thumb, 4, 5 the track); its image
    // index in imageIndex when given.
    virtual TdxSkinElement* ScrollBarElement(int kind, int part, int* imageIndex = nullptr);
    virtual TdxSkinElement* NavBarSeparator();
    virtual TdxSkinIntegerProperty* NavPaneCaptionFontSize();
    virtual TdxSkinIntegerProperty* NavPaneCaptionHeight();
    virtual bool NavPaneOverlapGroupButtons();
    virtual TdxSkinElement* NavPaneGroupButton(bool selected);
    virtual TdxSkinElement* NavPaneGroupClient();
    virtual TdxSkinElement* NavPaneCaption();
    virtual TdxSkinElement* NavPaneExpandCollapseButton(bool collapseButton);
    virtual TdxSkinElement* NavPaneItem(bool selected);
    virtual TdxSkinElement* NavPaneCollapsedGroupClient();
    virtual TdxSkinElement* NavPaneOverflowPanel();
    virtual TdxSkinElement* NavPaneOverflowPanelExpandItem();
    virtual TdxSkinElement* NavPaneOverflowPanelItem();
    virtual TdxSkinElement* NavPanePopupBackground();
    virtual TdxSkinElement* PopupMenu();
    virtual TdxSkinElement* PopupMenuLinkSelected();
    virtual TdxSkinElement* PopupMenuSeparator();
    virtual TdxSkinElement* PopupMenuSideStrip();
    // "ScrollUpButton" for 0, "ScrollDownButton" for 1.
    virtual TdxSkinElement* NavPaneScrollButton(int index);
    virtual TdxSkinElement* NavPaneSplitter();
    virtual TdxSkinElement* NavPanePopupSizeGrip();

    // How many times a skin was created (for tests of when loading happens).
    static int LoadAttempts();

private:
    // The info's field through get, or nil without a skin.
    template <class Get>
    auto Lookup(Get get) -> decltype(get(std::declval<TdxNavBarSkinInfo&>()));

    std::wstring skinName_;
    TdxNavBarSkinInfo* skinInfo_ = nullptr;
    // The full name whose load failed; not tried again until SetSkinName.
    std::wstring failedName_;
    bool failed_ = false;
};

// The painter helper that a painter drawn from a skin owns for its whole
// life, held the same way by the navigation pane's painter and the explorer
// bar's: made before the painter's view info (which asks it for the skin's
// sizes and colours), its changes passed to the painter, its OnChanged
// cleared before it is freed.
class TdxNavBarSkinPainterHelperHolder {
public:
    TdxNavBarSkinPainterHelperHolder() = default;
    TdxNavBarSkinPainterHelperHolder(const TdxNavBarSkinPainterHelperHolder&) = delete;
    TdxNavBarSkinPainterHelperHolder& operator=(const TdxNavBarSkinPainterHelperHolder&) = delete;
    ~TdxNavBarSkinPainterHelperHolder();

    // A new helper of helperClass (a TdxNavBarSkinBasedPainterHelper) for
    // the skin name.
    static TdxNavBarSkinBasedPainterHelper* Make(TClass helperClass, const std::wstring& skinName);
    // Takes helper and passes its changes to onChanged.
    void Hold(TdxNavBarSkinBasedPainterHelper* helper, TNotifyEvent onChanged);
    TdxNavBarSkinBasedPainterHelper* Get() const { return helper_; }

    // The helper's skin name; empty without a helper.
    void GetSkinName(std::wstring& name) const;
    bool IsSkinAvailable() const;
    // Nothing without a helper.
    void SetSkinName(const std::wstring& name);
    // The helper as the skin-name provider; false without a helper.
    bool GetProvider(IdxNavBarSkinNameProvider*& provider) const;

private:
    TdxNavBarSkinBasedPainterHelper* helper_ = nullptr;
};

// The element state of a group's, link's or button's states: pressed, else
// hot, else disabled, else (selected) pressed, else normal.
TdxSkinElementState GetSkinElementState(TdxNavBarObjectStates state);
// The element's ContentOffset, or its border widths when that is all
// zeros; the zero rectangle without an element.
void GetSkinElementContentMargins(TdxSkinElement* element, TRect& r);
// Draws element over r, clipped to r (the clip region is restored also when
// drawing fails); with outsideContent the element is drawn over r grown by
// its content margins, so that its content covers r and its borders fall
// outside and are clipped away. False, drawing nothing, without an element.
bool DrawSkinElement(TdxSkinElement* element, TCanvas* canvas, const TRect& r, int imageIndex = 0,
                     TdxSkinElementState state = esNormal, bool outsideContent = false);
// The drop-mark element one image frame high on prev's bottom edge, else on
// next's top edge, across the link's width. False, drawing nothing, without
// the element or either link.
bool DrawSkinDropTargetLinkMark(TdxSkinElement* element, TCanvas* canvas, TdxNavBarLinkViewInfo* prev,
                                TdxNavBarLinkViewInfo* next);

// ---------------------------------------------------------------------------
// The skin-based navigation pane
// ---------------------------------------------------------------------------

class TdxNavBarSkinBasedNavPanePainter;

// The pane's layout and colours from the skin; each value falls back to the
// navigation pane's own when its element or property is missing.
class TdxNavBarSkinBasedNavPaneViewInfo : public TdxNavBarNavigationPaneViewInfo {
    AE_CLASS(TdxNavBarSkinBasedNavPaneViewInfo, TdxNavBarNavigationPaneViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedNavPaneViewInfo, TConstructorArgs<TdxNavBarPainter*>)
public:
    using TdxNavBarNavigationPaneViewInfo::TdxNavBarNavigationPaneViewInfo;

    // Inherited, widened on the left and right by the border width (with
    // or without a skin).
    void GetGroupBorderOffsets(TRect& r) override;
    // (0, 0) while the skin is available.
    void GetGroupEdges(TPoint& p) override;
    // The left border colour of the bar's background element.
    TColor BorderColor() override;
    // The caption element's text colour.
    TColor HeaderFontColor() override;
    // Inherited, then the font size of the caption element's "FontSize".
    void AssignDefaultNavigationPaneHeaderStyle() override;
    // 8 while the skin is available.
    int GetHeaderTextIndent() override;
    TClass GetOverflowPanelViewInfoClass() override;
    // 0 without a header; else at least the caption element's "Height".
    int GetHeaderHeight() override;
    // 8 while the skin is available and there is a splitter.
    int GetSplitterHeight() override;
    // The collapsed group client element's text colour.
    TColor GetCollapseBarFontColor() override;

    // The painter's helper, or nil when the painter is not skin-based.
    virtual TdxNavBarSkinBasedPainterHelper* GetPainterHelper();
};

class TdxNavBarSkinBasedNavPaneGroupViewInfo : public TdxNavBarNavigationPaneGroupViewInfo {
    AE_CLASS(TdxNavBarSkinBasedNavPaneGroupViewInfo, TdxNavBarNavigationPaneGroupViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedNavPaneGroupViewInfo,
                    TConstructorArgs<TdxNavBarViewInfo*, TdxNavBarGroup*, bool, bool>)
public:
    using TdxNavBarNavigationPaneGroupViewInfo::TdxNavBarNavigationPaneGroupViewInfo;

    // The text colour of the group button element (selected while the
    // group is highlighted); the unselected button's when the selected
    // one's text colour is clDefault.
    TColor CaptionFontColor() override;
};

class TdxNavBarSkinBasedNavPaneLinkViewInfo : public TdxNavBarLinkViewInfo {
    AE_CLASS(TdxNavBarSkinBasedNavPaneLinkViewInfo, TdxNavBarLinkViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedNavPaneLinkViewInfo,
                    TConstructorArgs<TdxNavBarGroupViewInfo*, TdxNavBarItemLink*, bool, bool>)
public:
    using TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo;

    // The item element's text colour (selected while pressed or selected),
    // for an enabled item only.
    TColor FontColor() override;
    // The link's Rect narrowed by 2 on the left and the right.
    TRect GetSelectionRect() override;
};

class TdxNavBarSkinBasedOverflowPanelViewInfo : public TdxNavBarOverflowPanelViewInfo {
    AE_CLASS(TdxNavBarSkinBasedOverflowPanelViewInfo, TdxNavBarOverflowPanelViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedOverflowPanelViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    using TdxNavBarOverflowPanelViewInfo::TdxNavBarOverflowPanelViewInfo;

    // The panel element's content offset.
    void GetPadding(TRect& r) override;
    // 0 without a sign; else one frame of the expand item element's image.
    int GetSignWidth() override;
};

class TdxNavBarSkinBasedPopupControlViewInfo : public TdxNavBarPopupControlViewInfo {
    AE_CLASS(TdxNavBarSkinBasedPopupControlViewInfo, TdxNavBarPopupControlViewInfo)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedPopupControlViewInfo, TConstructorArgs<TdxNavBarNavigationPaneViewInfo*>)
public:
    using TdxNavBarPopupControlViewInfo::TdxNavBarPopupControlViewInfo;

    // The popup background element's content offset.
    void GetBorderWidths(TRect& r) override;
};

// The navigation pane drawn from a skin. It owns a painter helper for its
// whole life and hands out the helper's skin-name interface; a new skin
// name rebuilds the bar's layout.
class TdxNavBarSkinBasedNavPanePainter : public TdxNavBarNavigationPanePainter {
    AE_CLASS(TdxNavBarSkinBasedNavPanePainter, TdxNavBarNavigationPanePainter)
    AE_CONSTRUCTORS(TdxNavBarSkinBasedNavPanePainter, TConstructorArgs<TdxCustomNavBar*>)
public:
    using TdxNavBarNavigationPanePainter::TdxNavBarNavigationPanePainter;
    // Makes the helper (the derived classes' factories are reached here,
    // not in the constructor), then the inherited view info and controller.
    void AfterConstruction() override;
    // The skin-name provider comes from the helper.
    bool GetInterface(const TGUID& iid, void*& obj) override;

    TdxNavBarSkinBasedPainterHelper* PainterHelper() const { return painterHelper_.Get(); }

    TClass GetViewInfoClass() override;
    TClass GetGroupViewInfoClass() override;
    TClass GetLinkViewInfoClass() override;
    TClass GetPopupControlViewInfoClass() override;

    // Virtual operations, in order ---------------------------------------------
    virtual TdxNavBarSkinBasedPainterHelper* CreatePainterHelper();
    virtual TClass GetPainterHelperClass();
    // A header style whose font was not set takes the new skin's font
    // size; the bar's layout is rebuilt once.
    virtual void SkinChanged(TObject* sender);
    virtual bool GetSkinNameProvider(IdxNavBarSkinNameProvider*& provider);
    // Empty here.
    virtual void GetDefaultSkinName(std::wstring& name);
    virtual void GetColorSchemeName(std::wstring& name);
    virtual bool IsSkinAvailable();
    virtual void SetColorSchemeName(const std::wstring& name);
    // The pane is not collapsed.
    virtual bool IsExpanded();

    // The drawing from the skin; each draws the navigation pane's own when
    // its element is missing.
    // The group button element over the caption grown upward by 1 pixel.
    void DrawGroupCaptionButton(TdxNavBarGroupViewInfo* groupViewInfo) override;
    void DrawLinkSelection(TdxNavBarLinkViewInfo* linkViewInfo) override;
    void DrawSeparator(TdxNavBarLinkViewInfo* linkViewInfo) override;
    // The button is then taken out of the clip region, as the inherited
    // drawing does.
    void DrawBottomScrollButton() override;
    void DrawTopScrollButton() override;
    // The drop element one image frame high on prev's bottom edge, else on
    // next's top edge.
    void DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* groupViewInfo, TdxNavBarLinkViewInfo* prev,
                                TdxNavBarLinkViewInfo* next) override;
    // Image 1 while expanded, 0 while collapsed.
    void DoDrawSplitter() override;
    void DrawItemPanelElementBackground(const TRect& r, int state) override;
    void DrawHeaderBackground() override;
    void DrawHeaderSign() override;
    void DrawOverflowPanelBackground() override;
    void DrawOverflowPanelSign() override;
    // Each icon on the overflow item element (image 1 for the active
    // group's, checked drawn as normal and hot-checked as hot), then its
    // image.
    void DrawOverflowPanelItems() override;
    // The popup background element over the popup's bounds, its inner area
    // left alone.
    void DrawPopupControl(TCanvas* canvas, TdxNavBarPopupControlViewInfo* viewInfo) override;
    // With all four menu elements of the skin: the entry drawn off-screen on
    // the menu face and its side strip, a separator as a line, else the
    // selected and checked backgrounds, the image and the caption; then
    // copied to r.
    void DrawCustomizeMenuItem(TCanvas* canvas, const TRect& r, TCustomImageList* imageList, int imageIndex,
                               const std::wstring& caption, unsigned state) override;

private:
    // A scroll button's element over its rectangle, which then leaves the
    // clip region; False without the element.
    bool DrawSkinScrollButton(bool top);

    TdxNavBarSkinPainterHelperHolder painterHelper_;
};

// The element state of a draw state of the pane's parts (0 to 5): normal,
// hot, pressed, checked, hot-checked, dropped down.
TdxSkinElementState NavPanePartElementState(int partState);

// The helper of a skin-based pane's painter, or nil for any other painter.
TdxNavBarSkinBasedPainterHelper* NavPanePainterHelper(TdxNavBarPainter* painter);
