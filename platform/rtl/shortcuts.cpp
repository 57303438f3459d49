/*
 * Packs a key code and its modifiers into one shortcut value and converts that value to text and
 * back. KeyName serves the way to text: it takes a fixed name first and asks the keyboard only
 * when there is none. TextToShortCut reverses this by trying key codes until one has the wanted
 * name, so both directions must draw on the same two name sources.
 */
#include "platform/rtl/shortcuts.h"

#include "platform/rtl/sysutils.h"

#include <windows.h>

namespace {

// The fixed key names; every other key is named by the keyboard.
std::wstring FixedKeyName(unsigned key) {
    switch (key) {
        case 0x08: return L"BkSp";
        case 0x09: return L"Tab";
        case 0x0D: return L"Enter";
        case 0x1B: return L"Esc";
        case 0x20: return L"Space";
        case 0x21: return L"PgUp";
        case 0x22: return L"PgDn";
        case 0x23: return L"End";
        case 0x24: return L"Home";
        case 0x25: return L"Left";
        case 0x26: return L"Up";
        case 0x27: return L"Right";
        case 0x28: return L"Down";
        case 0x2D: return L"Ins";
        case 0x2E: return L"Del";
        case 0x6A: return L"Num *";
        case 0x6B: return L"Num +";
        case 0x6D: return L"Num -";
        case 0x6F: return L"Num /";
        default: break;
    }
    if (key >= 0x30 && key <= 0x39) return std::wstring(1, static_cast<wchar_t>(L'0' + key - 0x30));
    if (key >= 0x41 && key <= 0x5A) return std::wstring(1, static_cast<wchar_t>(L'A' + key - 0x41));
    // The pad's digits keep a name of their own, so that a shortcut on one
    // reads back as the same key.
    if (key >= 0x60 && key <= 0x69) return L"Num " + std::wstring(1, static_cast<wchar_t>(L'0' + key - 0x60));
    // 0x70 gives "F1" and 0x87 gives "F24".
    if (key >= 0x70 && key <= 0x87) return L"F" + IntToStr(key - 0x6F);
    return {};
}

// The name the keyboard gives key, or "" when it has none.
std::wstring KeyboardKeyName(unsigned key) {
    // A key without a scan code on the current keyboard layout has no name to ask for.
    UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    if (scan == 0) return {};
    wchar_t name[64];
    // GetKeyNameTextW expects the scan code from bit 16 up, as in the lParam of a key message. The
    // name depends on the keyboard layout, so text made under one layout may not read back under
    // another.
    int length = GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64);
    return length > 0 ? std::wstring(name, static_cast<std::size_t>(length)) : std::wstring();
}

std::wstring KeyName(unsigned key) {
    std::wstring name = FixedKeyName(key);
    return name.empty() ? KeyboardKeyName(key) : name;
}

// Strips prefix from text when it starts with it (without regard to case).
bool StripPrefix(std::wstring_view& text, std::wstring_view prefix) {
    if (text.size() < prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

TShortCut ShortCut(unsigned key, TShiftState shift) {
    if (key == 0 || key > 0xFF) return scNone;
    // For example, key 0x41 with Shift and Ctrl gives 0x41 + 0x2000 + 0x4000 = 0x6041.
    TShortCut result = static_cast<TShortCut>(key);
    if (shift & ssShift) result |= scShift;
    if (shift & ssCtrl) result |= scCtrl;
    if (shift & ssAlt) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut shortCut, unsigned& key, TShiftState& shift) {
    key = shortCut & 0xFFu;
    shift = 0;
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
}

std::wstring ShortCutToText(TShortCut shortCut) {
    std::wstring name = KeyName(shortCut & 0xFFu);
    // Without a key name the modifiers are dropped too, so the text is never just "Ctrl+".
    if (name.empty()) return {};
    std::wstring text;
    if (shortCut & scShift) text += L"Shift+";
    if (shortCut & scCtrl) text += L"Ctrl+";
    if (shortCut & scAlt) text += L"Alt+";
    return text + name;
}

TShortCut TextToShortCut(std::wstring_view text) {
    TShiftState shift = 0;
    while (true) {
        // Each round removes one prefix, so order does not matter and a repeated one changes
        // nothing: "ctrl+shift+del" leaves "del" and gives 0x602E.
        if (StripPrefix(text, L"Shift+"))
            shift |= ssShift;
        else if (StripPrefix(text, L"Ctrl+"))
            shift |= ssCtrl;
        else if (StripPrefix(text, L"Alt+"))
            shift |= ssAlt;
        else
            break;
    }
    // Modifiers without a key, such as "Shift+", end here.
    if (text.empty()) return scNone;
    // The fixed names first: they are cheap and cover nearly every text.
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        std::wstring name = FixedKeyName(key);
        if (!name.empty() && SameText(name, text)) return ShortCut(key, shift);
    }
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        // A key with a fixed name is never written with its keyboard name, so it is not matched by
        // that name either. Where several keys share a name, the lowest code wins.
        if (!FixedKeyName(key).empty()) continue;
        std::wstring name = KeyboardKeyName(key);
        if (!name.empty() && SameText(name, text)) return ShortCut(key, shift);
    }
    return scNone;
}
