// Measures and draws rich text (RTF) or plain text on any canvas by letting
// a hidden rich-edit control format the text into the canvas's device
// context.
//
// Window thread only.
#pragma once

#include "platform/controls/richtext.h"
#include "platform/rtl/classes.h"

#include <windows.h>

#include <memory>
#include <string>

class TcxCanvas;

class TdxRichTextHelper : public TObject {
    AE_CLASS(TdxRichTextHelper, TObject)
public:
    // A rich edit without owner in the library's message window, its
    // notifications off.
    TdxRichTextHelper();
    ~TdxRichTextHelper() override;

    TRichEdit* RichEdit() const { return richEdit_.get(); }

    // rect.bottom becomes rect.top plus the height the text takes in rect's
    // width on the canvas (0 for an empty text).
    virtual void CalculateHeight(TcxCanvas* canvas, TRect& rect);
    // Draws the text into rect on the canvas.
    virtual void Draw(TcxCanvas* canvas, const TRect& rect);
    // Takes text in the canvas's font and colour: a text beginning with
    // "{\rtf" is read as RTF, any other as it stands.
    virtual void SetText(TcxCanvas* canvas, const std::wstring& text);

private:
    // Formats the characters from..to (to -1: to the end) into rect on dc:
    // measuring, one inch at a time with the heights added up (in dc's
    // pixels); drawing, once. Answers the measured height (0 when drawing).
    int FormatRange(HDC dc, const TRect& rect, int charFrom, int charTo, bool measure);

    std::unique_ptr<TRichEdit> richEdit_;
};
