/*
 * Places a button's glyph and caption inside its client rectangle and returns their top-left
 * corners through glyphPos and textPos. Both sizes are measured first, then margin and spacing are
 * settled along the layout's axis. Positions are worked out from 0 and moved to clientRect's
 * origin last.
 */
#include "imaging/PngButtonFunctions.h"

void LayoutPngGlyph(TCanvas* canvas, TPNGObject* png, const TRect& clientRect, UINT textFlags, TPoint& textPos,
                    TPoint& glyphPos, int spacing, int margin, TButtonLayout layout, const std::wstring& caption,
                    bool down, bool pressed) {
    if (textFlags & DT_RIGHT) {
        if (layout == blGlyphLeft)
            layout = blGlyphRight;
        else if (layout == blGlyphRight)
            layout = blGlyphLeft;
    }
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const TPoint client{clientRect.right - clientRect.left, clientRect.bottom - clientRect.top};
    TPoint glyph{0, 0};
    if (png && !png->Empty()) glyph = TPoint{png->Width(), png->Height()};
    TPoint text{0, 0};
    if (!caption.empty()) {
        TRect measured{0, 0, client.x, 0};
        std::wstring copy = caption;
        canvas->TextRect(measured, copy, textFlags | DT_CALCRECT);
        text = TPoint{measured.right - measured.left, measured.bottom - measured.top};
    }

    // The +1 rounds an odd gap up for the glyph but not for the text: in a height of 25, a glyph
    // of 16 starts at 5, a text of 16 at 4.
    if (horizontal)
        glyphPos.y = (client.y - glyph.y + 1) / 2;
    else
        glyphPos.x = (client.x - glyph.x + 1) / 2;
    // With glyph or caption absent there is no gap to keep. This also turns a spacing of -1 into
    // 0, so an automatic margin centres what remains.
    if (text.x == 0 || glyph.x == 0) spacing = 0;

    // Margin and spacing along the layout's axis.
    auto along = [horizontal](const TPoint& p) { return horizontal ? p.x : p.y; };
    // A value of -1 is worked out here. For width 100, glyph 16 and text 40, both at -1 give 44 /
    // 3 = 14 each; spacing 4 gives margin 20; margin 5 gives spacing 39 / 2 = 19.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (along(client) - (along(glyph) + along(text))) / 3;
            spacing = margin;
        } else {
            margin = (along(client) - (along(glyph) + spacing + along(text))) / 2;
        }
    } else if (spacing == -1) {
        spacing = (along(client) - (margin + along(glyph)) - along(text)) / 2;
    }

    switch (layout) {
        case blGlyphLeft: glyphPos.x = margin; break;
        case blGlyphRight: glyphPos.x = client.x - margin - glyph.x; break;
        case blGlyphTop: glyphPos.y = margin; break;
        case blGlyphBottom: glyphPos.y = client.y - margin - glyph.y; break;
    }
    if (horizontal)
        textPos.y = (client.y - text.y) / 2;
    else
        textPos.x = (client.x - text.x) / 2;
    switch (layout) {
        case blGlyphLeft: textPos.x = glyphPos.x + glyph.x + spacing; break;
        case blGlyphRight: textPos.x = glyphPos.x - spacing - text.x; break;
        case blGlyphTop: textPos.y = glyphPos.y + glyph.y + spacing; break;
        case blGlyphBottom: textPos.y = glyphPos.y - spacing - text.y; break;
    }

    const int offset = down || pressed ? 1 : 0;
    glyphPos.x += clientRect.left + offset;
    glyphPos.y += clientRect.top + offset;
    textPos.x += clientRect.left + offset;
    textPos.y += clientRect.top + offset;
}
