// The fixture of the style painters' tests: a form with a manager set to a
// style, a test button whose control draws with button draw parameters, a
// menu window of three rows, printing a window into a DIB, and colour
// helpers. Every expected colour is read at run time.
#pragma once

#include "itemfixture.h"

#include "../support/dibprobe.h"

#include "platform/graphics/gdiholders.h"
#include "ui/bars/manager/model/dxBarItemLinks.h"
#include "ui/bars/manager/model/dxBarManager.h"
#include "ui/bars/painters/dxBarOffice11Painter.h"
#include "ui/bars/manager/windows/dxBarButtonControls.h"
#include "ui/bars/manager/windows/dxBarInternalMenus.h"
#include "ui/bars/manager/windows/dxBarSubMenuControl.h"
#include "ui/foundation/graphics/cxCanvas.h"
#include "ui/foundation/graphics/dxOffice11.h"

#include <memory>

namespace itemcontrol_test {

using testsupport::Is;
using testsupport::TDib;

inline COLORREF BrushColor(HBRUSH brush) {
    LOGBRUSH lb{};
    GetObjectW(brush, sizeof(lb), &lb);
    return lb.lbColor;
}

inline COLORREF Rgb(TColor color) { return ColorToRGB(color); }

inline void FillDib(const TDib& dib, COLORREF color) {
    const TBrushHandle brush(CreateSolidBrush(color));
    const RECT all{0, 0, dib.Width(), dib.Height()};
    FillRect(dib.DC(), &all, brush.Get());
}

// A button control drawn by the painter, selected when the test says so.
class TStyleButtonControl : public TdxBarButtonLikeControl {
    AE_CLASS(TStyleButtonControl, TdxBarButtonLikeControl)
    AE_CONSTRUCTORS(TStyleButtonControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TStyleButtonControl(TdxBarItemLink* link) : TdxBarButtonLikeControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
};

class TStyleButton : public TdxBarButton {
    AE_CLASS(TStyleButton, TdxBarButton)
public:
    explicit TStyleButton(TComponent* owner) : TdxBarButton(owner) {}
};

struct StyleFixture : Fixture {
    explicit StyleFixture(TdxBarManagerStyle style) {
        dxBarRegisterItem(TStyleButton::StaticClass(), TStyleButtonControl::StaticClass(), false);
        form->HandleNeeded();
        manager->SetMenuAnimations(maNone);
        manager->SetStyle(style);
    }
    ~StyleFixture() { dxBarUnregisterItem(TStyleButton::StaticClass()); }
    TdxBarPainter* Painter() const { return manager->DefaultPainter(); }
    // A menu window with three rows, shown without activation.
    TdxBarSubMenuControl* NewMenu() {
        auto* menu = TCustomdxBarControl::Make<TdxBarSubMenuControl>(manager);
        auto* links = new TdxBarInternalItemLinks(manager, menu);
        ownedLinks.emplace_back(links);
        for (const wchar_t* caption : {L"Cut", L"Copy", L"Paste"}) links->AddItem(NewItem(caption));
        menu->SetItemLinks(links);
        menu->SetBounds(200, 150, menu->Width(), menu->Height());
        menu->ShowWindowNoActivate();
        return menu;
    }
};

// The whole menu window printed into a DIB of its size.
inline std::unique_ptr<TDib> PrintMenu(TdxBarSubMenuControl* menu) {
    RECT window{};
    GetWindowRect(menu->Handle(), &window);
    auto dib = std::make_unique<TDib>(window.right - window.left, window.bottom - window.top);
    FillDib(*dib, RGB(255, 0, 0));
    SendMessageW(menu->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dib->DC()), PRF_NONCLIENT | PRF_CLIENT);
    return dib;
}

}  // namespace itemcontrol_test
