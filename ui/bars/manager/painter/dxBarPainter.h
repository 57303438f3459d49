// The bar painter: the one object through which every bar window, menu
// window, dock site and item control of the bar manager measures and draws
// itself. The windows never choose a colour, a frame width or a glyph
// position themselves; they ask their painter. A painter holds no state: it
// is a table of virtual operations in a fixed order, and each manager style
// has a painter class that overrides the operations it draws differently
// (the Flat painter and the Office11 painter over it, the Standard painter,
// the XP painter). This class gives the base rules, which stay live
// wherever a style painter keeps them.
//
// The manager owns one painter of its style's class (TdxBarManager::
// DefaultPainter) and makes a new one on every style change; until a style's
// painter class is registered, the manager makes this base class in its
// place. Painters are registered by class name at the start of the bar units.
//
// The order of the operations below is their table order; descendants
// override them by that order. The bodies here are the base rules of the
// bar windows, their non-client frames, captions, marks and size grips, the
// dock sites and the menu windows, and the measuring and drawing of items.
// Operations that read a bar window, a menu window, a dock site or an item
// control's window are defined in dxBarPainterWindowOps.cpp and
// dxBarPainterEditOps.cpp beside this file; the others in dxBarPainter.cpp.
//
// Arguments: Brush 0 means "no brush" wherever a colour comes with it; a
// painter never frees a brush it did not make. Paint types: 0 horizontal
// toolbar, 1 menu, 2 vertical toolbar. Scroll-arrow directions: 0 up, 1
// down. Drop-down and menu arrows: direction 1 points down, any other value
// right. Every GDI object a drawing step makes is freed on every path.
// Window thread only.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/foundation/core/dxCoreClasses.h"

#include <windows.h>

#include <string>

class TcxCanvas;
class TcxCustomLookAndFeelPainter;
class TcxLookAndFeel;
class TdxScreenTip;
class TCustomdxBarControl;          // the base window of toolbars and menus
class TdxBarControl;                // a toolbar's window, docked or floating
class TdxBarSubMenuControl;         // a menu window
class TdxDockControl;               // a dock site
class TdxBar;                       // a toolbar
class TdxBarItem;                   // an item
class TdxBarItemLink;               // an item's place on a bar
class TdxBarItemControl;            // an item's control on a bar window
class TdxBarItemControlDrawParams;  // what an item control is drawn with
class TdxBarCustomHintViewInfo;     // the layout of a bar hint or screen tip
enum TdxBarGlyphLayout : std::uint8_t;  // where an item's glyph lies to its caption

// The fading interface of a painter: a painter that answers it fades its
// bars' marks and MDI buttons and its item controls between their normal
// and hot looks (SupportsFading).
class IdxBarFadingPainter : public IInterface {
public:
    static constexpr TGUID IID{"{B97FA518-6C2E-4219-9430-19546EF91A1F}"};
    // Both fade images are made opaque after they are drawn.
    virtual bool UsesOpaqueFadeImages() = 0;
    // The toolbar's mark in r, state 0 normal or 1 hot.
    virtual void DrawMarkState(TdxBarControl* barControl, HDC dc, int state, const TRect& r) = 0;
    // The button look of the control its draw parameters describe, without
    // glyph or caption, into their canvas.
    virtual void DrawButtonState(TdxBarItemControlDrawParams* drawParams) = 0;

protected:
    ~IdxBarFadingPainter() = default;
};

// A painter with a native background (UsesThemedBackground: the XP painter,
// in ui/bars/painters above this wing) answers this interface with its
// class-level routines, which the base painter's rules call for the bar
// window's background, the size grip and the grip's size.
class IdxBarThemedBackgroundPainter : public IInterface {
public:
    static constexpr TGUID IID{"{3C9A5E1D-7B24-4F08-9D63-A1E5F2C84B70}"};
    virtual void DrawThemedBarBackground(TCustomdxBarControl* control, HDC dc, const TRect& r) = 0;
    virtual TSize GetThemedSizeGripSize() = 0;
    virtual void DrawThemedSizeGrip(HDC dc, const TRect& r) = 0;

protected:
    ~IdxBarThemedBackgroundPainter() = default;
};

// A painter that draws button controls from states of its own answers this
// interface; states 2, 3 and 7 are the looks of a selected button.
class IdxBarButtonStatePainter : public IInterface {
public:
    static constexpr TGUID IID{"{5D0C7E2A-94B1-4F3E-8A27-3C61E0B9D4F5}"};
    virtual int GetButtonState(TdxBarItemControl* control) = 0;

protected:
    ~IdxBarButtonStatePainter() = default;
};

class TdxBarPainter : public TcxIUnknownObject {
    AE_CLASS(TdxBarPainter, TcxIUnknownObject)
public:
    virtual void BarFillClientArea(TdxBarControl* barControl);  // 1
    virtual void BarDrawNonClientArea(TdxBarControl* barControl, HDC dc);  // 2
    virtual void GetFloatingCaptionRect(TdxBarControl* barControl, const TRect& r, TRect& result);  // 3
    virtual bool BarPaintsNonClientArea();  // 4
    virtual bool BarRequiresDoubleBuffering();  // 5
    virtual bool AllowsLargeIcons();  // 6
    virtual void DrawButtonGlyphFrame(TdxBarItemControl* control, HDC dc, const TRect& r1, const TRect& r2, const TRect& r, TdxBarItemControlDrawParams* drawParams);  // 7
    virtual void PaintCheckMark(TdxBarItemControl* control, HDC dc, int x, int y, int scale);  // 8
    virtual void DrawCheckMarkInGlyphArea(TdxBarItemControl* control, HDC dc, const TRect& r, int paintType, bool down);  // 9
    virtual void DrawDropDownArrow(HDC dc, const TRect& r, int direction, bool enabled, bool selected, bool flat, TColor color);  // 10
    virtual void DrawMenuArrow(HDC dc, const TRect& r, int direction, int size, bool selected, bool enabled, bool flat, TColor color);  // 11
    virtual void DrawSelectionFrame(HDC dc, const TRect& r);  // 12
    virtual TColor GetEnabledTextColor(TdxBarItemControl* control, bool selected, bool flat);  // 13
    virtual void GetTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat, TColor& color1, TColor& color2);  // 14
    virtual void GetInactiveTextColors(TdxBarItemControl* control, bool selected, bool flat, TColor& color1, TColor& color2);  // 15
    virtual TColor GetItemTextColor(TdxBarItemControl* control, bool selected, bool flat);  // 16
    virtual TColor GetArrowColor(TdxBarItemControlDrawParams* drawParams);  // 17
    virtual bool UsesFadedDisabledImages(TCustomdxBarControl* barControl);  // 18
    virtual bool IsStandardLook();  // 19
    virtual bool SubMenuDrawsNonRecentPlain();  // 20
    virtual bool SupportsFading();  // 21
    virtual bool DrawsOpenSubItemHot(TdxBarItemControl* control);  // 22
    virtual bool UsesFlatCaptionColors(TdxBarItemControlDrawParams* drawParams);  // 23
    // pos0 (the cursor) moved by the bar window's hint-position step for a
    // hint hintHeight high shown for the element at itemR (client).
    virtual void CalcHintPosition(TCustomdxBarControl* barControl, const TRect& itemR, TPoint pos0, int hintHeight, TPoint& pos);  // 24
    // A plain hint at the cursor for the manager, or with screenTip that
    // tip's layout; the caller owns it.
    virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(TdxBarManager* manager, const std::wstring& hint, TdxScreenTip* screenTip, const std::wstring& shortCut);  // 25
    virtual bool IsHintAllowed();  // 26
    virtual int MarkChevronShift(TdxBarControl* barControl, const TRect& r);  // 27
    virtual TColor GetFloatingCaptionColor(TdxBarControl* barControl, bool active);  // 28
    virtual TColor GetFloatingCaptionTextColor(TdxBarControl* barControl);  // 29
    virtual TColor GetCaptionGlyphColor(TdxBarControl* barControl, int state);  // 30
    virtual void DrawSizeGripGlyph(TCustomdxBarControl* control, HDC dc, const TRect& r, HBRUSH brush);  // 31
    virtual void DrawCaptionDropDownGlyph(TdxBarControl* barControl, HDC dc, const TRect& r);  // 32
    virtual void DrawMarkChevrons(TdxBarControl* barControl, HDC dc, const TRect& r, int position);  // 33
    virtual void DrawMarkBackground(TdxBarControl* barControl, HDC dc, const TRect& r, int state, HBRUSH brush);  // 34
    virtual void DrawMark(TdxBarControl* barControl, HDC dc, const TRect& r);  // 35
    virtual void AdjustCaptionTextStart(TdxBarControl* barControl, int& x, TRect& r);  // 36
    virtual int GetMarkArrowColorIndex(TdxBarControl* barControl);  // 37
    virtual void DrawItemCaption(TdxBarItemControlDrawParams* drawParams, const TRect& r, int alignment, int format);  // 38
    virtual void CalcCaptionRect(TdxBarItemControlDrawParams* drawParams, TRect& r, const TRect& imageR, int& alignment);  // 39
    virtual void GetCaptionMargins(TRect& r);  // 40
    virtual void GetCaptionHeight(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 41
    virtual TdxBarGlyphLayout GetGlyphLayout(TdxBarItemControlDrawParams* drawParams);  // 42
    virtual void AdjustCaptionWidth(TdxBarItemControlDrawParams* drawParams, int& width);  // 43
    virtual void DrawEllipsisDot(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 44
    virtual void DrawEllipsisDots(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 45
    virtual void DrawComboArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r, int size, TColor color);  // 46
    virtual void FillArrowShape(TcxCanvas* canvas, const TRect& r, TColor color);  // 47
    virtual void DrawScrollArrow(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r, TColor color, int direction);  // 48
    virtual void SubMenuDrawScrollButton(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom);  // 49
    virtual void SubMenuFillScrollButtonByItem(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom);  // 50
    virtual void SubMenuDrawRecentBoundary(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool bottom);  // 51
    virtual void SubMenuGetScrollButtonRect(TdxBarSubMenuControl* subMenu, bool bottom, TRect& r);  // 52
    virtual int SubMenuGetScrollButtonHeight(TdxBarSubMenuControl* subMenu);  // 53
    virtual int GetScrollArrowSize(int height);  // 54
    virtual void SubMenuDrawMoreButtonArrows(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, bool selected);  // 55
    virtual void SubMenuDrawMoreButton(TdxBarSubMenuControl* subMenu, const TRect& r, bool selected);  // 56
    virtual void SubMenuDrawMoreButtonFace(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r);  // 57
    virtual bool SubMenuScrollButtonsFilled();  // 58
    virtual void CalcEditTextRect(TdxBarItemControl* control, TRect& r);  // 59
    virtual void DrawSpinArrow(TdxBarItemControlDrawParams* drawParams, TPoint& pos, int index);  // 60
    virtual TColor GetDropDownGripColor(HDC dc, bool flag);  // 61
    virtual TcxCustomLookAndFeelPainter* GetLookAndFeelPainter();  // 62
    virtual void DrawCenteredButtonText(HDC dc, const TRect& r, int shift, const std::wstring& text, bool opaque);  // 63
    virtual void DrawWideSizeGrip(HDC dc, const TRect& r);  // 64
    TdxBarPainter() = default;  // 65: the virtual constructor
    virtual void CalcContainerParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect& r);  // 66
    virtual void CalcSplitButtonParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect& r);  // 67
    virtual void CalcColorComboParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts);  // 68
    virtual void CalcComboParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts);  // 69
    virtual void CalcEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts);  // 70
    virtual void CalcSpinEditParts(TdxBarItemControlDrawParams* drawParams, TRect* parts, const TRect* areaParts);  // 71
    virtual int GetGlyphAreaExtra();  // 72
    virtual void CalcBarNonClientSize(TdxBar* bar, TdxBarDockingStyle dockingStyle, bool withSizeGrip, TRect& r);  // 73
    virtual int GetAutoAlignOffset();  // 74
    virtual int GetBarRowIndent();  // 75
    virtual int GetSubMenuItemHeight(TCustomdxBarControl* barControl);  // 76
    virtual int GetSubItemCaptionOffset(TdxBarItemControl* control);  // 77
    virtual int GetMenuTextHeight(TcxCanvas* canvas);  // 78
    virtual int GetPopupFrameSize();  // 79
    virtual void CalcGlyphRectForLayout(TdxBarItemControl* control, TSize& size, const TRect& r, int layout, TRect& glyphR);  // 80
    virtual void FillItemBackground(TdxBarItemControl* control, HDC dc, const TRect& r, HBRUSH brush, bool solid);  // 81
    virtual void FrameItemBackground(TdxBarItemControl* control, HDC dc, const TRect& r, HBRUSH brush, bool solid);  // 82
    virtual void FillDisabledArrowArea(TdxBarItemControl* control, HDC dc, const TRect& r);  // 83
    virtual void FillItemRectBackground(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r, HBRUSH brush);  // 84
    virtual void DrawGlyphArea(TdxBarItemControl* control, HDC dc, const TRect& glyphR, const TRect& drawR, TRect& imageR, TdxBarItemControlDrawParams* drawParams);  // 85
    virtual void DrawGlyph(TdxBarItemControl* control, HDC dc, const TRect& glyphR, const TRect& imageR, bool flag, TBitmap* glyph, TCustomImageList* images, int imageIndex, TdxBarItemControlDrawParams* drawParams);  // 86
    virtual void BeforeDrawMenuItem(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 87
    virtual void DrawText(TdxBarItemControl* control, HDC dc, const std::wstring& text, const TRect& r, int alignment, bool enabled, bool selected, bool vertical, bool clip, bool flat, UINT format);  // 88
    virtual void DrawSunkenEdge(HDC dc, TRect& r);  // 89
    virtual void DrawEditButtonFace(TdxBarItemControl* control, HDC dc, const TRect& r, bool enabled, bool selected, bool pressed);  // 90
    virtual void GetEditTextPadding(TRect& r);  // 91
    virtual HBRUSH GetGlyphBrush(TdxBarItemControl* control, TdxBarItemControlDrawParams* drawParams);  // 92
    virtual int GetDownGlyphShift(TdxBarItemControl* control);  // 93
    // How far the image of a pressed control (the mouse button held on it)
    // moves; down: the control is also down (and moved by GetDownGlyphShift
    // already).
    virtual int GetHotGlyphShift(TdxBarItemControl* control, bool down);  // 94
    virtual bool DrawsGlyphBackground();  // 95
    virtual bool IsFlatButtonLook();  // 96
    virtual bool IsFlatTextLook();  // 97
    virtual int SelectedCaptionMode(TdxBarItemControl* control);  // 98
    virtual bool IsGlyphDrawnSelected(TdxBarItemControl* control, bool down, bool selected, bool pressed, bool menu);  // 99
    virtual bool UsesHotGlyph();  // 100
    virtual bool DrawsGlyphShadow(TdxBarItemControl* control);  // 101
    virtual bool DropDownButtonStaysDown();  // 102
    virtual int GetDropDownExtraSize(TdxBarItemControl* control);  // 103
    virtual int GetTextAreaOffset(TdxBarItemControl* control);  // 104
    virtual int GetBarBorderExtra();  // 105
    virtual int GetFrameWidth();  // 106
    virtual int GetFrameHeight();  // 107
    virtual int GetDragEdgeSizeDefault(TdxBarControl* barControl);  // 108
    virtual int GetDragEdgeSizeFor(TdxBarControl* barControl);  // 109
    virtual int GetBarBorderSize();  // 110
    virtual int GetDropDownArrowWidth(TdxBarManager* manager);  // 111
    virtual int GetLargeButtonArrowHeight(TdxBarManager* manager);  // 112
    virtual int SubMenuGetSeparatorIndent();  // 113
    virtual void DockFillBackground(TdxDockControl* dockControl, HDC dc, const TRect& r, const TRect& originR, const TRect& themeR, HBRUSH brush, TColor color);  // 114
    virtual bool UsesThemedBackground();  // 115
    virtual bool BarUsesNativeColors(TCustomdxBarControl* barControl);  // 116
    virtual bool BarHasShadow(TCustomdxBarControl* barControl);  // 117
    virtual bool BarShadowJoinsOwner(TCustomdxBarControl* barControl);  // 118
    virtual HBRUSH GetManagerBarBrush(TdxBarManager* manager);  // 119
    virtual int GetDockRowExtra();  // 120
    virtual void BarFillDockedBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR, HBRUSH brush, TColor color);  // 121
    virtual void BarFillFloatingBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR, HBRUSH brush, TColor color);  // 122
    virtual void DrawOwnerJoinEdge(TCustomdxBarControl* barControl, HDC dc);  // 123
    virtual HBRUSH GetToolbarBrush();  // 124
    virtual HBRUSH GetBarWindowBrush(TdxBarControl* barControl);  // 125
    virtual HBRUSH GetMenuBrush();  // 126
    virtual HBRUSH GetSelectedMenuBrush();  // 127
    virtual HBRUSH GetHighlightBrush();  // 128
    virtual int CalcComboArrowWidth(TCustomdxBarControl* barControl, int textWidth);  // 129
    virtual int CalcEditTextHeight(TCustomdxBarControl* barControl, int textHeight);  // 130
    virtual void GetEditTextVertPadding(int& top, int& bottom);  // 131
    virtual void BarBeforeResize(HDC dc, const TRect& r, bool flag);  // 132
    virtual bool BarHotTracksCaptionButtons();  // 133
    virtual bool BarShowsMarkArrow();  // 134
    virtual int GetEtchedStripMargin();  // 135
    virtual int GetEtchedStripSize();  // 136
    virtual void GetFloatingBorderRect(TdxBar* bar, TRect& r);  // 137
    virtual int GetFloatingBorderWidth();  // 138
    virtual void GetDockedBorderRect(TdxBar* bar, TdxBarDockingStyle dockingStyle, TRect& r);  // 139
    virtual int GetFloatingCaptionHeight(TdxBarControl* barControl);  // 140
    virtual void FillFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush);  // 141
    virtual int GetSmallCaptionHeight();  // 142
    virtual bool BarFillsFloatingCaption();  // 143
    virtual void GetCaptionButtonSize(TSize& size);  // 144
    virtual void BarDrawBackground(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& originR, HBRUSH brush, TColor color);  // 145
    virtual void BarDrawEtchedEdge(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush, bool horizontal);  // 146
    virtual void DrawCaptionButtonFace(TdxBarControl* barControl, HDC dc, const TRect& r, int state);  // 147
    virtual void BarDrawCaptionButtons(TdxBarControl* barControl, HDC dc, const TRect& r);  // 148
    virtual void BarDrawDockedBorder(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush);  // 149
    virtual void BarFrameFloatingWindow(TdxBarControl* barControl, HDC dc, const TRect& r, const TRect& clientR, HBRUSH brush);  // 150
    virtual void BarDrawFloatingCaption(TdxBarControl* barControl, HDC dc, const TRect& captionR, const TRect& r2, HBRUSH brush);  // 151
    virtual void BarDrawCaptionDropDown(TdxBarControl* barControl, HDC dc, const TRect& r);  // 152
    virtual void BarDrawMark(TdxBarControl* barControl, TcxCanvas* canvas, const TRect& r, int state);  // 153
    virtual void DrawMenuBarWindowButton(TdxBarControl* barControl, int button, int state, HDC dc, const TRect& r);  // 154
    virtual void BarDrawSizeGrip(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush);  // 155
    virtual void BarFillTopIndent(TdxBarControl* barControl, HDC dc, const TRect& r, HBRUSH brush);  // 156
    virtual int GetFloatingSideBorder();  // 157
    virtual void BarInvalidateMarkOnChange(TdxBarControl* barControl, int part);  // 158
    virtual void GetMarkRect(TdxBarControl* barControl, TRect& r);  // 159
    virtual void BarInvalidateMark(TdxBarControl* barControl);  // 160
    virtual int GetFloatingTopBorder();  // 161
    virtual int GetFloatingBottomBorder();  // 162
    virtual bool BarCaptionHitTestsAsClient();  // 163
    // Whether the painter gives floating toolbars the thick border of the
    // classic look. An answer for descendants; the library's windows do not
    // ask it.
    virtual bool BarHookUnused();  // 164
    virtual int GetMarkSize(TdxBarControl* barControl);  // 165
    virtual void BarFillThemedBackground(TCustomdxBarControl* control, HDC dc, const TRect& r, const TRect& originR, const TRect& themeR, HBRUSH brush, TColor color);  // 166
    virtual void GetSizeGripMargins(TRect& r);  // 167
    virtual int GetSizeGripIndent();  // 168
    virtual void GetSizeGripSize(TdxBarManager* manager, TSize& size);  // 169
    virtual HBRUSH GetQuickControlBrush(TCustomdxBarControl* quickControl);  // 170
    virtual void CalcQuickCustCheckRect(TdxBarItemControl* control, HDC dc, TRect& checkR, TRect& contentR, bool selected);  // 171
    virtual void DrawQuickCustCheck(TdxBarItemControl* control, HDC dc, const TRect& r, const TRect& checkR, bool selected);  // 172
    virtual bool QuickCustUsesFlatCheck();  // 173
    virtual int GetSeparatorSize(TdxBarItemControlDrawParams* drawParams);  // 174
    virtual void GetCaptionIndent(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 175
    virtual HBRUSH GetButtonBrush(TdxBarItemControlDrawParams* drawParams);  // 176
    virtual bool IsButtonDrawnPressed(TdxBarItemControlDrawParams* drawParams);  // 177
    virtual bool IsButtonArrowDrawnPressed(TdxBarItemControlDrawParams* drawParams);  // 178
    virtual bool IsFlatButtonState();  // 179
    virtual bool RepaintsOnMouseLeave();  // 180
    virtual int GetGlyphPaddingY();  // 181
    virtual int GetGlyphPaddingX();  // 182
    virtual int CalcButtonHeightForGlyph(int glyphSize, int textSize);  // 183
    virtual int CalcButtonWidthForGlyph(int glyphSize, int textSize);  // 184
    virtual void CalcButtonSizeForGlyph(int glyphSize, int textSize, TSize& size);  // 185
    virtual int GetLargeButtonPaddingY();  // 186
    virtual int GetLargeButtonPaddingX();  // 187
    virtual void GetBarCornerSize(TSize& size);  // 188
    virtual void AdjustMenuItemHeight(int& value);  // 189
    virtual void AdjustMenuItemWidth(int& value);  // 190
    virtual void ShiftPressedContent(bool down, bool pressed, TRect& r);  // 191
    virtual void ShiftPressedRect(bool pressed, TRect& r);  // 192
    virtual void DrawButtonControl(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 193
    virtual void DrawLargeButtonCaption(TdxBarItemControlDrawParams* drawParams, const TRect& r, const TRect& imageR);  // 194
    virtual void DrawButtonArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 195
    virtual void DrawButtonArrowFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush);  // 196
    virtual void DrawSplitArrowPart(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 197
    virtual void DrawButtonDropDownArrow(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 198
    virtual TColor GetComboArrowColor(TdxBarItemControlDrawParams* drawParams);  // 199
    virtual HBRUSH GetComboButtonBrush(TdxBarItemControlDrawParams* drawParams);  // 200
    virtual int GetEditLeftIndent(TdxBarControl* barControl, int parts);  // 201
    virtual void GetComboEditOffsets(int paintType, TRect& r);  // 202
    virtual void DrawComboDropDownButton(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 203
    virtual void FillComboButtonBackground(TdxBarItemControlDrawParams* drawParams, TRect& r, HBRUSH brush);  // 204
    virtual int GetDropDownListBorderWidth();  // 205
    virtual void DrawDropDownListBorder(HDC dc, TColor color, const TRect& r);  // 206
    virtual bool SubMenuShowsNonRecentBand(TdxBarItemControlDrawParams* drawParams);  // 207
    virtual bool SubMenuReservesRecentBoundary();  // 208
    virtual int SubMenuGetCaptionBorder();  // 209
    virtual int CalcMenuArrowWidth(int height);  // 210
    virtual int SubMenuGetSeparatorHeight();  // 211
    virtual int SubMenuGetBorderExtra();  // 212
    virtual int SubMenuGetContentMargin();  // 213
    virtual int SubMenuGetBorderWidth();  // 214
    virtual void SubMenuCalcArrowSizes(TcxCanvas* canvas, int textSize, int& width, int& height);  // 215
    virtual void SubMenuGetBorderRect(TdxBarSubMenuControl* subMenu, TRect& r);  // 216
    virtual int SubMenuGetDetachCaptionHeight(TdxBarSubMenuControl* subMenu);  // 217
    virtual int SubMenuGetSideStripWidth(TdxBarSubMenuControl* subMenu);  // 218
    virtual int SubMenuGetIconColumnWidth(TdxBarSubMenuControl* subMenu);  // 219
    virtual int GetMultiLineTextInflate(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 220
    virtual void SubMenuHookUnused();  // 221
    virtual int CalcMenuArrowSize(int height);  // 222
    virtual int GetMenuMinItemHeight();  // 223
    virtual void GetMenuItemGlyphRect(const TRect& r, int iconAreaSize, TRect& glyphR);  // 224
    virtual void CalcMenuItemCaptionRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, TRect& textR);  // 225
    virtual int GetMenuItemTextOffset(TdxBarItemControlDrawParams* drawParams);  // 226
    virtual void SubMenuCalcSeparatorRect(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, const TRect& r0, TRect& r);  // 227
    virtual void SubMenuAdjustClientRect(TdxBarSubMenuControl* subMenu, TRect& r);  // 228
    virtual void SubMenuDrawBeforeItems(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, bool flag);  // 229
    virtual void SubMenuFillBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r, HBRUSH brush, TColor color);  // 230
    virtual void SubMenuDrawNonClientArea(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r);  // 231
    virtual void SubMenuDrawBorder(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r, HBRUSH brush);  // 232
    virtual void SubMenuDrawDetachCaption(TdxBarSubMenuControl* subMenu, HDC dc, const TRect& r);  // 233
    virtual void SubMenuPaintSeparator(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r);  // 234
    virtual void SubMenuDrawItemSelection(TdxBarSubMenuControl* subMenu, TdxBarItemControl* control, HDC dc, const TRect& r, int index);  // 235
    virtual void DrawMenuSeparatorLine(TcxCanvas* canvas, const TRect& r);  // 236
    virtual void SubMenuAdjustItemBrush(TdxBarSubMenuControl* subMenu, HBRUSH& brush);  // 237
    virtual int SubMenuGetTextHeight(TcxCanvas* canvas);  // 238
    virtual HBRUSH SubMenuGetItemBrush(TdxBarSubMenuControl* subMenu);  // 239
    virtual void GetBarControlMargins(TRect& r);  // 240
    virtual void SubMenuFillRestOfBackground(TdxBarSubMenuControl* subMenu, TcxCanvas* canvas, const TRect& r, const TRect& itemR);  // 241
    virtual void BarHookUnusedDraw();  // 242
    virtual TColor GetEditTextColorFor(bool enabled);  // 243
    virtual void GetEditMargins(TRect& r);  // 244
    virtual TColor GetEditDefaultColor();  // 245
    virtual void FillWindowItemBackground(TdxBarItemControl* control, TcxCanvas* canvas, const TRect& r, HBRUSH brush, TColor color);  // 246
    virtual void DrawEditSeparatorEdge(TdxBarControl* barControl, TcxCanvas* canvas, const TRect& r, HBRUSH brush, bool horizontal);  // 247
    virtual void EditHookUnused();  // 248
    virtual TColor GetEditButtonTextColor();  // 249
    virtual int GetContainerButtonWidth();  // 250
    virtual int GetEditFrameWidth();  // 251
    virtual void DrawEditValue(TdxBarItemControl* control, TdxBarItem* windowItem, TcxCanvas* canvas, const TRect& r, TdxBarItemLink* link);  // 252
    virtual void AssignManagerLookAndFeel(TdxBarManager* manager, TcxLookAndFeel* lookAndFeel);  // 253
    virtual TColor GetEditWindowColor(TdxBarItemControl* control);  // 254
    virtual TColor GetEditDisabledColor(TdxBarItemControl* control);  // 255
    virtual TColor GetEditBackgroundColor(TdxBarItemControlDrawParams* drawParams);  // 256
    virtual TColor GetEditTextColor();  // 257
    virtual TColor GetEditGrayTextColor();  // 258
    virtual TColor GetEditFontColor(TdxBarItemControl* editControl);  // 259
    virtual void GetEditColors(TdxBarItemControl* editControl, TColor& textColor, TColor& backColor);  // 260
    virtual bool EditShowsFrameInMenu();  // 261
    virtual bool EditHasBorderInToolbar();  // 262
    virtual bool IsEditDrawnSelected(TdxBarItemControlDrawParams* drawParams);  // 263
    virtual bool EditUsesThemedFrame();  // 264
    virtual int EditButtonStyleFor(int kind);  // 265
    virtual void EditHookUnusedPaint();  // 266
    virtual void FillEditCaptionArea(TdxBarItemControlDrawParams* drawParams, HBRUSH brush, const TRect& r);  // 267
    virtual void EditHookUnusedCaption();  // 268
    virtual void DrawDropDownListItem(TdxBarItem* item, TcxCanvas* canvas, int interior, int state, const TRect& r, int index);  // 269
    virtual void DrawEditControl(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 270
    virtual void GetEditBorderOffsets(int paintType, TRect& r);  // 271
    virtual void DrawEditBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 272
    virtual void DrawEditFrame(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 273
    virtual void DrawEditCaption(TdxBarItemControlDrawParams* drawParams);  // 274
    virtual void DrawEditFocusFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 275
    virtual void DrawEditGlyph(TdxBarItemControlDrawParams* drawParams);  // 276
    virtual bool EditCaptionFilled(TdxBarItemControlDrawParams* drawParams);  // 277
    virtual bool EditCaptionDrawnSelected(TdxBarItemControlDrawParams* drawParams);  // 278
    virtual void DrawEditText(TdxBarItemControl* editControl, TcxCanvas* canvas, const TRect& r);  // 279
    virtual bool EditShowsGlyph(TdxBarItemControlDrawParams* drawParams);  // 280
    virtual void GetEditCaptionPartRect(TdxBarItemControlDrawParams* drawParams, int part, TRect& r);  // 281
    virtual int GetEditCaptionSpacing(TdxBarItemControlDrawParams* drawParams, int part);  // 282
    // drawParams: the edit being drawn (styles measure from its menu and glyph).
    virtual int GetEditCaptionSpacingInMenu(TdxBarItemControlDrawParams* drawParams);  // 283
    virtual int GetEditCaptionSpacingInToolbar(TdxBarItemControlDrawParams* drawParams);  // 284
    virtual int GetEditCaptionRightIndent();  // 285
    virtual void GetEditCaptionMenuMargins(int paintType, TRect& r, TdxBarItemControlDrawParams* drawParams);  // 286
    virtual HBRUSH GetEditCaptionBrush(TdxBarItemControl* control);  // 287
    virtual int GetEditGlyphOffset(TdxBarItemControl* control);  // 288
    virtual void SelectEditText(TdxBarItemControl* editControl, HWND editWnd, bool notify);  // 289
    // Whether the edit shows a hot frame: never here (Flat: while selected
    // in a menu). No control of this library asks it.
    virtual bool EditHasHotFrame(TdxBarItemControlDrawParams* drawParams);  // 290
    virtual bool ColorComboAdjoinsEllipsis();  // 291
    virtual bool ColorComboHasEllipsisPart(TdxBarItemControlDrawParams* drawParams);  // 292
    virtual void AdjustColorComboEditRect(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 293
    virtual int GetEllipsisLift(int size);  // 294
    virtual void CalcEllipsisButtonRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, TRect& buttonR);  // 295
    virtual int CalcEllipsisButtonWidth(int paintType, const TRect& r);  // 296
    virtual void GetEllipsisButtonMargins(int paintType, TRect& r);  // 297
    virtual void DrawEllipsisButton(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 298
    virtual void EraseEllipsisButtonFrame(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 299
    virtual void CalcPopupClientRect(NCCALCSIZE_PARAMS& ncParams, TRect& gripRect, TRect& closeButtonRect, int& corner, TdxBarItemControl* combo, bool allowResizing);  // 300
    virtual void DrawPopupNonClientArea(HDC dc, bool allowResizing, int closeButtonState, bool tracking, const TRect& closeButtonRect, const TRect& gripRect, int corner);  // 301
    virtual int GetPopupNonClientHeight();  // 302
    virtual bool DateNavigatorHasFlatButtons();  // 303
    virtual void DrawDateNavigatorButton(TdxBarItemControl* combo, HDC dc, const TRect& r, const std::wstring& text, bool pressed);  // 304
    virtual TColor GetDateNavigatorBackgroundColor();  // 305
    virtual void CalcSpinArrowPos(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index, TPoint& pos);  // 306
    virtual void AdjustSpinEditRect(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 307
    virtual void CalcSpinArrowSize(int height, int& width, int& arrowHeight);  // 308
    virtual void CalcSpinButtonRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, int which, TRect& buttonR);  // 309
    virtual void GetSpinButtonMargins(int paintType, TRect& r);  // 310
    virtual int CalcSpinButtonWidth(int paintType, const TRect& r);  // 311
    virtual int SpinButtonStateFor(TdxBarItemControlDrawParams* drawParams, int index);  // 312
    virtual void DrawSpinButton(TdxBarItemControlDrawParams* drawParams, const TRect& buttonR, int index);  // 313
    virtual void DrawSpinButtonsBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 314
    virtual TColor GetProgressBarColor();  // 315
    virtual bool ProgressDrawsThemed();  // 316
    virtual int GetProgressBarMinHeight(TdxBarItemControl* control);  // 317
    virtual int GetProgressBarBorder(TdxBarItemControlDrawParams* drawParams);  // 318
    virtual void DrawProgressBar(TdxBarItemControlDrawParams* drawParams, const TRect& r, TColor color);  // 319
    // r becomes the rectangle the bar is drawn in.
    virtual void FillProgressBarBackground(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 320
    virtual void DrawProgressBarSegments(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush);  // 321
    virtual void FillProgressBarRect(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush);  // 322
    virtual void FillProgressSegment(TdxBarItemControlDrawParams* drawParams, const TRect& r, HBRUSH brush);  // 323
    virtual int GetContainerExtraWidth();  // 324
    virtual HBRUSH GetInPlaceSubItemArrowBrush();  // 325
    virtual int GetInPlaceSubItemTextSize(TdxBarItemControlDrawParams* drawParams);  // 326
    virtual int GetInPlaceSubItemCaptionShift();  // 327
    virtual bool IsInPlaceSubItemCaptionSelected(TdxBarItemControlDrawParams* drawParams);  // 328
    virtual bool InPlaceSubItemArrowPlain(TdxBarItemControlDrawParams* drawParams);  // 329
    virtual void DrawInPlaceSubItemArrow(TdxBarItemControlDrawParams* drawParams, int direction, const TRect& r);  // 330
    virtual void DrawInPlaceSubItemBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 331
    virtual void DrawInPlaceSubItem(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 332
    virtual void DrawStaticBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 333
    virtual void DrawStaticBorder(TdxBarItemControlDrawParams* drawParams, TRect& r);  // 334
    virtual void DrawStaticContent(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 335
    // indents: the empty space kept before (Left) and after (Right) the
    // content inside the frame.
    virtual void DrawStaticControl(TdxBarItemControlDrawParams* drawParams, const TRect& r,
                                   const TRect& indents = TRect{});  // 336
    virtual bool IsStaticDrawnSelected(TdxBarItemControlDrawParams* drawParams);  // 337
    virtual void GetStaticBorderWidths(TdxBarControl* barControl, int style, TRect& r);  // 338
    virtual void GetSeparatorCaptionIndent(TdxBarItemControlDrawParams* drawParams, int part, TRect& r);  // 339
    virtual void GetSeparatorTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat, TColor& color1, TColor& color2);  // 340
    virtual int GetSeparatorLineHeight();  // 341
    virtual int GetSeparatorLineWidth();  // 342
    virtual void DrawSeparatorBackground(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 343
    virtual void DrawSeparator(TdxBarItemControlDrawParams* drawParams, const TRect& r);  // 344
    virtual void DrawSeparatorLine(TcxCanvas* canvas, const TRect& r);  // 345
    virtual void FillWithContentColor(HDC dc, const TRect& r);  // 346
    virtual void DrawLookAndFeelSizeGrip(HDC dc, int flag);  // 347
    virtual void DrawSizeGripRight(HDC dc, const TRect& r);  // 348
    virtual void FillWithFaceColor(HDC dc, const TRect& r);  // 349
    virtual void DrawWideSizeGripBelow(HDC dc, const TRect& r);  // 350
    virtual void FillWithShadowColor(HDC dc, const TRect& r);  // 351
    virtual void DrawLookAndFeelButtonText(HDC dc, const TRect& r);  // 352
    virtual void DrawLookAndFeelArrowButton(HDC dc, const TRect& r, int kind);  // 353
    virtual void DrawLookAndFeelScrollBackground(HDC dc, const TRect& r);  // 354
    virtual void DrawLookAndFeelScrollPart(HDC dc, const TRect& r, int part, int state);  // 355
    virtual void DrawSizeGripRightLow(HDC dc, const TRect& r);  // 356
    virtual void FillWithFaceColorAlt(HDC dc, const TRect& r);  // 357
    virtual void DrawWideSizeGripAbove(HDC dc, const TRect& r);  // 358
    virtual int GetLookAndFeelOffset();  // 359
    virtual void GetLookAndFeelMargins(TRect& r);  // 360
    virtual TColor GetLookAndFeelTextColor();  // 361
    virtual void ClearLookAndFeelName(std::wstring& s);  // 362
    virtual int GetLookAndFeelBorderWidth();  // 363
    virtual TColor GetLookAndFeelColorFor(int kind, int state);  // 364
    virtual int CalcButtonHeightForFont(int glyphSize, TFont* font);  // 365
    virtual void GetLookAndFeelTextColors(TdxBarItemControl* control, bool enabled, bool selected, bool flat, TColor& color1, TColor& color2);  // 366
    virtual TColor GetScreenTipTitleColor();  // 367
    virtual TColor GetScreenTipDescriptionColor();  // 368
    virtual TColor GetScreenTipSeparatorColor();  // 369
    virtual void GetScreenTipBackground(TcxCanvas* canvas, const TRect& r);  // 370
    virtual void GetScreenTipBorder(TcxCanvas* canvas, const TRect& r, int state);  // 371

    // An item control's glyph in glyphR: the check mark of a down control
    // drawn as a check box (a menu entry without a glyph of its own), else
    // the glyph area with the control's glyph in its selected, pressed and
    // disabled looks. offset moves the glyph right (the glyph of an edit
    // beside its caption). Not a table operation: the controls of every
    // style call it on their painter, which draws through DrawGlyphArea,
    // DrawGlyph and DrawCheckMarkInGlyphArea.
    void DrawControlGlyph(TdxBarItemControlDrawParams* drawParams, HDC dc, const TRect& glyphR, bool asCheckBox,
                          int offset = 0);
    // The menu row of a button-like control in r: BeforeDrawMenuItem, the
    // glyph in the menu's icon column (a check mark for a down control
    // without a glyph), the caption with its description, the shortcut text
    // at the right and the sub-menu arrow. The menu branch of
    // DrawButtonControl draws through it; a container control draws its
    // menu rows with it.
    void DrawMenuButtonRow(TdxBarItemControlDrawParams* drawParams, const TRect& r);
    // The least width of a menu row that DrawMenuButtonRow draws with a
    // caption captionWidth wide and a shortcut text shortCutWidth wide: the
    // row's part before the text rectangle, the caption, the least gap
    // between the caption and the shortcut, the shortcut and its place from
    // the row's right end. Not a table operation: the item control holds
    // its menu width to it.
    int CalcMenuTextColumnsWidth(TdxBarItemControlDrawParams* drawParams, int captionWidth, int shortCutWidth);
    // The Selected and Flat flags a toolbar caption is coloured and drawn
    // with: a button-like control's SelectedCaption and FlatCaption, else
    // the control's selected look and IsFlatTextLook.
    void GetCaptionLook(TdxBarItemControlDrawParams* drawParams, bool& selected, bool& flat);

    // The painter draws its own background (the menu window repaints through
    // its background bitmap, the dock site has a custom background). Not in
    // the operations' table order; false in the base painter.
    virtual bool DrawsOwnBackground();
    // DrawButtonGlyphFrame fills the glyph area (not only its edge), so
    // DrawGlyph draws the frame first and the glyph over it. Not in the
    // operations' table order; false in the base painter.
    virtual bool GlyphFrameFillsGlyphArea();
};

// Registers the painter classes by name, for the managers' choice of
// painter (the start of the bar units), and takes them back (their end).
void RegisterBarPainters();
void UnregisterBarPainters();
