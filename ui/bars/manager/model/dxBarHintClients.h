// The interfaces the bar manager's hint machinery asks of the object under
// the mouse (a bar window, a caption button): the hint's texts, whether it
// is enabled, where it goes and the layout the hint window draws, and
// whether the object allows a custom hint window. Window thread only.
#pragma once

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"

#include <string>

class TControl;
class TdxBarCustomHintViewInfo;  // the layout of a bar hint or screen tip

// The hint of the object under the mouse.
class IdxBarHintClient : public IInterface {
public:
    static constexpr TGUID IID{"{587A00C4-A7E0-4032-98E5-4DB8F3918ADF}"};
    // The hint text and the shortcut shown with it; false when there is no
    // hint. flag is set when the hint was refused by the object's action.
    virtual bool GetHintText(bool& flag, std::wstring& text, std::wstring& shortCut) = 0;
    virtual bool IsHintEnabled() = 0;
    // The top-left screen point of a hint hintHeight high shown for the
    // cursor at cursorPos.
    virtual TPoint GetHintPosition(const TPoint& cursorPos, int hintHeight) = 0;
    // A new layout of the hint window for the texts (the caller owns it);
    // nil when the painter makes none.
    virtual TdxBarCustomHintViewInfo* CreateHintViewInfo(const std::wstring& hint, const std::wstring& shortCut) = 0;

protected:
    ~IdxBarHintClient() = default;
};

// Whether the object lets a custom hint window show its hint.
class IdxBarCustomHintSupport : public IInterface {
public:
    static constexpr TGUID IID{"{9BFA849B-BF7D-4D17-A95E-6C4A7456CC6F}"};
    // The control on whose behalf the application's hint handling is
    // asked; nil for none.
    virtual TControl* GetHintControl() = 0;
    // Whether a custom hint window may show the hint.
    virtual bool SupportsCustomHint() = 0;

protected:
    ~IdxBarCustomHintSupport() = default;
};
