// The pictures every look-and-feel painter shares: the radio-button images
// built from the system's own radio glyph, the row-indicator images and the
// two 8 x 8 patterns the scroll bars fill their page areas with. The
// painters unit makes the indicator list and the patterns at its start and
// frees all three at its end; the radio-button images are made on first
// request. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/painters/cxLookAndFeelPainters.h"

#include <memory>
#include <vector>

// The radio-button pictures of every combination of look (kind 0 flat,
// 1 standard, 2 ultra-flat, 3 Office11), button state (normal, hot,
// pressed, disabled), checked, focused and design-time flags: 128 images of
// the size of the system's radio glyph, measured by drawing it (the glyph
// differs between systems).
class TcxRadioButtonImageList {
public:
    // Measures the glyph, makes the empty list, the button mask and the
    // pixel pattern; BuildImages fills the list.
    TcxRadioButtonImageList();
    ~TcxRadioButtonImageList();
    TcxRadioButtonImageList(const TcxRadioButtonImageList&) = delete;
    TcxRadioButtonImageList& operator=(const TcxRadioButtonImageList&) = delete;

    // The 128 images, from the current system colours; nothing when the
    // list holds images.
    void BuildImages();
    // Clears the list and builds the images again.
    void Rebuild();
    // The image at (x, y): masked straight onto the canvas with bkColor
    // clDefault, else over a rectangle of bkColor.
    void DrawRadio(TcxCanvas* canvas, int x, int y, TColor bkColor, int kind, TcxButtonState state, bool checked,
                   bool focused, bool isDesigning);
    // The list index of the image; -1 for a combination the list lacks.
    int ImageIndexOf(int kind, TcxButtonState state, bool checked, bool focused, bool isDesigning) const;
    void ImageSize(TSize& size) const;
    int ImageCount() const;

    // Where the glyph lies in the system's check-box cell, and the check
    // dot there, as measured.
    const TRect& RadioRect() const { return radioRect_; }
    const TRect& CheckDotRect() const { return checkDotRect_; }
    // The pattern value of pixel (x, y): 0 outside, 1 and 2 the outer ring's
    // upper-left and lower-right halves, 3 and 4 the inner ring's, 5 the
    // body, 6 the check dot.
    int PatternAt(int x, int y) const { return pattern_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }

private:
    void MeasureSystemRadio();
    void BuildPattern();

    std::unique_ptr<TBitmap> buttonMask_;
    std::unique_ptr<TImageList> imageList_;
    TRect checkDotRect_{0, 0, 0, 0};
    std::vector<std::vector<int>> pattern_;
    TRect radioRect_{0, 0, 0, 0};
    TSize radioSize_{0, 0};
    // Image key -> list index (-1: none yet).
    std::vector<int> indexes_;
};

// The shared radio-button images, made and built on the first request.
TcxRadioButtonImageList* RadioButtonImages();
// The shared radio-button images when they have been made, else nullptr.
TcxRadioButtonImageList* RadioButtonImagesIfMade();
// Frees them (the painters unit's end); the next request makes them again.
void FreeRadioButtonImages();

// The six 8 x 9 row-indicator images ("CX_ARROWBITMAP", "CX_EDITBITMAP",
// "CX_INSERTBITMAP", "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP",
// "CX_FILTERBITMAP", in that order), white masked out; nullptr outside the
// painters unit's lifetime.
TImageList* IndicatorImages();
void LoadIndicatorImages();
void FreeIndicatorImages();

// The scroll bars' two 8 x 8 page patterns: pixel (x, y) with x + y even is
// clBtnFace in the first and black in the second, odd clBtnHighlight and
// cl3DDkShadow. index 0 or 1; nullptr while they do not exist.
TBitmap* ScrollBarPattern(int index);
void CreateScrollBarPatterns();
// Sets their pixels from the current system colours (made first when
// missing).
void RebuildScrollBarPatterns();
void FreeScrollBarBitmaps();
// Fills a scroll bar's page area with the first pattern (the second while
// pressed), aligned to the device origin so that neighbouring bars and
// repaints join without seams; the canvas's brush is solid afterwards.
void FillScrollBarPageArea(TcxCanvas* canvas, const TRect& rect, bool pressed);
