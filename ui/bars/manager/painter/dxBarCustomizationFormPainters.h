// The painters of the Customize dialog's lists: how a command entry (a
// button with glyph, caption and arrow, or an edit with its caption and
// box), the check box of a toolbar entry and the focus of an entry are
// drawn in the look of the bar style in use.
//
// A painter is a class, not an object: it holds no state, each class has
// exactly one class object (Class()), and the dialog and the items call the
// operations on that object. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"

#include <string>

class TdxBarItem;
class TdxBarManager;

class TdxBarCustomizationFormPainter;
// A painter class (its class object).
using TdxBarCustomizationFormPainterClass = const TdxBarCustomizationFormPainter*;

// The base painter: system colours and 3-D edges.
class TdxBarCustomizationFormPainter {
public:
    static TdxBarCustomizationFormPainterClass Class();
    virtual const wchar_t* ClassName() const { return L"TdxBarCustomizationFormPainter"; }

    // The caption of an edit entry (accelerator marks removed) in a cell as
    // wide as the text; rect.Left moves to the cell's right edge.
    virtual void DrawEditCaption(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item) const;
    // The edit box's frame; rect shrinks inside it.
    virtual void DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item) const;
    // The edit box's inside, with its drop-down button at the right.
    virtual void DrawEditControl(TCanvas* canvas, TRect rect, bool hasButton, bool selected, TdxBarItem* item) const;
    // A filled cell (7 pixels wider than rect) with text; rect.Right becomes
    // the cell's right edge.
    virtual void DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item,
                                 const std::wstring& text) const;
    virtual void DrawEditInterior(TCanvas* canvas, const TRect& rect, bool selected, TdxBarItem* item) const;
    // The glyph square at the left of r, the text from 5 pixels after it to
    // r's right (13 pixels less for a drop-down button), the arrow area in
    // between.
    virtual void CalcButtonRects(TdxBarItem* item, const TRect& r, TRect& arrowRect, TRect& textRect,
                                 TRect& glyphRect) const;
    virtual void DrawSplitPart(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const;
    virtual void DrawButtonBackground(TCanvas* canvas, TdxBarItem* item, bool selected, const TRect& arrowRect,
                                      const TRect& glyphRect, const TRect& r) const;
    virtual void DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const;
    // The triangle of a sub-item at (x, y), 7 pixels high.
    virtual void DrawSubItemArrow(TCanvas* canvas, int x, bool selected, int y) const;
    // A command entry of a button-like item.
    virtual void DrawButton(TCanvas* canvas, const TRect& rect, bool selected, const std::wstring& caption,
                            TdxBarItem* item) const;
    // The check box of a toolbar entry.
    virtual void DrawBarCheckBox(TCanvas* canvas, const TRect& rect, bool enabled, bool checked) const;
    virtual void DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected, TRect rect) const;
    // A command entry of an edit (with a drop-down button for a combo).
    virtual void DrawEdit(TCanvas* canvas, const TRect& rect, bool hasButton, bool selected, TdxBarItem* item) const;
    virtual void DrawFocusedItem(TCanvas* canvas, const TRect& rect, TdxBarItem* item) const;
    virtual TColor GetItemColor(bool selected, TdxBarItem* item) const;
    virtual TColor GetTextColor(bool selected) const;
    virtual TColor GetBackgroundColor() const;
    virtual TColor GetGlyphAreaColor(bool selected, TdxBarItem* item) const;
    virtual int GetItemHeight() const { return 22; }
    virtual int GetDropDownButtonWidth() const { return 12; }

    TdxBarCustomizationFormPainter(const TdxBarCustomizationFormPainter&) = delete;
    TdxBarCustomizationFormPainter& operator=(const TdxBarCustomizationFormPainter&) = delete;

protected:
    TdxBarCustomizationFormPainter() = default;
    ~TdxBarCustomizationFormPainter() = default;
};

// Standard: the focus rectangle 2 pixels inside the entry.
class TdxBarCustomizationFormStandardPainter : public TdxBarCustomizationFormPainter {
public:
    static TdxBarCustomizationFormPainterClass Class();
    const wchar_t* ClassName() const override { return L"TdxBarCustomizationFormStandardPainter"; }
    void DrawFocusedItem(TCanvas* canvas, const TRect& rect, TdxBarItem* item) const override;

protected:
    TdxBarCustomizationFormStandardPainter() = default;
};

// Flat: window-coloured entries, the manager's light highlight colour and a
// highlight frame for the selected one, no focus rectangle.
class TdxBarCustomizationFormFlatPainter : public TdxBarCustomizationFormPainter {
public:
    static TdxBarCustomizationFormPainterClass Class();
    const wchar_t* ClassName() const override { return L"TdxBarCustomizationFormFlatPainter"; }
    void DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item,
                         const std::wstring& text) const override;
    void DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item) const override;
    void DrawSplitPart(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawButton(TCanvas* canvas, const TRect& rect, bool selected, const std::wstring& caption,
                    TdxBarItem* item) const override;
    void DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected, TRect rect) const override;
    void DrawFocusedItem(TCanvas*, const TRect&, TdxBarItem*) const override {}
    TColor GetItemColor(bool selected, TdxBarItem* item) const override;
    TColor GetTextColor(bool selected) const override;
    TColor GetGlyphAreaColor(bool selected, TdxBarItem* item) const override;

protected:
    TdxBarCustomizationFormFlatPainter() = default;
};

// Office11: the Office-11 colour set, the selection frame and the side
// strip's gradient behind unselected glyphs.
class TdxBarCustomizationFormOffice11Painter : public TdxBarCustomizationFormFlatPainter {
public:
    static TdxBarCustomizationFormPainterClass Class();
    const wchar_t* ClassName() const override { return L"TdxBarCustomizationFormOffice11Painter"; }
    void DrawCaptionCell(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item,
                         const std::wstring& text) const override;
    void DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item) const override;
    void DrawSplitPart(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawButtonBackground(TCanvas* canvas, TdxBarItem* item, bool selected, const TRect& arrowRect,
                              const TRect& glyphRect, const TRect& r) const override;
    void DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawButton(TCanvas* canvas, const TRect& rect, bool selected, const std::wstring& caption,
                    TdxBarItem* item) const override;
    void DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected, TRect rect) const override;
    TColor GetItemColor(bool selected, TdxBarItem* item) const override;
    TColor GetTextColor(bool selected) const override;
    TColor GetBackgroundColor() const override;

protected:
    TdxBarCustomizationFormOffice11Painter() = default;
};

// XP: the visual style's toolbar, combo-box and edit parts.
class TdxBarCustomizationFormXPPainter : public TdxBarCustomizationFormPainter {
public:
    static TdxBarCustomizationFormPainterClass Class();
    const wchar_t* ClassName() const override { return L"TdxBarCustomizationFormXPPainter"; }
    void DrawSplitPart(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawButtonGlyph(TCanvas* canvas, TRect rect, bool selected, TdxBarItem* item) const override;
    void DrawDropDownButton(TCanvas* canvas, TdxBarItem* item, bool selected, TRect rect) const override;
    void DrawFocusedItem(TCanvas* canvas, const TRect& rect, TdxBarItem* item) const override;
    void DrawEditFrame(TCanvas* canvas, TRect& rect, bool selected, TdxBarItem* item) const override;
    void DrawEditInterior(TCanvas* canvas, const TRect& rect, bool selected, TdxBarItem* item) const override;
    int GetDropDownButtonWidth() const override { return 13; }

protected:
    TdxBarCustomizationFormXPPainter() = default;
};

// The painter class for a manager's painter: flat, Office11, XP, else
// standard.
TdxBarCustomizationFormPainterClass dxBarCustomizationFormPainterFor(TdxBarManager* manager);
