// The items and the fixture of the item-control tests: test items whose
// control class is the base TdxBarItemControl (or a test control), image
// helpers, and a form with a manager that makes test bar windows and shows
// items on them.
#pragma once

#include "testbar.h"
#include "../support/dibprobe.h"

#include "ui/bars/core/dxBarItemRegistry.h"
#include "ui/bars/manager/model/dxBarButtons.h"
#include "ui/bars/manager/painter/dxBarPainter.h"
#include "ui/foundation/graphics/cxBitmaps.h"
#include "ui/foundation/graphics/cxCanvas.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace itemcontrol_test {

// Items whose control class is the base control.
class TPlainItem : public TdxBarButton {
    AE_CLASS(TPlainItem, TdxBarButton)
public:
    explicit TPlainItem(TComponent* owner) : TdxBarButton(owner) {}
};

class TStaticItem : public TdxBarButton {
    AE_CLASS(TStaticItem, TdxBarButton)
public:
    explicit TStaticItem(TComponent* owner) : TdxBarButton(owner) {}
    bool IsStaticItem() override { return true; }
};

// A control class that claims no view level at all.
class TNoLevelsControl : public TdxBarItemControl {
    AE_CLASS(TNoLevelsControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TNoLevelsControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TNoLevelsControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TdxBarItemViewLevels GetPossibleViewLevels() override { return 0; }
};

// A control with one part: the left half of its rectangle.
class THalfPartControl : public TdxBarItemControl {
    AE_CLASS(THalfPartControl, TdxBarItemControl)
    AE_CONSTRUCTORS(THalfPartControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit THalfPartControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    void CalcParts() override {
        TdxBarItemControl::CalcParts();
        TRect r = GetItemRect();
        r.right = (r.left + r.right) / 2;
        SetPartRect(0, r);
    }
};

class THalfPartItem : public TdxBarButton {
    AE_CLASS(THalfPartItem, TdxBarButton)
public:
    explicit THalfPartItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A control whose chain may not close, and that lets no message pass.
class TRefusingControl : public TdxBarItemControl {
    AE_CLASS(TRefusingControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TRefusingControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TRefusingControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    bool CanCloseBarChain() override { return false; }
};

class TRefusingItem : public TdxBarButton {
    AE_CLASS(TRefusingItem, TdxBarButton)
public:
    explicit TRefusingItem(TComponent* owner) : TdxBarButton(owner) {}
};

// A bitmap of size x size in one colour.
inline std::unique_ptr<TBitmap> Square(int size, TColor colour = clRed) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(size, size);
    bitmap->Canvas()->Brush()->SetColor(colour);
    bitmap->Canvas()->FillRect(TRect{0, 0, size, size});
    return bitmap;
}

// An image list of count images of size x size.
inline TCustomImageList* NewImages(TComponent* owner, int size, int count) {
    auto* list = new TCustomImageList(owner, size, size);
    for (int i = 0; i < count; ++i) list->Add(Square(size).get(), nullptr);
    return list;
}

// A button-like control of a large button: its draw parameters are the
// button kind's and its item's glyph layout places its caption.
class TButtonLikeControl : public TdxBarItemControl {
    AE_CLASS(TButtonLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TButtonLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TButtonLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    bool IsButtonLike() override { return true; }
    TClass GetDrawParamsClass() override { return TdxBarButtonLikeControlDrawParams::StaticClass(); }
};

// A control whose draw parameters are those of the edit-like kinds, and
// its item.
class TEditLikeControl : public TdxBarItemControl {
    AE_CLASS(TEditLikeControl, TdxBarItemControl)
    AE_CONSTRUCTORS(TEditLikeControl, TConstructorArgs<TdxBarItemLink*>)
public:
    explicit TEditLikeControl(TdxBarItemLink* link) : TdxBarItemControl(link) {}
    TClass GetDrawParamsClass() override { return TdxBarEditLikeControlDrawParams::StaticClass(); }
};

class TEditLikeItem : public TdxBarButton {
    AE_CLASS(TEditLikeItem, TdxBarButton)
public:
    explicit TEditLikeItem(TComponent* owner) : TdxBarButton(owner) {}
};

class TLargeItem : public TdxBarLargeButton {
    AE_CLASS(TLargeItem, TdxBarLargeButton)
public:
    explicit TLargeItem(TComponent* owner) : TdxBarLargeButton(owner) {}
};

// A painter that widens menu rows by two pixels.
class TTallerMenuPainter : public TdxBarPainter {
    AE_CLASS(TTallerMenuPainter, TdxBarPainter)
public:
    void AdjustMenuItemHeight(int& value) override { value += 2; }
};

// A 32-bit bitmap whose every pixel is opaque (a fade image made opaque).
inline ::testing::AssertionResult IsOpaque32(TBitmap* image) {
    auto* image32 = dynamic_cast<TcxBitmap32*>(image);
    if (!image32) return ::testing::AssertionFailure() << "not a 32-bit bitmap";
    TdxPixels pixels;
    if (!image32->GetPixels(pixels)) return ::testing::AssertionFailure() << "no pixels";
    const auto clear = std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 255; });
    if (clear == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << clear << " pixels are not opaque";
}

// Paints control into r of the bitmap through the shared paint canvas.
inline void PaintInto(TdxBarItemControl* control, const testsupport::TDib& dib, const TRect& r, int paintType) {
    TcxPaintCanvas* canvas = cxPaintCanvas();
    canvas->BeginPaintDC(dib.DC());
    control->Paint(canvas, r, paintType);
    canvas->EndPaint();
}

struct Fixture {
    Fixture() {
        dxBarRegisterItem(TPlainItem::StaticClass(), TdxBarItemControl::StaticClass(), false);
        dxBarRegisterItem(TStaticItem::StaticClass(), TdxBarItemControl::StaticClass(), false);
        dxBarRegisterItem(THalfPartItem::StaticClass(), THalfPartControl::StaticClass(), false);
        dxBarRegisterItem(TLargeItem::StaticClass(), TButtonLikeControl::StaticClass(), false);
    }
    ~Fixture() {
        dxBarUnregisterItem(TLargeItem::StaticClass());
        dxBarUnregisterItem(THalfPartItem::StaticClass());
        dxBarUnregisterItem(TStaticItem::StaticClass());
        dxBarUnregisterItem(TPlainItem::StaticClass());
    }

    TObjectPtr<TForm> form{TCustomForm::Make<TForm>(nullptr)};
    TdxBarManager* manager = new TdxBarManager(form.get());
    std::vector<TObjectPtr<TdxBarItemLinks>> ownedLinks;

    // A window (of class Bar) with a handle showing its own links.
    template <class Bar = TTestBar>
    Bar* NewBar(bool menu = false) {
        Bar* bar = TCustomdxBarControl::Make<Bar>(manager);
        bar->MenuLike = menu;
        auto* links = new TdxBarInternalItemLinks(manager, bar);
        ownedLinks.emplace_back(links);
        bar->SetItemLinks(links);
        bar->SetBounds(0, 0, 200, 300);
        bar->HandleNeeded();
        return bar;
    }
    template <class T = TPlainItem>
    T* NewItem(const std::wstring& caption) {
        auto* item = new T(form.get());
        item->SetCategory(0);
        item->SetCaption(caption);
        return item;
    }
    // The control of a new link of item on bar, at level.
    TdxBarItemControl* Show(TTestBar* bar, TdxBarItem* item, TdxBarItemViewLevel level = ivlSmallIconWithText) {
        TdxBarItemLink* link = bar->ItemLinks()->AddItem(item);
        link->CreateControl();
        TdxBarItemControl* control = link->Control();
        control->ViewInfo()->SetCurrentLevel(level);
        control->CalcDrawParams(true);
        return control;
    }
};

}  // namespace itemcontrol_test
