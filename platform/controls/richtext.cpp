/*
 * Turns a system rich-edit window into a memo that also loads RTF, and reads or changes its
 * default character format. The attribute getters each fetch a fresh format from the window, and
 * the setters send one back whose mask names just what changes, so nothing is cached here. Line
 * edits pass through a thin wrapper to the memo's own list, except loading from a stream, which
 * comes back to the edit to choose between RTF and plain text. The window class must be registered
 * before the window is made, and the text limit and event mask are sent again for each new window.
 */
#include "platform/controls/richtext.h"

#include "platform/rtl/binder.h"
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------
// TTextAttributes
// ---------------------------------------------------------------------------

namespace {

// What Assign copies from another TTextAttributes. It replaces the mask that came back with the
// format, so other properties the control reports are not carried over.
constexpr DWORD kAttributeMask =
    CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_CHARSET;

// The control tells the structure's version by cbSize, so it must be set before any message. The
// zero mask changes nothing until a setter names its fields.
CHARFORMAT2W EmptyCharFormat() {
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    return format;
}

}  // namespace

CHARFORMAT2W TTextAttributes::Get() {
    CHARFORMAT2W format = EmptyCharFormat();
    SendMessageW(richEdit_->Handle(), EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format;
}

// Only the fields named in dwMask take effect; the rest of the format is ignored. SCF_DEFAULT aims
// at the default format, not at the selection.
void TTextAttributes::Set(CHARFORMAT2W format) {
    format.cbSize = sizeof(format);
    SendMessageW(richEdit_->Handle(), EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

std::wstring TTextAttributes::Name() { return Get().szFaceName; }

void TTextAttributes::SetName(const std::wstring& value) {
    CHARFORMAT2W format = EmptyCharFormat();
    format.dwMask = CFM_FACE;
    // Copies at most 31 characters (LF_FACESIZE is 32). A longer name is cut, and the zeroed
    // structure supplies the terminator that wcsncpy then leaves out.
    std::wcsncpy(format.szFaceName, value.c_str(), LF_FACESIZE - 1);
    Set(format);
}

// The control keeps sizes in twips, 20 to the point.
int TTextAttributes::Size() { return Get().yHeight / 20; }

void TTextAttributes::SetSize(int value) {
    CHARFORMAT2W format = EmptyCharFormat();
    format.dwMask = CFM_SIZE;
    // 10 points become 200 twips. Size() divides back in whole numbers, so a size of 165 twips
    // (8.25 points) reads as 8.
    format.yHeight = value * 20;
    Set(format);
}

TFontStyles TTextAttributes::Style() {
    const CHARFORMAT2W format = Get();
    TFontStyles style = 0;
    if (format.dwEffects & CFE_BOLD) style |= fsBold;
    if (format.dwEffects & CFE_ITALIC) style |= fsItalic;
    if (format.dwEffects & CFE_UNDERLINE) style |= fsUnderline;
    if (format.dwEffects & CFE_STRIKEOUT) style |= fsStrikeOut;
    return style;
}

void TTextAttributes::SetStyle(TFontStyles value) {
    CHARFORMAT2W format = EmptyCharFormat();
    // All four styles are in the mask, so a style absent from value is switched off: fsBold alone
    // sets bold and clears the other three.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    if (value & fsBold) format.dwEffects |= CFE_BOLD;
    if (value & fsItalic) format.dwEffects |= CFE_ITALIC;
    if (value & fsUnderline) format.dwEffects |= CFE_UNDERLINE;
    if (value & fsStrikeOut) format.dwEffects |= CFE_STRIKEOUT;
    Set(format);
}

TFontCharset TTextAttributes::Charset() { return Get().bCharSet; }

void TTextAttributes::SetCharset(TFontCharset value) {
    CHARFORMAT2W format = EmptyCharFormat();
    format.dwMask = CFM_CHARSET;
    format.bCharSet = value;
    Set(format);
}

TColor TTextAttributes::Color() {
    const CHARFORMAT2W format = Get();
    // With the automatic colour set, crTextColor does not hold the colour in use, so the effect
    // bit is tested first.
    return (format.dwEffects & CFE_AUTOCOLOR) ? clWindowText : static_cast<TColor>(format.crTextColor);
}

void TTextAttributes::SetColor(TColor value) {
    CHARFORMAT2W format = EmptyCharFormat();
    format.dwMask = CFM_COLOR;
    // CFE_AUTOCOLOR is governed by the same CFM_COLOR mask bit. A fixed colour leaves the effect
    // clear, which also ends an automatic colour set earlier.
    if (value == clWindowText)
        format.dwEffects = CFE_AUTOCOLOR;
    else
        format.crTextColor = static_cast<COLORREF>(ColorToRGB(value));
    Set(format);
}

void TTextAttributes::Assign(TPersistent* source) {
    if (auto* font = dynamic_cast<TFont*>(source)) {
        SetName(font->Name());
        SetSize(font->Size());
        SetStyle(font->Style());
        SetCharset(font->Charset());
        SetColor(font->Color());
        return;
    }
    if (auto* other = dynamic_cast<TTextAttributes*>(source)) {
        CHARFORMAT2W format = other->Get();
        format.dwMask = kAttributeMask;
        Set(format);
        return;
    }
    TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------
// TCustomRichEdit
// ---------------------------------------------------------------------------

// The rich edit's lines: the memo's, read from a stream as RTF or text.
class TCustomRichEdit::TRichEditStrings : public TStrings {
public:
    // Both pointers are borrowed. The plain list belongs to the memo base, which is built before
    // this wrapper and destroyed after it.
    TRichEditStrings(TCustomRichEdit* edit, TStrings* plain) : edit_(edit), plain_(plain) {}

    void Insert(int index, const std::wstring& s) override { plain_->Insert(index, s); }
    void Delete(int index) override { plain_->Delete(index); }
    void Clear() override { plain_->Clear(); }
    void SetText(const std::wstring& text) override { plain_->SetText(text); }
    void LoadFromStream(TStream* stream) override { edit_->LoadFromStream(stream); }

protected:
    std::wstring Get(int index) const override { return plain_->Strings(index); }
    int GetCount() const override { return plain_->Count(); }
    void Put(int index, const std::wstring& s) override { plain_->SetStrings(index, s); }

private:
    TCustomRichEdit* edit_;
    TStrings* plain_;
};

// The qualified TCustomMemo::Lines() is needed: the class's own Lines() would return richLines_,
// which is just being made here.
TCustomRichEdit::TCustomRichEdit(TComponent* owner)
    : TCustomMemo(owner),
      richLines_(std::make_unique<TRichEditStrings>(this, TCustomMemo::Lines())),
      defAttributes_(std::make_unique<TTextAttributes>(this)) {}

TCustomRichEdit::~TCustomRichEdit() = default;

// The static library loads once, on the first call, and registers the class that CreateSubClass
// then names. If loading throws, the static stays unset and the next call tries again.
void TCustomRichEdit::CreateParams(TCreateParams& params) {
    // The library registers the class and stays loaded with the program.
    static const TRuntimeLibrary library(L"riched20.dll");
    TCustomMemo::CreateParams(params);
    CreateSubClass(params, RICHEDIT_CLASSW);
}

void TCustomRichEdit::CreateWnd() {
    TCustomMemo::CreateWnd();
    HWND window = Handle();
    // Without a limit of its own the control would stop at 32,767
    // characters, also for text streamed in.
    SendMessageW(window, EM_EXLIMITTEXT, 0, MaxLength() > 0 ? MaxLength() : 0x7FFFFFF0);
    // A rich edit sends no EN_CHANGE until its event mask asks for it.
    SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE);
}

namespace {

struct TRtfSource {
    const std::string* bytes;
    std::size_t position;
};

// The control's reader callback: the next piece of the bytes.
DWORD CALLBACK ReadRtfSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    // The control calls until it gets a piece of zero bytes. For 10,000 bytes and a 4,096-byte
    // buffer the pieces are 4,096, 4,096, 1,808 and then 0.
    auto* source = reinterpret_cast<TRtfSource*>(cookie);
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max<LONG>(size, 0)), source->bytes->size() - source->position);
    std::memcpy(buffer, source->bytes->data() + source->position, count);
    source->position += count;
    *read = static_cast<LONG>(count);
    // Zero lets the streaming go on; any other value would abort it.
    return 0;
}

// Tests the very first bytes, so a text with a blank or a byte order mark before the brace counts
// as plain.
bool IsRtf(const std::string& bytes) { return bytes.starts_with("{\\rtf") || bytes.starts_with("{\\urtf"); }

}  // namespace

bool TCustomRichEdit::StreamInRtf(const std::string& bytes) {
    TRtfSource source{&bytes, 0};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = &ReadRtfSource;
    // SendMessageW returns after the streaming is done, so the source and the stream may live on
    // the stack. Without SFF_SELECTION the whole content is replaced.
    SendMessageW(Handle(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

void TCustomRichEdit::LoadFromStream(TStream* stream) {
    std::int64_t size = stream->Size() - stream->Position();
    if (size < 0) size = 0;
    // ReadBuffer and WriteBuffer take an int count, so a larger rest is refused before any memory
    // is allocated.
    if (static_cast<std::uint64_t>(size) > 0x7FFFFFFF) throw EReadError(SReadError);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    if (IsRtf(bytes) && StreamInRtf(bytes)) return;
    // Plain text, and RTF the control could not read, shown as it stands.
    TMemoryStream plain;
    plain.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Writing left the position at the end; without the rewind the list would read nothing.
    plain.SetPosition(0);
    // Goes to the memo's list directly. The rich edit's own Lines() would call this method again
    // without end.
    TCustomMemo::Lines()->LoadFromStream(&plain);
}
