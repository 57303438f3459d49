// Keyboard shortcuts: the shift state of a key or mouse event, shortcut
// values and their text form ("Shift+Ctrl+Del") in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The keys and buttons held during an input event.
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

// A key with modifiers: the virtual key code in the low byte, Shift 0x2000,
// Ctrl 0x4000, Alt 0x8000; 0 is no shortcut.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The shortcut of key with the Shift, Ctrl and Alt of shift (other flags
// are ignored). A key outside 1..255 gives 0.
TShortCut ShortCut(unsigned key, TShiftState shift);
// The key code and the Shift/Ctrl/Alt flags of a shortcut.
void ShortCutToKey(TShortCut shortCut, unsigned& key, TShiftState& shift);

// The text of a shortcut: "Shift+", "Ctrl+", "Alt+" in that order, then
// the key name. Letters and digits are themselves, function keys "F" and
// their number, and "BkSp", "Tab", "Enter", "Esc", "Space", "PgUp", "PgDn",
// "End", "Home", "Left", "Up", "Right", "Down", "Ins", "Del"; other keys
// take the keyboard's own name of the key (the numeric pad's digits
// "Num 0" to "Num 9" among them). 0, and a key without any name, give "".
std::wstring ShortCutToText(TShortCut shortCut);
// The shortcut a text names: modifier prefixes in any order and case, then
// a key name as ShortCutToText writes it (without regard to case). An
// empty text, or one that names no key, gives 0.
TShortCut TextToShortCut(std::wstring_view text);
