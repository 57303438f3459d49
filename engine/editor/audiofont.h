// The class library's font for the components' font description.
#pragma once

#include "engine/audiotypes.h"
#include "platform/graphics/graphics.h"

// Sets name, size in points, colour and style; an empty name or a size below
// 1 (a hand-made description) take the components' default, 8-point Tahoma.
inline void AssignAudioFont(TFont& target, const AudioFont& font) {
    target.SetName(font.Name.empty() ? std::wstring(L"Tahoma") : font.Name);
    target.SetSize(font.Size > 0 ? font.Size : 8);
    target.SetColor(static_cast<TColor>(font.Color & 0xFFFFFFu));
    target.SetStyle((font.Bold ? fsBold : 0u) | (font.Italic ? fsItalic : 0u));
}
