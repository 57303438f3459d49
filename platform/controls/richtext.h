// The rich edit: a memo over the system's rich-edit control (riched20.dll),
// whose text carries fonts, sizes, styles and colours, loaded from RTF.
//
// Besides editing, it serves as a measuring and drawing engine for rich
// text: made without owner and given a hidden window (AllocateHWnd) as its
// ParentWindow, it gets its window on request (HandleNeeded), and the
// caller sends it the rich-edit messages directly (EM_SETEVENTMASK,
// EM_FORMATRANGE into another device context, ...).
//
// Window thread only.
#pragma once

#include "platform/controls/stdctrls.h"

#include <richedit.h>

#include <memory>
#include <string>

class TCustomRichEdit;

// The default character attributes of a rich edit: those of text that has
// none of its own (EM_GETCHARFORMAT / EM_SETCHARFORMAT with SCF_DEFAULT).
// Each read or change goes to the edit's window, which is made when there
// is none.
class TTextAttributes : public TPersistent {
    AE_CLASS(TTextAttributes, TPersistent)
public:
    explicit TTextAttributes(TCustomRichEdit* richEdit) : richEdit_(richEdit) {}

    std::wstring Name();
    void SetName(const std::wstring& value);
    // In points.
    int Size();
    void SetSize(int value);
    TFontStyles Style();
    void SetStyle(TFontStyles value);
    TFontCharset Charset();
    void SetCharset(TFontCharset value);
    // clWindowText is the system's text colour (and follows it).
    TColor Color();
    void SetColor(TColor value);

    // From a TFont: its name, size, style, character set and colour; from
    // another TTextAttributes: the same.
    void Assign(TPersistent* source) override;

private:
    CHARFORMAT2W Get();
    void Set(CHARFORMAT2W format);
    TCustomRichEdit* richEdit_;
};

class TCustomRichEdit : public TCustomMemo {
    AE_CLASS(TCustomRichEdit, TCustomMemo)
public:
    explicit TCustomRichEdit(TComponent* owner);
    ~TCustomRichEdit() override;

    // The text by lines (as the memo's). LoadFromStream reads the stream
    // from its position to its end: a text that begins with "{\rtf" is read
    // as RTF (an RTF text the control cannot read is shown as plain text);
    // any other is plain text in the encodings TStrings reads; an empty
    // stream empties the edit. Nothing raises for bad content.
    TStrings* Lines() const { return richLines_.get(); }
    void SetLines(TStrings* value) { richLines_->Assign(value); }
    TTextAttributes* DefAttributes() const { return defAttributes_.get(); }
    void SetDefAttributes(TTextAttributes* value) { defAttributes_->Assign(value); }

protected:
    // The system's rich-edit class (its library loaded on first use; a
    // system without it raises the system's error).
    void CreateParams(TCreateParams& params) override;
    // No text limit beyond MaxLength; change notifications on (OnChange).
    void CreateWnd() override;

private:
    class TRichEditStrings;
    friend class TRichEditStrings;
    // Reads bytes into the window as RTF (EM_STREAMIN, SF_RTF); whether the
    // control read them without error.
    bool StreamInRtf(const std::string& bytes);
    void LoadFromStream(TStream* stream);

    std::unique_ptr<TStrings> richLines_;
    std::unique_ptr<TTextAttributes> defAttributes_;
};

class TRichEdit : public TCustomRichEdit {
    AE_CLASS(TRichEdit, TCustomRichEdit)
public:
    explicit TRichEdit(TComponent* owner) : TCustomRichEdit(owner) {}
};
