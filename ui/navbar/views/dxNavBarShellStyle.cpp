/*
 * Loads the bitmaps, fonts and border colour of the system's shell style once and shares them
 * between the users of one counted resource group. StartNavBarShellStyleUnit binds the entry
 * point, the first acquire runs Load, and the last release runs Free. Load stores the module in
 * instance before anything else, because the bitmap and text loaders read that shared variable and
 * return nothing while it is null. The accessors hand out raw pointers to objects owned at file
 * level, so a pointer must not be kept across a refresh or the last release.
 */
#include "ui/navbar/views/dxNavBarShellStyle.h"

#include "ui/navbar/views/dxNavBarGraphics.h"
#include "ui/navbar/views/dxNavBarStyleSheet.h"

#include "platform/graphics/systemfacts.h"
#include "platform/rtl/binder.h"
#include "platform/rtl/sysutils.h"

#include <array>

namespace {

using TShellStyleEntry = HINSTANCE(WINAPI*)();

std::unique_ptr<TRuntimeLibrary> shell32;
TShellStyleEntry shellStyleEntry = nullptr;

constexpr std::array<TdxShellStyleBitmap, 11> BitmapIdentifiers{
    ssbSpecialCaption,         ssbCaption,          ssbExpandedSign,        ssbExpandedSignHot,
    ssbCollapsedSign,          ssbCollapsedSignHot, ssbSpecialExpandedSign, ssbSpecialExpandedSignHot,
    ssbSpecialCollapsedSign,   ssbSpecialCollapsedSignHot, ssbBackground};

HINSTANCE instance = nullptr;
std::array<std::unique_ptr<TBitmap>, BitmapIdentifiers.size()> bitmaps;
std::unique_ptr<TFont> linkFont, linkHotFont, groupCaptionFont, groupCaptionHotFont;
TColor groupBorderColor = clNone;

// The system's answer, unless a test set it through the facts seam.
HINSTANCE TakeInstance() {
    // An engaged fact wins even when it holds nullptr, so a test can imitate a system without a
    // style.
    if (const std::optional<HINSTANCE> fact = TSystemFactsScope::ShellStyleInstance()) return *fact;
    return shellStyleEntry ? shellStyleEntry() : nullptr;
}

void FontToValues(TFont* font, TdxStyleSheetFont& values) {
    values.Size = font->Size();
    values.Bold = (font->Style() & fsBold) != 0;
    values.Underline = (font->Style() & fsUnderline) != 0;
    values.Color = font->Color();
}

void ValuesToFont(const TdxStyleSheetFont& values, TFont* font) {
    font->SetSize(values.Size);
    // Only bold and underline are replaced, so the other style bits of the system message font,
    // such as italic, stay.
    TFontStyles style = font->Style() & ~(fsBold | fsUnderline);
    if (values.Bold) style |= fsBold;
    if (values.Underline) style |= fsUnderline;
    font->SetStyle(style);
    font->SetColor(values.Color);
}

void Load() {
    instance = TakeInstance();
    for (std::size_t i = 0; i < BitmapIdentifiers.size(); ++i) bitmaps[i] = LoadShellStyleBitmap(BitmapIdentifiers[i]);
    linkFont = std::make_unique<TFont>();
    linkHotFont = std::make_unique<TFont>();
    groupCaptionFont = std::make_unique<TFont>();
    groupCaptionHotFont = std::make_unique<TFont>();
    LoadShellStyleFonts(LoadShellStyleText(L"CPWEBVW.CSS"), groupCaptionFont.get(), groupCaptionHotFont.get(),
                        linkFont.get(), linkHotFont.get(), groupBorderColor);
}

void Free() {
    instance = nullptr;
    for (std::unique_ptr<TBitmap>& bitmap : bitmaps) bitmap.reset();
    linkFont.reset();
    linkHotFont.reset();
    groupCaptionFont.reset();
    groupCaptionHotFont.reset();
    // The colour must go back to clNone, because LoadShellStyleFonts takes it as its starting
    // value and a refresh would otherwise keep the old style's colour when the new text gives
    // none.
    groupBorderColor = clNone;
}

TdxNavBarResourceGroup& ShellStyle() {
    static TdxNavBarResourceGroup group(Load, Free);
    return group;
}

}  // namespace

void StartNavBarShellStyleUnit() {
    shell32 = std::make_unique<TRuntimeLibrary>(L"shell32.dll");
    shellStyleEntry = shell32->Bind<TShellStyleEntry>("SHGetShellStyleHInstance");
}

void FinishNavBarShellStyleUnit() {
    // The pointer leads into the library, so it is cleared before the library is freed, and
    // TakeInstance then skips the call.
    shellStyleEntry = nullptr;
    shell32.reset();
}

HINSTANCE ShellStyleInstance() { return instance; }

bool ShellStyleAvailable() { return instance != nullptr; }

std::unique_ptr<TBitmap> LoadShellStyleBitmap(int identifier) {
    // Looking the resource up first makes a missing one a plain nullptr without raising an
    // exception.
    if (!ShellStyleAvailable() || !FindResourceW(instance, MAKEINTRESOURCEW(identifier), RT_BITMAP)) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    try {
        bitmap->LoadFromResourceID(instance, identifier);
    } catch (const Exception&) {
        // A resource of the system that is no readable bitmap is missing.
        return nullptr;
    }
    return bitmap;
}

std::string LoadShellStyleText(const wchar_t* name) {
    if (!ShellStyleAvailable()) return {};
    HRSRC resource = FindResourceW(instance, name, MAKEINTRESOURCEW(23));
    if (!resource) return {};
    HGLOBAL data = LoadResource(instance, resource);
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return {};
    // The length comes from the resource itself, since its bytes need not end in a zero.
    return std::string(static_cast<const char*>(bytes), SizeofResource(instance, resource));
}

void LoadShellStyleFonts(std::string_view text, TFont* groupCaption, TFont* groupCaptionHot, TFont* link,
                         TFont* linkHot, TColor& borderColor) {
    TFont* fonts[] = {groupCaption, groupCaptionHot, link, linkHot};
    TdxShellStyleFonts values;
    // slots and fonts run in the same order, so index i names the same font in both loops; the
    // style text is applied between the loops, over the system's values.
    TdxStyleSheetFont* slots[] = {&values.GroupCaption, &values.GroupCaptionHot, &values.Link, &values.LinkHot};
    for (int i = 0; i < 4; ++i) {
        SetSystemMessageFont(fonts[i]);
        FontToValues(fonts[i], *slots[i]);
    }
    values.GroupBorderColor = borderColor;
    ApplyShellStyleText(text, values);
    for (int i = 0; i < 4; ++i) ValuesToFont(*slots[i], fonts[i]);
    borderColor = values.GroupBorderColor;
}

TBitmap* ShellStyleBitmap(TdxShellStyleBitmap identifier) {
    // The position in BitmapIdentifiers is the index into bitmaps. Subtracting 100 from the
    // identifier would not do: ssbSpecialCaption is 110 but sits at index 0.
    for (std::size_t i = 0; i < BitmapIdentifiers.size(); ++i)
        if (BitmapIdentifiers[i] == identifier) return bitmaps[i].get();
    return nullptr;
}

TFont* ShellStyleLinkFont() { return linkFont.get(); }
TFont* ShellStyleLinkHotFont() { return linkHotFont.get(); }
TFont* ShellStyleGroupCaptionFont() { return groupCaptionFont.get(); }
TFont* ShellStyleGroupCaptionHotFont() { return groupCaptionHotFont.get(); }
TColor ShellStyleGroupBorderColor() { return groupBorderColor; }

void AcquireShellStyle() { ShellStyle().Acquire(); }
void RefreshShellStyle() { ShellStyle().Refresh(); }
void ReleaseShellStyle() { ShellStyle().Release(); }
int ShellStyleUserCount() { return ShellStyle().Count(); }
