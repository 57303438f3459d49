// The resources of the shell's own style, which the XP explorer bar draws
// with: a module of the system (the answer of shell32's
// SHGetShellStyleHInstance) holding caption, sign and background bitmaps
// and a small style sheet ("CPWEBVW.CSS") that gives the fonts and the
// group border colour. A system without the entry point, or without a
// style, has none of them: every bitmap is nullptr, the style text is
// empty, the fonts are the system message font and the border colour
// clNone, and the views draw as their bases do.
//
// One resource group (the counting rule of dxNavBarGraphics.h): the XP
// explorer bar's view info holds it while it lives.
//
// Window thread only.
#pragma once

#include "platform/graphics/colors.h"
#include "platform/graphics/graphics.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

// The bitmaps of the shell style, by resource identifier.
enum TdxShellStyleBitmap {
    ssbExpandedSign = 100,
    ssbExpandedSignHot = 101,
    ssbCollapsedSign = 102,
    ssbCollapsedSignHot = 103,
    ssbSpecialExpandedSign = 104,
    ssbSpecialExpandedSignHot = 105,
    ssbSpecialCollapsedSign = 106,
    ssbSpecialCollapsedSignHot = 107,
    ssbSpecialCaption = 110,
    ssbCaption = 112,
    ssbBackground = 114,
};

// The unit's start loads shell32 and binds SHGetShellStyleHInstance (none
// when the library or the entry is missing); its end frees the library.
void StartNavBarShellStyleUnit();
void FinishNavBarShellStyleUnit();

// The shell style's module as last taken (an acquire or a refresh); nullptr
// while the group is not acquired or when the system has no style.
HINSTANCE ShellStyleInstance();
bool ShellStyleAvailable();
// A new bitmap from the style's bitmap resource of that identifier; nullptr
// without a style, without the resource, or when the resource is no bitmap
// that can be read.
std::unique_ptr<TBitmap> LoadShellStyleBitmap(int identifier);
// The bytes of the style's resource of type 23 (RT_HTML) of that name;
// empty without a style or without the resource.
std::string LoadShellStyleText(const wchar_t* name);

// The four fonts from a style text: each gets the system message font, then
// the text's values (ApplyShellStyleText, dxNavBarStyleSheet.h); the border
// colour is set when the text gives one.
void LoadShellStyleFonts(std::string_view text, TFont* groupCaption, TFont* groupCaptionHot, TFont* link,
                         TFont* linkHot, TColor& groupBorderColor);

// What the acquired group holds: a bitmap of the identifiers above (nullptr
// when missing or not acquired), the four fonts (nullptr while not
// acquired) and the border colour (clNone unless the style gives one).
TBitmap* ShellStyleBitmap(TdxShellStyleBitmap identifier);
TFont* ShellStyleLinkFont();
TFont* ShellStyleLinkHotFont();
TFont* ShellStyleGroupCaptionFont();
TFont* ShellStyleGroupCaptionHotFont();
TColor ShellStyleGroupBorderColor();

// The first acquire takes the module, then loads the bitmaps and the fonts;
// a refresh while acquired frees them all and takes and loads them again;
// the last release frees them and clears the module and the border colour.
void AcquireShellStyle();
void RefreshShellStyle();
void ReleaseShellStyle();
int ShellStyleUserCount();
